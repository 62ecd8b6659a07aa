#include "snapshot/scan_pipeline.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/background_free.h"
#include "platform/collation.h"
#include "platform/descriptors.h"
#include "platform/memory_release.h"
#include "platform/paths.h"
#include "snapshot/byte_sum.h"
#include "snapshot/exclude_rules.h"
#include "snapshot/folder_order.h"
#include "snapshot/worker_pool.h"

using platform::FolderHandle;
using platform::FsFailure;
using platform::ItemStat;
using platform::LinkMode;
using platform::ListedType;

namespace {

// How long the job's thread waits for a worker before it reads the cancel
// flag again: a small part of the time a cancel may take.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

// Running out of descriptors never makes a folder unreadable: the worker
// waits for another to give one back and tries again. Only when the scan
// holds none at all for this many pauses (3 s), or none comes back for
// kLongestDescriptorWait, can none be had, and the scan ends.
constexpr int kOpenRetries = 300;
constexpr auto kOpenRetryPause = std::chrono::milliseconds(10);
constexpr auto kLongestDescriptorWait = std::chrono::seconds(10);
// Descriptors left to the rest of the program (the page, the template,
// the window) out of those the process may still open.
constexpr std::size_t kReservedDescriptors = 8;
// Below this many spare descriptors a worker, folders are opened by path
// from the start: a queued folder holding its parent open would pin more
// descriptors than there are.
constexpr std::size_t kDescriptorsPerWorker = 32;

ModifiedTime timeOf(const ItemStat& st) { return ModifiedTime::fromSeconds(st.modifiedSeconds); }

// What ended the scan: running out of memory, or anything else, with its message.
FsFailure endedBy(const std::exception& e) {
  bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  return {memory ? platform::FsFailureKind::OutOfResources : platform::FsFailureKind::Other, e.what()};
}

// One folder met by the walk. The worker that lists it fills everything
// from `outcome` on and then sets `done`; the job's thread reads those
// fields only after that. Kept small: there is one per folder until the
// folder's record is made; what few folders need lies in `rare` and `link`.
struct FolderNode {
  enum class Outcome : std::uint8_t {
    Listed,
    NotOpened,    // could not be opened: failure says why
    NotListed,    // opened, but its listing failed
    Filtered,     // a pseudo file system's mount point that the system filter leaves out
    OtherDevice,  // on another device than the root: kept empty
    Repeated,     // the same folder as one of its ancestors: not listed again
  };
  // Each file the listing met, in collation order: its index into files,
  // or kDropped | its index into droppedNames for a file the filters drop.
  static constexpr std::uint32_t kDropped = 0x80000000u;
  struct FileFailure {
    std::uint32_t file;  // index into files
    FsFailure failure;
  };
  struct Rare {
    std::vector<std::uint32_t> met;  // only when the filters dropped a file; else files is all
    std::vector<std::string> droppedNames;
    std::vector<FileFailure> fileFailures;       // in file order
    std::vector<std::uint32_t> enteredLinkFiles;  // files that are links the walk entered
    std::vector<SharedFileIdentity> sharedFiles;  // files with several names, by position in files
  };
  // A link to a folder, met while links are followed: its target, the
  // handle of the folder that holds it, to open it through once the job's
  // thread decides to enter it, and its place among the parent's files: it
  // stays there, as a file with its own details, unless it is entered.
  struct Link {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::shared_ptr<FolderHandle> parent;
    std::uint32_t file = 0;
  };

  FolderNode* parent = nullptr;
  std::string name;  // empty for the root

  std::atomic<bool> done{false};
  Outcome outcome = Outcome::NotOpened;
  bool timeRead = false;
  // Reached through a Windows junction or folder link, listed as a folder:
  // entered as a followed link is, each real folder once.
  bool throughLink = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  ModifiedTime modified = ModifiedTime::readFailed();
  std::vector<std::unique_ptr<FolderNode>> subfolders;  // listing order
  std::vector<FileRecord> files;                       // kept files, collation order
  std::uint64_t keptBytes = 0;                         // their sizes' sum, for the progress
  std::unique_ptr<FsFailure> failure;                   // NotOpened, NotListed
  std::unique_ptr<Rare> rare;
  std::unique_ptr<Link> link;

  Rare& rareData() {
    if (!rare) rare = std::make_unique<Rare>();
    return *rare;
  }
  void fail(FsFailure f) { failure = std::make_unique<FsFailure>(std::move(f)); }
  const FsFailure& failureOrNone() const {
    static const FsFailure none;
    return failure ? *failure : none;
  }
};

void destroyTree(std::unique_ptr<FolderNode> root) {
  // A tree thousands of levels deep would overflow the stack if each node
  // destroyed its children itself.
  // Most have no subfolders left (the walk lets them go): no list for those.
  if (!root || root->subfolders.empty()) return;
  std::vector<std::unique_ptr<FolderNode>> pending;
  pending.push_back(std::move(root));
  while (!pending.empty()) {
    std::unique_ptr<FolderNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& sub : node->subfolders) {
      if (sub) pending.push_back(std::move(sub));
    }
  }
}

// A folder of the snapshot, in walk order.
struct WalkedFolder {
  enum class State : std::uint8_t { Entered, Unlisted, OtherDevice, NotEntered };
  FolderNode* node;
  // The node, taken over from its parent when the walk reaches it, so that
  // it can go as soon as its record is made. Empty for the root.
  std::unique_ptr<FolderNode> owned;
  std::string path;
  std::uint32_t parent;  // index into the walk's folders; the root's is its own
  State state;
};

