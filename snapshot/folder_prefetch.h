#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs.h"

struct PrefetchSlot;

// What the walk needs of one folder: whether it could be listed, its
// identity and its subfolders (links to folders included), in file-system
// order, each with the slot in which its own listing is read ahead (none
// for those not read ahead).
struct FolderListing {
  bool ok = false;
  platform::FsError error;  // why not, when not ok
  platform::ItemId id;
  std::vector<platform::FolderEntry> subfolders;
  std::vector<std::shared_ptr<PrefetchSlot>> ahead;  // empty, or one per subfolder
};

// One folder's listing read ahead, shared by the reading worker and the walk.
struct PrefetchSlot {
  enum State : int { kQueued, kReading, kDone, kSkipped, kClaimed };
  std::atomic<int> state{kQueued};
  FolderListing listing;  // complete once state is kDone
};

// Lists folders ahead of the walk on worker threads. Listing a folder takes
// the kernel most of the walk's time and the walk itself must stay in order,
// so workers list the subfolders it is likely to enter next (depth first,
// plain subfolders only: never through a link, never into a folder the
// filters will leave out) while the walk takes the listings in its own
// order. Attributes are still read by the walk, each at its turn.
class FolderPrefetch {
 public:
  FolderPrefetch(const platform::FileSystem& fs, bool skipHidden, bool skipSystem);
  ~FolderPrefetch();
  FolderPrefetch(const FolderPrefetch&) = delete;
  FolderPrefetch& operator=(const FolderPrefetch&) = delete;

  // The folder's listing: read ahead if it was (slot may be null), else read now.
  FolderListing Take(const std::string& path, const std::shared_ptr<PrefetchSlot>& slot);

  // The walk enters this folder: queue its subfolders for reading ahead.
  void Expand(const std::string& path, FolderListing& listing);

  // No more reading ahead (cancel).
  void Stop();

 private:
  struct Task {
    std::shared_ptr<PrefetchSlot> slot;
    std::string path;
    platform::ItemId parent;
  };

  FolderListing Read(const std::string& path, const platform::ItemId* parent, bool* skipped) const;
  // Makes the slots and tasks for a listing's subfolders (no lock needed).
  std::vector<Task> TasksFor(const std::string& path, FolderListing& listing) const;
  void Queue(std::vector<Task> tasks, bool keepOne);
  void Run();

  const platform::FileSystem& fs_;
  const bool skipHidden_;
  const bool skipSystem_;

  std::mutex mutex_;
  std::condition_variable workQueued_;
  std::vector<Task> stack_;  // newest first out: roughly the walk's own order
  bool stop_ = false;
  std::atomic<std::size_t> unclaimed_{0};  // listings read but not yet taken
  std::vector<std::thread> workers_;
};
