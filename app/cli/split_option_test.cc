/*
 * Takes -split through the whole start-up decision, so the word forms, the number check and the
 * conversion of its exception into a usage error are tested together. Each line names a folder and
 * a page, which makes it an automated run; only those read the option.
 */
#include "app/cli/startup_step_test.h"

#include <cstdint>

namespace {

using startup_step_test::Action;
using startup_step_test::StartupStepTest;

TEST_F(StartupStepTest, SplitTakesAWholeNumberOfFilesInEachForm) {
  struct Case {
    std::vector<std::string> args;
    std::uint64_t files;
  };
  // The first row has no -split and expects 0. The last is 2^64 - 1, the largest value that fits.
  const std::vector<Case> cases = {
      {{in, "-o", out}, 0},
      {{in, "-o", out, "-split:1"}, 1},
      {{in, "-o", out, "--split=250000"}, 250000},
      {{in, "-o", out, "-split", "40"}, 40},
      {{in, "-o", out, "/split:18446744073709551615"}, UINT64_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    StartupDecision d = decide(c.args);
    ASSERT_EQ(d.action, Action::RunJob) << startupErrorText(d.error);
    EXPECT_EQ(d.settings.splitAboveFiles, c.files);
  }
}

TEST_F(StartupStepTest, SplitRefusesAnythingButAPositiveWholeNumber) {
  // 18446744073709551616 is 2^64, one too many.
  for (const std::string option : {"-split", "-split:", "-split:0", "-split:-3", "-split:+3", "-split:1.5", "-split: 7",
                                   "-split:7x", "-split:1e6", "-split:18446744073709551616", "--split=many"}) {
    SCOPED_TRACE(option);
    StartupDecision d = decide({in, "-o", out, option});
    ASSERT_EQ(d.action, Action::ReportError);
    EXPECT_TRUE(isUsageError(d.error));
    const std::string text = startupErrorText(d.error);
    // The message uses the program's own spelling, also for --split=many.
    EXPECT_TRUE(text.starts_with("-split")) << text;
    EXPECT_NE(text.find("a whole number from 1"), std::string::npos) << text;
  }
}

}  // namespace