// What a scan that did not complete still holds. Freeing it takes a while
// (a million names and more), which a cancel must not wait for: it goes on
// a thread of its own, or here when none can be started.
struct Leftovers {
  std::unique_ptr<FolderNode> root;
  std::deque<WalkedFolder> folders;
  std::vector<FolderRecord> records;
  ~Leftovers() {
    for (WalkedFolder& f : folders) destroyTree(std::move(f.owned));
    destroyTree(std::move(root));
  }
};

// Collation key makers for the workers: each is used by one thread at a time.
class KeyMakers {
 public:
  KeyMakers() : prototype_(platform::CollationKeyMaker::forUser()) {}

  std::unique_ptr<platform::CollationKeyMaker> take() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        auto maker = std::move(free_.back());
        free_.pop_back();
        return maker;
      }
    }
    std::lock_guard<std::mutex> lock(prototypeMutex_);
    return std::make_unique<platform::CollationKeyMaker>(prototype_);
  }
  void give(std::unique_ptr<platform::CollationKeyMaker> maker) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(maker));
  }

 private:
  std::mutex prototypeMutex_;
  platform::CollationKeyMaker prototype_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<platform::CollationKeyMaker>> free_;
};

// The failure of a folder that could not be opened, or not listed.
FailureSite siteOf(FolderNode::Outcome outcome) {
  return outcome == FolderNode::Outcome::NotOpened ? FailureSite::OpenFolder : FailureSite::ListFolder;
}

class Pipeline {
 public:
  Pipeline(const ScanSettings& settings, JobProgress& progress, ProgressPacer& pacer, const ScanHooks& hooks)
      : settings_(settings),
        progress_(progress),
        pacer_(pacer),
        hooks_(hooks),
        excludes_(settings.excludePatterns),
        pool_(settings.scanThreads > 0 ? settings.scanThreads : defaultScanThreads()) {
    if (std::optional<std::size_t> spare = platform::spareDescriptors()) {
      const std::size_t budget = *spare > kReservedDescriptors ? *spare - kReservedDescriptors : 1;
      if (budget < std::max(1u, pool_.threadCount()) * kDescriptorsPerWorker) {
        openByPath_ = true;
        descriptorBudget_ = budget;
      }
    }
  }

  ~Pipeline() {
    // Every task queued must finish (it only marks its folder done, now):
    // the count of outstanding ones goes down only then.
    abandon_ = true;
    waitForTasks();
    // No task can reach a node any more.
    if (linksMet_.load()) closeLinkHandles();
    if (!complete_) {
      try {
        auto leftovers = std::make_unique<Leftovers>();
        leftovers->root = std::move(root_);
        leftovers->folders.swap(folders_);
        leftovers->records.swap(leftoverRecords_);
        platform::freeInBackground(std::move(leftovers), hooks_.leftoversFreed);
      } catch (const std::bad_alloc&) {
        // Out of memory: what was not handed over is freed here.
      }
    }
    for (WalkedFolder& f : folders_) destroyTree(std::move(f.owned));
    destroyTree(std::move(root_));
  }

  ScanResult run();

 private:
  struct Id {
    std::uint64_t device, inode;
    bool operator==(const Id&) const = default;
  };
  struct IdHash {
    std::size_t operator()(const Id& id) const { return id.inode * 0x9E3779B97F4A7C15ull ^ id.device; }
  };
  struct Pending {  // one item of a listing, before the sort
    std::string name;
    ListedType type;
    bool hidden;
    bool system;  // as the listing says; special files are system items too
    bool read;    // st holds its details already
    ItemStat st;
    LinkMode mode = LinkMode::Own;   // how its details are read
    FolderNode* folderLink = nullptr;  // a link to a folder, entered or not by the walk
  };

  // The workers' side.
  void queue(const std::vector<FolderNode*>& nodes, const std::shared_ptr<FolderHandle>& parent, LinkMode mode);
  void finish(FolderNode* node);
  void listFolder(FolderNode* node, std::shared_ptr<FolderHandle>& parent, LinkMode mode);
  // Fails as the listing failed, or when the scan was abandoned meanwhile.
  platform::FsStatus readEntries(FolderNode* node, const std::shared_ptr<FolderHandle>& handle,
                                 std::vector<FolderNode*>* plain);
  // False when the scan was abandoned meanwhile.
  bool addFiles(FolderNode* node, const FolderHandle& handle, std::vector<Pending>& pending);
  FolderNode* addSubfolder(FolderNode* node, std::string_view name);
  std::string fullPathOf(const FolderNode* node) const;
  std::string relativePathOf(const FolderNode* node) const;
  bool abandoned() const { return abandon_.load(std::memory_order_relaxed); }
  // Descriptors held by the scan: taken before a folder is opened (waiting
  // while the budget is used up), given back when its handle closes.
  void takeDescriptor();
  void giveDescriptor();
  std::shared_ptr<FolderHandle> heldHandle(FolderHandle&& handle);
  // After a folder could not be opened for want of descriptors: lowers the
  // budget to what the scan holds, opens by path from now on, and waits for
  // a descriptor to come back. False when none can be had.
  // idlePauses counts the pauses in a row in which the scan held none.
  bool waitForSpareDescriptor(int* idlePauses);

  // The job thread's side.
  bool cancelled();
  bool waitFor(FolderNode* node);
  void waitForTasks();
  bool walk();
  bool collect(ScanResult* result);
  bool collectFolder(std::uint32_t i, ScanResult* result, std::uint64_t* fileCounter);
  bool readFileIdentities(const std::string& path, FolderRecord* record);
  std::string takeParentPath(std::uint32_t parent);
  void releaseOwnPath(std::uint32_t i);
  void closeLinkHandles();

