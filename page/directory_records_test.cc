// The directory records on every system: the layout of every field, with
// the paths of this system's root; pieces cut at record boundaries; cancel.
#include "page/directory_records_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <utility>

#include "platform/paths.h"
#include "tests/support/recording_job.h"

namespace {

using namespace directory_records_test;
using test_support::RecordingJob;

// The root of this system's paths ("/", or the drive of the current folder
// on Windows), and a path below it given with "/" between its parts.
std::string systemRoot() { return platform::rootPart(platform::fullPath(".")); }
// The separators are replaced before joining because subfolders are found by comparing parent
// paths with full paths, which use the system's own separator.
std::string belowRoot(std::string relative) {
  std::replace(relative.begin(), relative.end(), '/', platform::kPathSeparator);
  return platform::joinPath(systemRoot(), relative);
}

// The folders get the IDs 0 to 4 from their places in the list. The root's record shows the three
// forms of a file entry: complete, without size and time, and with a time before 1970. Its sum is
// 1200 + 1 = 1201, the unread file adding nothing.
TEST(DirectoryRecordsTest, LayoutOfEveryField) {
  using T = ModifiedTime;
  const std::string root = systemRoot();
  std::vector<FolderRecord> content;
  content.push_back(folderRecord("", root, T::fromSeconds(1589457600),
                                 {fileRecord("readme.txt", 1200, T::fromSeconds(1589457000)),
                                  fileRecord("unread", std::nullopt, T()),
                                  fileRecord("old", 1, T::fromSeconds(-1))}));
  // A folder time that could not be read leaves nothing after "*0*".
  content.push_back(folderRecord("a", root, T::readFailed()));
  content.push_back(folderRecord("b", belowRoot("a"), T::fromSeconds(5)));
  content.push_back(folderRecord("c", root, T::fromSeconds(6)));
  // No folder in the list has this parent path. The record is still written, but its ID 4 appears
  // in no subfolder field: the root lists just "1*3".
  content.push_back(folderRecord("orphan", belowRoot("elsewhere"), T::fromSeconds(7)));
  StringSink sink;
  RecordingJob job;
  EXPECT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);
  // Paths with "/" between their parts: "/a", or "C:/a" below a drive.
  const std::string r = platform::slashSeparated(root);
  EXPECT_EQ(sink.all(),
            "D.p([\"" + r + "*0*1589457600\",\"readme.txt*1200*1589457000\",\"unread**\","
            "\"old*1*-1\",1201,\"1*3\"])\n"
            "D.p([\"" + r + "a*0*\",0,\"2\"])\n"
            "D.p([\"" + r + "a/b*0*5\",0,\"\"])\n"
            "D.p([\"" + r + "c*0*6\",0,\"\"])\n"
            "D.p([\"" + r + "elsewhere/orphan*0*7\",0,\"\"])\n");
}

// Sizes that add up past 2^63 (files of 2^63 - 1 bytes exist on a tmpfs)
// give their exact sum, in the folder's record and in the page's total.
TEST(DirectoryRecordsTest, FolderSizesPastTheLargestSignedNumberAreExact) {
  constexpr std::int64_t kLargest = INT64_MAX;  // 9223372036854775807
  const std::string root = systemRoot();
  std::vector<FolderRecord> content;
  // Twice 2^63 - 1, plus 2, is exactly 2^64, one more than an unsigned 64-bit number can hold.
  content.push_back(folderRecord("", root, ModifiedTime::fromSeconds(1),
                                 {fileRecord("a", kLargest, ModifiedTime()), fileRecord("b", kLargest, ModifiedTime()),
                                  fileRecord("c", 2, ModifiedTime())}));
  // 2^63 - 1 plus 1 is 2^63, the first sum that no longer fits a signed 64-bit number.
  content.push_back(folderRecord("d", root, ModifiedTime::fromSeconds(1),
                                 {fileRecord("e", kLargest, ModifiedTime()), fileRecord("f", 1, ModifiedTime())}));
  StringSink sink;
  RecordingJob job;
  ASSERT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);
  const std::string r = platform::slashSeparated(root);
  EXPECT_EQ(sink.all(), "D.p([\"" + r +
                            "*0*1\",\"a*9223372036854775807*\",\"b*9223372036854775807*\",\"c*2*\","
                            "18446744073709551616,\"1\"])\n"
                            "D.p([\"" +
                            r + "d*0*1\",\"e*9223372036854775807*\",\"f*1*\",9223372036854775808,\"\"])\n");
}

// The last field of each record: the IDs of the folder's subfolders.
std::vector<std::string> subfolderFields(const std::string& records) {
  // Works from the end of the line, since a record has any number of file entries before this
  // field. The field holds only digits and "*", so the nearest quote before the closing one opens
  // it. For an empty field the two quotes are neighbours and the text between them has length
  // zero.
  std::vector<std::string> fields;
  std::istringstream lines(records);
  for (std::string line; std::getline(lines, line);) {
    std::size_t end = line.rfind("\"])");
    std::size_t start = line.rfind('"', end - 1);
    fields.push_back(line.substr(start + 1, end - start - 1));
  }
  return fields;
}

