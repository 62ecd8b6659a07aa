#include "app/cli/startup_step.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

namespace {

struct Message {
  std::string caption, text;
  bool silentRequested;
};

// Records what the step asks of the program.
class RecordingHost : public StartupHost {
 public:
  bool automated = false;
  std::optional<std::string> rootPath;
  std::optional<SnapSettings> started;
  std::vector<Message> messages;
  bool ended = false;
  std::string visibility;  // "opaque" or "hidden"

  void SetRunningAutomated(bool a) override { automated = a; }
  void SetRootPath(const std::string& path, bool valid) override {
    if (valid) rootPath = path;
  }
  void StartProcessing(const SnapSettings& s) override { started = s; }
  void ShowMessage(const std::string& caption, const std::string& text, bool silent) override {
    messages.push_back({caption, text, silent});
  }
  void EndProgram() override { ended = true; }
  void MakeOpaque() override { visibility = "opaque"; }
  void Hide() override { visibility = "hidden"; }
};

class StartupStepTest : public ::testing::Test {
 protected:
  void SetUp() override { test_support::MakeTree(dir.path(), {"in/", "out/", "file.txt"}); }

  StartupResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/lumenfold");
    return RunStartupStep(args, host);
  }

  test_support::TempDir dir;
  std::string in = dir / "in";
  std::string out = dir / "out/snap.html";
  RecordingHost host;
};

TEST_F(StartupStepTest, AutomatedRunBuildsTheJob) {
  StartupResult r = Run({"-path:" + in, "--outfile=" + out});
  EXPECT_EQ(r.outcome, StartupOutcome::JobStarted);
  ASSERT_TRUE(host.started);
  EXPECT_TRUE(host.automated);
  EXPECT_EQ(host.started->rootFolder, in);
  EXPECT_EQ(host.started->outputFile, out);
  EXPECT_EQ(host.started->title, "快照 " + in);
  EXPECT_TRUE(host.started->skipHiddenItems);
  EXPECT_TRUE(host.started->skipSystemItems);
  EXPECT_FALSE(host.started->openInBrowser);
  EXPECT_FALSE(host.started->linkFiles);
  EXPECT_EQ(host.visibility, "opaque");
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(host.rootPath);
}

TEST_F(StartupStepTest, OptionsOfTheJob) {
  struct Case {
    std::vector<std::string> extra;
    bool skipHidden, skipSystem, linkFiles;
    std::string linkRoot, title, visibility;
  };
  const std::string defaultTitle = "快照 " + in + "/";
  const std::vector<Case> cases = {
      {{"-hidden:no"}, false, true, false, "", defaultTitle, "opaque"},
      {{"/system", "-hidden"}, false, false, false, "", defaultTitle, "opaque"},
      // Without a value the link root is the root folder, as in the window.
      {{"-link"}, true, true, true, in, defaultTitle, "opaque"},
      {{"-link:"}, true, true, true, "", defaultTitle, "opaque"},
      {{"-link:smb://nas/files"}, true, true, true, "smb://nas/files", defaultTitle, "opaque"},
      {{"-link:D:\\Archive"}, true, true, true, "D:\\Archive", defaultTitle, "opaque"},
      // The shell has removed its own quotes: those left belong to the value.
      {{"-title:\"A\" \"B\""}, true, true, false, "", "\"A\" \"B\"", "opaque"},
      {{"-link:https://x.org/files"}, true, true, true, "https://x.org/files", defaultTitle, "opaque"},
      {{"-title:true"}, true, true, false, "", "", "opaque"},
      {{"-title"}, true, true, false, "", "", "opaque"},
      {{"-title:A & <b>"}, true, true, false, "", "A & <b>", "opaque"},
      {{"-silent"}, true, true, false, "", defaultTitle, "hidden"},
      {{"-silent:TRUE"}, true, true, false, "", defaultTitle, "hidden"},
      {{"-silent:false"}, true, true, false, "", defaultTitle, "opaque"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.front());
    host = RecordingHost();
    std::vector<std::string> args = {"-path:" + in + "/", "-outfile:" + out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_EQ(Run(args).outcome, StartupOutcome::JobStarted);
    // The root stays as given; job control normalises it.
    EXPECT_EQ(host.started->rootFolder, in + "/");
    EXPECT_EQ(host.started->skipHiddenItems, c.skipHidden);
    EXPECT_EQ(host.started->skipSystemItems, c.skipSystem);
    EXPECT_EQ(host.started->linkFiles, c.linkFiles);
    EXPECT_EQ(host.started->linkRoot, c.linkRoot);
    EXPECT_EQ(host.started->title, c.title);
    EXPECT_EQ(host.visibility, c.visibility);
  }
}

TEST_F(StartupStepTest, MissingFoldersEndTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
    bool silentRequested;
  };
  const std::vector<Case> cases = {
      {{"-path:" + dir / "nope", "-outfile:" + out}, "输入路径不存在: " + dir / "nope", false},
      // Values as separate tokens: "/..." reads as another option, so
      // path and outfile are flags and read as none.
      {{"-path", in, "-outfile", out}, "输入路径不存在: \n(attach the value with ':', as in -path:" + in + ")", false},
      {{"-path:" + in, "--outfile", out}, "输出路径不存在: \n(attach the value with ':', as in --outfile:" + out + ")",
       false},
      {{"-path:" + in, "-outfile:" + dir / "nope/snap.html"}, "输出路径不存在: " + dir / "nope", false},
      {{"-path:" + in, "-outfile:snap.html"}, "输出路径不存在: \n(for a page in the current folder: -outfile:./snap.html)",
       false},
      {{"-path:" + dir / "file.txt", "-outfile:" + out, "-silent"},
       "输入路径不存在: " + dir / "file.txt", true},
      {{"-path:" + in, "-outfile:snap.html", "-silent:false"},
       "输出路径不存在: \n(for a page in the current folder: -outfile:./snap.html)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    host = RecordingHost();
    EXPECT_EQ(Run(c.args).outcome, StartupOutcome::FolderMissing);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "自动化错误");
    EXPECT_EQ(host.messages[0].text, c.text);
    EXPECT_EQ(host.messages[0].silentRequested, c.silentRequested);
    EXPECT_TRUE(host.ended);
    EXPECT_TRUE(host.automated);
    EXPECT_FALSE(host.started);
  }
}

