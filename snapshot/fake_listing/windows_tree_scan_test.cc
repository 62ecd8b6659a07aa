// The scan over Windows trees that no test machine can make everywhere
// (Wine makes no junction): junctions and folder links entered as folders,
// their loops, folders reached twice, broken ones, folders the user may not
// read, several volumes. The trees are fake volumes; the scan is the real one.
#include <gtest/gtest.h>

#include <algorithm>

#include "snapshot/fake_listing/fake_volume.h"
#include "snapshot/scan_pipeline.h"
#include "tests/support/recording_job.h"

namespace {

using fake_listing::FakeVolume;
using fake_listing::kHidden;
using fake_listing::kSystem;
using test_support::RecordingJob;

constexpr char kRoot[] = "C:\\Data";

ScanSettings settingsFor(const std::string& root, bool followLinks = false) {
  ScanSettings s;
  s.rootFolder = root;
  s.includeHidden = true;
  s.includeSystem = true;
  s.followLinks = followLinks;
  return s;
}

// A path below the root, "/" between its parts whatever the system's separator.
std::string below(const std::string& root, const std::string& path) {
  std::string rest = path.starts_with(root) ? path.substr(root.size()) : "?" + path;
  std::replace(rest.begin(), rest.end(), '\\', '/');
  return rest.empty() ? "/" : rest;
}

// The records, one folder a line: its path below the root, "(unlisted)"
// when it could not be listed, and its files with their sizes.
std::string recordsOf(const ScanResult& r, const std::string& root) {
  std::string out;
  for (std::size_t i = 0; i < r.folders.size(); ++i) {
    const FolderRecord& folder = r.folders[i];
    out += i == 0 ? "/" : below(root, folder.fullPath());
    if (std::count(r.unlistedFolders.begin(), r.unlistedFolders.end(), i) > 0) out += " (unlisted)";
    out += ":";
    for (const FileRecord& file : folder.files) {
      out += " " + file.name + "[" + (file.hasSize() ? std::to_string(file.size()) : "") + "]";
    }
    out += "\n";
  }
  return out;
}

const char* siteName(FailureSite site) {
  switch (site) {
    case FailureSite::OpenFolder: return "cannot open";
    case FailureSite::ListFolder: return "cannot list";
    case FailureSite::ReadFolderTime: return "no folder time";
    case FailureSite::ReadDetails: return "no details";
    case FailureSite::FolderLinkNotEntered: return "not entered";
    case FailureSite::FolderMetAgain: return "met again";
    case FailureSite::ScanEnded: return "scan ended";
  }
  return "?";
}

const char* kindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::PermissionDenied: return "denied";
    case FailureKind::NotFound: return "not found";
    case FailureKind::PathTooLong: return "too long";
    case FailureKind::NotAFolder: return "not a folder";
    case FailureKind::TooManyLinks: return "too many links";
    case FailureKind::OutOfResources: return "out of resources";
    case FailureKind::Other: return "other";
  }
  return "?";
}

// The failures as the job met them, one a line: the walk's ("walk"), then
// the record making's ("read").
std::string failuresOf(const RecordingJob& job, const std::string& root) {
  std::string out;
  for (const ScanFailure& f : job.failures) {
    out += f.phase == JobPhase::FindingFolders ? "walk: " : "read: ";
    out += std::string(siteName(f.site)) + ", " + kindName(f.kind) + ": " + below(root, f.path);
    if (!f.otherPath.empty()) out += " (entered as " + below(root, f.otherPath) + ")";
    out += "\n";
  }
  return out;
}

// The paths below the root of the folders kept empty as another, and of
// the folders they are.
std::string sameFoldersOf(const ScanResult& r, const std::string& root) {
  std::string out;
  auto place = [&](std::uint32_t id) { return id == 0 ? std::string("/") : below(root, r.folders[id].fullPath()); };
  for (const auto& [folder, same] : r.sameFolders) out += place(folder) + " is " + place(same) + "\n";
  return out;
}

