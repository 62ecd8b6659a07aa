#include "snapshot/get_content.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeinfo>

#include "platform/collation.h"
#include "platform/fs.h"
#include "snapshot/diagnostics.h"
#include "snapshot/dir_search.h"
#include "snapshot/utils.h"
#include "snapshot/scan_threads.h"

// The folders are read on several threads, ahead of the job's thread, which
// then goes through them in order: it counts every file, reports progress,
// reads the cancel flag and writes the diagnostic lines exactly where a
// single-threaded collection would. Reading ahead changes only when the file
// system is asked, not what the snapshot holds.

namespace {

// The failure's kind as a readable type name, then its message.
std::string Describe(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string kind = status == 0 && name ? name : typeid(e).name();
  std::free(name);
  return kind + ": " + e.what();
}

std::string FailureLine(const platform::FsError& error) { return error.Description() + " Exception caught."; }

SnappedFolder MakeFolderRecord(const std::string& path) {
  if (path == platform::RootPart(path)) return SnappedFolder(std::string(), path);
  return SnappedFolder(platform::LastComponent(path), platform::FolderPart(path));
}

// One folder as read ahead: the record with its kept files, and what the
// job's thread must still do for each file met, in sorted order.
struct CollectedFolder {
  struct Failure {
    std::uint32_t file;  // index into record.Files
    std::string line;
  };
  // Each file met: its index into record.Files, or kDropped | its index
  // into droppedNames for a file the filters left out.
  static constexpr std::uint32_t kDropped = 0x80000000u;

  SnappedFolder record{std::string(), std::string()};
  std::vector<std::string> folderLines;  // failures to read the time or to list
  std::vector<std::uint32_t> met;
  std::vector<std::string> droppedNames;
  std::vector<Failure> failures;  // in file order
  std::exception_ptr exception;   // a failure that ends the collection here
};

// Reads folders; one per thread, with buffers reused from folder to folder.
class FolderReader {
 public:
  FolderReader(const SnapSettings& settings, const platform::FileSystem& fs,
               const platform::CollationKeyMaker& keys)
      : settings_(settings), fs_(fs), keys_(keys) {}

  void Read(const std::string& path, CollectedFolder* out) {
    out->record = MakeFolderRecord(path);
    platform::FsError error;
    platform::FileSystem::Folder handle;
    bool opened = fs_.OpenFolder(path, &handle, &error);
    ReadFolderTime(path, opened ? &handle : nullptr, out);
    entries_.clear();
    if (!opened || !handle.ReadEntries(&entries_, &error)) {
      out->folderLines.push_back(FailureLine(error));
      return;
    }

    names_.clear();
    files_.clear();
    for (platform::FolderEntry& e : entries_) {
      if (e.kind != platform::EntryKind::File) continue;
      names_.push_back(e.name);
      files_.push_back(&e);
    }
    std::vector<std::uint32_t> order = platform::CollationOrder(names_, keys_);

    std::vector<SnappedFile>& kept = out->record.Files;
    kept.reserve(order.size());
    out->met.reserve(order.size());
    for (std::uint32_t i : order) {
      platform::FolderEntry& entry = *files_[i];
      platform::ItemDetails details;
      bool read = entry.detailsRead;
      // What the listing already tells may spare the query.
      bool dropped = Dropped(entry.hidden, entry.system);
      if (!dropped && !read) read = handle.ReadEntryDetails(entry.name, &details, &error);
      if (entry.detailsRead) details = entry.details;
      if (!dropped && read) dropped = Dropped(details.hidden, details.system);
      if (dropped) {
        out->met.push_back(CollectedFolder::kDropped | static_cast<std::uint32_t>(out->droppedNames.size()));
        out->droppedNames.push_back(std::move(entry.name));
        continue;
      }
      auto index = static_cast<std::uint32_t>(kept.size());
      out->met.push_back(index);
      SnappedFile& file = kept.emplace_back(std::move(entry.name));
      if (read) {
        file.SetSize(details.size);
        file.SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(details.modified)));
      } else {
        out->failures.push_back({index, FailureLine(error)});
      }
    }
    if (kept.size() != order.size()) kept.shrink_to_fit();
  }

 private:
  bool Dropped(std::optional<bool> hidden, std::optional<bool> system) const {
    return (settings_.skipHiddenItems && hidden.value_or(false)) ||
           (settings_.skipSystemItems && system.value_or(false));
  }

  void ReadFolderTime(const std::string& path, const platform::FileSystem::Folder* handle,
                      CollectedFolder* out) {
    if (handle) {
      out->record.SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(handle->details().modified)));
      return;
    }
    // The folder cannot be listed, but its own time may still be readable.
    platform::ItemDetails details;
    platform::FsError error;
    if (fs_.ReadDetails(path, nullptr, &details, &error)) {
      out->record.SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(details.modified)));
    } else {
      out->folderLines.push_back(FailureLine(error));
      out->record.SetModified(ModifiedTime::Empty());
    }
  }

  const SnapSettings& settings_;
  const platform::FileSystem& fs_;
  platform::CollationKeyMaker keys_;
  std::vector<platform::FolderEntry> entries_;
  std::vector<std::string_view> names_;
  std::vector<platform::FolderEntry*> files_;
};

