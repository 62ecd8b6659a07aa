/*
 * Runs readScanOptions on small command lines and checks the settings it fills or the start of the
 * message it throws. Pattern files are written to a temporary folder, so reading them goes through
 * the real file system.
 */
#include "app/cli/scan_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/cli/command_line_arguments.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

// The words go straight to CommandLineArguments, with no program path in front and without
// readProgramWords, so only the program's own grammar is covered here.
ScanSettings readOptions(const std::vector<std::string>& tokens) {
  ScanSettings settings;
  readScanOptions(CommandLineArguments(tokens), settings);
  return settings;
}

TEST(ScanOptionsTest, DefaultsFollowNoLinksAndExcludeNothing) {
  ScanSettings s = readOptions({"-path:/x", "-outfile:/y.html"});
  EXPECT_FALSE(s.followLinks);
  EXPECT_FALSE(s.stayOnOneDevice);
  EXPECT_TRUE(s.excludePatterns.empty());
  // 0 stands for no number given; the option itself refuses 0, so the two cannot be confused.
  EXPECT_EQ(s.scanThreads, 0u);
}

TEST(ScanOptionsTest, FlagsPatternsAndThreads) {
  test_support::TempDir dir;
  test_support::writeFileContent(dir / "patterns", "# caches\n\nbuild\r\n*.o\n");
  ScanSettings s = readOptions({"-follow", "--xdev", "-exclude:node_modules;;.git;*.tmp;photos/cache",
                         "-exclude-from:" + dir / "patterns", "-threads=64"});
  EXPECT_TRUE(s.followLinks);
  EXPECT_TRUE(s.stayOnOneDevice);
  // The empty part in ";;" adds nothing, and neither do the file's comment and blank line; the
  // carriage return after "build" is dropped.
  EXPECT_EQ(s.excludePatterns,
            (std::vector<std::string>{"node_modules", ".git", "*.tmp", "photos/cache", "build", "*.o"}));
  EXPECT_EQ(s.scanThreads, 64u);
}

TEST(ScanOptionsTest, UnusableValuesAreErrorsNamingTheOption) {
  test_support::TempDir dir;
  // The first line is a good pattern, so the message has to quote the second.
  test_support::writeFileContent(dir / "bad", "ok\na/../b\n");
  struct Case {
    std::vector<std::string> tokens;
    std::string messageStart;
  };
  const Case cases[] = {
      {{"-exclude"}, "-exclude needs patterns"},
      {{"-exclude:a;/"}, "-exclude: \"/\""},
      {{"-exclude:a//b"}, "-exclude: \"a//b\""},
      {{"-exclude-from:" + dir / "missing"}, "-exclude-from:" + dir / "missing" + ": No such file"},
      {{"-exclude-from:" + dir / "bad"}, "-exclude-from:" + dir / "bad" + ": \"a/../b\""},
      {{"-exclude-from"}, "-exclude-from needs a file"},
      {{"-threads:0"}, "-threads:0: give a number from 1 to 256"},
      {{"-threads:many"}, "-threads:many: give a number"},
      {{"-threads:1000"}, "-threads:1000: give a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tokens.front());
    try {
      readOptions(c.tokens);
      // Reached only when readOptions did not throw.
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with(c.messageStart)) << e.what();
    }
  }
}

}  // namespace