TEST(WindowsTreeScanTest, JunctionsAndFolderLinksAreEnteredAsFoldersWhateverTheLinkMode) {
  FakeVolume c("C:\\", 0xC0C0);
  FakeVolume d("D:\\", 0xD0D0);
  c.file("Data/Docs/report.pdf", 1000)
      .junction("Data/ToArchive", "C:\\Archive")
      .folderLink("Data/ToMusic", "D:\\Music")
      .folderLink("Data/Near", "..\\Shared")  // relative to the link's folder
      .fileLink("Data/report link.pdf", "Docs\\report.pdf")
      .file("Archive/2019/old.zip", 500)
      .file("Shared/s.txt", 7);
  d.file("Music/song.mp3", 4000);
  for (bool follow : {false, true}) {
    for (unsigned threads : {1u, 8u}) {
      SCOPED_TRACE(testing::Message() << "follow=" << follow << ", " << threads << " threads");
      ScanSettings settings = settingsFor(kRoot, follow);
      settings.scanThreads = threads;
      RecordingJob job;
      ScanResult r = scanSnapshot(settings, job);
      ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
      // A link to a file is a file with its own details, never followed.
      EXPECT_EQ(recordsOf(r, kRoot),
                "/: report link.pdf[0]\n"
                "/Docs: report.pdf[1000]\n"
                "/Near: s.txt[7]\n"
                "/ToArchive:\n"
                "/ToArchive/2019: old.zip[500]\n"
                "/ToMusic: song.mp3[4000]\n");
      EXPECT_EQ(failuresOf(job, kRoot), "");
      EXPECT_EQ(r.unreadableItems, 0u);
    }
  }
}

TEST(WindowsTreeScanTest, AJunctionLoopIsCaughtByTheCycleGuard) {
  FakeVolume c("C:\\", 0xC0C0);
  c.junction("Data/a/up", "C:\\Data")                 // back to the root
      .junction("Data/a/b/again", "C:\\Data\\a")      // back to an ancestor
      .file("Data/a/b/f.txt", 3)
      .junction("Data/self", "C:\\Data\\self");       // to itself: it never resolves
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  // Each folder that leads back is listed, not entered; the one that leads
  // nowhere but to itself is a folder that cannot be opened.
  EXPECT_EQ(recordsOf(r, kRoot),
            "/:\n"
            "/a:\n"
            "/a/b: f.txt[3]\n"
            "/a/b/again:\n"
            "/a/up:\n"
            "/self (unlisted):\n");
  EXPECT_EQ(failuresOf(job, kRoot),
            "walk: met again, other: /a/up (entered as /)\n"
            "walk: met again, other: /a/b/again (entered as /a)\n"
            "walk: cannot open, too many links: /self\n"
            "read: cannot open, too many links: /self\n");
  EXPECT_EQ(sameFoldersOf(r, kRoot), "/a/b/again is /a\n/a/up is /\n");
  EXPECT_EQ(r.unreadableItems, 1u);
}

TEST(WindowsTreeScanTest, AJunctionIsEnteredOnlyWhenItsFolderIsNotEnteredYet) {
  FakeVolume c("C:\\", 0xC0C0);
  c.junction("Data/first", "C:\\Data\\real")  // listed before the folder it leads to
      .file("Data/real/r.txt", 1)
      .file("Data/real/inner/i.txt", 2)
      .junction("Data/later", "C:\\Data\\real\\inner")
      .junction("Data/twice", "C:\\Data\\real");
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  // The real folder, reached as itself, is entered at its own place too.
  EXPECT_EQ(recordsOf(r, kRoot),
            "/:\n"
            "/first: r.txt[1]\n"
            "/first/inner: i.txt[2]\n"
            "/later:\n"
            "/real: r.txt[1]\n"
            "/real/inner: i.txt[2]\n"
            "/twice:\n");
  EXPECT_EQ(failuresOf(job, kRoot),
            "walk: met again, other: /later (entered as /first/inner)\n"
            "walk: met again, other: /twice (entered as /first)\n");
  EXPECT_EQ(sameFoldersOf(r, kRoot), "/later is /first/inner\n/twice is /first\n");
}

TEST(WindowsTreeScanTest, TheCycleGuardKnowsAFolderByVolumeSerialAndFileIndexTogether) {
  // Two volumes made alike: their folders have the same file indexes, so
  // D:\Data is C:\Data by its index alone.
  FakeVolume c("C:\\", 0xC0C0);
  FakeVolume d("D:\\", 0xD0D0);
  for (FakeVolume* v : {&c, &d}) v->file("Data/x/f.txt", 1);
  c.folderLink("Data/x/mirror", "D:\\Data");
  for (bool stayOnOneVolume : {false, true}) {
    SCOPED_TRACE(stayOnOneVolume);
    ScanSettings settings = settingsFor(kRoot);
    settings.stayOnOneDevice = stayOnOneVolume;
    RecordingJob job;
    ScanResult r = scanSnapshot(settings, job);
    ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
    if (!stayOnOneVolume) {
      EXPECT_EQ(recordsOf(r, kRoot),
                "/:\n"
                "/x: f.txt[1]\n"
                "/x/mirror:\n"
                "/x/mirror/x: f.txt[1]\n");
      EXPECT_TRUE(r.otherDeviceFolders.empty());
    } else {
      // The other volume's folder is kept, empty.
      EXPECT_EQ(recordsOf(r, kRoot), "/:\n/x: f.txt[1]\n/x/mirror:\n");
      ASSERT_EQ(r.otherDeviceFolders.size(), 1u);
      EXPECT_EQ(r.folders[r.otherDeviceFolders[0]].name, "mirror");
    }
    EXPECT_EQ(failuresOf(job, kRoot), "");
  }
}

