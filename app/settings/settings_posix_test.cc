// The settings store where it needs POSIX: files the user may not read or
// write, links and modes kept, a link to a device, a pipe or a huge file
// for a file, no place for a file.
#include "app/settings/settings_test.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/common/language_scope.h"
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
  const LanguageScope chinese(Language::Chinese);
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
  EXPECT_EQ(result.output.rfind(";设置文件无法读取（Permission denied），已移到 " + file + ".corrupt", 0), 0u)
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

TEST(SettingsTest, OnlyRegularFilesOfASaneSizeAreRead) {
  const LanguageScope chinese(Language::Chinese);
  // What stands at the settings file's place, made in the test's folder.
  struct Case {
    const char* name;
    const char* kind;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"link to /dev/zero", "zero", "不是普通文件"},     {"link to a device", "null", "不是普通文件"},
      {"pipe nobody writes to", "fifo", "不是普通文件"}, {"4 GB file", "huge", "大于 16 MB"},
      {"file just past 16 MB", "over", "大于 16 MB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string file = dir / "Lumenfold.settings";
    const std::string kind = c.kind;
    if (kind == "zero") std::filesystem::create_symlink("/dev/zero", file);
    if (kind == "null") std::filesystem::create_symlink("/dev/null", file);
    if (kind == "fifo") test_support::makeFifo(file);
    if (kind == "huge" || kind == "over") {
      // Valid settings at the start, so that only the size can refuse it.
      writeFileContent(file, "<Settings><txtRoot>/big</txtRoot></Settings>\n");
      std::filesystem::resize_file(file, kind == "huge" ? (std::uintmax_t{4} << 30) : (std::uintmax_t{16} << 20) + 1);
    }

    // Refused without reading (a read would not end, or end memory), told
    // with the usual notice, and moved aside: /dev/zero itself is never
    // written by the next save.
    auto settings = open(file, "alpha");
    EXPECT_EQ(settings->rootFolder(), std::string());
    const std::string notice = settings->fileNotice();
    EXPECT_NE(notice.find(std::string("（") + c.reason + "）"), std::string::npos) << notice;
    EXPECT_NE(notice.find("已移到 " + file + ".corrupt"), std::string::npos) << notice;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));
    settings->setRootFolder("/chosen");
    settings->save();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)));
    EXPECT_EQ(open(file, "alpha")->rootFolder(), std::string("/chosen"));
  }
}

TEST(SettingsTest, LargestAcceptedFileIsRead) {
  // 16 MB exactly is still a settings file: padding after the document.
  TempDir dir;
  const std::string file = dir / "Lumenfold.settings";
  std::string body = "<Settings><txtRoot>/big</txtRoot></Settings>";
  body.resize(std::size_t{16} << 20, ' ');
  writeFileContent(file, body);
  auto settings = open(file, "alpha");
  EXPECT_EQ(settings->rootFolder(), std::string("/big"));
  EXPECT_EQ(settings->fileNotice(), std::string());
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