// Reads the folders of the list on worker threads, each folder once, and
// hands them out in list order.
class ReadAhead {
 public:
  ReadAhead(const std::vector<std::string>& paths, const SnapSettings& settings, const platform::FileSystem& fs)
      : paths_(paths), slots_(paths.size()), ownReader_(settings, fs, platform::CollationKeyMaker::ForUser()) {
    unsigned threads = ScanThreadCount();
    threads = static_cast<unsigned>(std::min<std::size_t>(threads, paths.size()));
    workers_ = StartThreads(threads, [this, reader = ownReader_]() mutable { Run(reader); });
  }

  ~ReadAhead() {
    stop_ = true;
    for (auto& w : workers_) w.join();
  }

  // Waits for folder i and hands it over.
  std::unique_ptr<CollectedFolder> Take(std::size_t i) {
    if (workers_.empty()) {  // no thread could be started: read it now
      auto folder = std::make_unique<CollectedFolder>();
      ownReader_.Read(paths_[i], folder.get());
      return folder;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    readyChanged_.wait(lock, [&] { return slots_[i] != nullptr; });
    return std::move(slots_[i]);
  }

 private:
  void Run(FolderReader& reader) {
    for (;;) {
      std::size_t i = next_.fetch_add(1);
      if (i >= paths_.size() || stop_) return;
      auto folder = std::make_unique<CollectedFolder>();
      try {
        reader.Read(paths_[i], folder.get());
      } catch (...) {
        folder->exception = std::current_exception();
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slots_[i] = std::move(folder);
      }
      readyChanged_.notify_all();
    }
  }

  const std::vector<std::string>& paths_;
  // Only folders read but not yet taken hold anything; guarded by mutex_.
  std::vector<std::unique_ptr<CollectedFolder>> slots_;
  std::mutex mutex_;
  std::condition_variable readyChanged_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  FolderReader ownReader_;  // copied for each worker; used itself when none runs
  std::vector<std::thread> workers_;
};

}  // namespace

std::optional<std::vector<SnappedFolder>> GetContent(const SnapSettings& settings,
                                                     BackgroundWorker& bgWorker) {
  return GetContent(settings, bgWorker, Stopwatch());
}

std::optional<std::vector<SnappedFolder>> GetContent(const SnapSettings& settings,
                                                     BackgroundWorker& bgWorker, Stopwatch stopwatch) {
  stopwatch.Restart();
  platform::FileSystem fs;
  std::vector<std::string> dirs{settings.rootFolder};
  DirSearch(settings.rootFolder, dirs, settings.skipHiddenItems, settings.skipSystemItems, stopwatch,
            bgWorker, fs);
  Utils::SortDirList(dirs);
  if (bgWorker.CancellationPending()) return std::nullopt;

  stopwatch.Restart();
  std::vector<SnappedFolder> result;
  result.reserve(dirs.size());
  std::int64_t fileCounter = 0;
  try {
    ReadAhead folders(dirs, settings, fs);
    for (std::size_t i = 0; i < dirs.size(); ++i) {
      std::unique_ptr<CollectedFolder> taken = folders.Take(i);
      CollectedFolder& folder = *taken;
      if (folder.exception) std::rethrow_exception(folder.exception);
      for (const std::string& line : folder.folderLines) WriteDiagnosticLine(line);
      auto failure = folder.failures.begin();
      for (std::uint32_t met : folder.met) {
        ++fileCounter;
        bool dropped = (met & CollectedFolder::kDropped) != 0;
        std::uint32_t index = met & ~CollectedFolder::kDropped;
        if (stopwatch.ReportDue()) {
          const std::string& name = dropped ? folder.droppedNames[index] : folder.record.Files[index].Name;
          bgWorker.ReportProgress(0, "正在读取文件... " + std::to_string(fileCounter) + " (" +
                                         platform::JoinPath(dirs[i], name) + ")");
        }
        if (bgWorker.CancellationPending()) return std::nullopt;
        if (!dropped && failure != folder.failures.end() && failure->file == index) {
          WriteDiagnosticLine(failure->line);
          ++failure;
        }
      }
      result.push_back(std::move(folder.record));
      std::string().swap(dirs[i]);  // the record holds what is needed of it
    }
  } catch (const std::exception& e) {
    WriteDiagnosticLine(Describe(e) + " exception caught: " + e.what());
  }
  return result;
}
