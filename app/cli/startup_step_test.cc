/*
 * Checks how a command line becomes one decision: run a job, open the window or report an error.
 * The fixture's decide() puts a program name first and asks the real file system about folders,
 * while one test hands decideStartup() a folder test of its own. The last test passes the
 * decisions on to carryOut() with a host that records its calls.
 */
#include "app/cli/startup_step_test.h"

#include <optional>

namespace {

using startup_step_test::Action;
using startup_step_test::StartupStepTest;

TEST_F(StartupStepTest, AutomatedRunBuildsTheJob) {
  // One option is written with a dash and a colon, the other with two dashes and an equals sign:
  // both spellings must reach the settings.
  StartupDecision d = decide({"-path:" + in, "--outfile=" + out});
  ASSERT_EQ(d.action, Action::RunJob);
  EXPECT_EQ(d.settings.scan.rootFolder, in);
  EXPECT_EQ(d.settings.page.outputFile, out);
  EXPECT_EQ(d.settings.page.title, "快照 " + in);
  EXPECT_FALSE(d.settings.scan.includeHidden);
  EXPECT_FALSE(d.settings.scan.includeSystem);
  EXPECT_FALSE(d.settings.openInBrowser);
  EXPECT_FALSE(d.settings.page.linkFiles);
  EXPECT_FALSE(d.hideWindow);
  // The decision's own rootFolder is for pre-filling the window; a job finds its folder in
  // settings.scan instead.
  EXPECT_FALSE(d.rootFolder);
}

TEST_F(StartupStepTest, InteractiveRunsAndPreFill) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> rootFolder;
  };
  // Just one lone argument that names an existing folder pre-fills the window. A file, a missing
  // path, two plain words or half of the -path and -outfile pair open it empty.
  const std::vector<Case> cases = {
      {{}, std::nullopt},
      {{in}, in},
      {{dir / "file.txt"}, std::nullopt},
      {{dir / "nope"}, std::nullopt},
      {{in, dir / "out"}, std::nullopt},
      {{"in", "out"}, std::nullopt},
      {{"-path:" + in}, std::nullopt},
      {{"-outfile:" + out}, std::nullopt},
  };
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, so the case without arguments needs a label of its
    // own.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    StartupDecision d = decide(c.args);
    EXPECT_EQ(d.action, Action::OpenWindow);
    EXPECT_EQ(d.rootFolder, c.rootFolder);
  }
}

TEST_F(StartupStepTest, FoldersAreCheckedOnlyThroughTheGivenTest) {
  std::vector<std::string> asked;
  auto onlyIn = [&](const std::string& path) {
    asked.push_back(path);
    return path == "/srv/in" || path == "/srv/out";
  };
  StartupDecision d = decideStartup({"prog", "-path:/srv/in", "-outfile:/srv/out/p.html"}, onlyIn);
  EXPECT_EQ(d.action, Action::RunJob);
  // Comparing the whole list also fixes the order and rules out repeated questions. For the
  // output, the folder of p.html is asked about, not the file.
  EXPECT_EQ(asked, (std::vector<std::string>{"/srv/in", "/srv/out"}));
  EXPECT_EQ(decideStartup({"prog", "/srv/in"}, onlyIn).rootFolder, "/srv/in");
}

TEST_F(StartupStepTest, ParserErrorsEndTheStep) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // A repeated switch and a repeated value get different messages, and both stay English although
  // the fixture sets Chinese.
  const std::vector<Case> cases = {
      {{"-hidden", "-hidden"}, "Argument hidden has already been defined"},
      {{"-path:" + in, "-path:" + in, "-outfile:" + out},
       "path has been specified more than once, expecting single value"},
      {{"-path:" + in, "-outfile:" + out, "-title:a", "-title:b"},
       "title has been specified more than once, expecting single value"},
      {{"-silent:a", "-silent:b"}, "silent has been specified more than once, expecting single value"},
  };
  for (const Case& c : cases) {
    StartupDecision d = decide(c.args);
    ASSERT_EQ(d.action, Action::ReportError);
    EXPECT_EQ(d.error.kind, StartupErrorKind::CommandLineError);
    EXPECT_TRUE(isUsageError(d.error));
    EXPECT_EQ(startupErrorText(d.error), c.error);
  }
}

// Records which of its three calls the decision led to.
class RecordingHost : public StartupHost {
 public:
  std::string calls;
  void openWindow(const std::optional<std::string>& root) override { calls += "open:" + root.value_or("-"); }
  void runAutomatedJob(const JobSettings& s, bool hide) override {
    calls += "run:" + s.scan.rootFolder + (hide ? ":hidden" : "");
  }
  void reportStartupError(const StartupError& e) override { calls += "error:" + e.detail; }
};

TEST_F(StartupStepTest, EachDecisionMakesOneCallOfTheHost) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "open:-"},
      {{in}, "open:" + in},
      {{"-path:" + in, "-outfile:" + out, "-silent"}, "run:" + in + ":hidden"},
      {{"-path:" + in, "-outfile:x.html"}, "error:"},
  };
  for (const auto& [args, calls] : cases) {
    // A new host for each case, because calls only grows: a second call would lengthen the string
    // and fail the comparison.
    RecordingHost host;
    carryOut(decide(args), host);
    EXPECT_EQ(host.calls, calls);
  }
}

}  // namespace
