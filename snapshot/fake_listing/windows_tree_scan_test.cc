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
  EXPECT_EQ(r.unreadableItems, 1u);
}

TEST(WindowsTreeScanTest, AFolderReachedTwiceIsEnteredOnlyAtItsFirstPlaceInWalkOrder) {
  FakeVolume c("C:\\", 0xC0C0);
  c.junction("Data/first", "C:\\Data\\real")  // listed before the folder it leads to
      .file("Data/real/r.txt", 1)
      .file("Data/real/inner/i.txt", 2)
      .junction("Data/later", "C:\\Data\\real\\inner")
      .junction("Data/twice", "C:\\Data\\real");
  RecordingJob job;
  ScanResult r = scanSnapshot(settingsFor(kRoot), job);
  ASSERT_EQ(r.outcome, ScanResult::Outcome::Complete);
  EXPECT_EQ(recordsOf(r, kRoot),
            "/:\n"
            "/first: r.txt[1]\n"
            "/first/inner: i.txt[2]\n"
            "/later:\n"
            "/real:\n"
            "/twice:\n");
  EXPECT_EQ(failuresOf(job, kRoot),
            "walk: met again, other: /real (entered as /first)\n"
            "walk: met again, other: /later (entered as /first/inner)\n"
            "walk: met again, other: /twice (entered as /first)\n");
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

}  // namespace
