// The window model where it needs POSIX: folders and files another user may not read.
#include "app/window_model/window_model.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "app/window_model/window_model_test.h"
#include "tests/support/unprivileged.h"

namespace {

using namespace window_model_test;
using test_support::makeTree;

// The job runs as a user without privileges because root reads a folder whatever its mode, and
// nothing would then be missing from the page.
TEST_F(WindowModelTest, APageThatLacksItemsSaysHowMany) {
  makeTree(dir.path(), {"root/sub/deeper/x.txt", "root/a.txt"});
  makeModel(realJob());
  model->finishLoading();
  model->chooseRoot(dir / "root", true);

  // A page that lacks items says how many (as a user the folder locks out).
  std::filesystem::permissions(dir / "root/sub/deeper", std::filesystem::perms::none);
  // The other user has to create page.html in this folder, so it needs write permission here as
  // well as the right to pass through.
  chmod(dir.path().c_str(), 0777);
  auto result = test_support::runUnprivileged([&] {
    if (!model->startWithPage(dir / "page.html")) return std::string("not started");
    runner.finish();
    return model->resultLine() + "|" + model->statusText();
  });
  // Restored before the checks, because a failing ASSERT_TRUE leaves the test at once and would
  // leave the folder locked.
  std::filesystem::permissions(dir / "root/sub/deeper", std::filesystem::perms::owner_all);
  ASSERT_TRUE(result.exitedNormally) << result.error;
  // The searched text spans the "|" joint: the result line has to end with the count, and the
  // status text has to begin right after it.
  EXPECT_NE(result.output.find("，1 个项目无法读取|就绪!（1 个项目无法读取）"), std::string::npos) << result.output;
}

TEST_F(WindowModelTest, RootIsCheckedWhenTheJobIsAskedFor) {
  makeTree(dir.path(), {"root/", "locked/", "file.txt", "with space/"});
  chmod((dir / "locked").c_str(), 0);
  // Reading is enough here, since no page is written.
  chmod(dir.path().c_str(), 0755);
  makeModel();
  model->finishLoading();
  struct Case {
    std::string typed;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {dir / "gone", "根文件夹不存在：" + (dir / "gone")},
      {dir / "file.txt", "根文件夹是一个文件，不是文件夹：" + (dir / "file.txt")},
      {dir / "locked", "无法读取根文件夹：" + (dir / "locked") + "\n\nPermission denied"},
      {dir / "with space", std::nullopt},
      {dir / "root/", std::nullopt},
      {"", "根文件夹不存在："},
  };
  auto result = test_support::runUnprivileged([&] {
    std::string report;
    for (const Case& c : cases) {
      model->setRootText(c.typed);
      std::optional<std::string> refusal = model->refusalBeforeSaving();
      // Mismatches are gathered as text and judged after the call, so an empty report means that
      // all cases matched; "(none)" stands for an accepted root.
      if (refusal != c.refusal) report += c.typed + ": " + refusal.value_or("(none)") + "\n";
      // A typed root is taken as it stands; it resets nothing.
      if (model->title() != "") report += "title changed\n";
    }
    return report;
  });
  chmod((dir / "locked").c_str(), 0700);
  ASSERT_TRUE(result.exitedNormally) << result.error;
  EXPECT_EQ(result.output, "");
}

}  // namespace
