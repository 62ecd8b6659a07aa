// Where the Windows program keeps its settings: beside itself, or in the
// user's application data when it cannot write there.
#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/paths.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

TEST(WindowsSettingsFolderTest, BesideTheProgramUnlessItCannotWriteThere) {
  test_support::TempDir dir;
  const std::string program = fullPath(dir.path());
  // A portable copy, with or without a settings file already there.
  EXPECT_EQ(settingsFolderFor(program, "Lumenfold.settings"), program);
  test_support::writeFileContent(joinPath(program, "Lumenfold.settings"), "<Settings/>");
  EXPECT_EQ(settingsFolderFor(program, "Lumenfold.settings"), program);
  // A folder it cannot write to (here: one that is gone) sends them to %APPDATA%\Lumenfold.
  const std::string elsewhere = settingsFolderFor(joinPath(program, "gone"), "Lumenfold.settings");
  EXPECT_EQ(lastComponent(elsewhere), "Lumenfold");
  EXPECT_NE(folderPart(elsewhere), joinPath(program, "gone"));
  EXPECT_FALSE(folderPart(elsewhere).empty());
  // The probe that found the folder writable left nothing behind.
  EXPECT_EQ(test_support::listSorted(program), std::vector<std::string>{"Lumenfold.settings"});
}

}  // namespace
}  // namespace platform
