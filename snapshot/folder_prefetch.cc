/*
 * Worker threads take folders from a shared stack and list them ahead of an ordered walk, handing
 * each result over through a slot whose atomic state decides who reads it. The walk gets listings
 * with Take and queues the subfolders of a folder it enters with Expand; workers queue what they
 * find themselves, so reading runs on deeper without the walk. The mutex guards the stack and the
 * stop flag, while slot states and the count of unclaimed listings are atomic.
 */
#include "snapshot/folder_prefetch.h"

#include "snapshot/scan_threads.h"

namespace {

// Listings held for the walk at most; beyond that the workers wait.
constexpr std::size_t kMaxUnclaimed = 8192;

}  // namespace

FolderPrefetch::FolderPrefetch(const platform::FileSystem& fs, bool skipHidden, bool skipSystem)
    : fs_(fs), skipHidden_(skipHidden), skipSystem_(skipSystem) {
  // Started in the body, when the other members are ready, because Run uses them at once.
  workers_ = StartThreads(ScanThreadCount(), [this] { Run(); });
}

FolderPrefetch::~FolderPrefetch() {
  Stop();
  for (auto& w : workers_) w.join();
}

// A worker in mid-read still finishes its slot, so a waiting Take is released. Slots dropped from
// the stack stay kQueued, and a later Take claims them and reads directly.
void FolderPrefetch::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    stack_.clear();
  }
  workQueued_.notify_all();
}

FolderListing FolderPrefetch::Read(const std::string& path, const platform::ItemId* parent,
                                   bool* skipped) const {
  FolderListing listing;
  platform::FileSystem::Folder handle;
  if (!fs_.OpenFolder(path, &handle, &listing.error, parent)) return listing;
  // A kernel pseudo file system the walk will leave out: not worth reading.
  if (skipped && skipSystem_ && handle.details().system) {
    *skipped = true;
    return listing;
  }
  listing.id = handle.details().id;
  if (!handle.ReadEntries(&listing.subfolders, &listing.error, platform::ListingScope::FoldersOnly)) {
    listing.subfolders.clear();
    return listing;
  }
  listing.ok = true;
  return listing;
}

FolderListing FolderPrefetch::Take(const std::string& path, const std::shared_ptr<PrefetchSlot>& slot) {
  if (slot) {
    int state = PrefetchSlot::kQueued;
    // Whoever moves the slot out of kQueued reads the folder. On failure the exchange loads the
    // current state, so the loop waits only for a worker in mid-read; kSkipped falls through to a
    // direct read.
    if (!slot->state.compare_exchange_strong(state, PrefetchSlot::kClaimed)) {
      while (state == PrefetchSlot::kReading) {
        slot->state.wait(PrefetchSlot::kReading);
        state = slot->state.load();
      }
      if (state == PrefetchSlot::kDone) {
        // Going from 8192 to 8191 lets waiting workers continue. Holding the mutex keeps the
        // wake-up from falling between a worker's check and its sleep.
        if (unclaimed_.fetch_sub(1) == kMaxUnclaimed) {
          std::lock_guard<std::mutex> lock(mutex_);
          workQueued_.notify_all();
        }
        return std::move(slot->listing);
      }
    }
  }
  return Read(path, nullptr, nullptr);
}

std::vector<FolderPrefetch::Task> FolderPrefetch::TasksFor(const std::string& path,
                                                           FolderListing& listing) const {
  std::vector<Task> tasks;
  if (!listing.ahead.empty()) return tasks;  // already queued
  // For subfolders a, b, c the tasks come out as c, b, a, leaving a on top; entries passed over
  // keep a null slot.
  listing.ahead.resize(listing.subfolders.size());
  // Reversed, so that the first subfolder comes off the stack first.
  for (std::size_t i = listing.subfolders.size(); i-- > 0;) {
    const platform::FolderEntry& e = listing.subfolders[i];
    if (e.detailsRead) continue;                           // a link: the walk decides
    if (skipHidden_ && e.hidden.value_or(false)) continue;  // left out anyway
    listing.ahead[i] = std::make_shared<PrefetchSlot>();
    tasks.push_back({listing.ahead[i], platform::JoinPath(path, e.name), listing.id});
  }
  return tasks;
}

void FolderPrefetch::Expand(const std::string& path, FolderListing& listing) {
  if (workers_.empty()) return;  // nobody to read ahead: the walk reads each folder itself
  Queue(TasksFor(path, listing), false);
}

void FolderPrefetch::Queue(std::vector<Task> tasks, bool keepOne) {
  if (tasks.empty()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    for (auto& t : tasks) stack_.push_back(std::move(t));
  }
  // A worker that queues its own finds takes one of them itself.
  for (std::size_t i = keepOne ? 1 : 0; i < tasks.size(); ++i) workQueued_.notify_one();
}

void FolderPrefetch::Run() {
  for (;;) {
    Task task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      workQueued_.wait(lock, [&] { return stop_ || (!stack_.empty() && unclaimed_.load() < kMaxUnclaimed); });
      if (stop_) return;
      task = std::move(stack_.back());
      stack_.pop_back();
    }
    int state = PrefetchSlot::kQueued;
    if (!task.slot->state.compare_exchange_strong(state, PrefetchSlot::kReading)) continue;  // the walk took it

    bool skipped = false;
    FolderListing listing = Read(task.path, &task.parent, &skipped);
    std::vector<Task> found;
    // Done before kDone is stored, since the walk may move the listing away from then on.
    if (listing.ok && !skipped) found = TasksFor(task.path, listing);
    if (!skipped) {
      task.slot->listing = std::move(listing);
      // Counted before kDone is stored, or Take could subtract first and wrap the unsigned count.
      unclaimed_.fetch_add(1);
    }
    task.slot->state.store(skipped ? PrefetchSlot::kSkipped : PrefetchSlot::kDone);
    task.slot->state.notify_one();
    Queue(std::move(found), true);
  }
}
