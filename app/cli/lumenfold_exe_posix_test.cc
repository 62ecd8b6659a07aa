// Runs the real lumenfold executable, copied with the test template into a
// temporary folder, the way a user or a script runs it without a display.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "job/exit_status.h"
#include "snapshot/ncdu_exchange_test.h"
#include "snapshot/ncdu_import.h"
#include "tests/support/command_output.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

// Runs the built program as a child process and checks its exit status, its two output streams and
// the files it leaves. runProgram collects the output through pipes and can send signals;
// screenAfterRun uses a pseudo-terminal and replays the output into screen lines. The fixture sets
// up a temporary folder with the program, a template, a small input tree and an output folder,
// which the tests then change as they need. Runs that depend on permissions, a resource limit or
// the current folder happen in a further child, which hands back one string: the status, a line
// break, then the output.
extern char** environ;

using test_support::commandOutput;
using test_support::readFileContent;

namespace {

// A status of -1 stands for a run that could not be started or that did not end by its own exit,
// such as one killed by a signal. When the spawn itself failed, err holds the reason.
struct RunResult {
  int status = -1;
  std::string out, err;
};

// Reads until no process holds the writing end open any more, then closes fd, so the caller must
// not close it again. A read error ends the loop just as the end of the output does.
std::string readAll(int fd) {
  std::string text;
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// The path of the program goes first, as argv[0] by convention, and the arguments follow it.
std::vector<std::string> commandWords(const std::string& program, const std::vector<std::string>& args) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  return words;
}

// The argument vector for posix_spawn; words must outlive it.
std::vector<char*> argumentsOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  // The pointers lead into the strings themselves, so words must not grow or be changed before the
  // spawn is done.
  for (auto& w : words) argv.push_back(w.data());
  // posix_spawn finds the end of the vector by this null pointer.
  argv.push_back(nullptr);
  return argv;
}

// This process's environment without a display, as a script on a server has it.
std::vector<char*> environmentWithoutDisplay() {
  // Holds pointers into this process's own environment, not copies. Built right before each spawn,
  // it carries the locale variables that the test has set by then.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    // The lengths 8 and 16 include the "=", so a variable whose name merely begins with DISPLAY is
    // kept.
    if (!std::strncmp(*e, "DISPLAY=", 8) || !std::strncmp(*e, "WAYLAND_DISPLAY=", 16)) continue;
    env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

// Runs program with args, without a display, and collects its output. With
// signalAtStart, that signal is sent at once, held back (blocked) until the
// program is ready for it. With nobodyReadsOutput, standard output is a pipe
// whose reading end is already closed. With signalLater, that signal is sent
// once the program has run for a moment.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     int signalAtStart = 0, bool nobodyReadsOutput = false, int signalLater = 0) {
  std::vector<std::string> words = commandWords(program, args);
  std::vector<char*> argv = argumentsOf(words);
  std::vector<char*> env = environmentWithoutDisplay();

  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) return {};
  // Closed before the spawn, so that the child gets no copy either and the pipe has no reader from
  // the start.
  if (nobodyReadsOutput) close(outPipe[0]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  if (!nobodyReadsOutput) posix_spawn_file_actions_addclose(&actions, outPipe[0]);
  // The child must not keep copies of the reading ends, or a pipe would still count as having a
  // reader after the parent has closed its own.
  posix_spawn_file_actions_addclose(&actions, errPipe[0]);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (signalAtStart != 0) {
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signalAtStart);
    // The mask is in force from the child's first instruction. A signal sent right after the spawn
    // stays pending, where it would otherwise end the program by its default action before the
    // program can prepare for it.
    posix_spawnattr_setsigmask(&attributes, &blocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
  }
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc == 0 && signalAtStart != 0) kill(pid, signalAtStart);
  // A program that the signal does not end is killed after a while, so
  // that the test fails instead of waiting for ever.
  std::mutex endMutex;
  std::condition_variable endChanged;
  bool ended = false;
  std::thread later;
  if (rc == 0 && signalLater != 0) {
    // The pid and the signal are captured by value, the rest by reference. 300 ms let the program
    // reach the point where it waits; after the signal it has 20 seconds to end before SIGKILL
    // follows.
    later = std::thread([&, pid, signalLater] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      kill(pid, signalLater);
      std::unique_lock<std::mutex> lock(endMutex);
      // wait_for gives false only when the time has run out with ended still unset, so a program
      // that ends in time is not killed and the thread returns early.
      if (!endChanged.wait_for(lock, std::chrono::seconds(20), [&] { return ended; })) kill(pid, SIGKILL);
    });
  }
  // The parent's writing ends must be closed before reading: while one is open, readAll would not
  // see the end of the output and the test would hang.
  close(outPipe[1]);
  close(errPipe[1]);
  RunResult r;
  if (rc != 0) {
    if (!nobodyReadsOutput) close(outPipe[0]);
    close(errPipe[0]);
    // posix_spawn returns the error number instead of setting errno, hence strerror of rc.
    r.err = std::strerror(rc);
    return r;
  }
  // Standard output is drained to its end first, so it may be larger than a pipe holds; standard
  // error must fit into its pipe until its turn comes.
  if (!nobodyReadsOutput) r.out = readAll(outPipe[0]);  // the outputs are small: no deadlock between the two
  r.err = readAll(errPipe[0]);
  {
    // The end of both streams is taken as the end of the program. Setting the flag under the mutex
    // keeps the waiting thread from missing the change between its check and its wait.
    std::lock_guard<std::mutex> lock(endMutex);
    ended = true;
  }
  endChanged.notify_all();
  int status = 0;
  waitpid(pid, &status, 0);
  // The thread uses endMutex, endChanged and ended, so it must be done before they go out of
  // scope. Destroying a thread that is still joinable would also terminate the test process.
  if (later.joinable()) later.join();
  // A death by signal gives -1, so a test that expects 128 plus a signal number checks that the
  // program caught the signal and left by its own exit.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Runs program with args on a terminal (standard output and error), as a
// person at a terminal does, and gives the lines left on its screen: a
// carriage return goes back to the line's start, ESC [ K erases to its end.
std::vector<std::string> screenAfterRun(const std::string& program, const std::vector<std::string>& args) {
  int master = -1, slave = -1;
  struct winsize size {};
  // The replay below does not wrap lines, so the terminal is made wide enough for long temporary
  // paths.
  size.ws_col = 200;
  size.ws_row = 50;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return {"no terminal"};
  std::vector<std::string> words = commandWords(program, args);
  std::vector<char*> argv = argumentsOf(words);
  std::vector<char*> env = environmentWithoutDisplay();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, 1);
  posix_spawn_file_actions_adddup2(&actions, slave, 2);
  posix_spawn_file_actions_addclose(&actions, master);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds its copy of the slave side, the terminal stays in use and reading from
  // master would not end with the program.
  close(slave);
  std::string shown;
  if (rc == 0) {
    char buf[4096];
    ssize_t n;
    // Ends with EIO once the program and its terminal are gone.
    while ((n = read(master, buf, sizeof buf)) > 0) shown.append(buf, static_cast<std::size_t>(n));
    waitpid(pid, nullptr, 0);
  }
  close(master);
  // The replay starts with one empty line. "ab", a carriage return, ESC [ K and "c" leave just
  // "c": the return sets column to 0, the erase cuts the line to 0 characters, and "c" is
  // appended.
  std::vector<std::string> lines{""};
  std::size_t column = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    char c = shown[i];
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (shown.compare(i, 3, "\033[K") == 0) {
      lines.back().resize(std::min(column, lines.back().size()));
      // Together with the loop's own step this passes the three bytes of the sequence.
      i += 2;
    } else {
      // Text written over old text replaces it character by character, as on a real screen. What
      // was not erased first stays visible behind a shorter text, and the comparison then fails.
      if (column < lines.back().size()) {
        lines.back()[column] = c;
      } else {
        lines.back() += c;
      }
      ++column;
    }
  }
  // Only an empty rest after the last line break is dropped. A progress line left open at the end
  // stays in the result, and a run that shows nothing gives an empty list.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

