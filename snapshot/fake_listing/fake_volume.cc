/*
 * Holds volumes as in-memory trees of items and resolves full paths over all of them. A FakeVolume
 * enters a global list when made and leaves it when destroyed; find() picks the volume by its root
 * and walks down by name. find() and followLinks() call each other, because a link's target is a
 * path that may lead through more links, and they share one count of links left. The building
 * methods walk only their own tree, follow no links, and throw std::logic_error when misused.
 */
#include "snapshot/fake_listing/fake_volume.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace fake_listing {
namespace {

// Links followed in a row before a path counts as going round, as Windows
// stops at reparse points that lead on and on.
constexpr int kMostLinksInARow = 31;

// Guards the list only, not the items: a volume must not be changed or destroyed while another
// thread looks something up in it.
std::mutex volumesMutex;
std::vector<const FakeVolume*> volumes;  // every volume that exists

// The parts of a path: "/" and "\" both separate; empty parts are dropped.
std::vector<std::string> partsOf(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      // A moved-from string has no promised content, hence the clear() that follows.
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// A drive path ("C:\...") or a share ("\\server\share\...").
bool isFullPath(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || path.starts_with("\\\\");
}

// Declared ahead because find() and followLinks() call each other.
const FakeItem* followLinks(const FakeItem& item, int& linksLeft, FakeMiss* miss);

const FakeItem* find(std::string_view fullPath, int& linksLeft, FakeMiss* miss) {
  const FakeVolume* volume = nullptr;
  {
    std::lock_guard<std::mutex> lock(volumesMutex);
    for (const FakeVolume* v : volumes) {
      // The longest fitting root wins, so a volume whose root lies below another's takes the paths
      // under it. The comparison is exact, letter case and closing separator included.
      if (fullPath.starts_with(v->root()) && (!volume || v->root().size() > volume->root().size())) volume = v;
    }
  }
  *miss = FakeMiss::NotFound;
  if (!volume) return nullptr;
  // "." and ".." go by the path's text, as Windows takes them.
  std::vector<std::string> parts;
  for (std::string& part : partsOf(fullPath.substr(volume->root().size()))) {
    if (part == "..") {
      // At the root ".." stays there. As this runs before any link is followed, "Link\..\x" is the
      // x beside Link, wherever Link leads.
      if (!parts.empty()) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(std::move(part));
    }
  }
  const FakeItem* item = &volume->rootItem();
  for (const std::string& part : parts) {
    // A link is followed only when another part comes after it, so a link in last place is
    // returned as itself. On failure followLinks() has already set miss.
    if (item->isLink() && !(item = followLinks(*item, linksLeft, miss))) return nullptr;
    item = item->kind == FakeItem::Kind::Folder ? item->child(part) : nullptr;
    if (!item) {
      *miss = FakeMiss::NotFound;
      return nullptr;
    }
  }
  *miss = FakeMiss::None;
  return item;
}

const FakeItem* followLinks(const FakeItem& item, int& linksLeft, FakeMiss* miss) {
  const FakeItem* current = &item;
  while (current && current->isLink()) {
    // The count is shared with the find() below, so links inside a target's path use it up too.
    // That ends both the loop and the recursion: a junction leading to itself is followed 31 times
    // and fails on the next.
    if (--linksLeft < 0) {
      *miss = FakeMiss::TooManyLinks;
      return nullptr;
    }
    const std::string& target = current->target;
    // A relative target starts at the link's own folder: "..\Pics" in C:\Data becomes
    // "C:\Data\..\Pics", which find() reads as C:\Pics. Only the root item has no parent, and it
    // is no link.
    current = find(isFullPath(target) ? target : current->parent->fullPath() + "\\" + target, linksLeft, miss);
  }
  return current;
}

}  // namespace

// Names are compared exactly, letter case included.
FakeItem* FakeItem::child(std::string_view childName) const {
  for (const auto& c : children) {
    if (c->name == childName) return c.get();
  }
  return nullptr;
}

std::string FakeItem::fullPath() const {
  std::vector<const FakeItem*> chain;
  // Collects from the item upwards and leaves out the root item, whose text is the volume's root.
  // The loop below writes the names in reverse, with separators only between them, since the root
  // brings its own.
  for (const FakeItem* i = this; i->parent; i = i->parent) chain.push_back(i);
  std::string path = volume->root();
  for (std::size_t i = chain.size(); i-- > 0;) {
    path += chain[i]->name;
    if (i > 0) path += '\\';
  }
  return path;
}

FakeVolume::FakeVolume(std::string root, std::uint32_t serial)
    : root_(std::move(root)), serial_(serial), rootItem_(std::make_unique<FakeItem>()) {
  // The root item takes index 1. It is completed before the volume is listed, so a lookup never
  // meets a half-made root.
  rootItem_->volume = this;
  rootItem_->fileIndex = nextFileIndex_++;
  std::lock_guard<std::mutex> lock(volumesMutex);
  volumes.push_back(this);
}

FakeVolume::~FakeVolume() {
  std::lock_guard<std::mutex> lock(volumesMutex);
  volumes.erase(std::find(volumes.begin(), volumes.end(), this));
}

// On an empty volume "Data/Pics/a.jpg" makes Data and Pics as folders and gives only a.jpg the
// kind asked for. A last part that exists already is an error; folderItem() is the way to reach an
// existing folder.
FakeItem& FakeVolume::add(std::string_view path, FakeItem::Kind kind) {
  std::vector<std::string> parts = partsOf(path);
  if (parts.empty()) throw std::logic_error("no item at the volume's root");
  FakeItem* folder = rootItem_.get();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    FakeItem* existing = folder->child(parts[i]);
    if (existing && !last) {
      if (existing->kind != FakeItem::Kind::Folder) throw std::logic_error("not a folder: " + parts[i]);
      folder = existing;
      continue;
    }
    if (existing) throw std::logic_error("made twice: " + std::string(path));
    // Each item has its own heap allocation, so parent pointers and references to items stay valid
    // while children grows.
    auto& item = folder->children.emplace_back(std::make_unique<FakeItem>());
    item->kind = last ? kind : FakeItem::Kind::Folder;
    item->name = parts[i];
    item->fileIndex = nextFileIndex_++;
    item->parent = folder;
    item->volume = this;
    folder = item.get();
  }
  return *folder;
}

