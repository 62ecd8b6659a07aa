// The size data block: the unit that leaves the fewest exceptions, the
// shorter of the two on-disk forms, shared names and folders kept empty.
#include "page/size_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets both sizes, unlike a bare FileRecord, whose unset length the "unread" cases rely on. Every
// file made here has the same name, so the cases turn on sizes alone.
FileRecord file(std::int64_t size, std::int64_t onDisk) {
  FileRecord f("f");
  f.setSize(size);
  f.setAllocatedSize(onDisk);
  return f;
}

std::string contentOf(const std::string& block) {
  const std::string open = "<script type=\"application/json\" id=\"size_data\">";
  EXPECT_TRUE(block.starts_with(open)) << block;
  EXPECT_TRUE(block.ends_with("</script>\n")) << block;
  // The 10 taken off is the length of the closing tag, nine characters, and its newline.
  return block.substr(open.size(), block.size() - open.size() - 10);
}

TEST(SizeDataTest, TheOnDiskFormIsTheShorterOneForTheUnitWithFewestExceptions) {
  struct Case {
    const char* what;
    std::vector<std::vector<FileRecord>> files;  // per folder
    const char* content;
  };
  // An exception is a file whose size on disk is not its length rounded up to the unit. In the
  // first case 4097 rounds to 8192 and needs none, but in folder 2 the 10 MiB file takes 8192
  // bytes and the 60-byte file 0, giving the triples 2,0,8192 and 2,1,0 (folder, file, bytes).
  // Three files with 0 on disk would need nine numbers that way, so 0,0,0 running on across the
  // folders is shorter.
  const Case cases[] = {
      {"4 KiB blocks, one sparse file and a file kept in its folder's entry",
       {{file(1, 4096), file(4096, 4096), file(4097, 8192), file(0, 0)}, {}, {file(10 << 20, 8192), file(60, 0)}},
       R"({"unit":4096,"onDisk":[2,0,8192,2,1,0],"shared":[],"sameFolder":[]})"},
      {"whole 512-byte sectors",
       {{file(1, 512), file(1000, 1024), file(513, 1024)}},
       R"({"unit":512,"onDisk":[],"shared":[],"sameFolder":[]})"},
      {"no file has blocks: one size per file is shorter",
       {{file(5, 0), file(70000, 0)}, {file(12, 0)}},
       R"({"unit":4096,"onDiskDense":[0,0,0],"shared":[],"sameFolder":[]})"},
      {"a file whose length is unknown has no size on disk",
       {{FileRecord("unread"), file(5, 0), file(6, 0)}},
       R"({"unit":4096,"onDiskDense":[0,0,0],"shared":[],"sameFolder":[]})"},
      {"and in the sparse form no entry",
       {{FileRecord("unread"), file(5, 4096)}},
       R"({"unit":4096,"onDisk":[],"shared":[],"sameFolder":[]})"},
      {"no files at all", {{}}, R"({"unit":4096,"onDisk":[],"shared":[],"sameFolder":[]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FolderRecord> folders;
    for (const auto& files : c.files) {
      folders.emplace_back("x", "/");
      folders.back().files = files;
    }
    EXPECT_EQ(contentOf(sizeDataBlock(folders, {})), c.content);
  }
}

TEST(SizeDataTest, SharedNamesAndFoldersKeptEmpty) {
  std::vector<FolderRecord> folders;
  for (int i = 0; i < 4; ++i) folders.emplace_back("x", "/");
  folders[1].files = {file(5000, 8192), file(1, 4096)};
  folders[1].sharedFiles = {{0, 5, 7, 42}, {1, 2, 7, 43}};  // 43 has its other name outside
  folders[3].files = {file(1, 4096), file(5000, 8192), file(5000, 8192)};
  folders[3].sharedFiles = {{1, 5, 7, 42}, {2, 5, 7, 42}};
  // The three records ending in 7, 42 become one entry: their 5, then the folder and file pairs
  // 1,0 and 3,1 and 3,2. The record ending in 43 occurs once and gives no entry.
  EXPECT_EQ(contentOf(sizeDataBlock(folders, {{2, 0}, {3, 1}})),
            R"({"unit":4096,"onDisk":[],"shared":[[5,1,0,3,1,3,2]],"sameFolder":[[2,0],[3,1]]})");
}

}  // namespace
