/*
 * Checks the export reader against the writer and against JSON written by hand. A small snapshot
 * made in memory goes through writeNcduExport to text and back through readNcduExport, and both
 * snapshots are compared as the text describe makes of them. Handwritten documents cover malformed
 * input, unknown members, raw bytes and items the filters drop. The last test goes through
 * importNcduExport instead, with plain, compressed, truncated and absent files in a temporary
 * folder.
 */
#include "snapshot/ncdu_import.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "platform/input_file.h"
#include "platform/paths.h"
#include "snapshot/ncdu_exchange_test.h"
#include "snapshot/ncdu_export.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using ncdu_exchange_test::describe;

// A root folder of this system, as a path and as the export writes it.
#ifdef _WIN32
const std::string kBase = "C:\\srv";
#else
const std::string kBase = "/srv";
#endif
const std::string kRoot = platform::joinPath(kBase, "r");

std::string json(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

// A path below the root: its parts joined with the system's separator.
std::string below(std::initializer_list<std::string_view> parts) {
  std::string path = kRoot;
  for (std::string_view part : parts) path = platform::joinPath(path, part);
  return path;
}

// The position lies behind a shared pointer, so copies of the returned function go on from one
// place instead of each starting over. The text is captured by value, so the source may outlive
// the argument. Once the text is used up, a call gives 0 bytes.
NcduSource sourceOf(const std::string& text) {
  auto offset = std::make_shared<std::size_t>(0);
  return [text, offset](char* buffer, std::size_t size, std::string*) -> std::ptrdiff_t {
    // A few bytes at a time, so that tokens straddle the reads.
    const std::size_t n = std::min({size, text.size() - *offset, std::size_t{7}});
    text.copy(buffer, n, *offset);
    *offset += n;
    return static_cast<std::ptrdiff_t>(n);
  };
}

NcduImport readText(const std::string& text, const ScanSettings& filters = {}) {
  test_support::RecordingJob job;
  return readNcduExport(sourceOf(text), filters, job);
}

std::string exportOf(const ScanResult& scan) {
  std::string text;
  test_support::RecordingJob job;
  writeNcduExport(
      scan, {"lumenfold", "1.0", 1700000000},
      [&](std::string_view piece) {
        text += piece;
        return true;
      },
      job);
  return text;
}

// A snapshot with every fact the export carries.
ScanResult sample() {
  ScanResult scan;
  scan.outcome = ScanResult::Outcome::Complete;
  scan.folders.emplace_back("r", kBase);
  // This reference, like linked below, is good until scan.folders grows, so a folder must be
  // filled before the next one is added.
  FolderRecord& root = scan.folders.back();
  root.setModified(ModifiedTime::fromSeconds(1000));
  // The names hold what JSON must escape: quotes, a line break, a tab and the control byte 1. They
  // stand in sorted order, since the import returns files in collation order.
  for (const char* name : {"a \"quoted\" name", "b\nline", "c\ttab\x01"}) {
    FileRecord& file = root.files.emplace_back(name);
    file.setSize(10);
    file.setAllocatedSize(4096);
    file.setModified(ModifiedTime::fromSeconds(2000));
  }
  // No size is set, so hasSize() stays false and the export writes read_error in place of the
  // sizes. The first file's size of 0, set next, is a known one and must come out as asize 0.
  root.files.emplace_back("d unread").setModified(ModifiedTime::fromSeconds(3));
  root.files[0].setSize(0);
  root.files[0].setAllocatedSize(0);
  scan.folders.emplace_back("linked", kRoot);
  FolderRecord& linked = scan.folders.back();
  for (const char* name : {"one", "two"}) {
    FileRecord& file = linked.files.emplace_back(name);
    file.setSize(5000);
    file.setAllocatedSize(8192);
  }
  // File 0 (one) has 3 names on device 65024 with inode 77, though the snapshot holds one of them.
  // The export gives the device as the root's dev.
  linked.sharedFiles.push_back({0, 3, 65024, 77});
  linked.sharedFiles.push_back({1, 2, 65024, 78});
  scan.folders.emplace_back("mount", kRoot);
  scan.folders.emplace_back("unread", kRoot);
  // Both lists hold indexes into scan.folders: r is 0, linked 1, mount 2 and unread 3. The two
  // unreadable items are the file "d unread" and the folder unread.
  scan.otherDeviceFolders = {2};
  scan.unlistedFolders = {3};
  scan.unreadableItems = 2;
  return scan;
}

TEST(NcduExchangeTest, AnExportReadsBackAsTheSameRecords) {
  const ScanResult scan = sample();
  const std::string text = exportOf(scan);
  EXPECT_TRUE(
      text.starts_with("[1,2,{\"progname\":\"lumenfold\",\"progver\":\"1.0\",\"timestamp\":1700000000},\n"
                       "[{\"name\":" +
                       json(kRoot) +
                       ",\"dev\":65024,\"mtime\":1000},\n"
                       "{\"name\":\"a \\\"quoted\\\" name\",\"asize\":0,\"dsize\":0,\"mtime\":2000},\n"
                       "{\"name\":\"b\\nline\",\"asize\":10,\"dsize\":4096,\"mtime\":2000},\n"
                       "{\"name\":\"c\\ttab\\u0001\",\"asize\":10,\"dsize\":4096,\"mtime\":2000},\n"
                       "{\"name\":\"d unread\",\"read_error\":true,\"mtime\":3},\n"
                       "[{\"name\":\"linked\"},\n"
                       "{\"name\":\"one\",\"asize\":5000,\"dsize\":8192,\"ino\":77,\"hlnkc\":true,\"nlink\":3},\n"))
      << text;
  EXPECT_NE(text.find("{\"name\":\"mount\",\"excluded\":\"otherfs\"}"), std::string::npos) << text;
  EXPECT_NE(text.find("[{\"name\":\"unread\",\"read_error\":true}]"), std::string::npos) << text;
  NcduImport back = readText(text);
  ASSERT_EQ(back.outcome, NcduImport::Outcome::Complete) << back.problem;
  EXPECT_EQ(back.rootFolder, kRoot);
  EXPECT_EQ(describe(back.scan), describe(scan));
}

TEST(NcduExchangeTest, NamesThatAreNotUtf8BecomeReplacementCharacters) {
  ScanResult scan;
  scan.folders.emplace_back("r\xff", kBase);
  // The byte C3 opens a two-byte sequence that the parenthesis cannot continue, so that byte alone
  // becomes U+FFFD (EF BF BD) and the parenthesis stays.
  scan.folders.back().files.emplace_back("bad\xc3(").setSize(1);
  const std::string text = exportOf(scan);
  EXPECT_NE(text.find("\"name\":" + json(kRoot + "\xEF\xBF\xBD")), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\":\"bad\xEF\xBF\xBD(\""), std::string::npos) << text;
  // Read, such bytes are names as they stand, as ncdu writes them.
  NcduImport raw = readText("[1,0,{},[{\"name\":" + json(kRoot) + "},{\"name\":\"bad\xff\",\"asize\":1}]]");
  ASSERT_EQ(raw.outcome, NcduImport::Outcome::Complete) << raw.problem;
  EXPECT_EQ(raw.scan.folders[0].files[0].name, "bad\xff");
  // The escape 00e9 gives the two bytes C3 A9. The surrogates d83d and de00 join into one
  // character, 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, in four bytes. The high surrogate d800
  // has no partner, as x follows it, and becomes U+FFFD.
  NcduImport escaped = readText("[1,1,{},[{\"name\":\"\\/r\"},{\"name\":\"\\u00e9\\ud83d\\ude00\\ud800x\"}]]");
  ASSERT_EQ(escaped.outcome, NcduImport::Outcome::Complete) << escaped.problem;
  EXPECT_EQ(escaped.rootFolder, "/r");
  EXPECT_EQ(escaped.scan.folders[0].files[0].name, "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBDx");
}