FakeItem& FakeVolume::folderItem(std::string_view path) {
  FakeItem* item = rootItem_.get();
  // An empty path has no parts and gives the root item, so the root's own attributes or access can
  // be set. A missing part turns item to null, and add() then makes the folder.
  for (const std::string& part : partsOf(path)) item = item ? item->child(part) : nullptr;
  if (item && item->kind != FakeItem::Kind::Folder) throw std::logic_error("not a folder: " + std::string(path));
  return item ? *item : add(path, FakeItem::Kind::Folder);
}

FakeVolume& FakeVolume::folder(std::string_view path, std::uint32_t attributes, std::int64_t modified) {
  FakeItem& item = folderItem(path);
  item.attributes = attributes;
  item.modified = modified;
  return *this;
}

FakeVolume& FakeVolume::file(std::string_view path, std::int64_t size, std::int64_t modified,
                             std::uint32_t attributes) {
  FakeItem& item = add(path, FakeItem::Kind::File);
  item.size = size;
  item.modified = modified;
  item.attributes = attributes;
  // Hard links share this counter, so adding a name raises the count seen through all of them.
  item.linkCount = std::make_shared<std::uint32_t>(1);
  return *this;
}

FakeVolume& FakeVolume::junction(std::string_view path, std::string_view target, std::uint32_t attributes,
                                 std::int64_t modified) {
  // Only the form is checked; the target need not exist, which is how a broken junction is made.
  if (!isFullPath(target)) throw std::logic_error("a junction leads to a full path");
  FakeItem& item = add(path, FakeItem::Kind::Junction);
  item.target = target;
  item.attributes = attributes;
  item.modified = modified;
  return *this;
}

FakeVolume& FakeVolume::folderLink(std::string_view path, std::string_view target, std::uint32_t attributes) {
  FakeItem& item = add(path, FakeItem::Kind::FolderLink);
  item.target = target;
  item.attributes = attributes;
  return *this;
}

FakeVolume& FakeVolume::fileLink(std::string_view path, std::string_view target) {
  add(path, FakeItem::Kind::FileLink).target = target;
  return *this;
}

FakeVolume& FakeVolume::hardLink(std::string_view path, std::string_view existing) {
  FakeItem& original = item(existing);
  if (original.kind != FakeItem::Kind::File) throw std::logic_error("a hard link needs a file: " + std::string(existing));
  FakeItem& link = add(path, FakeItem::Kind::File);
  // Size, clusters and time are copied as they are now, and only the link count stays shared: a
  // later allocation() on one name does not reach the other. The index replaces the fresh one from
  // add(), making both names one file.
  link.size = original.size;
  link.allocated = original.allocated;
  link.modified = original.modified;
  link.fileIndex = original.fileIndex;
  link.linkCount = original.linkCount;
  ++*link.linkCount;
  return *this;
}

FakeVolume& FakeVolume::allocation(std::string_view path, std::int64_t bytes) {
  item(path).allocated = bytes;
  return *this;
}

FakeVolume& FakeVolume::sameFileIndex(std::string_view path, std::string_view other) {
  item(path).fileIndex = item(other).fileIndex;
  return *this;
}

// Links are not followed here, so a path ending at a link gives the link itself.
FakeItem& FakeVolume::item(std::string_view path) {
  FakeItem* found = rootItem_.get();
  for (const std::string& part : partsOf(path)) found = found ? found->child(part) : nullptr;
  if (!found) throw std::logic_error("no such item: " + std::string(path));
  return *found;
}

FakeVolume& FakeVolume::denyAccess(std::string_view path) {
  folderItem(path).accessDenied = true;
  return *this;
}

const FakeItem* findItem(std::string_view fullPath, FakeMiss* miss) {
  // Each lookup starts with a full count.
  int linksLeft = kMostLinksInARow;
  return find(fullPath, linksLeft, miss);
}

const FakeItem* linkTarget(const FakeItem& item, FakeMiss* miss) {
  int linksLeft = kMostLinksInARow;
  *miss = FakeMiss::None;
  // followLinks() leaves miss alone when the item is no link, so it has to be set beforehand.
  return followLinks(item, linksLeft, miss);
}

}  // namespace fake_listing