TEST(WindowsTreeScanTest, FoldersThatCannotBeOpenedAreKeptEmptyWithTheirOwnTime) {
  FakeVolume c("C:\\", 0xC0C0);
  c.junction("Data/broken", "C:\\Gone", 0, 1500000000)
      .file("Data/private/secret.txt", 9)
      .denyAccess("Data/private")
      .folder("Data/private", 0, 1400000000);
  c.file("Data/zz/z.txt", 4);
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(recordsOf(r, kRoot),
            "/:\n"
            "/broken (unlisted):\n"
            "/private (unlisted):\n"
            "/zz: z.txt[4]\n");
  // Said while the folders are found, and again as their records are made.
  EXPECT_EQ(failuresOf(job, kRoot),
            "walk: cannot open, not found: /broken\n"
            "walk: cannot open, denied: /private\n"
            "read: cannot open, not found: /broken\n"
            "read: cannot open, denied: /private\n");
  EXPECT_EQ(r.unreadableItems, 2u);
  EXPECT_EQ(r.folders[1].modified().seconds(), 1500000000);  // the junction's own
  EXPECT_EQ(r.folders[2].modified().seconds(), 1400000000);

  // A root that cannot be opened fails the scan.
  EXPECT_EQ(scanSnapshot(settingsFor("C:\\Data\\private"), job).outcome, ScanResult::Outcome::RootUnreadable);
  EXPECT_EQ(scanSnapshot(settingsFor("C:\\Data\\broken"), job).outcome, ScanResult::Outcome::RootUnreadable);
}

TEST(WindowsTreeScanTest, FiltersReadTheAttributesOfFoldersJunctionsAndFiles) {
  FakeVolume c("C:\\", 0xC0C0);
  c.file("Data/Hidden/in.txt", 1)
      .folder("Data/Hidden/Inner")
      .file("Data/System/in.txt", 1)
      .junction("Data/HiddenJunction", "C:\\Elsewhere", kHidden)
      .junction("Data/SystemJunction", "C:\\Elsewhere", kSystem)
      .file("Data/.dot/in.txt", 1)  // a name does not hide an item here
      .file("Data/h.txt", 1, fake_listing::kDefaultTime, kHidden)
      .file("Data/s.txt", 1, fake_listing::kDefaultTime, kSystem)
      .file("Data/plain.txt", 1)
      .file("Elsewhere/e.txt", 1)
      .folder("Data/Hidden", kHidden)
      .folder("Data/System", kSystem);
  struct Case {
    bool skipHidden, skipSystem;
    const char* records;
  };
  const Case cases[] = {
      {true, true, "/: plain.txt[1]\n/.dot: in.txt[1]\n"},
      {false, true,
       "/: h.txt[1] plain.txt[1]\n/.dot: in.txt[1]\n/Hidden: in.txt[1]\n/Hidden/Inner:\n"
       "/HiddenJunction: e.txt[1]\n"},
      {true, false, "/: plain.txt[1] s.txt[1]\n/.dot: in.txt[1]\n/System: in.txt[1]\n/SystemJunction: e.txt[1]\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "skipHidden=" << k.skipHidden << " skipSystem=" << k.skipSystem);
    ScanSettings settings = settingsFor(kRoot);
    settings.includeHidden = !k.skipHidden;
    settings.includeSystem = !k.skipSystem;
    RecordingJob job;
    ScanResult r = scanSnapshot(settings, job);
    ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
    EXPECT_EQ(recordsOf(r, kRoot), k.records);
    EXPECT_EQ(failuresOf(job, kRoot), "");
  }
  // With both filters off the junctions lead to one folder: the first is entered.
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  EXPECT_EQ(failuresOf(job, kRoot), "walk: met again, other: /SystemJunction (entered as /HiddenJunction)\n");
}


// The files of the records with several names, one a line: path below the
// root, names on the volume and the first such file met with that identity.
std::string sharedFilesOf(const ScanResult& r, const std::string& root) {
  std::string out;
  std::vector<std::pair<std::pair<std::uint64_t, std::uint64_t>, std::string>> seen;
  for (std::size_t i = 0; i < r.folders.size(); ++i) {
    const FolderRecord& folder = r.folders[i];
    const std::string folderPath = i == 0 ? root : folder.fullPath();
    for (const SharedFileIdentity& shared : folder.sharedFiles) {
      std::string path = below(root, folderPath + "\\" + folder.files[shared.filePosition].name);
      auto key = std::make_pair(shared.device, shared.inode);
      auto first = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == key; });
      if (first == seen.end()) {
        seen.emplace_back(key, path);
        out += path + ": " + std::to_string(shared.linkCount) + " names\n";
      } else {
        out += path + ": " + std::to_string(shared.linkCount) + " names, as " + first->second + "\n";
      }
    }
  }
  return out;
}