void copyFile(const std::string& from, const std::string& to, mode_t mode) {
  test_support::writeFileContent(to, readFileContent(from));
  // chmod sets the mode exactly, whatever the umask took away when the file was made.
  chmod(to.c_str(), mode);
}

const std::string kTemplate = std::string(LUMENFOLD_TESTDATA) + "/template.html";

// Standard error holds only the summary line of a job that wrote page.
bool isSummary(const std::string& err, const std::string& page) {
  // Demanding exactly one line break makes a warning beside the summary fail the check. The ending
  // " s\n" does the same for a summary that goes on after the time, for example with "; 1
  // unreadable".
  return err.find(": wrote " + page + ": ") != std::string::npos && err.ends_with(" s\n") &&
         std::count(err.begin(), err.end(), '\n') == 1;
}

// Gives the tests a program they can run as a user would: a copy with its template beside it, an
// input tree of two folders and two files, and an empty output folder. Working on copies lets a
// test remove or replace the template without touching the build.
class LumenfoldExeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::makeTree(dir.path(), {"bin/", "root/a.txt", "root/sub/b.txt", "out/"});
    copyFile(LUMENFOLD_BIN, exe, 0755);
    copyFile(kTemplate, dir / "bin/template.html", 0644);
    // The program speaks English to these runs, as under most users' locales.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) locale.set(name, nullptr);
    // LANG decides only when the variables cleared above are unset, as each of them comes before
    // it.
    locale.set("LANG", "en_US.UTF-8");
  }

  test_support::ScopedEnv locale;
  test_support::TempDir dir;
  // exe, root and page are built from dir, so they must stay declared after it: members are
  // initialised in the order of their declaration.
  std::string exe = dir / "bin/lumenfold";
  std::string root = dir / "root";
  std::string page = dir / "out/page.html";
};

