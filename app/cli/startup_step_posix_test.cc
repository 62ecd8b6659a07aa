// The start-up step with POSIX paths: the options of a job, missing
// folders, unknown options and refused link roots, the forms of POSIX tools
// and a folder right below "/".
#include "app/cli/startup_step_test.h"

#include <functional>

#include "tests/support/make_tree.h"

namespace {

using startup_step_test::Action;
using startup_step_test::StartupStepTest;

// Each row adds options to a job that already has a root and a page, then checks the fields
// decideStartup fills. Some options count by presence and others by value: -hidden:no still
// includes hidden items because only exists is asked, while -silent:false leaves the window shown
// because isTrue reads the value.
TEST_F(StartupStepTest, OptionsOfTheJob) {
  struct Case {
    std::vector<std::string> extra;
    // These two are the reverse of includeHidden and includeSystem, hence the negations in the
    // checks below.
    bool skipHidden, skipSystem, linkFiles;
    std::string linkRoot, title;
    bool hideWindow;
  };
  // The slash belongs here: the title is a prefix joined to the root as given, and the arguments
  // below pass the root with a trailing slash.
  const std::string defaultTitle = "快照 " + in + "/";
  // A bare -title and -title:true both end in an empty title, not the default one, because the
  // option is present but yields no text. An attached empty value differs from a missing one for
  // -link: "-link:" gives an empty link root, a bare "-link" the scanned folder.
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
    // The default link root comes from platform::fullPath, so the slash that the root was given
    // with is gone. D:\Archive has to pass the link root check although "D:" has the shape of a
    // scheme.
    EXPECT_EQ(d.settings.page.linkRoot, c.linkRoot);
    EXPECT_EQ(d.settings.page.title, c.title);
    EXPECT_EQ(d.hideWindow, c.hideWindow);
  }
}