TEST_F(StartupStepTest, InteractiveRunsAndPreFill) {
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> rootPath;
  };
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
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    host = RecordingHost();
    EXPECT_EQ(Run(c.args).outcome, StartupOutcome::Interactive);
    EXPECT_EQ(host.rootPath, c.rootPath);
    EXPECT_FALSE(host.automated);
    EXPECT_FALSE(host.started);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.visibility, "opaque");
  }
}

TEST_F(StartupStepTest, UnknownOptionsAndRefusedLinkRootsEndTheStep) {
  test_support::MakeTree(dir.path(), {"\"q\"/"});
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string help = "\n(--help lists the options)";
  const std::vector<Case> cases = {
      {{"-pth:/x"}, "未知选项: -pth:/x" + help},
      {{"-Path:" + in, "-outfile:" + out}, "未知选项: -Path:" + in + help},
      {{"-path:" + in, "-outfile:" + out, "--Hidden"}, "未知选项: --Hidden" + help},
      {{"-path:" + in, "-outfile:" + out, "-"}, "未知选项: -" + help},
      {{"-path:" + in, "-outfile:" + out, "-title", "/x"}, "未知选项: /x\n(attach the value with ':', as in -title:/x)"},
      {{"-path:" + in, "-outfile:" + out, "-link", "/srv/share"},
       "未知选项: /srv/share\n(attach the value with ':', as in -link:/srv/share)"},
      {{"-path:" + in, "-outfile:" + out, "-link:javascript:alert(1)//"},
       "链接根不可用: javascript:alert(1)//\n(a link root is a folder, a relative path, or an address beginning with "
       "file:, http:, https:, smb: or ftp:)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    host = RecordingHost();
    StartupResult r = Run(c.args);
    EXPECT_EQ(r.outcome, StartupOutcome::CommandLineError);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(host.started);
  }
  // Paths where an option could stand, and bare words, are no options.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{in}, {in, out}, {"in", "out"}}) {
    host = RecordingHost();
    EXPECT_EQ(Run(args).outcome, StartupOutcome::Interactive);
  }
  // A quote in a value is part of the name, as the shell handed it over.
  host = RecordingHost();
  ASSERT_EQ(Run({"-path:" + dir / "\"q\"", "-outfile:" + out}).outcome, StartupOutcome::JobStarted);
  EXPECT_EQ(host.started->rootFolder, dir / "\"q\"");
}

TEST_F(StartupStepTest, ParserErrorsEndTheStep) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{"-hidden", "-hidden"}, "Argument hidden has already been defined"},
      {{"-path:" + in, "-path:" + in, "-outfile:" + out},
       "path has been specified more than once, expecting single value"},
      {{"-path:" + in, "-outfile:" + out, "-title:a", "-title:b"},
       "title has been specified more than once, expecting single value"},
      {{"-silent:a", "-silent:b"}, "silent has been specified more than once, expecting single value"},
  };
  for (const Case& c : cases) {
    host = RecordingHost();
    StartupResult r = Run(c.args);
    EXPECT_EQ(r.outcome, StartupOutcome::CommandLineError);
    EXPECT_EQ(r.error, c.error);
    EXPECT_FALSE(host.started);
  }
}

}  // namespace