  const ScanSettings& settings_;
  JobProgress& progress_;
  ProgressPacer& pacer_;
  const ScanHooks& hooks_;
  const ExcludeRules excludes_;
  platform::PseudoFileSystems pseudo_;
  KeyMakers keyMakers_;

  std::unique_ptr<FolderNode> root_;
  std::deque<WalkedFolder> folders_;  // a deque: never twice its size while it grows
  std::unordered_map<Id, std::uint32_t, IdHash> entered_;  // folder id -> index into folders_; for the walk
  // Folders entered at more than one place, whose files count once.
  std::unordered_set<Id, IdHash> reachedTwice_;
  // Folders kept empty as the same as another (indexes into folders_).
  static constexpr std::uint32_t kNoFolder = UINT32_MAX;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sameFolders_;
  // While the records are made: how many more records need each folder's
  // path, its own and its subfolders'. The last one takes it.
  std::vector<std::uint32_t> pathUsersLeft_;
  bool complete_ = false;
  std::vector<FolderRecord> leftoverRecords_;  // the records made before the scan was cancelled
  std::uint64_t bytesKept_ = 0;                // while the records are made, for progress reports

  std::atomic<std::uint64_t> excluded_{0};
  std::atomic<bool> openByPath_{false};  // folders opened by path: no queued folder holds its parent's handle
  std::mutex descriptorMutex_;
  std::condition_variable descriptorFreed_;
  std::size_t heldDescriptors_ = 0;   // guarded by descriptorMutex_
  std::size_t descriptorBudget_ = 0;  // 0: no budget; guarded by descriptorMutex_
  std::chrono::steady_clock::time_point lastGivenBack_ = std::chrono::steady_clock::now();  // guarded
  std::atomic<bool> linksMet_{false};  // a link to a folder was met, holding its parent's handle
  // Read before every item the workers take in, and written only when the
  // scan stops: on a cache line of its own, which the writes of its
  // neighbours never take away from the readers.
  alignas(64) std::atomic<bool> abandon_{false};
  alignas(64) std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t outstanding_ = 0;   // tasks queued and not finished; guarded by mutex_
  // The folder the job's thread waits for, if any; guarded by mutex_. Only
  // its end, the last task's and a failure wake that thread: a wake at
  // every folder's end would keep it from the cores the workers need.
  const FolderNode* awaited_ = nullptr;
  std::exception_ptr exception_;  // the first failure of a task; guarded by mutex_

  WorkerPool pool_;  // last: its threads go first
};

// --- The workers' side ---

void Pipeline::queue(const std::vector<FolderNode*>& nodes, const std::shared_ptr<FolderHandle>& parent,
                     LinkMode mode) {
  if (nodes.empty()) return;
  std::vector<WorkerPool::Task> tasks;
  tasks.reserve(nodes.size());
  // Reversed: the first subfolder comes off the stack first.
  for (std::size_t i = nodes.size(); i-- > 0;) {
    tasks.emplace_back([this, node = nodes[i], parent = std::shared_ptr<FolderHandle>(parent), mode]() mutable {
      try {
        if (!abandoned()) listFolder(node, parent, mode);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!exception_) exception_ = std::current_exception();
        abandon_ = true;
      }
      parent.reset();
      finish(node);
    });
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    outstanding_ += tasks.size();
  }
  pool_.push(std::move(tasks));
}

void Pipeline::finish(FolderNode* node) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    node->done.store(true, std::memory_order_release);
    --outstanding_;
    wake = node == awaited_ || outstanding_ == 0 || exception_;
  }
  if (wake) changed_.notify_all();
}

std::string Pipeline::fullPathOf(const FolderNode* node) const {
  std::vector<const FolderNode*> chain;
  for (; node->parent; node = node->parent) chain.push_back(node);
  std::string path = settings_.rootFolder;
  for (std::size_t i = chain.size(); i-- > 0;) path = platform::joinPath(path, chain[i]->name);
  return path;
}

std::string Pipeline::relativePathOf(const FolderNode* node) const {
  std::vector<const FolderNode*> chain;
  for (; node->parent; node = node->parent) chain.push_back(node);
  std::string path;
  for (std::size_t i = chain.size(); i-- > 0;) path.append(chain[i]->name).push_back('/');
  return path;
}

void Pipeline::takeDescriptor() {
  std::unique_lock<std::mutex> lock(descriptorMutex_);
  // The budget is a guess: descriptors the scan holds may sit with folders
  // queued behind the very workers that wait here, and others may come back
  // from outside. After a while a worker tries its open all the same; one
  // that fails waits as any failed open does.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (descriptorBudget_ != 0 && heldDescriptors_ >= descriptorBudget_ && !abandoned() &&
         std::chrono::steady_clock::now() < giveUp) {
    descriptorFreed_.wait_for(lock, kWaitSlice);
  }
  ++heldDescriptors_;
}

void Pipeline::giveDescriptor() {
  {
    std::lock_guard<std::mutex> lock(descriptorMutex_);
    --heldDescriptors_;
    lastGivenBack_ = std::chrono::steady_clock::now();
  }
  descriptorFreed_.notify_one();
}

std::shared_ptr<FolderHandle> Pipeline::heldHandle(FolderHandle&& handle) {
  return std::shared_ptr<FolderHandle>(new FolderHandle(std::move(handle)), [this](FolderHandle* h) {
    delete h;
    giveDescriptor();
  });
}