TEST(NcduExchangeTest, MalformedExportsAreRefusedWithTheirPosition) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {"", "the export ends early, at line 1, column 1"},
      {"{\"a\":1}", "expected '[' (an export begins with [1,2,{...},[...]]) at line 1, column 1"},
      {"[2,0,{},[{\"name\":\"/x\"}]]", "a major version 2 (only 1 is known) at line 1, column 3"},
      {"[1,2,{},{\"name\":\"/x\"}]", "expected '[' (the root folder) at line 1, column 9"},
      {"[1,2,{},[{\"name\":\"/x\"},\n{\"asize\":1}]]", "an item without a name before this at line 2, column 12"},
      {"[1,2,{},[{\"name\":\"/x\"} {\"name\":\"y\"}]]", "expected ',' or ']' at line 1, column 24"},
      {"[1,2,{},[{\"name\":\"/x\"},{\"name\":\"a\\qb\"}]]", "an unknown escape in a string at line 1, column 34"},
      {"[1,2,{},[{\"name\":\"/x\",\"asize\":-}]]", "expected a number at line 1, column 32"},
      {"[1,2,{},[{\"name\":\"/x\"}]] x", "more text after the export at line 1, column 26"},
      {"[1,2,{},[{\"name\":\"/x\",\"asize\":tru}]]", "expected a value at line 1, column 35"},
      // Names that would make two items one, or one item of another folder.
      {"[1,2,{},[{\"name\":\"/x\"},\n[{\"name\":\"a\"}],\n[{\"name\":\"a\"}]]]",
       "a second folder named \"a\" in one folder, before this at line 3, column 14"},
      {"[1,2,{},[{\"name\":\"/x\"},{\"name\":\"a/b\"}]]",
       "an item named \"a/b\", which no folder can hold, before this at line 1, column 38"},
      {"[1,2,{},[{\"name\":\"/x\"},[{\"name\":\"..\"}]]]",
       "an item named \"..\", which no folder can hold, before this at line 1, column 38"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    NcduImport result = readText(c.text);
    EXPECT_EQ(result.outcome, NcduImport::Outcome::Refused);
    EXPECT_EQ(result.problem, c.problem);
    EXPECT_TRUE(result.scan.folders.empty());
  }
}