// Goes through one table of runs that fail, are refused or succeed. After each run the status and
// the message must fit, and the page must exist exactly when the status is kExitPageWritten, so a
// refused run that still writes something is caught.
TEST_F(LumenfoldExeTest, ExitStatusesAndMessages) {
  struct Case {
    std::string name;
    std::vector<std::string> args;
    int status;
    std::string errPart;  // expected in standard error; empty: standard error stays empty
    bool unprivileged = false;  // run as a user that the permissions apply to
  };
  test_support::makeTree(dir.path(), {"patterns/unreadable.txt", "patterns/folder/"});
  // Only the last line is wrong: the comment, the pattern node_modules and the empty line have to
  // be passed over before "/" is refused.
  test_support::writeFileContent(dir / "patterns/bad.txt", "# fine so far\nnode_modules\n\n/\n");
  test_support::writeFileContent(dir / "patterns/good.txt", "*.tmp\n");
  // Mode 0 does not stop root, hence the unprivileged flag of the case that uses this file.
  chmod((dir / "patterns/unreadable.txt").c_str(), 0);
  const std::string job = "-path:" + root, out = "-outfile:" + page;
  // The table also settles how options combine: "-", "--" and "/" start one just as ":" and "="
  // give it a value, names are case-sensitive, a second -path is an error while a second -exclude
  // adds its patterns, and a pattern that matches nothing gives a warning but still a page.
  const std::vector<Case> cases = {
      {"page written", {"-path:" + root, "-outfile:" + page, "-silent"}, kExitPageWritten, ""},
      {"page written, not silent", {"--path=" + root + "/", "/outfile:" + page}, kExitPageWritten, ""},
      {"input folder missing",
       {"-path:" + dir / "nope", "-outfile:" + page, "-silent"},
       kExitFailed,
       "cannot run the job: the input folder does not exist: " + dir / "nope"},
      {"output folder missing",
       {"-path:" + root, "-outfile:" + dir / "nope/p.html"},
       kExitFailed,
       "cannot run the job: the output folder does not exist: " + dir / "nope"},
      {"bare file name",
       {"-path:" + root, "-outfile:p.html", "-silent"},
       kExitFailed,
       "the output folder does not exist: \n(for a page in the current folder: -outfile:./p.html)\n"},
      {"unknown option",
       {"-pth:" + root, "-outfile:" + page},
       kExitUsage,
       "unknown option: -pth:" + root + "\n(--help"},
      {"repeated flag", {"-hidden", "-hidden"}, kExitUsage, "Argument hidden has already been defined"},
      {"repeated value",
       {"-path:" + root, "-path:" + root, "-outfile:" + page},
       kExitUsage,
       "path has been specified more than once"},
      {"no job asked for", {}, kExitUsage, "-path:FOLDER"},
      {"Path is not path", {"-Path:" + root, "-outfile:" + page}, kExitUsage, "unknown option: -Path:"},
      {"no patterns", {job, out, "-exclude:"}, kExitUsage, ": -exclude needs patterns (-exclude:...)\n"},
      {"bare exclude", {job, out, "-exclude"}, kExitUsage, ": -exclude needs patterns (-exclude:...)\n"},
      {"pattern naming no item",
       {job, out, "-exclude:a;/"},
       kExitUsage,
       ": -exclude: \"/\": the pattern names no item\n"},
      {"empty path segment",
       {job, out, "-exclude:a//b"},
       kExitUsage,
       ": -exclude: \"a//b\": a path segment of the pattern is empty, \".\" or \"..\"\n"},
      {"parent segment", {job, out, "-exclude:../x"}, kExitUsage, ": -exclude: \"../x\": a path segment"},
      {"exclude twice",
       {job, out, "-exclude:a", "-exclude:b"},
       kExitPageWritten,
       "warning: the exclude pattern 'a' matched nothing\nwarning: the exclude pattern 'b' matched nothing\n"},
      {"no pattern file named",
       {job, out, "-exclude-from:"},
       kExitUsage,
       ": -exclude-from needs a file (-exclude-from:...)\n"},
      {"missing pattern file",
       {job, out, "-exclude-from:" + dir / "patterns/none.txt"},
       kExitUsage,
       ": -exclude-from:" + dir / "patterns/none.txt" + ": No such file or directory\n"},
      {"pattern file is a folder",
       {job, out, "-exclude-from:" + dir / "patterns/folder"},
       kExitUsage,
       ": -exclude-from:" + dir / "patterns/folder" + ": Is a directory\n"},
      {"bad line in the pattern file",
       {job, out, "-exclude-from:" + dir / "patterns/bad.txt"},
       kExitUsage,
       ": -exclude-from:" + dir / "patterns/bad.txt" + ": \"/\": the pattern names no item\n"},
      {"unreadable pattern file",
       {job, out, "-exclude-from:" + dir / "patterns/unreadable.txt"},
       kExitUsage,
       ": -exclude-from:" + dir / "patterns/unreadable.txt" + ": Permission denied\n",
       true},
      {"bad pattern beside a good file",
       {job, out, "-exclude-from:" + dir / "patterns/good.txt", "-exclude:./x"},
       kExitUsage,
       ": -exclude: \"./x\": a path segment"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A page left by an earlier case would otherwise pass for one written by this run.
    unlink(page.c_str());
    RunResult r;
    if (c.unprivileged) {
      chmod((dir / "out").c_str(), 0777);  // the permissions, not the folder, must be what refuses
      test_support::ChildResult child = test_support::runUnprivileged([&] {
        RunResult inChild = runProgram(exe, c.args);
        return std::to_string(inChild.status) + "\n" + inChild.err;
      });
      chmod((dir / "out").c_str(), 0755);
      ASSERT_TRUE(child.exitedNormally) << child.error;
      // stoi stops at the line break, so it reads just the status; what follows the first line
      // break is the program's standard error, which may hold more line breaks.
      r.status = std::stoi(child.output);
      r.err = child.output.substr(child.output.find('\n') + 1);
    } else {
      r = runProgram(exe, c.args);
    }
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.errPart.empty()) {
      // Without an expected text only the summary line is allowed, even with -silent.
      EXPECT_TRUE(isSummary(r.err, page)) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
    bool written = access(page.c_str(), F_OK) == 0;
    EXPECT_EQ(written, c.status == kExitPageWritten);
  }
  // The last case of the table ends without a page, so one more run writes a page whose content
  // can be looked at.
  RunResult written = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
  // A folder's record begins with its full path, followed by "*0*".
  EXPECT_NE(readFileContent(page).find("D.p([\"" + root + "/sub*0*"), std::string::npos);
}

// Each case runs with "out" as the current folder, so a bare file name must land there as
// rel.html. Besides the status and the message, the test checks which of the two possible pages
// exists afterwards.
TEST_F(LumenfoldExeTest, PosixFormsRunTheJobAsTheProgramsOwnDo) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errPart;  // empty: the summary of the page, or nothing when quiet
    std::string writes;   // the page written; empty: none
  };
  const std::string relative = dir / "out/rel.html";
  std::vector<Case> cases = {
      {{root, "-o", page}, kExitPageWritten, "", page},
      {{"-o", page, "--", root}, kExitPageWritten, "", page},
      {{"-path", root, "-outfile", page}, kExitPageWritten, "", page},
      {{root, "--output=" + page, "-q"}, kExitPageWritten, "", page},
      // In the current folder, the program's folder "out".
      {{root, "-o", "rel.html"}, kExitPageWritten, ": wrote ./rel.html: 2 folders, 2 files, 0 bytes", relative},
      {{root, "-o", page, "--bogus"}, kExitUsage, ": unknown option: --bogus", ""},
      {{root + "/a.txt", "-o", page},
       kExitFailed,
       "cannot run the job: " + root + "/a.txt is a file, not a folder\n",
       ""},
      {{root, root, "-o", page}, kExitUsage, ": " + root + ": a second folder beside " + root, ""},
      {{root, "-o", page, "-title", "My", "files"},
       kExitUsage,
       ": files: a second folder beside " + root + " (put a value that holds spaces in quotes)\n",
       ""},
  };
  // A folder right below "/", as a menu entry passes /home or /srv.
  for (const char* top : {"/srv", "/mnt", "/media", "/opt"}) {
    // Takes the first of these folders that can be listed; on a machine where none can be, the
    // case is left out. Two access rights are asked for, since listing needs reading and entering
    // needs the execute bit.
    if (access(top, R_OK | X_OK) != 0) continue;
    cases.push_back({{top, "-o", page, "-q", "-threads:2"}, kExitPageWritten, "", page});
    break;
  }
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    // Both possible pages go, so that the existence checks below speak of this run alone.
    unlink(page.c_str());
    unlink(relative.c_str());
    // The current folder belongs to the whole process. Changing it in a child leaves that of the
    // test process as it was.
    test_support::ChildResult child = test_support::runInChild([&] {
      if (chdir((dir / "out").c_str()) != 0) return std::string("no folder");
      RunResult r = runProgram(exe, c.args);
      return std::to_string(r.status) + "\n" + r.err;
    });
    ASSERT_TRUE(child.exitedNormally) << child.error;
    // If the child could not change its folder, its text holds no number; stoi then throws and the
    // test fails.
    const int status = std::stoi(child.output);
    const std::string err = child.output.substr(child.output.find('\n') + 1);
    EXPECT_EQ(status, c.status) << err;
    const bool quiet = std::find(c.args.begin(), c.args.end(), "-q") != c.args.end();
    if (!c.errPart.empty()) {
      EXPECT_NE(err.find(c.errPart), std::string::npos) << err;
    } else if (quiet) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_TRUE(isSummary(err, page)) << err;
    }
    // Comparing both ways catches a page in the wrong place as well as a missing one: for a case
    // with an empty writes, neither file may exist.
    EXPECT_EQ(access(page.c_str(), F_OK) == 0, c.writes == page);
    EXPECT_EQ(access(relative.c_str(), F_OK) == 0, c.writes == relative);
    // Holds only for the added top-level folder: "/srv" has no second "/", while the temporary
    // root lies deeper. Its record must begin with "/srv*0*", without a doubled or a lost slash.
    if (c.writes == page && c.args.front().starts_with("/") && c.args.front().find('/', 1) == std::string::npos) {
      EXPECT_NE(readFileContent(page).find("D.p([\"" + c.args.front() + "*0*"), std::string::npos);
    }
  }
}

// The options are correct here and only the template is gone, so the status must be that of a
// failed job and not of wrong use, with no page left behind.
TEST_F(LumenfoldExeTest, JobFailuresGoToStandardError) {
  unlink((dir / "bin/template.html").c_str());
  RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_NE(r.err.find("error: Cannot open Template.html for reading"), std::string::npos) << r.err;
  EXPECT_NE(access(page.c_str(), F_OK), 0);
}

