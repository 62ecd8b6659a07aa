// Records spread over several scripts: which templates allow it, and that
// the separators stand only between whole record lines, the lines unchanged.
#include "page/script_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/directory_records_test.h"
#include "tests/support/recording_job.h"

namespace {

using namespace directory_records_test;
using test_support::RecordingJob;

TEST(ScriptBlocksTest, OnlyAnOpenClassicScriptMaySpanSeveralScripts) {
  struct Case {
    const char* head;
    bool spans;
  };
  const std::vector<Case> cases = {
      {"<html><head><script>\n\"use strict\";\nvar dirs = [];\nD.p = D.push;\n", true},
      {"<style>a{}</style><script>x</script>\n<script>\nD.p = D.push;\n", true},
      {"<SCRIPT TYPE=\"text/javascript\">\n", true},
      {"<script type='application/javascript' charset=utf-8>\n", true},
      {"<script\tdata-type=\"module\">\n", true},
      {"<script type=\"module\">\n", false},
      {"<script type=\"text/plain\" id=records>\n", false},
      {"<script src=\"records.js\">\n", false},
      {"<script>var a;</script>\n<pre>\n", false},  // the records stand outside any script
      {"<scripts>\n", false},
      {"<p>no script at all\n", false},
  };
  for (const Case& c : cases) EXPECT_EQ(recordsCanSpanScripts(c.head), c.spans) << c.head;
}

TEST(ScriptBlocksTest, SeparatorsStandBetweenWholeRecordLinesLeftUnchanged) {
  std::vector<FolderRecord> content{folderRecord("", "/", ModifiedTime::fromSeconds(1))};
  // Enough records for several of the writer's pieces, so blocks span more than one.
  for (int i = 0; i < 12000; ++i) {
    content.push_back(folderRecord("folder " + std::to_string(i), "/", ModifiedTime::fromSeconds(i),
                                   {fileRecord("file " + std::to_string(i), i, ModifiedTime::fromSeconds(2))}));
  }
  RecordingJob job;
  StringSink plain;
  ASSERT_EQ(writeDirectoryRecords(content, 0, plain, job), RecordsOutcome::Complete);
  StringSink out;
  constexpr std::size_t kBlock = 100000;
  ScriptBlockSink blocks(out, kBlock);
  ASSERT_EQ(writeDirectoryRecords(content, 0, blocks, job), RecordsOutcome::Complete);

  const std::string all = out.all();
  std::string withoutSeparators;
  std::vector<std::size_t> blockSizes{0};
  std::size_t lineStart = 0;
  while (lineStart < all.size()) {
    const std::size_t end = all.find('\n', lineStart) + 1;
    const std::string line = all.substr(lineStart, end - lineStart);
    if (line == kScriptBlockSeparator) {
      blockSizes.push_back(0);
    } else {
      ASSERT_EQ(line.rfind("D.p([", 0), 0u) << line;
      withoutSeparators += line;
      blockSizes.back() += line.size();
    }
    lineStart = end;
  }
  EXPECT_EQ(withoutSeparators, plain.all());
  ASSERT_GT(blockSizes.size(), 3u);
  EXPECT_EQ(all.rfind("D.p([", 0), 0u);  // no separator before the first record
  EXPECT_NE(all.substr(all.size() - kScriptBlockSeparator.size()), kScriptBlockSeparator);  // nor after the last
  // Every block but the last is at least the block size, and at most one piece more.
  for (std::size_t i = 0; i + 1 < blockSizes.size(); ++i) {
    EXPECT_GE(blockSizes[i], kBlock);
    EXPECT_LT(blockSizes[i], 2 * kBlock);
  }
}

TEST(ScriptBlocksTest, AFailedSeparatorFailsTheWrite) {
  class FailingAfter final : public TextSink {
   public:
    int left = 1;
    bool write(std::string_view) override { return left-- > 0; }
  } out;
  ScriptBlockSink blocks(out, 4);
  EXPECT_TRUE(blocks.write("D.p([\"/*0*\",0,\"\"])\n"));
  EXPECT_FALSE(blocks.write("D.p([\"/a*0*\",0,\"\"])\n"));
  EXPECT_EQ(out.left, -1);  // the separator was the write that failed; nothing after it
}

}  // namespace
