/*
 * Checks runNeedsWindow with command lines in both grammars and findInfoRequest with words on
 * either side of the end of the options. The folders are made on disk because the parse asks the
 * real platform::folderExists about bare words.
 */
#include "app/cli/run_mode.h"

#include <gtest/gtest.h>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RunModeTest, AJobInEitherGrammarHasTheWindowUnlessSilent) {
  test_support::TempDir dir;
  test_support::makeTree(dir.path(), {"in/", "out/"});
  const std::string in = dir / "in", page = dir / "out/p.html";
  struct Case {
    std::vector<std::string> args;
    bool window;  // with a display
  };
  const std::vector<Case> cases = {
      {{}, true},
      {{in}, true},
      {{"-path:" + in, "-outfile:" + page}, true},
      {{"-path:" + in, "-outfile:" + page, "-silent"}, false},
      {{in, "-o", page}, true},
      {{in, "-o", page, "--silent"}, false},
      {{"--ncdu=-", "--", in, "-silent"}, true},  // after "--", -silent is a folder's name
      {{"--from=x.json", "--ncdu=-", "-silent"}, false},
      {{in, "-o"}, false},  // a command line that cannot be read runs headless
  };
  for (const Case& c : cases) {
    std::vector<std::string> tokens{"lumenfold"};
    tokens.insert(tokens.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(runNeedsWindow(tokens, true), c.window);
    // Without a display the answer is false for every row, before the line is even parsed.
    EXPECT_FALSE(runNeedsWindow(tokens, false));
  }
}

TEST(RunModeTest, HelpAndVersionAreAskedBeforeTheEndOfTheOptions) {
  EXPECT_EQ(findInfoRequest({"lumenfold", "-path:x", "-h"}), InfoRequest::Help);
  // The first match decides, so --version wins over the --help behind it.
  EXPECT_EQ(findInfoRequest({"lumenfold", "--version", "--help"}), InfoRequest::Version);
  EXPECT_EQ(findInfoRequest({"lumenfold", "--", "--help"}), std::nullopt);
  // Only -h and --help are matched; a single dash with the long name is neither.
  EXPECT_EQ(findInfoRequest({"lumenfold", "-help"}), std::nullopt);
}

}  // namespace