bool Pipeline::waitForSpareDescriptor(int* idlePauses) {
  openByPath_ = true;
  std::unique_lock<std::mutex> lock(descriptorMutex_);
  // This worker's own descriptor, taken for the open that failed, is not held.
  --heldDescriptors_;
  descriptorBudget_ = std::max<std::size_t>(1, heldDescriptors_);
  const auto start = std::chrono::steady_clock::now();
  while (!abandoned()) {
    if (heldDescriptors_ == 0) {
      // Nothing of the scan's to wait for: someone else holds them all.
      if (++*idlePauses > kOpenRetries) return false;
      lock.unlock();
      std::this_thread::sleep_for(kOpenRetryPause);
      lock.lock();
      break;
    }
    *idlePauses = 0;
    if (std::chrono::steady_clock::now() - std::max(start, lastGivenBack_) > kLongestDescriptorWait) return false;
    if (descriptorFreed_.wait_for(lock, kOpenRetryPause) == std::cv_status::no_timeout) break;
  }
  ++heldDescriptors_;
  return true;
}

void Pipeline::listFolder(FolderNode* node, std::shared_ptr<FolderHandle>& parent, LinkMode mode) {
  if (hooks_.beforeOpeningFolder) hooks_.beforeOpeningFolder(fullPathOf(node));
  // While descriptors are short a folder is opened by its path, so that it
  // keeps none of its parent's while it waits for its own.
  if (openByPath_) parent.reset();
  auto open = [&] {
    return parent ? parent->openChild(node->name, mode)
                  : FolderHandle::openPath(node->parent ? fullPathOf(node) : settings_.rootFolder);
  };
  takeDescriptor();
  platform::FsResult<FolderHandle> opened = open();
  // Out of descriptors: the other workers give theirs back as they finish
  // their folders.
  int idlePauses = 0;
  while (!opened && opened.error().kind == platform::FsFailureKind::OutOfResources && !abandoned()) {
    parent.reset();
    if (!waitForSpareDescriptor(&idlePauses)) {
      throw std::system_error(std::make_error_code(std::errc::too_many_files_open),
                              "no descriptor to open a folder with");
    }
    opened = open();
  }
  auto notOpened = [&](const FsFailure& failure) {
    node->outcome = FolderNode::Outcome::NotOpened;
    node->fail(failure);
    // Its own time may still be readable.
    if (!parent) return;
    if (platform::FsResult<ItemStat> st = parent->statChild(node->name, mode)) {
      node->modified = timeOf(*st);
      node->timeRead = true;
    }
  };
  if (!opened) {
    giveDescriptor();
    notOpened(opened.error());
    return;
  }
  std::shared_ptr<FolderHandle> shared = heldHandle(std::move(opened).value());
  const platform::FsResult<ItemStat> ownStat = shared->stat();
  if (!ownStat) {
    notOpened(ownStat.error());
    return;
  }
  const ItemStat& own = *ownStat;
  parent.reset();  // no longer needed: fewer descriptors stay open
  node->device = own.device;
  node->inode = own.inode;
  node->modified = timeOf(own);
  node->timeRead = true;
  if (node->parent) {
    if (!settings_.includeSystem && pseudo_.isMountPoint(own.device, node->parent->device)) {
      node->outcome = FolderNode::Outcome::Filtered;
      return;
    }
    if (settings_.stayOnOneDevice && own.device != root_->device) {
      node->outcome = FolderNode::Outcome::OtherDevice;
      return;
    }
    for (const FolderNode* a = node->parent; a; a = a->parent) {
      if (a->device == own.device && a->inode == own.inode) {
        node->outcome = FolderNode::Outcome::Repeated;
        return;
      }
    }
  }
  std::vector<FolderNode*> plain;
  if (platform::FsStatus listed = readEntries(node, shared, &plain); !listed) {
    if (abandoned()) return;
    node->subfolders.clear();
    node->files.clear();
    node->rare.reset();
    node->outcome = FolderNode::Outcome::NotListed;
    node->fail(listed.error());
    return;
  }
  node->outcome = FolderNode::Outcome::Listed;
  queue(plain, openByPath_ ? nullptr : shared, LinkMode::Own);
}

FolderNode* Pipeline::addSubfolder(FolderNode* node, std::string_view name) {
  auto& child = node->subfolders.emplace_back(std::make_unique<FolderNode>());
  child->parent = node;
  child->name = name;
  return child.get();
}