bool holdsNonAscii(const std::string& text) {
  // char may be signed; without the cast a byte such as 0xE7 would be negative and would not count
  // as 0x80 or more.
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Everything a run writes, in the locale's language: the help, an error, a
// job's summary and a job's failure. The test's paths are ASCII, so under an
// English locale no byte is outside ASCII.
TEST_F(LumenfoldExeTest, SpeaksTheLanguageOfTheLocale) {
  const std::vector<std::vector<std::string>> runs = {
      {"--help"}, {"-bogus"}, {"-path:" + dir / "nope", "-outfile:" + page}, {root, "-o", page}, {"--version"}};
  // Joins both streams of all the runs into one text. The template is removed for a last run that
  // has to fail and is then put back, so the next locale starts from the same folder.
  auto everything = [&] {
    std::string all;
    for (const std::vector<std::string>& args : runs) {
      RunResult r = runProgram(exe, args);
      all += r.out + r.err;
    }
    unlink((dir / "bin/template.html").c_str());
    RunResult failed = runProgram(exe, {root, "-o", page});
    copyFile(kTemplate, dir / "bin/template.html", 0644);
    return all + failed.out + failed.err;
  };
  // A null pointer means that the variable is not set, which is not the same as an empty value.
  struct Case {
    const char *lcAll, *lang, *language;
    bool chinese;
  };
  const std::vector<Case> cases = {
      {nullptr, "en_US.UTF-8", nullptr, false},
      {nullptr, "zh_CN.UTF-8", nullptr, true},
      {"C", "zh_CN.UTF-8", nullptr, false},  // LC_ALL over LANG
      {"en_US.UTF-8", "zh_CN.UTF-8", nullptr, false},
      {nullptr, "C.UTF-8", "zh_CN", false},        // LANGUAGE does not apply to C
      {nullptr, "en_US.UTF-8", "zh_CN:en", true},  // but otherwise comes first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + c.lang + " " + (c.language ? c.language : "-"));
    locale.set("LC_ALL", c.lcAll);
    locale.set("LANG", c.lang);
    locale.set("LANGUAGE", c.language);
    const std::string said = everything();
    if (!c.chinese) {
      // The Chinese texts consist of bytes outside ASCII in UTF-8, so a single one of them in an
      // English run shows up here.
      EXPECT_FALSE(holdsNonAscii(said)) << said;
      EXPECT_NE(said.find(": wrote " + page + ": 2 folders, 2 files, "), std::string::npos) << said;
      continue;
    }
    // One part each from the help, the refused option, the missing input folder, the summary and
    // the missing template. A message that stays untranslated is thus named in the failure.
    for (const std::string& part :
         {std::string("用法: "), std::string("未知选项：-bogus"), "自动化错误: 输入路径不存在: " + dir / "nope",
          ": 已写入 " + page + "：2 个文件夹，2 个文件，", std::string("错误: 无法打开用于阅读的 Template.html")}) {
      EXPECT_NE(said.find(part), std::string::npos) << part << "\n" << said;
    }
  }
}

// The page's language marker: fixed by -lang, else left to the reader.
TEST_F(LumenfoldExeTest, LangFillsThePagesLanguageMarker) {
  // Replaces the template of the fixture by a short one with the language marker and the place for
  // the directory data, so the whole meta element can be compared.
  test_support::writeFileContent(dir / "bin/template.html",
                                 "<html><head><meta name=\"lumenfold-language\" content=\"[PAGE LANG]\">"
                                 "<script>\n[DIR DATA]</script></head></html>\n");
  // The third entry passes -silent just to fill the place of the option: without -lang the marker
  // must be replaced by an empty text and not be left standing.
  for (const auto& [option, content] :
       std::vector<std::pair<std::string, std::string>>{{"-lang:zh", "zh"}, {"--lang=en", "en"}, {"-silent", ""}}) {
    RunResult r = runProgram(exe, {root, "-o", page, "-q", option});
    ASSERT_EQ(r.status, kExitPageWritten) << r.err;
    EXPECT_NE(readFileContent(page).find("<meta name=\"lumenfold-language\" content=\"" + content + "\">"),
              std::string::npos)
        << option;
  }
  // A language other than the two is wrong use. The message names the option in the form -lang:de,
  // although it was given as --lang=de.
  RunResult refused = runProgram(exe, {root, "-o", page, "--lang=de"});
  EXPECT_EQ(refused.status, kExitUsage);
  EXPECT_NE(refused.err.find(": -lang:de: give zh (Chinese) or en (English)\n"), std::string::npos) << refused.err;
}

// Copies the program into an installed layout with no template beside it, so it has to find the
// one in share/lumenfold next to its bin folder. The title then shows that this template was
// filled in.
TEST_F(LumenfoldExeTest, FindsTheInstalledTemplate) {
  test_support::makeTree(dir.path(), {"prefix/bin/", "prefix/share/lumenfold/"});
  std::string installed = dir / "prefix/bin/lumenfold";
  copyFile(LUMENFOLD_BIN, installed, 0755);
  copyFile(kTemplate, dir / "prefix/share/lumenfold/template.html", 0644);
  RunResult r = runProgram(installed, {"-path:" + root, "-outfile:" + page, "-silent"});
  EXPECT_EQ(r.status, kExitPageWritten) << r.err;
  EXPECT_NE(readFileContent(page).find("<title>Snapshot of " + root + "</title>"), std::string::npos);
}

// Root passes over permission bits, so the program runs as a user whom mode 0555 does stop. The
// job must fail when it opens the page for writing, and no page may appear.
TEST_F(LumenfoldExeTest, ReadOnlyOutputFolderAsUnprivilegedUser) {
  chmod((dir / "out").c_str(), 0555);
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
    return std::to_string(r.status) + "\n" + r.err;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_TRUE(child.output.starts_with("1\n")) << child.output;
  EXPECT_NE(child.output.find("error: Cannot open the file for writing:\n\n"), std::string::npos) << child.output;
  EXPECT_NE(access(page.c_str(), F_OK), 0);
}

TEST_F(LumenfoldExeTest, APageWritableInAReadOnlyFolderIsReplaced) {
  test_support::writeFileContent(page, "old page");
  // The page must belong to the user that the child runs as: 65534 when the test can drop its
  // privileges, else the current user. A group of -1 leaves the group as it is.
  ASSERT_EQ(chown(page.c_str(), test_support::canDropPrivileges() ? 65534 : getuid(), static_cast<gid_t>(-1)), 0);
  // In this folder no new file can be made beside the page and nothing can be renamed over it, so
  // the job can succeed only by writing into the existing file.
  chmod((dir / "out").c_str(), 0555);
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
    return std::to_string(r.status) + "\n" + r.err;
  });
  chmod((dir / "out").c_str(), 0755);
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_TRUE(child.output.starts_with("0\n")) << child.output;
  // substr(2) leaves out the "0\n" of the status.
  EXPECT_TRUE(isSummary(child.output.substr(2), page)) << child.output;
  EXPECT_NE(readFileContent(page).find("</html>"), std::string::npos);
  // The page must be the only entry: no temporary file may stay beside it.
  EXPECT_EQ(test_support::listSorted(dir / "out"), std::vector<std::string>{"page.html"});
}

TEST_F(LumenfoldExeTest, ARootThatCannotBeListedFailsTheJob) {
  test_support::writeFileContent(page, "old page");
  // The output folder is open to everyone, so the mode of the root folder is the only thing that
  // can make the job fail.
  chmod((dir / "out").c_str(), 0777);
  chmod(root.c_str(), 0);
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
    return std::to_string(r.status) + "\n" + r.err;
  });
  chmod(root.c_str(), 0755);
  ASSERT_TRUE(child.exitedNormally) << child.error;
  // Comparing the whole text also rules out a summary or a second message after the error.
  EXPECT_EQ(child.output, "1\nerror: Cannot read the root folder: " + root + "\n\nPermission denied\n");
  EXPECT_EQ(readFileContent(page), "old page");
}

