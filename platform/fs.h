#pragma once

// File-system access for the snapshot scan and the page writer: paths,
// folder listings through an open handle, and one-query item details.
// Paths are byte strings passed to the system unchanged.

#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// --- Paths (text only; nothing here touches the disk but FullPath's use of
// the current folder and FolderExists) ---

// The absolute form of a path: a relative path is resolved against the
// current folder, "." and ".." are folded, doubled separators folded, a
// trailing separator dropped; the root stays the root.
std::string fullPath(std::string_view path);

// The folder that contains the item: "/a" for "/a/b", "/" for "/a", empty
// for the root itself and for a bare name.
std::string folderPart(std::string_view path);

// The item's own name: "b" for "/a/b"; empty for the root.
std::string lastComponent(std::string_view path);

// The root the path starts from: "/" for an absolute path, empty otherwise.
std::string rootPart(std::string_view path);

// folder + separator + name, without doubling a separator the folder already ends with.
std::string joinPath(std::string_view folder, std::string_view name);

bool folderExists(const std::string& path);

// "." or "..": the entries for the folder itself and its parent, which every
// listing passes over.
inline bool isSelfOrParentEntry(std::string_view name) { return name == "." || name == ".."; }

// The path as the page writes paths, with "/" between its parts: the
// system's separator replaced ("C:\Data\A b" gives "C:/Data/A b"). A POSIX
// path is that already, and a "\" there belongs to a name.
std::string slashSeparated(std::string_view path);

// The path for a line of text: control characters, which would break the
// line or steer a terminal, shown as \xNN.
std::string printablePath(std::string_view path);

// --- Reading the file system ---

// A failed file-system call: a short kind and a message naming the path.
struct FsError {
  std::string kind;     // e.g. "PermissionDenied", "NotFound", "PathTooLong"
  std::string message;  // e.g. "cannot list folder '/x': Permission denied"
  std::string description() const { return kind + ": " + message; }
};

// Identifies a folder whatever path leads to it.
struct ItemId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const ItemId&) const = default;
};

// What one query tells about an item; links are followed.
struct ItemDetails {
  ItemId id;
  std::int64_t size = 0;
  ::timespec modified{};
  bool folder = false;
  bool hidden = false;  // a name beginning with "."
  bool system = false;  // a device, FIFO or socket; a folder on which a kernel pseudo file system is mounted
};

enum class EntryKind : std::uint8_t { Folder, File };

// Which items a folder listing keeps. The walk needs only the folders; the
// files it passes over cost no entry then.
enum class ListingScope : std::uint8_t { AllItems, FoldersOnly };

// One item of a folder listing. Links to folders are folders; links to
// anything else, broken links included, are files. The listing fills in
// what it learnt for free; the rest costs one query.
struct FolderEntry {
  std::string name;
  EntryKind kind = EntryKind::File;
  std::optional<bool> hidden;
  std::optional<bool> system;
  // Set when the listing already queried the item (to follow a link, or on
  // a file system that gives no entry types): details holds the answer.
  bool detailsRead = false;
  ItemDetails details;
};

class MountTable;

// One job's view of the file system. It reads the mount table at most once,
// when the first folder's system attribute is needed. Several threads may
// use one at the same time, each with folders of its own.
class FileSystem {
 public:
  FileSystem();
  ~FileSystem();
  FileSystem(const FileSystem&) = delete;
  FileSystem& operator=(const FileSystem&) = delete;

  // An open folder: its own details and its listing, and details of its
  // items read relative to it. Holds one descriptor until destroyed or closed.
  class Folder {
   public:
    Folder() = default;
    ~Folder();
    Folder(Folder&& other) noexcept;
    Folder& operator=(Folder&& other) noexcept;

    const ItemDetails& details() const { return details_; }
    // All items but "." and ".." (or only the folders among them), in the
    // order the file system gives them.
    bool readEntries(std::vector<FolderEntry>* entries, FsError* error,
                     ListingScope scope = ListingScope::AllItems);
    // One query for an item inside this folder, following links.
    bool readEntryDetails(const std::string& name, ItemDetails* details, FsError* error) const;
    void close();

   private:
    friend class FileSystem;
    std::intptr_t handle_ = -1;  // the system's handle of the open folder
    const FileSystem* fs_ = nullptr;
    std::string path_;
    ItemDetails details_;
  };

  // Opens a folder for listing and reads its own details; with the id of
  // the folder that contains it, they include its system attribute.
  bool openFolder(const std::string& path, Folder* folder, FsError* error,
                  const ItemId* parent = nullptr) const;

  // One query by path, following links. The system attribute of a folder
  // depends on the folder that contains it: pass its id when known.
  bool readDetails(const std::string& path, const ItemId* parent, ItemDetails* details,
                   FsError* error) const;

 private:
  bool isPseudoMount(const ItemId& folder, const ItemId* parent) const;
  mutable std::once_flag mountsLoaded_;
  mutable std::unique_ptr<MountTable> mounts_;
};

}  // namespace platform
