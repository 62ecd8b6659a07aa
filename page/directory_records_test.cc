#include "page/directory_records.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/utf8_text.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

class StringSink : public TextSink {
 public:
  std::vector<std::string> pieces;
  bool write(std::string_view text) override {
    pieces.emplace_back(text);
    return true;
  }
  std::string all() const {
    std::string all;
    for (const auto& p : pieces) all += p;
    return all;
  }
};

using test_support::RecordingJob;

FileRecord fileRecord(const std::string& name, std::optional<std::int64_t> size, ModifiedTime time) {
  FileRecord f(name);
  if (size) f.setSize(*size);
  f.setModified(time);
  return f;
}

FolderRecord folderRecord(const std::string& name, const std::string& path, ModifiedTime time,
                     std::vector<FileRecord> files = {}) {
  FolderRecord f(name, path);
  f.setModified(time);
  f.files = std::move(files);
  return f;
}

TEST(DirectoryRecordsTest, LayoutOfEveryField) {
  using T = ModifiedTime;
  std::vector<FolderRecord> content;
  content.push_back(folderRecord("", "/", T::fromSeconds(1589457600),
                                 {fileRecord("readme.txt", 1200, T::fromSeconds(1589457000)),
                                  fileRecord("unread", std::nullopt, T()),
                                  fileRecord("old", 1, T::fromSeconds(-1))}));
  content.push_back(folderRecord("a", "/", T::readFailed()));
  content.push_back(folderRecord("b", "/a", T::fromSeconds(5)));
  content.push_back(folderRecord("c", "/", T::fromSeconds(6)));
  content.push_back(folderRecord("orphan", "/elsewhere", T::fromSeconds(7)));
  StringSink sink;
  RecordingJob job;
  EXPECT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);
  EXPECT_EQ(sink.all(),
            "D.p([\"/*0*1589457600\",\"readme.txt*1200*1589457000\",\"unread**\","
            "\"old*1*-1\",1201,\"1*3\"])\n"
            "D.p([\"/a*0*\",0,\"2\"])\n"
            "D.p([\"/a/b*0*5\",0,\"\"])\n"
            "D.p([\"/c*0*6\",0,\"\"])\n"
            "D.p([\"/elsewhere/orphan*0*7\",0,\"\"])\n");
}

std::vector<FolderRecord> manyFolders(int count, int filesEach) {
  std::vector<FolderRecord> content;
  content.push_back(folderRecord("", "/", ModifiedTime::fromSeconds(1)));
  for (int i = 1; i < count; ++i) {
    std::vector<FileRecord> files;
    for (int k = 0; k < filesEach; ++k) {
      files.push_back(fileRecord("file" + std::to_string(k) + ".txt", k, ModifiedTime::fromSeconds(k)));
    }
    content.push_back(folderRecord("folder" + std::to_string(i), "/", ModifiedTime::fromSeconds(i),
                             std::move(files)));
  }
  return content;
}

TEST(DirectoryRecordsTest, WritesPiecesAtRecordBoundaries) {
  std::vector<FolderRecord> content = manyFolders(3000, 2);
  content.push_back(manyFolders(2, 5000)[1]);  // one folder with thousands of files
  StringSink sink;
  RecordingJob job;
  ASSERT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);
  ASSERT_GT(sink.pieces.size(), 2u);
  for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
    const std::string& piece = sink.pieces[i];
    if (i + 1 < sink.pieces.size()) {
      EXPECT_GT(piece.size(), 10240u);
    }
    EXPECT_EQ(piece.back(), '\n');
    // Without the last line, no piece would have been long enough.
    std::size_t lastStart = piece.rfind('\n', piece.size() - 2);
    if (i + 1 < sink.pieces.size() && lastStart != std::string::npos) {
      EXPECT_LE(lastStart + 1, 10240u);
    }
  }
  std::string all = sink.all();
  EXPECT_EQ(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')), content.size());
  EXPECT_EQ(all.substr(all.rfind("D.p(")).find('\n'), all.size() - all.rfind("D.p(") - 1);
}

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
    EXPECT_LE(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')),
              static_cast<std::size_t>(polls + 1));
    for (const auto& piece : sink.pieces) EXPECT_GT(piece.size(), 10240u);
  }
}

// The code points of a text, as hex numbers, the way the script below prints them.
std::string codePointLine(const std::string& text) {
  std::string clean = utf8::sanitize(text);
  std::ostringstream line;
  std::size_t pos = 0;
  while (pos < clean.size()) line << std::hex << static_cast<unsigned>(utf8::next(clean, pos)) << ' ';
  return line.str();
}

TEST(DirectoryRecordsTest, HostileNamesParseAndDecodeInAScriptEngine) {
  const std::vector<std::string> names = {
      "quote\"d", "st*r", "<b>bold</b>", "x&amp;y", "back\\slash\\", "it's", "new\nline",
      "cr\rlf", "tab\t", std::string("eot\x04", 4), "\x01\x1f\x7f", "ls\u2028ps\u2029",
      "bad\xff utf8\xc3", "</script><script>alert(1)</script>", "中文 😀", "\\u2028",
  };
  std::vector<FileRecord> files;
  for (const auto& n : names) files.push_back(fileRecord(n, 1, ModifiedTime::fromSeconds(2)));
  std::vector<FolderRecord> content{folderRecord("", "/", ModifiedTime::fromSeconds(1), files)};
  content.push_back(folderRecord("we*ird \"fol\nder\"", "/", ModifiedTime::fromSeconds(3)));
  StringSink sink;
  RecordingJob job;
  ASSERT_EQ(writeDirectoryRecords(content, 0, sink, job), RecordsOutcome::Complete);

  test_support::TempDir dir;
  std::string script = dir / "records.js";
  {
    std::ofstream js(script, std::ios::binary);
    js << "'use strict';\nconst D = [];\nD.p = D.push;\n" << sink.all()
       << "const decode = s => s.replace(/&(lt|gt|quot|amp|#\\d+);/g, (m, e) =>\n"
          "  ({lt: '<', gt: '>', quot: '\"', amp: '&'})[e] ?? String.fromCodePoint(+e.slice(1)));\n"
          "const lines = [];\n"
          "for (const rec of D) {\n"
          "  const entries = [rec[0], ...rec.slice(1, -2)];\n"
          "  for (const e of entries) {\n"
          "    const fields = e.split('*');\n"
          "    if (fields.length !== 3) throw new error('bad entry ' + e);\n"
          "    let name = decode(fields[0]);\n"
          "    if (e === rec[0]) name = name.slice(name.lastIndexOf('/') + 1);\n"
          "    lines.push([...name].map(c => c.codePointAt(0).toString(16) + ' ').join(''));\n"
          "  }\n"
          "}\n"
          "process.stdout.write(lines.join('\\n'));\n";
  }
  std::string command = "node " + script + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "node is not installed";
  ASSERT_EQ(status, 0) << output;

  std::string expected = codePointLine("");  // the root "/" has an empty last component
  for (const auto& n : names) expected.append("\n").append(codePointLine(n));
  expected.append("\n").append(codePointLine("we*ird \"fol\nder\""));
  EXPECT_EQ(output, expected);
}

}  // namespace