TEST(WindowsTreeScanTest, FilesKeepTheirClustersAndTheirNamesFromTheirOwnInformation) {
  FakeVolume c("C:\\", 0xC0C0);
  c.file("Data/a/x.txt", 5000)
      .hardLink("Data/a/x2.txt", "Data/a/x.txt")
      .hardLink("Data/b/deep/x3.txt", "Data/a/x.txt")
      .file("Data/a/one.txt", 10)
      .file("Data/a/packed.dat", 100000)
      .allocation("Data/a/packed.dat", 40960)  // compressed
      .file("Data/a/empty", 0)
      .file("Other/o.txt", 3)
      .hardLink("Data/outside.txt", "Other/o.txt");
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(failuresOf(job, kRoot), "");
  std::string allocations;
  for (const FolderRecord& folder : r.folders) {
    for (const FileRecord& file : folder.files) {
      allocations += file.name + "=" + (file.hasAllocatedSize() ? std::to_string(file.allocatedSize()) : "?") + " ";
    }
  }
  EXPECT_EQ(allocations, "outside.txt=4096 empty=0 one.txt=4096 packed.dat=40960 x.txt=8192 x2.txt=8192 x3.txt=8192 ");
  // A name of a file that has others outside the tree keeps its identity too.
  EXPECT_EQ(sharedFilesOf(r, kRoot),
            "/outside.txt: 2 names\n"
            "/a/x.txt: 3 names\n"
            "/a/x2.txt: 3 names, as /a/x.txt\n"
            "/b/deep/x3.txt: 3 names, as /a/x.txt\n");
}

// A file system that numbers several folders alike (a FUSE one with
// use_ino): siblings are different folders whatever their numbers say, and
// all are listed; only one that would be its own ancestor is cut. Links
// followed enter each number once, as every real folder.
TEST(WindowsTreeScanTest, SiblingFoldersWithOneNumberAreAllListed) {
  FakeVolume c("C:\\", 0xC0C0);
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    c.file(std::string("Data/fuse/") + name + "/" + name + ".txt", 100);
    if (std::string(name) != "a") c.sameFileIndex(std::string("Data/fuse/") + name, "Data/fuse/a");
  }
  c.file("Data/fuse/a/inner/i.txt", 1).sameFileIndex("Data/fuse/a/inner", "Data/fuse/a");
  for (bool follow : {false, true}) {
    SCOPED_TRACE(follow);
    RecordingJob job;
    ScanResult r = scanSnapshot(settingsFor(kRoot, follow), job);
    ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
    if (!follow) {
      EXPECT_EQ(recordsOf(r, kRoot),
                "/:\n/fuse:\n/fuse/a: a.txt[100]\n/fuse/a/inner:\n/fuse/b: b.txt[100]\n/fuse/c: c.txt[100]\n"
                "/fuse/d: d.txt[100]\n/fuse/e: e.txt[100]\n");
      EXPECT_EQ(failuresOf(job, kRoot), "walk: met again, other: /fuse/a/inner (entered as /fuse/a)\n");
      EXPECT_EQ(sameFoldersOf(r, kRoot), "/fuse/a/inner is /fuse/a\n");
      // Their files are told apart by their own numbers: none counts as another's.
      EXPECT_EQ(sharedFilesOf(r, kRoot),
                "/fuse/a/a.txt: 1 names\n/fuse/b/b.txt: 1 names\n/fuse/c/c.txt: 1 names\n"
                "/fuse/d/d.txt: 1 names\n/fuse/e/e.txt: 1 names\n");
    } else {
      EXPECT_EQ(recordsOf(r, kRoot),
                "/:\n/fuse:\n/fuse/a: a.txt[100]\n/fuse/a/inner:\n/fuse/b:\n/fuse/c:\n/fuse/d:\n/fuse/e:\n");
      EXPECT_EQ(sameFoldersOf(r, kRoot),
                "/fuse/a/inner is /fuse/a\n/fuse/b is /fuse/a\n/fuse/c is /fuse/a\n/fuse/d is /fuse/a\n"
                "/fuse/e is /fuse/a\n");
    }
  }
}

}  // namespace