// A pattern ending in "/" leaves out folders only; the patterns that left
// out nothing are named in warnings, each once, and the page is written.
TEST_F(LumenfoldExeTest, PatternsThatMatchedNothingAreNamedInWarnings) {
  RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent", "-q",
                                 "-exclude:sub/;a.txt/;nothing*;sub/;nothing*;\033[2J"});
  EXPECT_EQ(r.status, kExitPageWritten) << r.err;
  // The whole of standard error is compared, so -q must drop the summary but not the warnings. The
  // escape byte of the last pattern has to come out as the text \x1B, where it cannot steer a
  // terminal.
  EXPECT_EQ(r.err,
            "warning: the exclude pattern 'a.txt/' matched nothing\n"
            "warning: the exclude pattern 'nothing*' matched nothing\n"
            "warning: the exclude pattern '\\x1B[2J' matched nothing\n");
  const std::string text = readFileContent(page);
  // The first check shows that sub was left out, the second that a.txt was not.
  EXPECT_EQ(text.find("/sub"), std::string::npos);
  EXPECT_NE(text.find("a.txt*"), std::string::npos);
}

TEST_F(LumenfoldExeTest, AFileSizeLimitSaysFileTooLarge) {
  test_support::writeFileContent(page, "old page");
  test_support::ChildResult child = test_support::runInChild([&] {
    // The limit is passed on to the programs a process starts and would also hit the files that
    // the test writes, so it is set in a child only.
    struct rlimit limit {256, 256};  // smaller than any page
    setrlimit(RLIMIT_FSIZE, &limit);
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"});
    return std::to_string(r.status) + "\n" + r.err;
  });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  EXPECT_TRUE(child.output.starts_with("1\n")) << child.output;
  // By default a write past the limit ends a process with SIGXFSZ. The message and the status 1
  // show that the program meets the error itself and reports it.
  EXPECT_NE(
      child.output.find("error: Cannot write the page:\n\n" + page + ": File too large\n\nThe old page is unchanged."),
      std::string::npos)
      << child.output;
  EXPECT_EQ(readFileContent(page), "old page");
}

TEST_F(LumenfoldExeTest, ASignalEndsTheWaitOnAPipe) {
  // A page target or a template that is a pipe nobody has opened: the
  // program waits in open, and Ctrl+C or SIGTERM must end it.
  std::string pipePage = dir / "out/pipe.html";
  // Opening a pipe for writing waits until somebody opens it for reading, which nobody does here.
  // The signal, sent after 300 ms, is what has to end the run.
  test_support::makeFifo(pipePage);
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + pipePage, "-silent"}, 0, false, signal);
    // 143 for SIGTERM and 130 for SIGINT. As runProgram gives -1 for a program killed by a signal,
    // the program itself must have chosen this status.
    EXPECT_EQ(r.status, 128 + signal) << r.err;
  }
  // A pattern file that is a pipe, as the shell's <(...) gives one.
  const std::string patterns = dir / "patterns";
  // Here the program waits for a writer instead. The wait falls in the reading of the options, so
  // the old page must be untouched.
  test_support::makeFifo(patterns);
  test_support::writeFileContent(page, "old page");
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent", "-exclude-from:" + patterns}, 0,
                             false, signal);
    EXPECT_EQ(r.status, 128 + signal) << r.err;
    EXPECT_EQ(readFileContent(page), "old page");
  }
  // Done last, as it replaces the template that the runs before relied on by a pipe.
  unlink((dir / "bin/template.html").c_str());
  test_support::makeFifo(dir / "bin/template.html");
  RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"}, 0, false, SIGTERM);
  EXPECT_EQ(r.status, kExitTerminated) << r.err;
  EXPECT_EQ(readFileContent(page), "old page");
}

TEST_F(LumenfoldExeTest, APatternFileThatIsAPipeIsRead) {
  const std::string patterns = dir / "patterns";
  test_support::makeFifo(patterns);
  // Both ends wait for each other in open, so the writing needs a thread of its own while
  // runProgram waits for the program.
  std::thread writer([&] { test_support::writeFileContent(patterns, "# from a pipe\nsub\n"); });
  RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent", "-exclude-from:" + patterns});
  // The thread uses the local patterns and must be joined before the test ends.
  writer.join();
  EXPECT_EQ(r.status, kExitPageWritten) << r.err;
  std::string written = readFileContent(page);
  // a.txt is still listed, while sub has no record of its own.
  EXPECT_NE(written.find("\"a.txt*0*"), std::string::npos);
  EXPECT_EQ(written.find("D.p([\"" + root + "/sub*0*"), std::string::npos);
  // One item and one pattern: the comment line from the pipe must not be counted or named as a
  // pattern.
  EXPECT_NE(written.find("\"excludedItems\":1,\"excludePatterns\":[\"sub\"]"), std::string::npos);
}

TEST_F(LumenfoldExeTest, HelpAndVersion) {
  RunResult help = runProgram(exe, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("-outfile:FILE"), std::string::npos);
  // -h must win over the other option and show the same text as --help.
  RunResult shortHelp = runProgram(exe, {"-path:x", "-h"});
  EXPECT_EQ(shortHelp.out, help.out);
  RunResult version = runProgram(exe, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "Lumenfold " LUMENFOLD_VERSION "\n");
  // Text that standard output could not take is no success.
  for (const char* option : {"--help", "--version"}) {
    // Writes to /dev/full fail with "No space left on device". The shell started by system() does
    // the redirecting, and standard error goes to a file so that the message can be compared.
    int status = std::system((exe + " " + option + " > /dev/full 2> " + dir / "err.txt").c_str());
    EXPECT_EQ(WEXITSTATUS(status), kExitFailed) << option;
    EXPECT_EQ(readFileContent(dir / "err.txt"), exe + ": cannot write to standard output: No space left on device\n");
  }
}

TEST_F(LumenfoldExeTest, SignalsCancelTheJob) {
  // Ended by a signal, the status is 128 + its number, as for a program the signal ended.
  for (auto [signal, status] : {std::pair{SIGINT, kExitCancelled}, std::pair{SIGTERM, kExitTerminated}}) {
    SCOPED_TRACE(signal);
    test_support::writeFileContent(page, "old page");
    // The signal is sent at the start and held back by the mask, so it is already pending when the
    // program lets signals through. The cancelling thus does not depend on how quickly such a
    // small job runs.
    RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent"}, signal);
    EXPECT_EQ(r.status, status) << r.err;
    EXPECT_EQ(r.err, exe + ": cancelled; the old page was kept\n");
    EXPECT_EQ(readFileContent(page), "old page");
  }
  // With no old page to keep, the message must say that nothing was written.
  unlink(page.c_str());
  RunResult r = runProgram(exe, {root, "-o", page}, SIGTERM);
  EXPECT_EQ(r.status, kExitTerminated) << r.err;
  EXPECT_EQ(r.err, exe + ": cancelled; nothing was written\n");
}

