/*
 * Checks the steps from a desktop file to a started program separately: reading the entry's text,
 * turning its Exec line into arguments, and finding the file for an id. The first two work on
 * strings in memory and touch no files. The lookup runs against two temporary folders that the XDG
 * variables are pointed at, so the desktop entries installed on the machine don't affect it.
 */
#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

using Args = std::vector<std::string>;

TEST(DesktopEntry, ReadsTheMainGroupOnly) {
  // The action group repeats Exec and Terminal with other values: a parser that read past its
  // header would give "editor --other" and a terminal.
  DesktopEntry entry = parseDesktopEntry(
      "# comment\n"
      "[Desktop Entry]\n"
      "Name=Text Editor\n"
      "Exec=editor --new-window %U\n"
      "Icon=accessories-text-editor\n"
      "Terminal=false\n"
      "[Desktop Action new]\n"
      "Exec=editor --other\n"
      "Terminal=true\n");
  EXPECT_EQ(entry.name, "Text Editor");
  EXPECT_EQ(entry.exec, "editor --new-window %U");
  EXPECT_EQ(entry.icon, "accessories-text-editor");
  EXPECT_FALSE(entry.terminal);
  EXPECT_FALSE(entry.hidden);
}

struct ExecCase {
  // Becomes part of the test's name, so it must be unique in the list and hold no spaces or
  // punctuation.
  const char* name;
  const char* exec;
  std::optional<Args> expected;
};

class ExecArgumentsTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecArgumentsTest, OpensTheFileWithoutAShell) {
  DesktopEntry entry;
  entry.exec = GetParam().exec;
  entry.icon = "pad";
  entry.name = "Pad";
  // The space in the file's path shows that it stays one argument, with no word splitting after
  // the replacement.
  EXPECT_EQ(execArguments(entry, "/apps/pad.desktop", "/t/my template.html"), GetParam().expected)
      << GetParam().exec;
}

// Inside quotes %f stays as written, while %c is expanded even within a word. %i yields two
// arguments, "--icon" and "pad", and dropped codes leave no empty arguments behind.
INSTANTIATE_TEST_SUITE_P(
    Lines, ExecArgumentsTest,
    ::testing::Values(
        ExecCase{"File", "pad %f", Args{"pad", "/t/my template.html"}},
        ExecCase{"Url", "pad %U", Args{"pad", "/t/my template.html"}},
        ExecCase{"NoFieldCode", "pad", Args{"pad", "/t/my template.html"}},
        ExecCase{"FileList", "pad -n %F --x", Args{"pad", "-n", "/t/my template.html", "--x"}},
        ExecCase{"QuotedProgram", "\"/opt/my pad/bin\" %f", Args{"/opt/my pad/bin", "/t/my template.html"}},
        ExecCase{"QuotedWord", "pad \"a \\\"q\\\" %f\" %f", Args{"pad", "a \"q\" %f", "/t/my template.html"}},
        ExecCase{"Expansions", "pad %i --title=%c %k 100%% %f",
                 Args{"pad", "--icon", "pad", "--title=Pad", "/apps/pad.desktop", "100%",
                      "/t/my template.html"}},
        ExecCase{"DeprecatedCodes", "pad %d %D %n %N %v %m %f", Args{"pad", "/t/my template.html"}},
        ExecCase{"Unterminated", "pad \"unterminated %f", std::nullopt},
        ExecCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DesktopEntry, FindsFilesInTheDataFolders) {
  test_support::TempDir home;
  test_support::TempDir system;
  test_support::makeTree(home.path(), {"applications/pad.desktop"});
  test_support::makeTree(system.path(), {"applications/kde/write.desktop", "applications/pad.desktop"});
  test_support::ScopedEnv env;
  env.set("XDG_DATA_HOME", home.path().c_str());
  env.set("XDG_DATA_DIRS", system.path().c_str());
  // Both folders hold pad.desktop, so this pins that the user's own folder wins.
  EXPECT_EQ(findDesktopFile("pad.desktop"), home / "applications/pad.desktop");
  EXPECT_EQ(findDesktopFile("kde-write.desktop"), system / "applications/kde/write.desktop");
  EXPECT_EQ(findDesktopFile("missing.desktop"), std::nullopt);
  EXPECT_EQ(findDesktopFile("../pad.desktop"), std::nullopt);
}

}  // namespace
}  // namespace platform
