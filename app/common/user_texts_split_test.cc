// The summary line of a job that wrote a set of pages per subtree.
#include <gtest/gtest.h>

#include "app/common/language_scope.h"
#include "app/common/user_texts.h"

namespace {

TEST(UserTextsSplitTest, TheSummaryNamesTheSubtreePagesAndTheirFolder) {
  JobSummary summary;
  summary.pageFile = "/out/p.html";
  summary.subtreePages = 3;
  summary.subtreePageFolder = "/out/p.d";
  summary.folders = 2;
  summary.files = 1200;
  {
    const LanguageScope english(Language::English);
    // The sizes are never set, so the expected "0 bytes" also relies on JobSummary starting them
    // at zero.
    EXPECT_EQ(user_texts::summaryLine(summary, 1.0, 0),
              "wrote /out/p.html with 3 subtree pages in /out/p.d: 2 folders, 1,200 files, 0 bytes (0 bytes on disk) "
              "in 1.0 s");
    // One page switches to the singular. Only the start is compared, since the figures after the
    // colon were checked above.
    summary.subtreePages = 1;
    EXPECT_TRUE(
        user_texts::summaryLine(summary, 1.0, 0).starts_with("wrote /out/p.html with 1 subtree page in /out/p.d:"));
  }
  const LanguageScope chinese(Language::Chinese);
  // The count is still 1 from the block above.
  EXPECT_TRUE(
      user_texts::summaryLine(summary, 1.0, 0).starts_with("已写入 /out/p.html 及 /out/p.d 中的 1 个子树页面："));
}

}  // namespace