TEST(DirectoryRecordsTest, SubfoldersAreTheFoldersWhoseParentPathIsTheFullPath) {
  using T = ModifiedTime;
  struct Case {
    const char* what;
    // Name and parent path of each folder, the path given below the system's
    // root ("" for the root itself).
    std::vector<std::pair<std::string, std::string>> folders;
    int startIndex;
    std::vector<std::string> expected;
  };
  // The expected fields follow the order of the list, and each ID is startIndex plus the place in
  // it. In the first case "b" and "c" are 0 and 1, "a" is 2 and "r" is 3, so "a" holds "0*1"
  // although it comes after them. Numbered from 7, the children of "r" are 8 and 9. In the fourth
  // case "k" goes to "a" and "l" to "A", while "m" has a parent path that matches neither.
  const std::vector<Case> cases = {
      {"a parent listed after its subfolders", {{"b", "r/a"}, {"c", "r/a"}, {"a", "r"}, {"r", ""}}, 0,
       {"", "", "0*1", "2"}},
      {"numbered from the first ID", {{"r", ""}, {"a", "r"}, {"b", "r"}}, 7, {"8*9", "", ""}},
      {"the root's children under its separator", {{"", ""}, {"x", ""}, {"y", "x"}}, 0, {"1", "2", ""}},
      {"names that differ only by case or one character",
       {{"r", ""}, {"A", "r"}, {"a", "r"}, {"k", "r/a"}, {"l", "r/A"}, {"m", "r/aa"}}, 0,
       {"1*2", "4", "3", "", "", ""}},
      {"two folders of the same path: the first one holds them", {{"r", ""}, {"a", "r"}, {"a", "r"}, {"z", "r/a"}},
       0, {"1*2", "3", "", ""}},
  };
  for (const Case& c : cases) {
    std::vector<FolderRecord> content;
    for (const auto& [name, parent] : c.folders) {
      // An empty parent puts the folder directly below the system's root; with an empty name as
      // well, the folder is the root itself.
      content.push_back(folderRecord(name, parent.empty() ? systemRoot() : belowRoot(parent), T::fromSeconds(1)));
    }
    StringSink sink;
    RecordingJob job;
    ASSERT_EQ(writeDirectoryRecords(content, c.startIndex, sink, job), RecordsOutcome::Complete) << c.what;
    EXPECT_EQ(subfolderFields(sink.all()), c.expected) << c.what;
  }
}

// Makes count folders including the root, which has no files; the others lie directly below it, so
// the root's record lists all their IDs. The sizes and times are the loop numbers, which makes the
// text the same in each run.
std::vector<FolderRecord> manyFolders(int count, int filesEach) {
  const std::string root = systemRoot();
  std::vector<FolderRecord> content;
  content.push_back(folderRecord("", root, ModifiedTime::fromSeconds(1)));
  for (int i = 1; i < count; ++i) {
    std::vector<FileRecord> files;
    for (int k = 0; k < filesEach; ++k) {
      files.push_back(fileRecord("file" + std::to_string(k) + ".txt", k, ModifiedTime::fromSeconds(k)));
    }
    content.push_back(folderRecord("folder" + std::to_string(i), root, ModifiedTime::fromSeconds(i),
                                   std::move(files)));
  }
  return content;
}

TEST(DirectoryRecordsTest, WritesPiecesAtRecordBoundaries) {
  std::vector<FolderRecord> content = manyFolders(3000, 2);
  // Its record alone is longer than 65536 bytes, which shows that a record is kept whole however
  // long it is.
  content.push_back(manyFolders(2, 5000)[1]);  // one folder with thousands of files
  StringSink sink;
  RecordingJob job;
  ASSERT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);
  // More than two pieces are needed so that the checks below also meet a piece that is neither the
  // first nor the last.
  ASSERT_GT(sink.pieces.size(), 2u);
  for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
    const std::string& piece = sink.pieces[i];
    if (i + 1 < sink.pieces.size()) {
      EXPECT_GT(piece.size(), 65536u);
    }
    EXPECT_EQ(piece.back(), '\n');
    // Without the last line, no piece would have been long enough.
    std::size_t lastStart = piece.rfind('\n', piece.size() - 2);
    // lastStart is the line break before the piece's last record, so lastStart + 1 is the length
    // the text had without that record. Had it already been over 65536, the piece would have been
    // cut there. A piece of a single record has no such break and is left out.
    if (i + 1 < sink.pieces.size() && lastStart != std::string::npos) {
      EXPECT_LE(lastStart + 1, 65536u);
    }
  }
  std::string all = sink.all();
  // Each record ends in one line break and contains no other, so the breaks count the records, and
  // none is lost or doubled between chunks.
  EXPECT_EQ(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')), content.size());
  // The first line break after the last "D.p(" must be the very last character, so the final
  // record is complete.
  EXPECT_EQ(all.substr(all.rfind("D.p(")).find('\n'), all.size() - all.rfind("D.p(") - 1);
}

// Up to 400 records are too few to fill a piece here, so the early cancels leave the sink empty;
// 2000 records fill at least one piece first.
TEST(DirectoryRecordsTest, CancelDropsThePendingText) {
  std::vector<FolderRecord> content = manyFolders(3000, 2);
  for (int polls : {0, 5, 400, 2000}) {
    StringSink sink;
    RecordingJob job;
    job.cancelAfterChecks = polls;
    EXPECT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Cancelled);
    std::string all = sink.all();
    if (!all.empty()) {
      EXPECT_EQ(all.back(), '\n');
    }
    // The writer asks about cancel once after each record, so one more record than the allowed
    // checks may have been encoded when the answer changes.
    EXPECT_LE(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')),
              static_cast<std::size_t>(polls + 1));
    // A shorter piece would mean that the pending rest had been written in spite of the cancel.
    for (const auto& piece : sink.pieces) EXPECT_GT(piece.size(), 65536u);
  }
}

}  // namespace
