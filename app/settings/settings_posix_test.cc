// The settings store where it needs POSIX: files the user may not read or
// write, links and modes kept, a pipe for a file, no place for a file.
#include "app/settings/settings_test.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/signals.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using settings_test::kWholeFile;
using settings_test::open;
using test_support::listSorted;
using test_support::readFileContent;
using test_support::TempDir;
using test_support::writeFileContent;

TEST(SettingsTest, UnreadableFileIsMovedAside) {
  TempDir dir;
  std::string file = dir / "Lumenfold.settings";
  writeFileContent(file, kWholeFile);
  chmod(file.c_str(), 0);
  chmod(dir.path().c_str(), 0777);
  auto result = test_support::runUnprivileged([&] {
    auto settings = open(file, "alpha");
    return settings->rootFolder() + ";" + settings->fileNotice();
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output.rfind(";设置文件无法读取 (Permission denied), 已移到 " + file + ".corrupt", 0), 0u)
      << result.output;
  EXPECT_EQ(readFileContent(file + ".corrupt"), kWholeFile);
}

TEST(SettingsTest, UnwritableFolderIsIgnored) {
  TempDir dir;
  std::string folder = dir / "program";
  std::filesystem::create_directory(folder);
  std::string existing = folder + "/Lumenfold.settings";
  const std::string old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings><txtRoot>/old</txtRoot></Settings>\n";
  writeFileContent(existing, old);
  chmod(existing.c_str(), 0444);
  chmod(folder.c_str(), 0555);

  auto result = test_support::runUnprivileged([&] {
    std::string report;
    for (const std::string& file : {existing, folder + "/Other.settings"}) {
      auto settings = open(file, "alpha");
      settings->setRootFolder("/new");
      settings->save();  // must neither throw nor crash
      report += settings->rootFolder() + ";";
    }
    return report;
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output, std::string("/new;/new;"));
  EXPECT_EQ(readFileContent(existing), old);
  EXPECT_EQ(listSorted(folder), std::vector<std::string>{"Lumenfold.settings"});
}

TEST(SettingsTest, SaveKeepsRightsAndLinks) {
  TempDir dir;
  std::string real = dir / "elsewhere.settings";
  std::string link = dir / "Lumenfold.settings";
  writeFileContent(real, "<Settings><txtRoot>/old</txtRoot></Settings>");
  chmod(real.c_str(), 0600);
  std::filesystem::create_symlink(real, link);

  auto settings = open(link, "alpha");
  EXPECT_EQ(settings->rootFolder(), std::string("/old"));
  settings->setRootFolder("/new");
  settings->save();

  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(open(real, "alpha")->rootFolder(), std::string("/new"));
  struct stat st {};
  EXPECT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, mode_t(0600));
}

TEST(SettingsTest, AFileThatIsAPipeIsReadAndASignalEndsTheWait) {
  TempDir dir;
  std::string pipe = dir / "Lumenfold.settings";
  test_support::makeFifo(pipe);
  {
    std::thread writer([&] { writeFileContent(pipe, "<Settings><txtRoot>/piped</txtRoot></Settings>"); });
    EXPECT_EQ(open(pipe, "alpha")->rootFolder(), std::string("/piped"));
    writer.join();
  }

  // Nobody writes: the first cancel signal ends the wait, with the
  // cancelled status, as for a page or a template that is a pipe.
  constexpr int kCancelled = 130;
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::installCancelSignals(kCancelled);
    open(pipe, "alpha")->rootFolder();
    _exit(0);
  }
  usleep(300 * 1000);
  kill(pid, SIGTERM);
  int status = 0;
  for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; ++waited) {
    if (waited == 2000) kill(pid, SIGKILL);  // not ended by the signal: fail rather than hang
    usleep(10 * 1000);
  }
  EXPECT_TRUE(WIFEXITED(status)) << "ended by a signal, not by the cancel handler";
  EXPECT_EQ(WEXITSTATUS(status), kCancelled);
}

TEST(SettingsTest, WithoutAFileValuesLiveInMemoryOnly) {
  // A user without a home folder has no place for settings: nothing is
  // read, and nothing is written, not even into the current folder.
  TempDir dir;
  auto result = test_support::runInChild([&] {
    if (chdir(dir.path().c_str()) != 0) return std::string("no chdir");
    auto settings = open("", "alpha");
    std::string before = settings->rootFolder();
    settings->setRootFolder("/chosen");
    settings->save();
    return before + ";" + settings->rootFolder();
  });
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output, std::string(";/chosen"));
  EXPECT_EQ(listSorted(dir.path()), std::vector<std::string>{});
}

}  // namespace