TEST(NcduExchangeTest, AnExportCutAnywhereIsRefused) {
  const std::string text = exportOf(sample());
  // The longest text tried lacks the last bracket and the line break: for 100 bytes, end stops at
  // 98. Without the line break alone the export would still be complete.
  for (std::size_t end = 0; end + 1 < text.size(); ++end) {  // the last byte is the closing line break
    NcduImport result = readText(text.substr(0, end));
    ASSERT_EQ(result.outcome, NcduImport::Outcome::Refused) << end;
    EXPECT_TRUE(result.problem.starts_with("the export ends early, at line ")) << result.problem;
  }
}

TEST(NcduExchangeTest, TheFiltersApplyWhereTheExportTellsTheFacts) {
  // Unknown members are skipped with whatever they nest. The modes are POSIX ones in decimal: 4516
  // is octal 10644, a FIFO, which the system filter drops; 41471 is octal 120777, a symbolic link,
  // kept as a file. The kernfs mark puts proc under the system filter too, while otherfs leaves
  // mnt as an empty folder. The size 2.5e0 is cut to 2.
  const std::string text =
      "[1,2,{\"progname\":\"ncdu\",\"extra\":[1,{\"x\":[]}]},\n"
      "[{\"name\":" +
      json(kRoot) +
      ",\"dev\":5,\"unknown\":{\"a\":[true,null]}},\n"
      "{\"name\":\".hidden\",\"asize\":1},\n"
      "[{\"name\":\".git\"},{\"name\":\"HEAD\",\"asize\":1}],\n"
      "{\"name\":\"node_modules\",\"excluded\":\"pattern\"},\n"
      "{\"name\":\"x.tmp\",\"asize\":7},\n"
      "{\"name\":\"fifo\",\"notreg\":true,\"mode\":4516},\n"
      "{\"name\":\"link\",\"asize\":3,\"notreg\":true,\"mode\":41471},\n"
      "{\"name\":\"no mode\",\"notreg\":true},\n"
      "{\"name\":\"proc\",\"excluded\":\"kernfs\"},\n"
      "{\"name\":\"mnt\",\"excluded\":\"otherfs\"},\n"
      "[{\"name\":\"sub\"},{\"name\":\"keep.txt\",\"asize\":2.5e0},{\"name\":\"x.tmp\"}]]]";
  ScanSettings filters;
  filters.excludePatterns = {"*.tmp"};
  NcduImport plain = readText(text, filters);
  ASSERT_EQ(plain.outcome, NcduImport::Outcome::Complete) << plain.problem;
  // Names mark hidden items on POSIX only; Windows has an attribute, which no export carries.
  const bool hiddenByName = platform::nameMarksHidden(".hidden");
  // Three items count as excluded: node_modules, left out by the export itself, and the two files
  // x.tmp. What the hidden and system filters drop is not counted. The other device's index is
  // that of mnt: 1, or 2 where .git is kept before it.
  EXPECT_EQ(describe(plain.scan), "folder " + kRoot + " t-\n" + (hiddenByName ? "" : "  .hidden 1 disk0 t-\n") +
                                      "  link 3 disk0 t-\n"
                                      "  no mode 0 disk0 t-\n" +
                                      (hiddenByName ? "" : "folder " + below({".git"}) + " t-\n  HEAD 1 disk0 t-\n") +
                                      "folder " + below({"mnt"}) +
                                      " t-\n"
                                      "folder " +
                                      below({"sub"}) +
                                      " t-\n"
                                      "  keep.txt 2 disk0 t-\n"
                                      "unreadable 0\n"
                                      "other device " +
                                      (hiddenByName ? "1" : "2") +
                                      "\n"
                                      "excluded 3\n");
  // With these let in and no patterns, the root holds five files: .hidden, x.tmp, fifo, link and
  // "no mode".
  filters.includeHidden = filters.includeSystem = true;
  filters.excludePatterns.clear();
  NcduImport all = readText(text, filters);
  ASSERT_EQ(all.outcome, NcduImport::Outcome::Complete) << all.problem;
  std::string folders;
  for (const FolderRecord& folder : all.scan.folders)
    folders += folder.fullPath() + " " + std::to_string(folder.files.size()) + "\n";
  EXPECT_EQ(folders, kRoot + " 5\n" + below({".git"}) + " 1\n" + below({"mnt"}) + " 0\n" + below({"proc"}) + " 0\n" +
                         below({"sub"}) + " 2\n");
  EXPECT_EQ(all.scan.excludedItems, 1u);  // what the export itself left out

  // A pattern ending in "/" leaves out folders only; one that matched
  // nothing is told, as after a scan.
  filters.excludePatterns = {"same/", "none"};
  // File and folder share a name, so the pattern same/ must tell them apart by type: the folder is
  // dropped and counted, the file stays with size 0, having no asize.
  NcduImport foldersOnly =
      readText("[1,2,{},[{\"name\":" + json(kRoot) + "},{\"name\":\"same\"},[{\"name\":\"same\"}]]]", filters);
  ASSERT_EQ(foldersOnly.outcome, NcduImport::Outcome::Complete) << foldersOnly.problem;
  EXPECT_EQ(describe(foldersOnly.scan), "folder " + kRoot + " t-\n  same 0 disk0 t-\nunreadable 0\nexcluded 1\n");
  EXPECT_EQ(foldersOnly.scan.unmatchedExcludePatterns, std::vector<std::string>{"none"});
}

