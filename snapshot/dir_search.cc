/*
 * Walks a folder tree depth first and appends the path of each subfolder that passes the hidden
 * and system filters, a parent before its children; the starting folder itself is not added.
 * Listings come from the prefetcher, which may already be reading them ahead. A folder that cannot
 * be listed costs a diagnostic line, and the walk goes on with its siblings. The chain of folders
 * being walked is kept by id, so that a link back into it is not followed.
 */
#include "snapshot/dir_search.h"

#include <exception>

#include "platform/fs.h"
#include "snapshot/diagnostics.h"
#include "snapshot/folder_prefetch.h"

namespace {

class FolderWalk {
 public:
  FolderWalk(std::vector<std::string>& list, bool skipHidden, bool skipSystem, Stopwatch& stopwatch,
             BackgroundWorker& worker, const platform::FileSystem& fs)
      : list_(list),
        skipHidden_(skipHidden),
        skipSystem_(skipSystem),
        stopwatch_(stopwatch),
        worker_(worker),
        fs_(fs),
        prefetch_(fs, skipHidden, skipSystem) {}

  // ahead: where the folder's listing is being read ahead, if it is.
  void Walk(const std::string& folder, const std::shared_ptr<PrefetchSlot>& ahead = nullptr) {
    // After a cancel the loops further up still run through their remaining entries, but each Walk
    // returns here, so no further folder is listed.
    if (worker_.CancellationPending()) {
      prefetch_.Stop();
      return;
    }
    // Catching at each level limits an exception to the folder it came from; the caller's loop
    // carries on with the next one.
    try {
      WalkListed(folder, ahead);
    } catch (const std::exception& e) {
      WriteDiagnosticLine(std::string("ERROR in DirSearch():") + e.what());
    }
  }

 private:
  // path points to a string owned by a caller further up the recursion, which outlives the entry
  // on the stack.
  struct Ancestor {
    platform::ItemId id;
    const std::string* path;
  };

  void WalkListed(const std::string& folder, const std::shared_ptr<PrefetchSlot>& ahead) {
    FolderListing listing = prefetch_.Take(folder, ahead);
    if (!listing.ok) {
      WriteDiagnosticLine("ERROR in DirSearch():" + listing.error.message);
      return;
    }
    const platform::ItemId id = listing.id;
    // Ids are compared because a link has a path of its own: if /a/b/link leads to /a, only the id
    // shows it. A link to a folder outside the current chain is still entered.
    for (const Ancestor& a : ancestors_) {
      if (a.id == id) {
        // A link back into the path being walked would repeat it endlessly.
        WriteDiagnosticLine("Folder link not entered: " + platform::PrintablePath(folder) + " leads back to " +
                            platform::PrintablePath(*a.path));
        return;
      }
    }
    prefetch_.Expand(folder, listing);

    platform::FsError error;
    ancestors_.push_back({id, &folder});
    // The pop must happen on an exception too; otherwise siblings would be checked against a
    // folder already left, through a dangling path pointer.
    struct PopOnExit {
      std::vector<Ancestor>& stack;
      ~PopOnExit() { stack.pop_back(); }
    } pop{ancestors_};
    for (std::size_t i = 0; i < listing.subfolders.size(); ++i) {
      platform::FolderEntry& entry = listing.subfolders[i];
      std::string path = platform::JoinPath(folder, entry.name);
      bool include = true;
      if (!Included(entry, path, id, &include, &error)) {
        WriteDiagnosticLine("ERROR in DirSearch():" + error.message);
        // Here the attributes could not be read: the rest of this folder's entries are skipped,
        // while those already added stay in the list.
        break;
      }
      if (!include) continue;
      list_.push_back(path);
      if (stopwatch_.ReportDue()) {
        worker_.ReportProgress(0, "正在获取文件夹..." + std::to_string(list_.size()) + " (" + path + ")");
      }
      // A non-empty ahead is indexed like subfolders, so it needs a slot for filtered entries as
      // well.
      Walk(path, listing.ahead.empty() ? nullptr : listing.ahead[i]);
    }
  }

  // Applies the filters, reading the attributes that the listing did not
  // give only when a filter needs them.
  bool Included(platform::FolderEntry& entry, const std::string& path, const platform::ItemId& parent,
                bool* include, platform::FsError* error) {
    *include = true;
    if (!skipHidden_ && !skipSystem_) return true;
    // One known flag is enough to exclude the entry, even if the other is unknown, which saves
    // reading the details.
    if ((skipHidden_ && entry.hidden.value_or(false)) || (skipSystem_ && entry.system.value_or(false))) {
      *include = false;
      return true;
    }
    // A missing flag matters only if its filter is on; past this block, each flag that an active
    // filter tests has a value.
    if ((skipHidden_ && !entry.hidden.has_value()) || (skipSystem_ && !entry.system.has_value())) {
      platform::ItemDetails details;
      if (!fs_.ReadDetails(path, &parent, &details, error)) return false;
      entry.hidden = details.hidden;
      entry.system = details.system;
    }
    *include = !(skipHidden_ && *entry.hidden) && !(skipSystem_ && *entry.system);
    return true;
  }

  std::vector<std::string>& list_;
  const bool skipHidden_;
  const bool skipSystem_;
  Stopwatch& stopwatch_;
  BackgroundWorker& worker_;
  const platform::FileSystem& fs_;
  FolderPrefetch prefetch_;
  std::vector<Ancestor> ancestors_;
};

}  // namespace

void DirSearch(const std::string& sDir, std::vector<std::string>& lstDirs, bool skipHidden,
               bool skipSystem, Stopwatch& stopwatch, BackgroundWorker& backgroundWorker,
               const platform::FileSystem& fs) {
  FolderWalk(lstDirs, skipHidden, skipSystem, stopwatch, backgroundWorker, fs).Walk(sDir);
}

void DirSearch(const std::string& sDir, std::vector<std::string>& lstDirs, bool skipHidden,
               bool skipSystem, Stopwatch& stopwatch, BackgroundWorker& backgroundWorker) {
  platform::FileSystem fs;
  DirSearch(sDir, lstDirs, skipHidden, skipSystem, stopwatch, backgroundWorker, fs);
}
