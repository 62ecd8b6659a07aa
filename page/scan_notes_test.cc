// The notes a page carries about what its snapshot lacks.
#include "page/scan_notes.h"

#include <gtest/gtest.h>

namespace {

// The last end tag is in capitals here, and its spelling must survive the insertion.
TEST(ScanNotesTest, NotesGoBeforeTheLastBodyEnd) {
  EXPECT_EQ(withScanNotes("a</body>b</BODY>c", "[N]"), "a</body>b[N]</BODY>c");
  EXPECT_EQ(withScanNotes("no end", "[N]"), "no end[N]");
  ScanResult scan;
  scan.unlistedFolders = {2, 7};
  // Includes the two unlisted folders, so the block reports 3.
  scan.unreadableItems = 5;
  scan.excludedItems = 9;
  scan.otherDeviceFolders = {4};
  ScanSettings s;
  // The second pattern holds a closing tag and a quote, either of which would break the block if
  // written unescaped.
  s.excludePatterns = {"node_modules", "</script>\"*.tmp"};
  EXPECT_EQ(scanNotesBlock(scan, s),
            "<script type=\"application/json\" id=\"read_failures_data\">{\"unlistedFolders\":[2,7],"
            "\"unreadableFiles\":3,\"excludedItems\":9,\"excludePatterns\":[\"node_modules\","
            "\"\\u003C/script\\u003E\\\"*.tmp\"],\"otherDeviceFolders\":[4]}</script>\n");
}

}  // namespace