platform::FsStatus Pipeline::readEntries(FolderNode* node, const std::shared_ptr<FolderHandle>& shared,
                                         std::vector<FolderNode*>* plain) {
  const FolderHandle& handle = *shared;
  const bool skipHidden = !settings_.includeHidden;
  const bool follow = settings_.followLinks;
  const ExcludeRules::InFolder excludes =
      excludes_.inFolder(excludes_.hasPathPatterns() ? relativePathOf(node) : std::string());
  std::vector<Pending> pending;
  bool stopped = false;
  platform::FsStatus listed =
      handle.list([&](const platform::ListedItem& listed) {
        // Before each item: its details may take a query of their own,
        // which a cold disk can make slow.
        if (abandoned()) {
          stopped = true;
          return false;
        }
        std::string_view name(listed.name);
        const bool hidden = listed.hidden;
        Pending item{std::string(name), listed.type, hidden, listed.system, listed.stat != nullptr,
                     listed.stat ? *listed.stat : ItemStat{}, LinkMode::Own, nullptr};
        if (item.type == ListedType::Unknown) {
          // A file system that gives no types: one query tells. When it
          // fails the item is a file whose details cannot be read.
          if (platform::FsResult<ItemStat> st = handle.statChild(item.name, LinkMode::Own)) {
            item.st = *st;
            item.type = item.st.type;
            item.read = true;
          } else {
            item.type = ListedType::File;
          }
        }
        // Some patterns match folders only, so the type is known first.
        if (!excludes_.empty() && excludes.matches(name, item.type == ListedType::Folder)) {
          excluded_.fetch_add(1, std::memory_order_relaxed);
          return true;
        }
        if (item.type == ListedType::Folder) {
          if (!(hidden && skipHidden) && !(item.system && !settings_.includeSystem)) {
            FolderNode* child = addSubfolder(node, name);
            child->throughLink = listed.folderLink;
            plain->push_back(child);
          }
          return true;
        }
        if (item.type == ListedType::Link && follow) {
          if (platform::FsResult<ItemStat> followed = handle.statChild(item.name, LinkMode::Follow)) {
            const ItemStat& target = *followed;
            if (target.type == ListedType::Folder) {
              if (hidden && skipHidden) return true;
              // Followed, a link to a folder is a folder to the patterns too.
              if (!excludes_.empty() && excludes.matches(name, true)) {
                excluded_.fetch_add(1, std::memory_order_relaxed);
                return true;
              }
              if (!settings_.includeSystem && pseudo_.isMountPoint(target.device, node->device)) return true;
              FolderNode* child = addSubfolder(node, name);
              child->link = std::make_unique<FolderNode::Link>();
              child->link->device = target.device;
              child->link->inode = target.inode;
              if (!openByPath_) child->link->parent = shared;
              linksMet_.store(true, std::memory_order_relaxed);
              item.folderLink = child;
              if (platform::FsResult<ItemStat> st = handle.statChild(item.name, LinkMode::Own)) {
                item.st = *st;
                item.read = true;
              }
            } else {
              item.st = target;
              item.type = target.type;
              item.read = true;
            }
          } else {
            // A broken link, followed, keeps empty size and time; querying
            // it again tells why.
            item.type = ListedType::File;
            item.mode = LinkMode::Follow;
          }
        }
        pending.push_back(std::move(item));
        return true;
      });
  if (!listed) return listed;
  if (stopped || !addFiles(node, handle, pending))
    return platform::failed(FsFailure{platform::FsFailureKind::Other, "abandoned"});
  return {};
}

bool Pipeline::addFiles(FolderNode* node, const FolderHandle& handle, std::vector<Pending>& pending) {
  if (pending.empty()) return true;
  std::vector<std::uint32_t> order;
  {
    std::vector<std::string_view> names;
    names.reserve(pending.size());
    for (const Pending& p : pending) names.emplace_back(p.name);
    std::unique_ptr<platform::CollationKeyMaker> maker = keyMakers_.take();
    const platform::StopCheck stop = [this] { return abandoned(); };
    order = platform::collationOrder(names, *maker, 1, nullptr, &stop);
    keyMakers_.give(std::move(maker));
  }
  if (order.empty()) return false;  // abandoned while sorting
  std::size_t kept = 0;
  for (std::uint32_t i : order) {
    const Pending& p = pending[i];
    const bool system = (p.system || p.type == ListedType::Special) && !p.folderLink;
    kept += !((p.hidden && !settings_.includeHidden) || (system && !settings_.includeSystem));
  }
  node->files.reserve(kept);
  // The order of the files met is kept only when it is not the kept files' own.
  std::vector<std::uint32_t>* met = nullptr;
  if (kept != order.size()) {
    met = &node->rareData().met;
    met->reserve(order.size());
  }
  for (std::uint32_t i : order) {
    Pending& p = pending[i];
    const bool system = (p.system || p.type == ListedType::Special) && !p.folderLink;
    if ((p.hidden && !settings_.includeHidden) || (system && !settings_.includeSystem)) {
      FolderNode::Rare& rare = node->rareData();
      met->push_back(FolderNode::kDropped | static_cast<std::uint32_t>(rare.droppedNames.size()));
      rare.droppedNames.push_back(std::move(p.name));
      continue;
    }
    auto index = static_cast<std::uint32_t>(node->files.size());
    if (met) met->push_back(index);
    FileRecord& file = node->files.emplace_back(std::move(p.name));
    if (p.folderLink) p.folderLink->link->file = index;
    if (abandoned()) return false;  // before each query: on a cold disk each may wait for it
    platform::FsResult<ItemStat> queried =
        p.read ? platform::FsResult<ItemStat>(p.st) : handle.statChild(file.name, p.mode);
    const bool read = queried.ok();
    if (read) p.st = *queried;
    if (read && p.st.linkCount == 0) {
      // The listing did not say how many names the file has (Windows): the
      // file's own answer does, and tells its clusters right. Without it
      // the listing's details stay.
      if (platform::FsResult<ItemStat> own = handle.statChild(file.name, p.mode)) {
        p.st = *own;
      } else {
        p.st.linkCount = 1;
      }
    }
    if (read) {
      file.setSize(p.st.size);
      node->keptBytes = plusSaturating(node->keptBytes, static_cast<std::uint64_t>(file.size()));
      file.setModified(timeOf(p.st));
      if (p.st.allocated >= 0) file.setAllocatedSize(p.st.allocated);
      if (p.st.linkCount > 1) {
        node->rareData().sharedFiles.push_back({index, p.st.linkCount, p.st.device, p.st.inode});
      }
    } else {
      node->rareData().fileFailures.push_back({index, queried.error()});
    }
  }
  return true;
}

// --- The job thread's side ---

bool Pipeline::cancelled() {
  if (progress_.isCancelled()) abandon_ = true;
  return abandoned();
}

