// The start-up step with POSIX paths: the options of a job, missing
// folders, unknown options and refused link roots.
#include "app/cli/startup_step_test.h"

namespace {

using startup_step_test::Action;
using startup_step_test::StartupStepTest;

TEST_F(StartupStepTest, OptionsOfTheJob) {
  struct Case {
    std::vector<std::string> extra;
    bool skipHidden, skipSystem, linkFiles;
    std::string linkRoot, title;
    bool hideWindow;
  };
  const std::string defaultTitle = "快照 " + in + "/";
  const std::vector<Case> cases = {
      {{"-hidden:no"}, false, true, false, "", defaultTitle, false},
      {{"/system", "-hidden"}, false, false, false, "", defaultTitle, false},
      // Without a value the link root is the root folder, as in the window.
      {{"-link"}, true, true, true, in, defaultTitle, false},
      {{"-link:"}, true, true, true, "", defaultTitle, false},
      {{"-link:smb://nas/files"}, true, true, true, "smb://nas/files", defaultTitle, false},
      {{"-link:D:\\Archive"}, true, true, true, "D:\\Archive", defaultTitle, false},
      // The shell has removed its own quotes: those left belong to the value.
      {{"-title:\"A\" \"B\""}, true, true, false, "", "\"A\" \"B\"", false},
      {{"-link:https://x.org/files"}, true, true, true, "https://x.org/files", defaultTitle, false},
      {{"-title:true"}, true, true, false, "", "", false},
      {{"-title"}, true, true, false, "", "", false},
      {{"-title:A & <b>"}, true, true, false, "", "A & <b>", false},
      {{"-silent"}, true, true, false, "", defaultTitle, true},
      {{"-silent:TRUE"}, true, true, false, "", defaultTitle, true},
      {{"-silent:false"}, true, true, false, "", defaultTitle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra.front());
    std::vector<std::string> args = {"-path:" + in + "/", "-outfile:" + out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    StartupDecision d = decide(args);
    ASSERT_EQ(d.action, Action::RunJob);
    // The root stays as given; the job normalises it.
    EXPECT_EQ(d.settings.scan.rootFolder, in + "/");
    EXPECT_EQ(!d.settings.scan.includeHidden, c.skipHidden);
    EXPECT_EQ(!d.settings.scan.includeSystem, c.skipSystem);
    EXPECT_EQ(d.settings.page.linkFiles, c.linkFiles);
    EXPECT_EQ(d.settings.page.linkRoot, c.linkRoot);
    EXPECT_EQ(d.settings.page.title, c.title);
    EXPECT_EQ(d.hideWindow, c.hideWindow);
  }
}

TEST_F(StartupStepTest, MissingFoldersEndTheRun) {
  struct Case {
    std::vector<std::string> args;
    StartupErrorKind kind;
    std::string text;
    bool silentRequested;
  };
  const std::vector<Case> cases = {
      {{"-path:" + dir / "nope", "-outfile:" + out}, StartupErrorKind::InputFolderMissing,
       "输入路径不存在: " + dir / "nope", false},
      // Values as separate tokens: "/..." reads as another option, so
      // path and outfile are flags and read as none.
      {{"-path", in, "-outfile", out}, StartupErrorKind::InputFolderMissing,
       "输入路径不存在: \n(attach the value with ':', as in -path:" + in + ")", false},
      {{"-path:" + in, "--outfile", out}, StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: \n(attach the value with ':', as in --outfile:" + out + ")", false},
      {{"-path:" + in, "-outfile:" + dir / "nope/snap.html"}, StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: " + dir / "nope", false},
      {{"-path:" + in, "-outfile:snap.html"}, StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: \n(for a page in the current folder: -outfile:./snap.html)", false},
      {{"-path:" + dir / "file.txt", "-outfile:" + out, "-silent"}, StartupErrorKind::InputFolderMissing,
       "输入路径不存在: " + dir / "file.txt", true},
      {{"-path:" + in, "-outfile:snap.html", "-silent:false"}, StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: \n(for a page in the current folder: -outfile:./snap.html)", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StartupDecision d = decide(c.args);
    ASSERT_EQ(d.action, Action::ReportError);
    EXPECT_EQ(d.error.kind, c.kind);
    EXPECT_EQ(startupErrorText(d.error), c.text);
    EXPECT_EQ(d.error.silentRequested, c.silentRequested);
    EXPECT_FALSE(isUsageError(d.error));
  }
}

TEST_F(StartupStepTest, UnknownOptionsAndRefusedLinkRootsEndTheStep) {
  test_support::makeTree(dir.path(), {"\"q\"/"});
  struct Case {
    std::vector<std::string> args;
    StartupErrorKind kind;
    std::string error;
  };
  const std::string help = "\n(--help lists the options)";
  const std::vector<Case> cases = {
      {{"-pth:/x"}, StartupErrorKind::UnknownOption, "未知选项: -pth:/x" + help},
      {{"-Path:" + in, "-outfile:" + out}, StartupErrorKind::UnknownOption, "未知选项: -Path:" + in + help},
      {{"-path:" + in, "-outfile:" + out, "--Hidden"}, StartupErrorKind::UnknownOption, "未知选项: --Hidden" + help},
      {{"-path:" + in, "-outfile:" + out, "-"}, StartupErrorKind::UnknownOption, "未知选项: -" + help},
      {{"-path:" + in, "-outfile:" + out, "-title", "/x"},
       StartupErrorKind::UnknownOption,
       "未知选项: /x\n(attach the value with ':', as in -title:/x)"},
      {{"-path:" + in, "-outfile:" + out, "-link", "/srv/share"},
       StartupErrorKind::UnknownOption,
       "未知选项: /srv/share\n(attach the value with ':', as in -link:/srv/share)"},
      {{"-path:" + in, "-outfile:" + out, "-link:javascript:alert(1)//"},
       StartupErrorKind::LinkRootRefused,
       "链接根不可用: javascript:alert(1)//\n(a link root is a folder, a relative path, or an address beginning with "
       "file:, http:, https:, smb: or ftp:)"},
      // Values that hold escape sequences are made printable.
      {{"-path:" + in, "-outfile:" + out, "-\033[2J"}, StartupErrorKind::UnknownOption, "未知选项: -\\x1B[2J" + help},
      {{"-path:" + in, "-outfile:" + out, "-threads:\033]0;t\a"},
       StartupErrorKind::CommandLineError,
       "-threads:\\x1B]0;t\\x07: give a number from 1 to 256"},
      {{"-path:" + in, "-outfile:" + out, "-exclude:a/\033[2J/../b"},
       StartupErrorKind::CommandLineError,
       "-exclude: \"a/\\x1B[2J/../b\": a path segment of the pattern is empty, \".\" or \"..\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    StartupDecision d = decide(c.args);
    ASSERT_EQ(d.action, Action::ReportError);
    EXPECT_EQ(d.error.kind, c.kind);
    EXPECT_TRUE(isUsageError(d.error));
    EXPECT_EQ(startupErrorText(d.error), c.error);
  }
  // Paths where an option could stand, and bare words, are no options.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{in}, {in, out}, {"in", "out"}}) {
    EXPECT_EQ(decide(args).action, Action::OpenWindow);
  }
  // A quote in a value is part of the name, as the shell handed it over.
  StartupDecision quoted = decide({"-path:" + dir / "\"q\"", "-outfile:" + out});
  ASSERT_EQ(quoted.action, Action::RunJob);
  EXPECT_EQ(quoted.settings.scan.rootFolder, dir / "\"q\"");
}

}  // namespace
