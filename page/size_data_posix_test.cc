// The size data block of real trees against du: every folder's size, with
// the block read as the page reads it, in both modes, and the totals. Hard
// links within one folder, across folders and across subtrees, a sparse
// file, a name whose other one lies outside the tree, bind mounts of a
// sibling and of an ancestor.
#include "page/size_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "snapshot/scan_pipeline.h"
#include "snapshot/snapshot_totals.h"
#include "tests/support/command_output.h"
#include "tests/support/make_tree.h"
#include "tests/support/private_mounts.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace {

using test_support::commandOutput;
using test_support::makeHardLink;
using test_support::TempDir;
using test_support::writeFileContent;

// A value of the block: a number or an array of values.
struct Value {
  std::uint64_t number = 0;
  std::vector<Value> items;
};

Value parseValue(const std::string& text, std::size_t& at) {
  Value v;
  if (text[at] == '[') {
    ++at;
    while (text[at] != ']') {
      v.items.push_back(parseValue(text, at));
      if (text[at] == ',') ++at;
    }
    ++at;
  } else {
    std::size_t end = text.find_first_not_of("0123456789", at);
    v.number = std::stoull(text.substr(at, end - at));
    at = end;
  }
  return v;
}

// The value of a key of the block's object; false when the key is absent.
bool keyOf(const std::string& block, const std::string& key, Value* out) {
  std::size_t at = block.find("\"" + key + "\":");
  if (at == std::string::npos) return false;
  at += key.size() + 3;
  *out = parseValue(block, at);
  return true;
}

struct FolderSizes {
  std::uint64_t apparent = 0, onDisk = 0;
};

// Every folder's size as the page works it out from the records and the block.
std::vector<FolderSizes> pageSizes(const std::vector<FolderRecord>& folders, const std::string& block) {
  Value unit, list, shared;
  EXPECT_TRUE(keyOf(block, "unit", &unit));
  EXPECT_TRUE(keyOf(block, "shared", &shared));
  std::vector<std::vector<std::uint64_t>> onDisk(folders.size());
  for (std::size_t id = 0; id < folders.size(); ++id) {
    for (const FileRecord& f : folders[id].files) {
      onDisk[id].push_back(f.hasSize() ? (f.size() + unit.number - 1) / unit.number * unit.number : 0);
    }
  }
  if (keyOf(block, "onDisk", &list)) {
    for (std::size_t i = 0; i + 2 < list.items.size(); i += 3) {
      onDisk[list.items[i].number][list.items[i + 1].number] = list.items[i + 2].number;
    }
  } else {
    EXPECT_TRUE(keyOf(block, "onDiskDense", &list));
    std::size_t k = 0;
    for (auto& sizes : onDisk) {
      for (auto& size : sizes) size = list.items.at(k++).number;
    }
  }
  // Parents by path; a folder's ancestors, itself included.
  std::map<std::string, std::size_t> byPath;
  for (std::size_t id = 0; id < folders.size(); ++id) byPath[id == 0 ? std::string() : folders[id].fullPath()] = id;
  auto chain = [&](std::size_t id) {
    std::vector<std::size_t> ids{id};
    while (id != 0) {
      auto parent = byPath.find(folders[id].path);
      id = parent == byPath.end() ? 0 : parent->second;
      ids.push_back(id);
    }
    return ids;
  };
  std::vector<FolderSizes> sizes(folders.size());
  std::set<std::pair<std::size_t, std::size_t>> inGroups;
  for (const Value& group : shared.items) {
    std::set<std::size_t> holders;
    for (std::size_t i = 1; i + 1 < group.items.size(); i += 2) {
      inGroups.insert({group.items[i].number, group.items[i + 1].number});
      for (std::size_t a : chain(group.items[i].number)) holders.insert(a);
    }
    const std::size_t folder = group.items[1].number, position = group.items[2].number;
    for (std::size_t a : holders) {
      sizes[a].apparent += folders[folder].files[position].size();
      sizes[a].onDisk += onDisk[folder][position];
    }
  }
  for (std::size_t id = 0; id < folders.size(); ++id) {
    for (std::size_t i = 0; i < folders[id].files.size(); ++i) {
      if (inGroups.count({id, i})) continue;
      for (std::size_t a : chain(id)) {
        sizes[a].apparent += folders[id].files[i].size();
        sizes[a].onDisk += onDisk[id][i];
      }
    }
  }
  return sizes;
}

std::uint64_t sumOfLines(const std::string& text) {
  std::uint64_t sum = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    sum += std::stoull(text.substr(at, end - at));
    at = end + 1;
  }
  return sum;
}

// du's figures for a folder minus the folders' own entries (as du counts
// them: find lists the same folders, a loop it skips included).
FolderSizes duSizes(const std::string& path) {
  const std::string quoted = "'" + path + "'";
  FolderSizes du;
  du.apparent = std::stoull(commandOutput("du -s --apparent-size -b " + quoted + " 2>/dev/null")) -
                sumOfLines(commandOutput("find -P " + quoted + " -type d -printf '%s\\n' 2>/dev/null"));
  du.onDisk = std::stoull(commandOutput("du -s -B1 " + quoted + " 2>/dev/null")) -
              512 * sumOfLines(commandOutput("find -P " + quoted + " -type d -printf '%b\\n' 2>/dev/null"));
  return du;
}

