// The directory records read back by a script engine (Node.js, which the
// POSIX system runs beside the tests): hostile names parse and decode.
#include "page/directory_records_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/utf8_text.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace directory_records_test;
using test_support::RecordingJob;

// The code points of a text, as hex numbers, the way the script below prints them.
std::string codePointLine(const std::string& text) {
  // Invalid bytes become U+FFFD before the comparison, since the records hold the replacement too:
  // the byte \xff is expected back as fffd.
  std::string clean = utf8::sanitize(text);
  std::ostringstream line;
  std::size_t pos = 0;
  while (pos < clean.size()) line << std::hex << static_cast<unsigned>(utf8::next(clean, pos)) << ' ';
  return line.str();
}

// The records run as script source, and each name comes back as hex code points on a line of its
// own, so quotes and line breaks inside names cannot disturb the comparison.
TEST(DirectoryRecordsTest, HostileNamesParseAndDecodeInAScriptEngine) {
  // The last name is a backslash and "u2028" as plain text: it must come back as six characters,
  // not as one line separator.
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
    // D.p is push, so each record appends its array to D. The slice (1, -2) leaves out the
    // folder's own entry in front and the size total and subfolder IDs at the end. A raw "*" left
    // in a name would give its entry a fourth field.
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
  // Standard error joins the output, so a script error shows up in the message of the failed
  // assertion.
  std::string command = "node " + script + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  int status = pclose(pipe);
  // The shell exits with 127 when it cannot find a command; this must come before the check for
  // status 0, which would fail instead of skipping.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) GTEST_SKIP() << "node is not installed";
  ASSERT_EQ(status, 0) << output;

  std::string expected = codePointLine("");  // the root "/" has an empty last component
  // The break goes before each name because the script joins its lines without a final one.
  for (const auto& n : names) expected.append("\n").append(codePointLine(n));
  expected.append("\n").append(codePointLine("we*ird \"fol\nder\""));
  EXPECT_EQ(output, expected);
}

}  // namespace