// The root is checked before the page's folder, and the first failure ends the step. None of these
// is a usage error: the options themselves can be read, only the places they name cannot be used.
TEST_F(StartupStepTest, MissingFoldersEndTheRun) {
  struct Case {
    std::vector<std::string> args;
    StartupErrorKind kind;
    std::string text;
    bool silentRequested;
  };
  // "-outfile:snap.html" has no folder part and is refused, unlike "-o rel.html" further down,
  // which is turned into "./rel.html"; the bare name is kept for the hint in the message.
  // silentRequested records presence alone, so the last row expects true even for -silent:false.
  const std::vector<Case> cases = {
      {{"-path:" + dir / "nope", "-outfile:" + out},
       StartupErrorKind::InputFolderMissing,
       "输入路径不存在: " + dir / "nope",
       false},
      {{"-path:" + in, "-outfile:" + dir / "nope/snap.html"},
       StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: " + dir / "nope",
       false},
      {{"-path:" + in, "-outfile:snap.html"},
       StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: \n（页面放在当前文件夹时：-outfile:./snap.html）",
       false},
      {{"-path:" + dir / "file.txt", "-outfile:" + out, "-silent"},
       StartupErrorKind::InputIsFile,
       dir / "file.txt 是文件，不是文件夹",
       true},
      {{dir / "file.txt", "-o", out}, StartupErrorKind::InputIsFile, dir / "file.txt 是文件，不是文件夹", false},
      {{"-path:" + in, "-outfile:snap.html", "-silent:false"},
       StartupErrorKind::OutputFolderMissing,
       "输出路径不存在: \n（页面放在当前文件夹时：-outfile:./snap.html）",
       true},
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

// Unknown words are looked for before any folder is checked, so "-pth:/x" is reported as such
// although the line names no root. Option names keep their case: -Path and --Hidden are not known.
TEST_F(StartupStepTest, UnknownOptionsAndRefusedLinkRootsEndTheStep) {
  // The quotes are part of the folder's name. The last check of this test needs the folder to
  // exist, or its root would be refused.
  test_support::makeTree(dir.path(), {"\"q\"/"});
  struct Case {
    std::vector<std::string> args;
    StartupErrorKind kind;
    std::string error;
  };
  const std::string help = "\n（--help 列出所有选项）";
  // The link root is judged after the folders, so that row needs a good root and page to get
  // there. The -threads and -exclude rows throw inside readScanOptions, which decideStartup turns
  // into a CommandLineError. A lone "-" is an unknown option here, though it is a value after
  // --from.
  const std::vector<Case> cases = {
      {{"-pth:/x"}, StartupErrorKind::UnknownOption, "未知选项：-pth:/x" + help},
      {{"-Path:" + in, "-outfile:" + out}, StartupErrorKind::UnknownOption, "未知选项：-Path:" + in + help},
      {{"-path:" + in, "-outfile:" + out, "--Hidden"}, StartupErrorKind::UnknownOption, "未知选项：--Hidden" + help},
      {{"-path:" + in, "-outfile:" + out, "-"}, StartupErrorKind::UnknownOption, "未知选项：-" + help},
      {{"-path:" + in, "-outfile:" + out, "-link:javascript:alert(1)//"},
       StartupErrorKind::LinkRootRefused,
       "链接根不可用：javascript:alert(1)//\n（链接根是文件夹、相对路径，或以 file:、http:、https:、smb: 或 ftp: "
       "开头的地址）"},
      // Values that hold escape sequences are made printable.
      {{"-path:" + in, "-outfile:" + out, "-\033[2J"}, StartupErrorKind::UnknownOption, "未知选项：-\\x1B[2J" + help},
      {{"-path:" + in, "-outfile:" + out, "-threads:\033]0;t\a"},
       StartupErrorKind::CommandLineError,
       "-threads:\\x1B]0;t\\x07：请给出 1 到 256 之间的数字"},
      {{"-path:" + in, "-outfile:" + out, "-exclude:a/\033[2J/../b"},
       StartupErrorKind::CommandLineError,
       "-exclude: \"a/\\x1B[2J/../b\": 模式中有一段路径为空、“.”或“..”"},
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
    // No row names a page or an export, so isAutomatedRun is false and the window opens. Two bare
    // folders are an error only in an automated run.
    EXPECT_EQ(decide(args).action, Action::OpenWindow);
  }
  // A quote in a value is part of the name, as the shell handed it over.
  StartupDecision quoted = decide({"-path:" + dir / "\"q\"", "-outfile:" + out});
  ASSERT_EQ(quoted.action, Action::RunJob);
  EXPECT_EQ(quoted.settings.scan.rootFolder, dir / "\"q\"");
}

// A row without an error must reach RunJob and pass its check; the others must report exactly the
// text given. One line may mix both grammars, as "-path:DIR" beside "-o FILE" does, since a single
// parser reads the result.
TEST_F(StartupStepTest, PosixFormsBesideTheProgramsOwn) {
  const std::string patterns = dir / "patterns.txt";
  test_support::writeFileContent(patterns, "*.tmp\n");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // empty: the run is the job below
    // The default does nothing, so error rows can leave it out; an empty std::function would throw
    // when called.
    std::function<void(const StartupDecision&)> check = [](const StartupDecision&) {};
  };
  // A missing value is found in two places. readProgramWords throws for a trailing -o and the
  // message names it as typed, while a trailing --exclude goes on to readScanOptions, which
  // reports it as -exclude.
  const std::vector<Case> cases = {
      {{in, "-o", out},
       "",
       [&](const StartupDecision& d) {
         EXPECT_EQ(d.settings.scan.rootFolder, in);
         EXPECT_EQ(d.settings.page.outputFile, out);
         // The root was given without a trailing slash here, so the title has none either.
         EXPECT_EQ(d.settings.page.title, "快照 " + in);
         EXPECT_FALSE(d.quiet || d.verbose || d.hideWindow);
       }},
      {{"-o", out, "--", in}, "", [&](const StartupDecision& d) { EXPECT_EQ(d.settings.scan.rootFolder, in); }},
      // Values apart from their options, also those that begin with "/".
      {{"-path", in, "-outfile", out},
       "",
       [&](const StartupDecision& d) {
         EXPECT_EQ(d.settings.scan.rootFolder, in);
         EXPECT_EQ(d.settings.page.outputFile, out);
       }},
      {{in, "--output=" + out, "-x", "-L", "-H", "--system", "-t", "3", "-q", "-v", "--title=T", "--link"},
       "",
       [&](const StartupDecision& d) {
         // The short forms must arrive under the long names, because decideStartup asks only for
         // those: -x as xdev, -L as follow, -H as hidden, -t as threads, -q as quiet and -v as
         // verbose.
         EXPECT_TRUE(d.settings.scan.stayOnOneDevice && d.settings.scan.followLinks);
         EXPECT_TRUE(d.settings.scan.includeHidden && d.settings.scan.includeSystem);
         EXPECT_EQ(d.settings.scan.scanThreads, 3u);
         EXPECT_TRUE(d.quiet && d.verbose);
         EXPECT_EQ(d.settings.page.title, "T");
         EXPECT_EQ(d.settings.page.linkRoot, in);
       }},
      {{in, "-o", out, "--one-file-system", "--follow", "--hidden", "--threads=2", "--quiet", "--link=/srv/x"},
       "",
       [&](const StartupDecision& d) {
         EXPECT_TRUE(d.settings.scan.stayOnOneDevice && d.settings.scan.followLinks && d.quiet);
         EXPECT_TRUE(d.settings.scan.includeHidden);
         EXPECT_EQ(d.settings.scan.scanThreads, 2u);
         // An attached value replaces the default root. /srv/x need not exist, since a link root
         // is judged by isRefusedLinkRoot and never looked up as a folder.
         EXPECT_EQ(d.settings.page.linkRoot, "/srv/x");
       }},
      // Patterns add up, in order, from every form.
      {{in, "-o", out, "--exclude=a", "--exclude", "b;c", "-exclude:d", "-X", patterns, "--exclude-from=" + patterns},
       "",
       [&](const StartupDecision& d) {
         // "b;c" splits in two, and the pattern file is named twice, so its one pattern appears
         // twice: duplicates are kept.
         EXPECT_EQ(d.settings.scan.excludePatterns, (std::vector<std::string>{"a", "b", "c", "d", "*.tmp", "*.tmp"}));
       }},
      // A page named without a folder is one in the current folder.
      {{in, "-o", "rel.html"},
       "",
       [&](const StartupDecision& d) { EXPECT_EQ(d.settings.page.outputFile, "./rel.html"); }},
      {{in, "--output=rel.html"},
       "",
       [&](const StartupDecision& d) { EXPECT_EQ(d.settings.page.outputFile, "./rel.html"); }},
      // The export, alone or beside the page.
      {{in, "--ncdu=-"},
       "",
       [&](const StartupDecision& d) {
         // "-" skips the check of the export's folder. --ncdu is enough to make the run automated,
         // so no page is needed and outputFile stays empty.
         EXPECT_EQ(d.settings.exportFile, "-");
         EXPECT_EQ(d.settings.page.outputFile, "");
       }},
      {{"-path:" + in, "-ncdu", dir / "out/x.json", "-o", out},
       "",
       [&](const StartupDecision& d) { EXPECT_EQ(d.settings.exportFile, dir / "out/x.json"); }},
      {{"--from", "-", "-o", out},
       "",
       [&](const StartupDecision& d) {
         EXPECT_EQ(d.settings.importFile, "-");
         EXPECT_EQ(d.settings.scan.rootFolder, "");
         // With no folder to scan, the title made so far is only the prefix, and this flag marks
         // it as waiting for the root. A -title would clear it.
         EXPECT_TRUE(d.settings.titleNeedsRoot);
       }},
      {{in, in, "-o", out}, in + "：" + in + " 之外的第二个文件夹（含空格的值请放在引号中）"},
      {{"-path:" + in, dir / "out", "-o", out},
       dir / "out" + "：-path:" + in + " 之外的第二个文件夹（含空格的值请放在引号中）"},
      {{in, "-o"}, "-o 需要一个值（-o 值）"},
      {{"--from=x.json", in, "-o", out}, "-from 从导出文件读取快照：请不要再指定要扫描的文件夹"},
      {{in, "--ncdu=" + dir / "nope/x.json"}, "输出路径不存在: " + dir / "nope"},
      {{in, "-o", out, "--exclude"}, "-exclude 需要排除模式（-exclude:...）"},
  };
  for (const Case& c : cases) {
    // Many rows begin with the same folder, so the trace shows the whole line.
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    StartupDecision d = decide(c.args);
    if (c.error.empty()) {
      ASSERT_EQ(d.action, Action::RunJob) << startupErrorText(d.error);
      c.check(d);
    } else {
      ASSERT_EQ(d.action, Action::ReportError);
      EXPECT_EQ(startupErrorText(d.error), c.error);
    }
  }
}

// Which folders exist is decided by the lambdas, so the decisions do not depend on the machine's
// own /srv or /out.
TEST_F(StartupStepTest, AOneComponentAbsolutePathIsAFolder) {
  // "/srv" is a folder; "/silent" stays an option while no folder has its name.
  auto folders = [](const std::string& path) { return path == "/srv" || path == "/out"; };
  // Only "/out", the folder part of the page, is looked up; the page itself need not exist.
  StartupDecision job = decideStartup({"prog", "/srv", "-o", "/out/p.html", "/silent"}, folders);
  ASSERT_EQ(job.action, Action::RunJob) << startupErrorText(job.error);
  EXPECT_EQ(job.settings.scan.rootFolder, "/srv");
  EXPECT_TRUE(job.hideWindow);
  // Without anything to write, the same folder becomes the window's root instead of starting a
  // job.
  EXPECT_EQ(decideStartup({"prog", "/srv"}, folders).rootFolder, "/srv");
  // The word has the shape of a slash option but is reported as a missing root. Whether it is a
  // file is asked of the real file system through platform::itemExists, so the name must be one
  // that does not exist there; a file would change the text.
  StartupDecision missing = decideStartup({"prog", "/lumenfold-none", "-o", "/out/p.html"}, folders);
  ASSERT_EQ(missing.action, Action::ReportError);
  EXPECT_EQ(startupErrorText(missing.error), "输入路径不存在: /lumenfold-none");
  // A word that is an existing folder is never an unknown option.
  auto odd = [](const std::string& path) { return path == "-odd" || path == "/out"; };
  // Were "-odd" not found as a folder first, it would be read as an option and refused by name.
  StartupDecision dash = decideStartup({"prog", "-odd", "-o", "/out/p.html"}, odd);
  ASSERT_EQ(dash.action, Action::RunJob) << startupErrorText(dash.error);
  EXPECT_EQ(dash.settings.scan.rootFolder, "-odd");
}

// Without -lang the choice is left to the page's viewer. Values are compared with their case, so
// zh is taken and ZH refused.
TEST_F(StartupStepTest, LangFixesThePagesLanguage) {
  struct Case {
    std::vector<std::string> extra;
    PageLanguage language;
  };
  for (const Case& c : std::vector<Case>{{{}, PageLanguage::ViewerChooses},
                                         {{"-lang:zh"}, PageLanguage::Chinese},
                                         {{"--lang=en"}, PageLanguage::English},
                                         {{"-lang", "zh"}, PageLanguage::Chinese},
                                         {{"/lang:en"}, PageLanguage::English}}) {
    std::vector<std::string> args = {"-path:" + in, "-outfile:" + out};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    StartupDecision d = decide(args);
    ASSERT_EQ(d.action, Action::RunJob) << startupErrorText(d.error);
    EXPECT_EQ(d.settings.page.language, c.language);
  }
  struct Refused {
    std::string option, error;
  };
  // An empty value gets the text for a missing value, any other wrong one the text that quotes it
  // and lists the choices.
  for (const Refused& c : std::vector<Refused>{{"-lang:fr", "-lang:fr：请给出 zh（中文）或 en（英文）"},
                                               {"-lang:ZH", "-lang:ZH：请给出 zh（中文）或 en（英文）"},
                                               {"-lang:", "-lang 需要一种语言：zh 或 en（-lang:...）"}}) {
    // The root and the page are good, so only the language can end the step.
    StartupDecision d = decide({"-path:" + in, "-outfile:" + out, c.option});
    ASSERT_EQ(d.action, Action::ReportError) << c.option;
    EXPECT_TRUE(isUsageError(d.error));
    EXPECT_EQ(startupErrorText(d.error), c.error);
  }
}

}  // namespace
