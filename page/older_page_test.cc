// Reading an earlier page's snapshot as data: the grammar, its refusals, and
// what the comparison keeps of it.
#include "page/older_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "page/comparison_data.h"

namespace {

// A page text around record lines, as the template lays it out.
std::string pageText(const std::vector<std::string>& records, const std::string& stamp = "1700000000") {
  std::string text =
      "\xEF\xBB\xBF<!DOCTYPE HTML>\r\n<html>\r\n<head>\r\n<meta name=\"lumenfold-generated\" content=\"" + stamp +
      "\">\r\n<title>Monday &amp; co</title>\r\n<script>\r\nvar dirs = [];\r\nD.p = D.push;\r\n";
  // Records end with a bare line feed, as readRecordLine demands, while the lines around them use
  // CR LF. A "</script><script>" passed as a record becomes a block break.
  for (const std::string& record : records) text += record + "\n";
  return text + "\r\ndelete D.p;\r\n</script></head></html>";
}

// The root has two files, one of them without a time, "A b" has none, and "Pics" comes after a
// block break that must not count as a folder.
TEST(OlderPageTest, RecordsTitleAndStampAreReadAsData) {
  const std::string text = pageText({
      R"(D.p(["/data*0*1589457600","readme.txt*1200*1589457000","x&amp;y.txt*5*",1205,"1*2"]))",
      R"(D.p(["/data/A b*0*1589457000",0,""]))",
      "</script><script>",
      R"(D.p(["/data/Pics*0*-","c&lt;\\\u2028.jpg*1*-",1,""]))",
  });
  platform::Result<OlderPage> page = parseOlderPage(text);
  ASSERT_TRUE(page) << page.error();
  EXPECT_EQ(page->title, "Monday & co");
  EXPECT_EQ(page->generatedAt, 1700000000);
  EXPECT_EQ(page->folderPaths, (std::vector<std::string>{"/data", "/data/A b", "/data/Pics"}));
  EXPECT_EQ(page->folderTimes, (std::vector<std::string>{"1589457600", "1589457000", "-"}));
  // One more element than folders: "A b" has the empty range 2 to 2, and the closing 3 ends the
  // range of "Pics".
  EXPECT_EQ(page->fileStart, (std::vector<std::size_t>{0, 2, 2, 3}));
  // Script escapes are read, markup references stay.
  EXPECT_EQ(page->fileEntries[2], "c&lt;\\\xE2\x80\xA8.jpg*1*-");
  EXPECT_EQ(page->parents, (std::vector<std::int32_t>{-1, 0, 0}));
  // Covers references by name, by decimal number (42 is "*") and by hexadecimal number.
  EXPECT_EQ(decodeMarkupText("a&amp;b &lt;&#42;&#x263A;&quot;"), "a&b <*\xE2\x98\xBA\"");
}

TEST(OlderPageTest, AnythingOutsideTheGrammarRefusesTheWholePage) {
  // A valid record for a folder without files or subfolders, for cases whose fault lies elsewhere.
  const std::string root = R"(D.p(["/r*0*1",0,""]))";
  const struct {
    std::string text;
    const char* part;
  } cases[] = {
      {"<html><body>just a page</body></html>", "holds no Lumenfold snapshot"},
      {pageText({}), "holds no folder records"},
      {pageText({root}).replace(pageText({root}).find("delete D.p;"), 11, ""), "ends inside"},
      {pageText({R"(D.p(["/r*0*1","<img src=x onerror=alert(1)>*1*1",1,""]))"}),
       "line 9 is not valid (a character that the format escapes)"},
      {pageText({R"(D.p(["/r*0*1","a\"b*1*1",1,""]))"}), "unknown escape"},
      {pageText({R"(D.p(["/r*0*1","a\u003cb*1*1",1,""]))"}), "must not appear"},
      {pageText({R"(D.p(["/r*0*1","a&b*1*1",1,""]))"}), "character reference"},
      {pageText({R"(D.p(["/r*0*1",alert(1),""]))"}), "neither a string"},
      {pageText({R"(D.p(["/r*0*1",1,"",""]))"}), "after the subfolder list"},
      {pageText({R"(D.p(["/r*0*1",0,""]);alert(1))"}), "does not end"},
      {pageText({root, "alert(1)"}), "line 10 is not valid (it does not start"},
      {pageText({"</script><script>", root}), "does not start"},
      {pageText({R"(D.p(["/r*0*1","a*x*1",1,""]))"}), "file entry"},
      {pageText({R"(D.p(["/r*0*1","a*99999999999999999999*1",1,""]))"}), "larger than any file system"},
      {pageText({R"(D.p(["/r*1*1",0,""]))"}), "folder entry"},
      {pageText({R"(D.p(["/r*0*1",0,"1;2"]))"}), "subfolder list"},
      {pageText({R"(D.p(["/r*0*1",0,"5"]))"}), "cannot be its subfolder"},
      {pageText({R"(D.p(["/r*0*1",0,"1"]))", "</script><script>", R"(D.p(["/other*0*1",0,""]))"}),
       "line 11 is not valid (a folder that lies outside"},
      {pageText({R"(D.p(["/r*0*1",0,"1*2"]))", R"(D.p(["/r/a*0*1",0,""]))", R"(D.p(["/r/a*0*1",0,""]))"}),
       "already holds"},
      {pageText({root, R"(D.p(["/r/a*0*1",0,""]))"}), "line 10 is not valid (a folder that no folder lists"},
      {pageText({root}, "999999999999999"), "line 4 is not a time"},
  };
  for (const auto& c : cases) {
    platform::Result<OlderPage> page = parseOlderPage(c.text);
    // Ends the test at a page that was accepted, before error() is read from a result that holds a
    // page.
    ASSERT_FALSE(page) << c.text;
    EXPECT_NE(page.error().find(c.part), std::string::npos) << page.error();
  }
}

// Every file and folder gets the time 7, the same as in the older records, so only sizes and
// missing or added names can make a difference.
FolderRecord folder(const std::string& name, const std::string& parent,
                    const std::vector<std::pair<std::string, std::int64_t>>& files) {
  FolderRecord record(name, parent);
  for (const auto& [fileName, size] : files) {
    FileRecord file(fileName);
    file.setSize(size);
    file.setModified(ModifiedTime::fromSeconds(7));
    record.files.push_back(file);
  }
  record.setModified(ModifiedTime::fromSeconds(7));
  return record;
}

// The earlier page at another root; the scan below grew video (most of all
// in video/new), lost docs/old and b.txt, and changed same.txt.
TEST(ComparisonDataTest, KeepsTheFolderTotalsAndTheChangedFilesAndFindsWhatGrewMost) {
  // The IDs follow the order of the records: old is 0, docs 1, video 2 and docs/old 3. The files
  // add up to 7 + 3 + 100 + 9 = 119 bytes.
  platform::Result<OlderPage> older = parseOlderPage(pageText({
      R"(D.p(["/old*0*7","same.txt*1*7","b.txt*4*7","a&amp;b.txt*2*7",7,"1*2"]))",
      R"(D.p(["/old/docs*0*7","keep*3*7",3,"3"]))",
      R"(D.p(["/old/video*0*7","clip*100*7",100,""]))",
      R"(D.p(["/old/docs/old*0*7","x*9*7",9,""]))",
  }));
  ASSERT_TRUE(older) << older.error();
  // The root has another path than in the older page, so folders can match only by their path
  // below it. The files add up to 5 + 3 + 100 + 5000 = 5108 bytes.
  const std::vector<FolderRecord> now = {
      folder("share", "/srv", {{"same.txt", 2}, {"a&b.txt", 2}, {"c.txt", 1}}),
      folder("docs", "/srv/share", {{"keep", 3}}),
      folder("video", "/srv/share", {{"clip", 100}}),
      folder("new", "/srv/share/video", {{"big", 5000}}),
  };
  const ComparisonData data = compareWithOlderPage(now, *older, "monday.html");
  // Below the root a folder is written with its last name only. The number after the subfolder
  // list is the matching folder's index in now, and -1 marks docs/old, which has no match. Files
  // that stayed the same (a&b.txt, keep, clip) are not written, and c.txt, which only the scan
  // has, does not appear either.
  EXPECT_EQ(data.block,
            "<script type=\"application/json\" id=\"compare_base_data\">{\"file\":\"monday.html\","
            "\"title\":\"Monday & co\",\"generatedAt\":1700000000,\"folders\":["
            "[\"/old*0*7\",\"7\",\"1*2\",0,\"0*2\",\"same.txt*1*7\",\"b.txt*4*7\"],\n"
            "[\"docs*0*7\",\"3\",\"3\",1,\"\"],\n"
            "[\"video*0*7\",\"100\",\"\",2,\"\"],\n"
            "[\"old*0*7\",\"9\",\"\",-1,\"\",\"x*9*7\"]]}</script>\n");
  EXPECT_EQ(data.change.since, 1700000000);
  EXPECT_FALSE(data.change.shrank);
  // The new total minus the old one, 4989, which is less than the 5000 of video because other
  // folders lost files.
  EXPECT_EQ(data.change.bytes, 5108u - 119u);
  // video grew by 5000, all of it in video/new.
  EXPECT_EQ(data.change.grewMostPath, "/srv/share/video/new");
  // video/new has no older counterpart, so its whole size counts as growth.
  EXPECT_EQ(data.change.grewMostBytes, 5000u);

  // Where nothing grew there is no such folder, and a smaller total says so.
  const ComparisonData shrunk = compareWithOlderPage({folder("share", "/srv", {})}, *older, "monday.html");
  EXPECT_TRUE(shrunk.change.shrank);
  // The difference is given without a sign: from 119 bytes to none is 119, and shrank tells the
  // direction.
  EXPECT_EQ(shrunk.change.bytes, 119u);
  EXPECT_EQ(shrunk.change.grewMostPath, "");
}

}  // namespace