TEST(NcduExchangeTest, AGzipCompressedExportIsReadAsThePlainOne) {
  test_support::TempDir dir;
  const std::string text = exportOf(sample());
  const std::string plain = dir / "plain.json", packed = dir / "packed.json.gz";
  test_support::writeFileContent(plain, text);
  gzFile gz = gzopen(packed.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  ASSERT_EQ(gzwrite(gz, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
  // Closing writes out what zlib still buffers and the stream's trailer; read before this, the
  // file would be incomplete.
  gzclose(gz);
  test_support::RecordingJob job;
  NcduImport fromPlain = importNcduExport(plain, {}, job);
  NcduImport fromPacked = importNcduExport(packed, {}, job);
  ASSERT_EQ(fromPacked.outcome, NcduImport::Outcome::Complete) << fromPacked.problem;
  EXPECT_EQ(describe(fromPacked.scan), describe(sample()));
  EXPECT_EQ(describe(fromPlain.scan), describe(fromPacked.scan));
  // A compressed stream cut short is as cut short as a plain one.
  const std::string whole = test_support::readFileContent(packed);
  // Half of the packed bytes lack the stream's end, so the text stops early. This overwrites the
  // file, so the whole one must be imported first.
  test_support::writeFileContent(packed, whole.substr(0, whole.size() / 2));
  NcduImport cut = importNcduExport(packed, {}, job);
  EXPECT_EQ(cut.outcome, NcduImport::Outcome::Refused);
  EXPECT_TRUE(cut.problem.starts_with("the export ends early, at line ")) << cut.problem;
  NcduImport missing = importNcduExport(dir / "none.json", {}, job);
  EXPECT_EQ(missing.outcome, NcduImport::Outcome::Refused);
  EXPECT_EQ(missing.problem, "No such file or directory");
}

}  // namespace