// One line per folder where the page and du disagree, with both figures;
// extra[path] is what du counts twice there and the page once.
std::string disagreements(const std::string& root, const std::map<std::string, FolderSizes>& extra = {}) {
  ScanSettings settings;
  settings.rootFolder = root;
  settings.includeHidden = true;
  settings.includeSystem = true;
  test_support::RecordingJob job;
  ScanResult scan = scanSnapshot(settings, job);
  if (scan.outcome != ScanResult::Outcome::Complete) return "scan incomplete\n";
  const std::string block = sizeDataBlock(scan.folders, scan.sameFolders);
  std::vector<FolderSizes> sizes = pageSizes(scan.folders, block);
  std::string out;
  for (std::size_t id = 0; id < scan.folders.size(); ++id) {
    const std::string path = id == 0 ? root : scan.folders[id].fullPath();
    // A folder kept empty as its own ancestor: du, started at a folder
    // between the two, sees no loop and enters it; at the ancestor or above
    // it sees one and does not, as the page.
    bool duEntersMore = false;
    for (const auto& [folder, same] : scan.sameFolders) {
      const std::string place = scan.folders[folder].fullPath();
      const std::string target = same == 0 ? root : scan.folders[same].fullPath();
      duEntersMore |= place.starts_with(path + "/") && !(target == path || target.starts_with(path + "/"));
      duEntersMore |= folder == id;
    }
    if (duEntersMore) continue;
    FolderSizes du = duSizes(path);
    if (auto e = extra.find(path.substr(root.size())); e != extra.end()) {
      du.apparent -= e->second.apparent;
      du.onDisk -= e->second.onDisk;
    }
    if (du.apparent != sizes[id].apparent || du.onDisk != sizes[id].onDisk) {
      out += path.substr(root.size()) + ": page " + std::to_string(sizes[id].apparent) + "/" +
             std::to_string(sizes[id].onDisk) + ", du " + std::to_string(du.apparent) + "/" +
             std::to_string(du.onDisk) + "\n";
    }
  }
  // The totals every other place shows are the root's.
  SnapshotTotals totals = snapshotTotals(scan.folders);
  if (totals.apparentBytes != sizes[0].apparent || totals.bytesOnDisk != sizes[0].onDisk) out += "totals differ\n";
  return out;
}

// Hard links in one folder (a), across folders and subtrees (a, b/deep),
// in one other folder (b), one with a name outside the tree; a sparse file
// with one block of data; small and empty files.
void makeSharingTree(const std::string& top) {
  test_support::makeTree(top, {"root/a/", "root/b/deep/", "root/c/", "outside/", "root/c/empty"});
  const std::string root = top + "/root";
  writeFileContent(root + "/a/x", std::string(5000, 'x'));
  makeHardLink(root + "/a/x", root + "/a/x2");
  makeHardLink(root + "/a/x", root + "/b/deep/x3");
  writeFileContent(root + "/b/y", std::string(3000, 'y'));
  makeHardLink(root + "/b/y", root + "/b/y2");
  writeFileContent(root + "/b/single", std::string(1000, 's'));
  writeFileContent(top + "/outside/o", std::string(700, 'o'));
  makeHardLink(top + "/outside/o", root + "/c/o");
  test_support::writeFile(root + "/c/sparse", 10 << 20);
  test_support::commandOutput("printf data | dd of='" + root + "/c/sparse' bs=1 seek=5000000 conv=notrunc 2>/dev/null");
  writeFileContent(root + "/c/small", "hi");
  writeFileContent(root + "/top.txt", std::string(123, 't'));
}

TEST(SizeDataTest, EveryFolderOfATreeWithHardLinksAndASparseFileGivesWhatDuGives) {
  TempDir dir;
  makeSharingTree(dir.path());
  EXPECT_EQ(disagreements(dir / "root"), "");
}

// du counts the files of a folder reached at two places twice where both
// lie below (only files with several links once); the page counts them once,
// as their device and inode tell.
TEST(SizeDataTest, ABindMountOfASiblingCountsOnceAndOneOfAnAncestorIsNotEntered) {
  if (!test_support::canDropPrivileges()) GTEST_SKIP() << "needs root to mount";
  TempDir dir;
  makeSharingTree(dir.path());
  const std::string root = dir / "root";
  test_support::makeTree(root, {"mnt/", "c/up/"});
  test_support::ChildResult child =
      test_support::withMounts({{"bind", root + "/mnt", root + "/b"}, {"bind", root + "/c/up", root}}, [&] {
        // What du counts a second time at the root: b's files with one link.
        FolderSizes twice;
        twice.apparent = sumOfLines(commandOutput("find -P '" + root + "/b' -type f -links 1 -printf '%s\\n'"));
        twice.onDisk = 512 * sumOfLines(commandOutput("find -P '" + root + "/b' -type f -links 1 -printf '%b\\n'"));
        return disagreements(root, {{"", twice}});
      });
  ASSERT_TRUE(child.exitedNormally) << child.error;
  if (child.output == "no mount") GTEST_SKIP() << "mounting is not allowed here";
  EXPECT_EQ(child.output, "");
}

}  // namespace
