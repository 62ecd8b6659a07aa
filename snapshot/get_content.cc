#include "snapshot/get_content.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/collation.h"
#include "platform/fs.h"
#include "snapshot/diagnostics.h"
#include "snapshot/dir_search.h"
#include "snapshot/utils.h"

namespace {

void WriteFailureLine(const platform::FsError& error) {
  WriteDiagnosticLine(error.Description() + " Exception caught.");
}

// The failure's kind as a readable type name, then its message.
std::string Describe(const std::exception& e) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string kind = status == 0 && name ? name : typeid(e).name();
  std::free(name);
  return kind + ": " + e.what();
}

SnappedFolder MakeFolderRecord(const std::string& path) {
  if (path == platform::RootPart(path)) return SnappedFolder(std::string(), path);
  return SnappedFolder(platform::LastComponent(path), platform::FolderPart(path));
}

class ContentCollector {
 public:
  ContentCollector(const SnapSettings& settings, BackgroundWorker& worker, Stopwatch& stopwatch,
                   const platform::FileSystem& fs)
      : settings_(settings),
        worker_(worker),
        stopwatch_(stopwatch),
        fs_(fs),
        keys_(platform::CollationKeyMaker::ForUser()) {}

  // False when cancel was seen.
  bool Collect(const std::string& path, std::vector<SnappedFolder>* result) {
    SnappedFolder folder = MakeFolderRecord(path);
    platform::FsError error;
    platform::FileSystem::Folder handle;
    bool opened = fs_.OpenFolder(path, &handle, &error);
    ReadFolderTime(path, opened ? &handle : nullptr, &folder);
    entries_.clear();
    if (!opened || !handle.ReadEntries(&entries_, &error)) {
      WriteFailureLine(error);
      result->push_back(std::move(folder));
      return true;
    }

    names_.clear();
    fileEntries_.clear();
    for (platform::FolderEntry& e : entries_) {
      if (e.kind != platform::EntryKind::File) continue;
      names_.push_back(e.name);
      fileEntries_.push_back(&e);
    }
    std::vector<std::uint32_t> order = platform::CollationOrder(names_, keys_);

    folder.Files.reserve(order.size());
    for (std::uint32_t i : order) {
      platform::FolderEntry& entry = *fileEntries_[i];
      ++fileCounter_;
      if (stopwatch_.ReportDue()) {
        worker_.ReportProgress(0, "正在读取文件... " + std::to_string(fileCounter_) + " (" +
                                      platform::JoinPath(path, entry.name) + ")");
      }
      if (worker_.CancellationPending()) return false;
      if (Dropped(entry.hidden, entry.system)) continue;

      platform::ItemDetails details;
      bool read = entry.detailsRead;
      if (read) {
        details = entry.details;
      } else {
        read = handle.ReadEntryDetails(entry.name, &details, &error);
      }
      if (read && Dropped(details.hidden, details.system)) continue;
      SnappedFile file(std::move(entry.name));
      if (read) {
        file.SetSize(details.size);
        file.SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(details.modified)));
      } else {
        WriteFailureLine(error);
      }
      folder.Files.push_back(std::move(file));
    }
    folder.Files.shrink_to_fit();
    result->push_back(std::move(folder));
    return true;
  }

 private:
  bool Dropped(std::optional<bool> hidden, std::optional<bool> system) const {
    return (settings_.skipHiddenItems && hidden.value_or(false)) ||
           (settings_.skipSystemItems && system.value_or(false));
  }

  void ReadFolderTime(const std::string& path, const platform::FileSystem::Folder* handle,
                      SnappedFolder* folder) {
    if (handle) {
      folder->SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(handle->details().modified)));
      return;
    }
    // The folder cannot be listed, but its own time may still be readable.
    platform::ItemDetails details;
    platform::FsError error;
    if (fs_.ReadDetails(path, nullptr, &details, &error)) {
      folder->SetModified(ModifiedTime::FromSeconds(Utils::ToUnixTimestamp(details.modified)));
    } else {
      WriteFailureLine(error);
      folder->SetModified(ModifiedTime::Empty());
    }
  }

  const SnapSettings& settings_;
  BackgroundWorker& worker_;
  Stopwatch& stopwatch_;
  const platform::FileSystem& fs_;
  platform::CollationKeyMaker keys_;
  std::int64_t fileCounter_ = 0;
  // Reused from folder to folder.
  std::vector<platform::FolderEntry> entries_;
  std::vector<std::string_view> names_;
  std::vector<platform::FolderEntry*> fileEntries_;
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
  try {
    ContentCollector collector(settings, bgWorker, stopwatch, fs);
    for (const std::string& path : dirs) {
      if (!collector.Collect(path, &result)) return std::nullopt;
    }
  } catch (const std::exception& e) {
    WriteDiagnosticLine(Describe(e) + " exception caught: " + e.what());
  }
  return result;
}
