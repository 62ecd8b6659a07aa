#pragma once

// Windows volumes held in memory, for tests of the scan over trees that no
// test machine can make everywhere: junctions, folder links, links to files,
// folders the user may not read, several volumes. folder_handle_fake.cc
// implements the scan's folder handles over every volume that exists at the
// time, the way the Windows handles read a real one:
// - a junction or a folder link carries the folder attribute: the listing
//   gives it as a folder, and opened it is the folder it leads to, whatever
//   the link mode; a link to a file is a file with its own details;
// - a folder's id is its volume's serial number and the file index of the
//   folder a path leads to, so one folder has one id however it is reached;
// - a broken junction, or one that leads to itself, cannot be opened; a
//   folder the user may not read cannot be opened either (access denied),
//   but its own details can be read;
// - the listing gives a file's length, time and clusters but not how many
//   names it has: a query of the file does, with its identity and the
//   clusters it takes (its length rounded up to 4 KiB clusters unless set).
//
//   FakeVolume c("C:\\", 0x1111);
//   c.file("Data/Pics/a.jpg", 2048).junction("Data/Back", "C:\\Data");
//   scanSnapshot(settings with rootFolder "C:\\Data", ...);

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fake_listing {

// The attributes the scan's filters read, with Windows' bit values.
inline constexpr std::uint32_t kHidden = 0x2;
inline constexpr std::uint32_t kSystem = 0x4;

// The last-write time of an item made without one.
inline constexpr std::int64_t kDefaultTime = 1600000000;

// The cluster a file's length is rounded up to on disk unless set otherwise.
inline constexpr std::int64_t kClusterSize = 4096;

class FakeVolume;

// One item of a fake volume.
struct FakeItem {
  enum class Kind { Folder, File, Junction, FolderLink, FileLink };
  Kind kind = Kind::Folder;
  std::string name;
  std::uint32_t attributes = 0;
  std::int64_t size = 0;
  std::int64_t allocated = -1;  // files: bytes on disk; -1: the length in whole clusters
  std::int64_t modified = kDefaultTime;
  std::uint64_t fileIndex = 0;
  // Files: the names of the file on its volume, shared by all of them.
  std::shared_ptr<std::uint32_t> linkCount;
  bool accessDenied = false;
  std::string target;  // links: where they lead, as given
  FakeItem* parent = nullptr;
  const FakeVolume* volume = nullptr;
  std::vector<std::unique_ptr<FakeItem>> children;  // folders: in listing order

  bool carriesFolderAttribute() const {
    return kind == Kind::Folder || kind == Kind::Junction || kind == Kind::FolderLink;
  }
  bool isLink() const { return kind == Kind::Junction || kind == Kind::FolderLink || kind == Kind::FileLink; }
  FakeItem* child(std::string_view childName) const;
  std::string fullPath() const;
};

class FakeVolume {
 public:
  // root: how a root folder on this volume begins ("C:\\", "\\\\server\\share\\").
  FakeVolume(std::string root, std::uint32_t serial);
  ~FakeVolume();
  FakeVolume(const FakeVolume&) = delete;
  FakeVolume& operator=(const FakeVolume&) = delete;

  // Items by their path below the root, parts separated by "/" or "\";
  // missing folders on the way are made. Each is added after the items its
  // folder holds already: listings give them in that order. A folder made
  // already on the way to another item takes the attributes and time given.
  FakeVolume& folder(std::string_view path, std::uint32_t attributes = 0, std::int64_t modified = kDefaultTime);
  FakeVolume& file(std::string_view path, std::int64_t size, std::int64_t modified = kDefaultTime,
                   std::uint32_t attributes = 0);
  // target: a full path ("C:\\Data\\Pics"), on this volume or another.
  FakeVolume& junction(std::string_view path, std::string_view target, std::uint32_t attributes = 0,
                       std::int64_t modified = kDefaultTime);
  // target: a full path, or one relative to the link's folder ("..\\Pics").
  FakeVolume& folderLink(std::string_view path, std::string_view target, std::uint32_t attributes = 0);
  FakeVolume& fileLink(std::string_view path, std::string_view target);
  // A second name of the file at existing (a hard link): the same file
  // index, length, clusters and time; every name then counts one more link.
  FakeVolume& hardLink(std::string_view path, std::string_view existing);
  // The file at path takes this many bytes on disk (compressed, sparse).
  FakeVolume& allocation(std::string_view path, std::int64_t bytes);
  // The item at path takes the file index of the one at other, as a file
  // system that numbers several folders alike does.
  FakeVolume& sameFileIndex(std::string_view path, std::string_view other);
  // The folder at path (made when missing) refuses to be opened: access denied.
  FakeVolume& denyAccess(std::string_view path);

  const std::string& root() const { return root_; }
  std::uint32_t serial() const { return serial_; }
  const FakeItem& rootItem() const { return *rootItem_; }

 private:
  FakeItem& add(std::string_view path, FakeItem::Kind kind);
  FakeItem& folderItem(std::string_view path);  // made when missing
  FakeItem& item(std::string_view path);        // one that exists

  std::string root_;
  std::uint32_t serial_;
  // Every volume counts from the same start, so that two volumes share file
  // indexes, as real ones do.
  std::uint64_t nextFileIndex_ = 1;
  std::unique_ptr<FakeItem> rootItem_;
};

// Why an item could not be reached.
enum class FakeMiss { None, NotFound, TooManyLinks };

// The item a full path names, links on the way followed (the last part as
// itself); null when there is none.
const FakeItem* findItem(std::string_view fullPath, FakeMiss* miss);

// What a link finally leads to, through any chain of links; the item itself
// when it is no link. Null when the chain breaks or goes round.
const FakeItem* linkTarget(const FakeItem& item, FakeMiss* miss);

}  // namespace fake_listing