void Pipeline::waitForTasks() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (outstanding_ > 0) {
    if (pool_.threadCount() == 0) {
      lock.unlock();
      bool ran = pool_.runOne();
      lock.lock();
      if (ran) continue;
    }
    changed_.wait_for(lock, kWaitSlice);
  }
}

bool Pipeline::waitFor(FolderNode* node) {
  std::unique_lock<std::mutex> lock(mutex_);
  bool stopped = false;
  awaited_ = node;
  while (!node->done.load(std::memory_order_acquire) && !exception_) {
    lock.unlock();
    stopped = cancelled();
    // Without workers the job's thread does the work itself.
    bool ran = !stopped && pool_.threadCount() == 0 && pool_.runOne();
    lock.lock();
    if (stopped) break;
    if (!ran && !node->done.load(std::memory_order_acquire)) changed_.wait_for(lock, kWaitSlice);
  }
  awaited_ = nullptr;
  return !stopped && exception_ == nullptr;
}

bool Pipeline::walk() {
  struct Frame {
    std::uint32_t folder;  // index into folders_
    std::size_t next;      // the next subfolder to look at
  };
  std::vector<Frame> stack{{0, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    const std::uint32_t parentIndex = top.folder;
    FolderNode* folder = folders_[parentIndex].node;
    if (top.next == folder->subfolders.size()) {
      // Its subtree is walked: what is left in its slots (folders filtered
      // out, links not entered) is of no more use, nor are the slots.
      std::vector<std::unique_ptr<FolderNode>>().swap(folder->subfolders);
      stack.pop_back();
      continue;
    }
    std::unique_ptr<FolderNode>& slot = folder->subfolders[top.next++];
    FolderNode* sub = slot.get();
    std::string path = platform::joinPath(folders_[parentIndex].path, sub->name);
    if (sub->link) {
      auto first = entered_.find(Id{sub->link->device, sub->link->inode});
      if (first != entered_.end()) {
        // Entered already: the link stays what it is, a file.
        sub->link->parent.reset();
        progress_.reportFailure({JobPhase::FindingFolders, FailureSite::FolderLinkNotEntered,
                                 platform::FsFailureKind::TooManyLinks, path, {}, folders_[first->second].path});
        continue;
      }
      folder->rareData().enteredLinkFiles.push_back(sub->link->file);
      queue({sub}, std::move(sub->link->parent), LinkMode::Follow);
    }
    if (!waitFor(sub)) return false;
    if (sub->outcome == FolderNode::Outcome::Filtered) continue;

    const auto index = static_cast<std::uint32_t>(folders_.size());
    folders_.push_back({sub, std::move(slot), std::move(path), parentIndex, WalkedFolder::State::Entered});
    WalkedFolder& walked = folders_.back();
    if (pacer_.isReportDue()) progress_.reportProgress({JobPhase::FindingFolders, folders_.size(), walked.path});
    if (cancelled()) return false;
    switch (sub->outcome) {
      case FolderNode::Outcome::NotOpened:
      case FolderNode::Outcome::NotListed: {
        walked.state = WalkedFolder::State::Unlisted;
        const FsFailure& failure = sub->failureOrNone();
        progress_.reportFailure({JobPhase::FindingFolders, siteOf(sub->outcome), failure.kind, walked.path,
                                 failure.systemMessage, {}});
        continue;
      }
      case FolderNode::Outcome::OtherDevice:
        walked.state = WalkedFolder::State::OtherDevice;
        continue;
      default:
        break;
    }
    // A folder met again is entered at every place, as find and du do,
    // unless it would enter itself, or links are followed (or it is reached
    // through one): then each real folder is entered once. A folder not
    // entered is kept empty, with the folder it is.
    const Id id{sub->device, sub->inode};
    std::uint32_t sameAs = kNoFolder;
    if (sub->outcome == FolderNode::Outcome::Repeated) {
      for (const Frame& frame : stack) {
        const FolderNode* ancestor = folders_[frame.folder].node;
        if (ancestor->device == id.device && ancestor->inode == id.inode) sameAs = frame.folder;
      }
    } else if (auto [first, inserted] = entered_.emplace(id, index); !inserted) {
      if (settings_.followLinks || sub->throughLink) {
        sameAs = first->second;
      } else {
        reachedTwice_.insert(id);
      }
    }
    if (sameAs != kNoFolder) {
      walked.state = WalkedFolder::State::NotEntered;
      sameFolders_.emplace_back(index, sameAs);
      progress_.reportFailure({JobPhase::FindingFolders, FailureSite::FolderMetAgain, platform::FsFailureKind::Other,
                               walked.path, {}, folders_[sameAs].path});
      continue;
    }
    stack.push_back({index, 0});
  }
  return true;
}

FolderRecord makeRootRecord(const std::string& path) {
  if (path == platform::rootPart(path)) return FolderRecord(std::string(), path);
  return FolderRecord(platform::lastComponent(path), platform::folderPart(path));
}

bool Pipeline::collect(ScanResult* result) {
  if (hooks_.beforeSortingFolders) hooks_.beforeSortingFolders();
  std::vector<std::uint32_t> order;
  {
    std::vector<std::string_view> paths;
    paths.reserve(folders_.size());
    for (const WalkedFolder& f : folders_) paths.emplace_back(f.path);
    const platform::StopCheck stop = [this] { return cancelled(); };
    order = snapshotOrder(paths, pool_.threadCount(), &stop);
  }
  if (cancelled()) return false;
  pacer_.restart();

  // Each folder's path is copied into its subfolders' records but the last
  // one's, which takes it, and goes once no record needs it any more: the
  // walk's paths give way to the records' as these are made.
  pathUsersLeft_.assign(folders_.size(), 1);
  for (std::size_t i = 1; i < folders_.size(); ++i) ++pathUsersLeft_[folders_[i].parent];

  std::vector<FolderRecord>& records = result->folders;
  records.reserve(folders_.size());
  std::uint64_t fileCounter = 0;
  bytesKept_ = 0;
  for (std::uint32_t i : order) {
    if (!collectFolder(i, result, &fileCounter)) return false;
    // Its record is made: what the walk kept of it can go.
    releaseOwnPath(i);
    destroyTree(std::move(folders_[i].owned));
  }
  std::vector<std::uint32_t>().swap(pathUsersLeft_);
  if (!sameFolders_.empty()) {
    std::vector<std::uint32_t> positionOf(folders_.size());
    for (std::uint32_t p = 0; p < order.size(); ++p) positionOf[order[p]] = p;
    for (const auto& [folder, same] : sameFolders_) result->sameFolders.emplace_back(positionOf[folder], positionOf[same]);
    std::sort(result->sameFolders.begin(), result->sameFolders.end());
  }
  return true;
}

void Pipeline::closeLinkHandles() {
  // A handle must not outlive the scan, even a moment: its folder could not
  // be removed, nor its disk ejected. Links the walk has not reached yet
  // still hold their parents' handles.
  std::vector<FolderNode*> pending;
  if (root_) pending.push_back(root_.get());
  for (WalkedFolder& f : folders_) {
    if (f.owned) pending.push_back(f.owned.get());
  }
  while (!pending.empty()) {
    FolderNode* node = pending.back();
    pending.pop_back();
    if (node->link) node->link->parent.reset();
    for (auto& sub : node->subfolders) {
      if (sub) pending.push_back(sub.get());
    }
  }
}

std::string Pipeline::takeParentPath(std::uint32_t parent) {
  std::string& path = folders_[parent].path;
  if (--pathUsersLeft_[parent] == 0) return std::move(path);
  return path;
}

void Pipeline::releaseOwnPath(std::uint32_t i) {
  if (--pathUsersLeft_[i] == 0) std::string().swap(folders_[i].path);
}

bool Pipeline::collectFolder(std::uint32_t i, ScanResult* result, std::uint64_t* fileCounterOut) {
  std::vector<FolderRecord>& records = result->folders;
  std::uint64_t& fileCounter = *fileCounterOut;
  WalkedFolder& walked = folders_[i];
  FolderNode* node = walked.node;
  const auto position = static_cast<std::uint32_t>(records.size());
  if (i == 0) {
    records.push_back(makeRootRecord(walked.path));
  } else {
    records.emplace_back(std::move(node->name), takeParentPath(walked.parent));
  }
  FolderRecord& record = records.back();
  record.setModified(node->modified);
  if (walked.state == WalkedFolder::State::Unlisted) {
    const FsFailure& failure = node->failureOrNone();
    if (!node->timeRead) {
      progress_.reportFailure({JobPhase::ReadingFiles, FailureSite::ReadFolderTime, failure.kind, walked.path,
                               failure.systemMessage, {}});
    }
    progress_.reportFailure({JobPhase::ReadingFiles, siteOf(node->outcome), failure.kind, walked.path,
                             failure.systemMessage, {}});
    result->unlistedFolders.push_back(position);
    ++result->unreadableItems;
    return true;
  }
  if (walked.state == WalkedFolder::State::OtherDevice) result->otherDeviceFolders.push_back(position);
  if (walked.state != WalkedFolder::State::Entered) return true;

  // Links to folders that the walk entered are folders, not files.
  static const FolderNode::Rare kNone;
  const FolderNode::Rare& rare = node->rare ? *node->rare : kNone;
  std::vector<bool> enteredLinks;
  if (!rare.enteredLinkFiles.empty()) {
    enteredLinks.assign(node->files.size(), false);
    for (std::uint32_t file : rare.enteredLinkFiles) enteredLinks[file] = true;
  }
  auto failure = rare.fileFailures.begin();
  const bool allKept = rare.met.empty();
  const std::size_t metCount = allKept ? node->files.size() : rare.met.size();
  // Without links entered, the folder's bytes were summed when it was
  // listed: its files are read here only for a report's running figure.
  const bool summedAlready = enteredLinks.empty();
  const std::uint64_t bytesBefore = bytesKept_;
  std::size_t keptMet = 0;
  std::size_t keptSummed = 0;  // of those, the ones bytesKept_ holds
  for (std::size_t k = 0; k < metCount; ++k) {
    const std::uint32_t met = allKept ? static_cast<std::uint32_t>(k) : rare.met[k];
    const bool dropped = (met & FolderNode::kDropped) != 0;
    const std::uint32_t index = met & ~FolderNode::kDropped;
    if (!dropped && !enteredLinks.empty() && enteredLinks[index]) {
      if (failure != rare.fileFailures.end() && failure->file == index) ++failure;
      continue;
    }
    ++fileCounter;
    if (!dropped) {
      ++keptMet;
      if (!summedAlready)
        bytesKept_ = plusSaturating(bytesKept_, static_cast<std::uint64_t>(node->files[index].size()));
    }
    if (pacer_.isReportDue()) {
      // The kept files met so far are the first ones.
      for (; summedAlready && keptSummed < keptMet; ++keptSummed) {
        bytesKept_ = plusSaturating(bytesKept_, static_cast<std::uint64_t>(node->files[keptSummed].size()));
      }
      const std::string& name = dropped ? rare.droppedNames[index] : node->files[index].name;
      progress_.reportProgress(
          {JobPhase::ReadingFiles, fileCounter, platform::joinPath(walked.path, name), bytesKept_, folders_.size()});
    }
    if (cancelled()) return false;
    if (!dropped && failure != rare.fileFailures.end() && failure->file == index) {
      progress_.reportFailure({JobPhase::ReadingFiles, FailureSite::ReadDetails, failure->failure.kind, platform::joinPath(walked.path, node->files[index].name),
                               failure->failure.systemMessage, {}});
      ++result->unreadableItems;
      ++failure;
    }
  }
  if (summedAlready) bytesKept_ = plusSaturating(bytesBefore, node->keptBytes);
  if (enteredLinks.empty()) {
    record.files = std::move(node->files);
    if (node->rare) record.sharedFiles = std::move(node->rare->sharedFiles);
  } else {
    // The files' positions close up over the links that became folders.
    std::vector<std::uint32_t> positions(node->files.size());
    for (std::size_t k = 0; k < node->files.size(); ++k) {
      positions[k] = static_cast<std::uint32_t>(record.files.size());
      if (!enteredLinks[k]) record.files.push_back(std::move(node->files[k]));
    }
    std::vector<FileRecord>().swap(node->files);
    for (SharedFileIdentity shared : rare.sharedFiles) {
      if (enteredLinks[shared.filePosition]) continue;
      shared.filePosition = positions[shared.filePosition];
      record.sharedFiles.push_back(shared);
    }
  }
  node->rare.reset();
  if (!reachedTwice_.empty() && reachedTwice_.count(Id{node->device, node->inode}) > 0) {
    if (!readFileIdentities(walked.path, &record)) return false;
  }
  return true;
}

bool Pipeline::readFileIdentities(const std::string& path, FolderRecord* record) {
  // Its files have one name each as often as not, yet the snapshot holds
  // them twice: each needs its identity so that it counts once. A folder
  // that cannot be opened again keeps its files as they are.
  const platform::FsResult<FolderHandle> opened = FolderHandle::openPath(path);
  if (!opened) return true;
  const FolderHandle& handle = *opened;
  std::vector<SharedFileIdentity> identities;
  auto known = record->sharedFiles.begin();
  for (std::uint32_t i = 0; i < record->files.size(); ++i) {
    if (known != record->sharedFiles.end() && known->filePosition == i) {
      identities.push_back(*known++);
      continue;
    }
    if ((i & 255) == 0 && cancelled()) return false;
    if (!record->files[i].hasSize()) continue;
    platform::FsResult<ItemStat> st = handle.statChild(record->files[i].name, LinkMode::Own);
    if (!st) continue;
    identities.push_back({i, std::max<std::uint32_t>(st->linkCount, 1), st->device, st->inode});
  }
  record->sharedFiles = std::move(identities);
  return true;
}

ScanResult Pipeline::run() {
  ScanResult result;
  pacer_.restart();
  platform::raiseOpenFileLimit();
  platform::returnLargeBlocksWhenFreed();
  root_ = std::make_unique<FolderNode>();
  FolderNode* root = root_.get();
  queue({root}, nullptr, LinkMode::Follow);
  bool walked = waitFor(root);
  if (walked && root->outcome != FolderNode::Outcome::Listed) {
    result.outcome = ScanResult::Outcome::RootUnreadable;
    result.failure = root->failureOrNone();
    return result;
  }
  if (walked) {
    try {
      folders_.push_back({root, nullptr, settings_.rootFolder, 0, WalkedFolder::State::Entered});
      entered_.emplace(Id{root->device, root->inode}, 0);
      walked = !cancelled() && walk();
      // Not needed any more; a node each, freed on a thread of its own.
      platform::freeInBackground(std::move(entered_));
    } catch (...) {
      // Like a failure in a task: it ends the scan.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!exception_) exception_ = std::current_exception();
      walked = false;
    }
  }
  // Tasks below folders that were not entered may still run: they are of no use now.
  abandon_ = true;
  waitForTasks();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (exception_) {
      result.outcome = ScanResult::Outcome::Ended;
      try {
        std::rethrow_exception(exception_);
      } catch (const std::exception& e) {
        result.endedBy = endedBy(e);
      } catch (...) {
        result.endedBy = {platform::FsFailureKind::Other, "unknown failure"};
      }
      return result;
    }
  }
  if (!walked) return result;
  abandon_ = false;
  bool collected = false;
  try {
    collected = collect(&result);
  } catch (const std::exception& e) {
    leftoverRecords_.swap(result.folders);
    result.folders.clear();
    result.outcome = ScanResult::Outcome::Ended;
    result.endedBy = endedBy(e);
    return result;
  }
  if (!collected) {
    leftoverRecords_.swap(result.folders);
    result.folders.clear();
    result.outcome = ScanResult::Outcome::Cancelled;
    return result;
  }
  result.excludedItems = excluded_.load();
  result.unmatchedExcludePatterns = excludes_.unmatchedPatterns();
  result.outcome = ScanResult::Outcome::Complete;
  complete_ = true;
  return result;
}

}  // namespace

ScanResult scanSnapshot(const ScanSettings& settings, JobProgress& progress, ProgressPacer pacer,
                        const ScanHooks& hooks) {
  Pipeline pipeline(settings, progress, pacer, hooks);
  ScanResult result = pipeline.run();
  if (result.outcome == ScanResult::Outcome::Ended) {
    progress.reportFailure({JobPhase::ReadingFiles, FailureSite::ScanEnded, result.endedBy.kind, {},
                            result.endedBy.systemMessage, {}});
  }
  return result;
}