TEST_F(LumenfoldExeTest, UnreadableItemsGiveOneLineEachOnStandardOutput) {
  // Followed links: a broken one has no details, one to the root is not
  // entered again (no failure: a line only when asked for); an unreadable
  // folder is one item however many reads of it fail.
  test_support::makeSymlink(dir / "missing", root + "/broken");
  // ".." as seen from sub is the root folder, so following this link would go round in a circle.
  test_support::makeSymlink("..", root + "/sub/up");
  test_support::makeTree(root, {"locked/inside.txt"});
  chmod((root + "/locked").c_str(), 0);
  chmod((dir / "out").c_str(), 0777);
  const std::string broken = "NotFound: cannot read the details of '" + root + "/broken': No such file or directory\n";
  const std::string locked =
      "ERROR in DirSearch():PermissionDenied: cannot open folder '" + root + "/locked': Permission denied\n";
  const std::string up = "ERROR in DirSearch():TooManyLinks: folder link not entered: '" + root +
                         "/sub/up': already entered as '" + root + "'\n";
  struct Case {
    std::vector<std::string> options;
    std::string out;
  };
  // The first case gives no line for the repeated folder, as that needs -v or --verbose; the other
  // two try the short and the long forms. The order of the lines is fixed as well: locked, up,
  // broken.
  for (const Case& c : {Case{{"-follow"}, locked + broken}, Case{{"-L", "-v"}, locked + up + broken},
                        Case{{"--follow", "--verbose", "-q"}, locked + up + broken}}) {
    SCOPED_TRACE(c.options.front());
    test_support::ChildResult child = test_support::runUnprivileged([&] {
      std::vector<std::string> args{"-path:" + root, "-outfile:" + page, "-silent"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      RunResult inChild = runProgram(exe, args);
      // The "--" line parts the two streams in the one string that the child can hand back, so the
      // test can tell that the failure lines went to standard output.
      return std::to_string(inChild.status) + "\n" + inChild.out + "--\n" + inChild.err;
    });
    ASSERT_TRUE(child.exitedNormally) << child.error;
    // quiet holds the remarks that must end the summary. It is empty for the case with -q, where
    // standard error has to stay empty.
    const std::string quiet =
        c.options.back() == "-q" ? "" : "; 2 unreadable; 1 folder met again through links, not entered twice\n";
    EXPECT_EQ(child.output.substr(0, child.output.find("--\n") + 3), "0\n" + c.out + "--\n");
    const std::string err = child.output.substr(child.output.find("--\n") + 3);
    if (quiet.empty()) {
      EXPECT_EQ(err, "");
    } else {
      EXPECT_TRUE(err.ends_with(quiet)) << err;
      // root, sub and locked are the three folders; a.txt, b.txt and the links broken and up make
      // four files. inside.txt is not among them, as locked could not be opened.
      EXPECT_NE(err.find(": wrote " + page + ": 3 folders, 4 files, "), std::string::npos) << err;
    }
  }
  // Opened again, so that the folder can be removed with its content.
  chmod((root + "/locked").c_str(), 0755);
}

TEST_F(LumenfoldExeTest, OnATerminalTheProgressLineGivesWayToEveryLineAfterIt) {
  // The page is always announced on the progress line; what follows takes
  // its place, and so does the end of the job.
  test_support::makeSymlink(dir / "missing", root + "/broken");
  const std::string failure = "NotFound: cannot read the details of '" + root + "/broken': No such file or directory";
  // A copy without a template beside it fails once it comes to the page.
  test_support::makeTree(dir.path(), {"bare/"});
  const std::string bare = dir / "bare/lumenfold";
  copyFile(LUMENFOLD_BIN, bare, 0755);
  struct Case {
    std::string name;
    std::string program;
    std::vector<std::string> args;
    std::vector<std::string> screen;
  };
  // screenAfterRun gives what a person would still see, so the expected lists are complete: a rest
  // of the progress text would appear as an extra or a longer line. The summary counts a.txt,
  // b.txt and the broken link as three files, and its 0.0 s relies on so small a tree being done
  // at once.
  const std::vector<Case> cases = {
      {"page written, quietly", exe, {"-path:" + root, "-outfile:" + page, "-silent", "-q"}, {}},
      {"a failure line and the summary",
       exe,
       {"-path:" + root, "-outfile:" + page, "-silent", "-follow"},
       {failure, exe + ": wrote " + page + ": 2 folders, 3 files, 0 bytes (0 bytes on disk) in 0.0 s; 1 unreadable"}},
      {"an error",
       bare,
       {"-path:" + root, "-outfile:" + page, "-silent", "-follow"},
       {failure, "error: Cannot open Template.html for reading"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(screenAfterRun(c.program, c.args), c.screen);
  }
}

TEST_F(LumenfoldExeTest, DiagnosticLinesNobodyReadsDoNotStopTheJob) {
  // Followed, broken links give a line each on standard output, more than
  // a pipe holds, so the writes meet the closed pipe however it buffers.
  for (int i = 0; i < 2000; ++i) test_support::makeSymlink(dir / "missing", root + "/broken" + std::to_string(i));
  const std::vector<std::string> args{"-path:" + root, "-outfile:" + page, "-silent", "-follow"};
  const std::string summary = "; 2,000 unreadable\n";
  // The first run has a reader and proves what the second one relies on: 2000 failure lines come
  // to more than 65536 bytes, the usual size of a pipe on Linux.
  RunResult read = runProgram(exe, args);
  ASSERT_EQ(read.status, kExitPageWritten) << read.err;
  ASSERT_GT(read.out.size(), 65536u);
  ASSERT_TRUE(read.err.ends_with(summary)) << read.err;

  // The page is written, but the lines are lost: the status says so.
  unlink(page.c_str());
  // A write to a pipe without a reader raises SIGPIPE, which by default ends the process. The
  // program has to go on, finish the page and report the lost lines after the summary.
  RunResult r = runProgram(exe, args, 0, true);
  EXPECT_EQ(r.status, kExitFailed) << r.err;
  EXPECT_TRUE(r.err.ends_with(summary + exe + ": cannot write to standard output: Broken pipe\n")) << r.err;
  // The page must be whole: it begins with the UTF-8 byte order mark and, as checked next, holds
  // the closing tag.
  EXPECT_TRUE(readFileContent(page).starts_with("\xEF\xBB\xBF")) << r.err;
  EXPECT_NE(readFileContent(page).find("</html>"), std::string::npos);
}

// Folders, files and bytes: of a page's records, or as find counts them.
struct Totals {
  std::uint64_t folders = 0, files = 0, bytes = 0;
  bool operator==(const Totals&) const = default;
};

// The test library prints values through this operator, so a failed comparison shows the three
// numbers by name.
std::ostream& operator<<(std::ostream& os, const Totals& t) {
  return os << t.folders << " folders, " << t.files << " files, " << t.bytes << " bytes";
}

// The totals of a page's directory data records, one a line:
//   D.p(["<path>*0*<time>","<name>*<size>*<time>",...,<folder size>,"<subfolder ids>"])
// (names here hold no quote or "*").
Totals recordTotals(const std::string& page) {
  Totals t;
  std::istringstream lines(page);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("D.p([\"")) continue;
    ++t.folders;
    std::vector<std::string> texts;
    // Each round jumps from an opening quote to the closing one, and the search goes on behind
    // that. The commas and the unquoted folder size between the texts are thus passed over.
    for (std::size_t open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
      std::size_t close = line.find('"', open + 1);
      texts.push_back(line.substr(open + 1, close - open - 1));
      open = close;
    }
    // The folder's own entry first, its subfolders' ids last.
    for (std::size_t i = 1; i + 1 < texts.size(); ++i) {
      ++t.files;
      const std::string& file = texts[i];
      // In "main.js*40*5" the first "*" is at 7, so the size starts at 8; the next "*" is at 10,
      // and the 2 characters from 8 give 40.
      std::size_t sizeStart = file.find('*') + 1;
      t.bytes += std::stoull(file.substr(sizeStart, file.find('*', sizeStart) - sizeStart));
    }
  }
  return t;
}

// find -P's totals below root; expression goes around the type tests.
Totals findTotals(const std::string& root, const std::string& expression) {
  // The path stands in single quotes for the shell, so it must hold none itself.
  const std::string base = "find -P '" + root + "' " + expression;
  // -print writes a line for each item, so counting line breaks counts items, as long as no name
  // holds a line break.
  auto lines = [](const std::string& text) { return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')); };
  Totals t;
  t.folders = lines(commandOutput(base + " -type d -print"));
  t.files = lines(commandOutput(base + " ! -type d -print"));
  // Everything that is not a folder counts as a file, links included. With -P a link is not
  // followed, and its size is the length of the path it holds.
  std::istringstream sizes(commandOutput(base + " ! -type d -printf '%s\\n'"));
  for (std::uint64_t size; sizes >> size;) t.bytes += size;
  return t;
}

TEST_F(LumenfoldExeTest, ExcludedItemsGiveThePageTheTotalsOfFindWithPrune) {
  // The tree has near misses beside the items to leave out: other/photos/cache lies deeper than
  // the pattern photos/cache names, and kept.tmpx only begins like *.tmp.
  test_support::makeTree(root, {"app/node_modules/lib/index.js", "app/src/main.js", "app/src/node_modules/x.js",
                                "node_modules/top.js", ".git/HEAD", "app/.git/config", "notes.tmp", "app/src/old.tmp",
                                "photos/cache/thumb.jpg", "photos/keep.jpg", "other/photos/cache/kept.jpg",
                                "other/cache/kept.tmpx"});
  // The kept files add up to 40 + 500 + 60 = 600 bytes. The 7000 and 900 bytes belong to items
  // left out, so counting one of them by mistake changes the total clearly.
  test_support::writeFile(root + "/app/src/main.js", 40);
  test_support::writeFile(root + "/photos/keep.jpg", 500);
  test_support::writeFile(root + "/other/photos/cache/kept.jpg", 60);
  test_support::writeFile(root + "/app/node_modules/lib/index.js", 7000);
  test_support::writeFile(root + "/notes.tmp", 900);
  // Comments, empty lines and Windows line ends are no patterns.
  const std::string patternFile = dir / "excluded.txt";
  test_support::writeFileContent(patternFile, "# build output\r\n*.tmp\r\n\r\n# a path below the root\nphotos/cache\n");
  RunResult r = runProgram(exe, {"-path:" + root, "-outfile:" + page, "-silent", "-hidden",
                                 "-exclude:node_modules;.git", "-exclude-from:" + patternFile});
  ASSERT_EQ(r.status, kExitPageWritten) << r.err;
  const std::string written = readFileContent(page);
  // The expression is open at its end: findTotals appends the type test and -print. These bind
  // more tightly than -o and so belong to its last part, and nothing is printed for a pruned
  // folder.
  const Totals found = findTotals(root, "\\( -name node_modules -o -name .git -o -path '" + root +
                                            "/photos/cache' \\) -prune -o -not -name '*.tmp'");
  EXPECT_EQ(recordTotals(written), found);
  // The folders are root, sub, app, app/src, photos, other, other/photos, other/photos/cache and
  // other/cache. The files are a.txt, b.txt, main.js, keep.jpg, kept.jpg and kept.tmpx. The fixed
  // numbers guard against find and the page agreeing on a wrong result.
  EXPECT_EQ(found, (Totals{9, 6, 600}));
  EXPECT_NE(written.find("var numFiles = 6;\nvar numDirs = 9;\nvar totalSize = 600;"), std::string::npos);
  // Three node_modules, two .git, two .tmp files and one path; the patterns
  // of the option first, then the file's.
  EXPECT_NE(written.find("\"excludedItems\":8,\"excludePatterns\":[\"node_modules\",\".git\",\"*.tmp\",\"photos/cache\"]"),
            std::string::npos);
}

// A tree with what the export format carries: sizes, hard links, a folder
// that cannot be read, names with quotes, line breaks and bytes that are not
// UTF-8, a hidden file.
void makeExchangeTree(const std::string& root) {
  test_support::makeTree(root, {"a/b/", "empty/", "secret/s.txt", "q\"uote", "new\nline", "bad\xff", ".hidden"});
  test_support::writeFile(root + "/big", 5000);
  test_support::writeFile(root + "/a/f1", 3);
  // A failing ASSERT_EQ returns from this function only, which must therefore return void; the
  // test that called it goes on.
  ASSERT_EQ(link((root + "/a/f1").c_str(), (root + "/a/b/hl").c_str()), 0);
  test_support::makeSymlink("big", root + "/link");
  // Root can still read the folder, so a test that needs it unreadable must run without
  // privileges. The mode stays 0 until the caller changes it.
  chmod((root + "/secret").c_str(), 0);
}

// An export read back with every item kept that the tree holds.
NcduImport importExport(const std::string& file) {
  ScanSettings filters;
  // The filters apply to an import too, so without this .hidden would be missing from what is read
  // back.
  filters.includeHidden = true;
  test_support::RecordingJob job;
  return importNcduExport(file, filters, job);
}

// gdu -n -s of an export, in bytes: on disk, or apparent (-a).
std::uint64_t gduTotal(const std::string& file, bool apparent) {
  // stoull takes the number at the start of gdu's output and leaves what follows it.
  return std::stoull(
      commandOutput("gdu -n -s --no-prefix " + std::string(apparent ? "-a " : "") + "-f '" + file + "'"));
}

TEST_F(LumenfoldExeTest, AnExportLoadsInNcduAndGduWithTheSameTotals) {
  makeExchangeTree(root);
  // The unprivileged user of the child has to be able to make both files here.
  chmod((dir / "out").c_str(), 0777);
  const std::string exported = dir / "out/snap.json";
  test_support::ChildResult child = test_support::runUnprivileged([&] {
    RunResult r = runProgram(exe, {root, "--ncdu=" + exported, "-H", "-o", page});
    return std::to_string(r.status) + "\n" + r.out + r.err;
  });
  // secret was needed unreadable for that one run only; the last run of this test reads it as the
  // test's own user.
  chmod((root + "/secret").c_str(), 0755);
  ASSERT_TRUE(child.exitedNormally) << child.error;
  ASSERT_TRUE(child.output.starts_with("0\n")) << child.output;
  // Folders: root, sub, a, a/b, empty and secret. Files: a.txt, b.txt, f1, hl, big, link, .hidden
  // and the three with unusual names. s.txt is not counted, as secret could not be listed.
  EXPECT_NE(child.output.find(": wrote " + page + " and " + exported + ": 6 folders, 10 files, "), std::string::npos)
      << child.output;
  NcduImport ours = importExport(exported);
  ASSERT_EQ(ours.outcome, NcduImport::Outcome::Complete) << ours.problem;
  EXPECT_EQ(ours.scan.folders.size(), 6u);
  // This is secret: it stays in the export as a folder whose content is unknown.
  EXPECT_EQ(ours.scan.unlistedFolders.size(), 1u);

  // ncdu reads it and writes the same tree again.
  const std::string again = dir / "out/again.json";
  // The trip through ncdu shows whether another program understands the export; what it drops or
  // changes makes the two descriptions below differ.
  ASSERT_EQ(std::system(("ncdu -e -f '" + exported + "' -o '" + again + "'").c_str()), 0);
  NcduImport rewritten = importExport(again);
  ASSERT_EQ(rewritten.outcome, NcduImport::Outcome::Complete) << rewritten.problem;
  EXPECT_EQ(ncdu_exchange_test::describe(rewritten.scan), ncdu_exchange_test::describe(ours.scan));

  // gdu counts each folder as 4096 bytes of its own, and each hard-linked file once.
  std::uint64_t apparent = 0, onDisk = 0;
  std::set<std::uint64_t> inodes;
  for (const FolderRecord& folder : ours.scan.folders) {
    for (std::size_t i = 0; i < folder.files.size(); ++i) {
      // The identity of a hard-linked file is kept apart from the file list and refers to it by
      // position.
      auto shared = std::find_if(folder.sharedFiles.begin(), folder.sharedFiles.end(),
                                 [&](const SharedFileIdentity& s) { return s.filePosition == i; });
      // insert gives false for an inode that is already in the set, so the second name of the same
      // file adds nothing. Files without a shared identity count in any case.
      if (shared != folder.sharedFiles.end() && !inodes.insert(shared->inode).second) continue;
      apparent += static_cast<std::uint64_t>(folder.files[i].size());
      onDisk += static_cast<std::uint64_t>(folder.files[i].allocatedSize());
    }
  }
  EXPECT_EQ(inodes.size(), 1u);  // f1 and b/hl
  // Six folders add 6 * 4096 = 24576 bytes to the sizes of the files.
  EXPECT_EQ(gduTotal(exported, true), apparent + 6 * 4096);
  EXPECT_EQ(gduTotal(exported, false), onDisk + 6 * 4096);
  const std::string listing = commandOutput("gdu -n -a --no-prefix -f '" + exported + "'");
  // Each name is searched with the blank before it and the line end after it, so that part of a
  // longer name does not match. The byte FF is not valid UTF-8 and is expected as the replacement
  // character, EF BF BD.
  for (const char* name : {" /a\n", " /empty\n", " /secret\n", " q\"uote\n", " new\nline\n", " bad\xEF\xBF\xBD\n",
                           " .hidden\n", " big\n", " link\n"}) {
    EXPECT_NE(listing.find(name), std::string::npos) << name << " in\n" << listing;
  }

  // The export alone, on standard output, where the failure lines make way.
  RunResult toOutput = runProgram(exe, {"--ncdu=-", "-q", "--", root});
  EXPECT_EQ(toOutput.status, kExitPageWritten) << toOutput.err;
  // The export must begin with the very first byte, so no failure line may come before it on the
  // same stream.
  EXPECT_TRUE(toOutput.out.starts_with("[1,2,{\"progname\":\"Lumenfold\"")) << toOutput.out;
  EXPECT_EQ(toOutput.err, "");
}

TEST_F(LumenfoldExeTest, FromMakesThePageOfAnExportAndRefusesABrokenOne) {
  makeExchangeTree(root);
  // Opened again, so that the scan finds nothing it cannot read.
  chmod((root + "/secret").c_str(), 0755);
  const std::string exported = dir / "out/snap.json", scanned = dir / "out/scanned.html";
  // One run writes both the page and the export, so the two describe the same state of the tree.
  RunResult scan = runProgram(exe, {root, "-o", scanned, "--ncdu=" + exported, "-q"});
  ASSERT_EQ(scan.status, kExitPageWritten) << scan.err;
  // The page of the export is the page of the scan: the same records, title and notes.
  RunResult from = runProgram(exe, {"--from=" + exported, "-o", page});
  EXPECT_EQ(from.status, kExitPageWritten) << from.err;
  EXPECT_TRUE(isSummary(from.err, page)) << from.err;
  // Keeps just the folder records and the line of the title, so that other parts of the two pages
  // may differ.
  auto records = [](const std::string& text) {
    std::string lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("D.p(") || line.find("<title>") != std::string::npos) lines += line + "\n";
    }
    return lines;
  };
  EXPECT_EQ(records(readFileContent(page)), records(readFileContent(scanned)));
  EXPECT_NE(records(readFileContent(page)).find("<title>Snapshot of " + root + "</title>"), std::string::npos);

  // From standard input, the hidden file and a pattern left out.
  const std::string piped = dir / "out/piped.html";
  // The shell feeds the export in through "<", with "-" as the name for standard input. The quotes
  // keep paths with spaces whole.
  int status = std::system(("'" + exe + "' --from - -o '" + piped + "' -q --exclude=big < '" + exported + "'").c_str());
  EXPECT_EQ(WEXITSTATUS(status), kExitPageWritten);
  const std::string pipedPage = readFileContent(piped);
  EXPECT_EQ(pipedPage.find("\"big*"), std::string::npos);
  EXPECT_EQ(pipedPage.find("\".hidden*"), std::string::npos);
  // The pattern big leaves out the file and not the link that points to it. The link's size of 3
  // is the length of its target's name, "big".
  EXPECT_NE(pipedPage.find("\"link*3*"), std::string::npos);

  // A cut-off export: refused with where it ends, and the old page stays.
  const std::string whole = readFileContent(exported);
  // Half of the text surely ends inside the outer list, so the import meets the end of the file
  // too early.
  test_support::writeFileContent(exported, whole.substr(0, whole.size() / 2));
  test_support::writeFileContent(page, "old page");
  // A second output is asked for as well, to show that a refused export leads to neither of the
  // two.
  RunResult cut = runProgram(exe, {"--from=" + exported, "-o", page, "--ncdu=" + dir / "out/other.json"});
  EXPECT_EQ(cut.status, kExitFailed);
  EXPECT_NE(cut.err.find("error: Cannot read the export file " + exported + ":\n\nthe export ends early, at line "),
            std::string::npos)
      << cut.err;
  EXPECT_EQ(readFileContent(page), "old page");
  // other.json must not exist, not even as an empty file or a beginning.
  EXPECT_NE(access((dir / "out/other.json").c_str(), F_OK), 0);
}

}  // namespace
