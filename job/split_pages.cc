#include "job/split_pages.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "job/subtree_page_names.h"
#include "page/split_data.h"
#include "platform/page_folder.h"
#include "platform/paths.h"
#include "snapshot/snapshot_totals.h"

namespace {

constexpr std::uint32_t kNotOnPage = std::numeric_limits<std::uint32_t>::max();

// The folders of one page, lent from the whole snapshot, with the scan's
// notes in the page's own folder IDs (their positions in ids, which
// ascend: a page's ID is found by a binary search, so that a set of many
// pages costs no table the size of the snapshot for each).
class LentFolders {
 public:
  LentFolders(ScanResult& whole, std::vector<std::uint32_t> ids) : whole_(whole), ids_(std::move(ids)) {
    page_.outcome = ScanResult::Outcome::Complete;
    page_.folders.reserve(ids_.size());
    for (std::uint32_t id : ids_) page_.folders.push_back(std::move(whole.folders[id]));
    for (std::uint32_t id : whole.unlistedFolders) {
      if (pageIdOf(id) != kNotOnPage) page_.unlistedFolders.push_back(pageIdOf(id));
    }
    for (std::uint32_t id : whole.otherDeviceFolders) {
      if (pageIdOf(id) != kNotOnPage) page_.otherDeviceFolders.push_back(pageIdOf(id));
    }
    for (const auto& [kept, same] : whole.sameFolders) {
      if (pageIdOf(kept) != kNotOnPage && pageIdOf(same) != kNotOnPage) {
        page_.sameFolders.emplace_back(pageIdOf(kept), pageIdOf(same));
      }
    }
  }
  ~LentFolders() {
    endStandIns();
    for (std::size_t k = 0; k < ids_.size(); ++k) whole_.folders[ids_[k]] = std::move(page_.folders[k]);
  }
  LentFolders(const LentFolders&) = delete;
  LentFolders& operator=(const LentFolders&) = delete;

  ScanResult& page() { return page_; }
  std::uint32_t pageIdOf(std::uint32_t id) const {
    auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    return at != ids_.end() && *at == id ? static_cast<std::uint32_t>(at - ids_.begin()) : kNotOnPage;
  }

  // Put in place of a folder while the page is written; the folder itself
  // comes back when the loan ends.
  void standIn(std::uint32_t id, FolderRecord record) {
    std::swap(page_.folders[pageIdOf(id)], record);
    replaced_.emplace_back(pageIdOf(id), std::move(record));
  }

 private:
  void endStandIns() {
    for (auto& [at, record] : replaced_) page_.folders[at] = std::move(record);
    replaced_.clear();
  }

  ScanResult& whole_;
  std::vector<std::uint32_t> ids_;
  ScanResult page_;
  std::vector<std::pair<std::uint32_t, FolderRecord>> replaced_;
};

// The items a page's records lack, where the scan does not say which: its
// folders that could not be listed and its files without a length.
std::uint64_t unreadOnPage(const ScanResult& page) {
  std::uint64_t count = page.unlistedFolders.size();
  for (const FolderRecord& folder : page.folders) {
    for (const FileRecord& file : folder.files) count += file.hasSize() ? 0 : 1;
  }
  return count;
}

bool isRelativeLinkRoot(const std::string& linkRoot) {
  if (linkRoot.empty() || linkRoot.starts_with('/') || linkRoot.starts_with('\\')) return false;
  const std::size_t colon = linkRoot.find(':');
  // "C:" is a drive, "https:" a scheme: neither is relative to the page.
  return colon == std::string::npos || linkRoot.find_first_of("/\\") < colon;
}

// A subtree page's settings: its file, a title that names its folder, and
// the link root of the files below it.
PageSettings subtreePageSettings(const PageSettings& top, const std::string& rootFolder, const std::string& name,
                                 const std::string& file) {
  PageSettings page = top;
  page.outputFile = file;
  // The default title ends with the root's path: it then ends with the subtree's.
  page.title = top.title.ends_with(rootFolder) && !rootFolder.empty()
                   ? top.title.substr(0, top.title.size() - rootFolder.size()) + platform::joinPath(rootFolder, name)
                   : top.title + " \xE2\x80\xBA " + name;
  if (page.linkFiles) {
    // A web address takes the name encoded; a path is encoded by the page.
    page.linkRoot += top.linkRoot.find("://") != std::string::npos ? relativeLink({name}) : name;
    page.linkRoot += '/';
    // The subtree page lies one folder deeper than the top page.
    if (isRelativeLinkRoot(top.linkRoot)) page.linkRoot = "../" + page.linkRoot;
  }
  return page;
}

// Each page of the set reports its writing with the whole snapshot's
// totals: the front end shows one job, whichever page is being written.
class WholeSnapshotProgress final : public JobProgress {
 public:
  WholeSnapshotProgress(JobProgress& job, const SnapshotTotals& whole) : job_(job), whole_(whole) {}
  void reportProgress(const ProgressReport& report) override {
    if (report.phase != JobPhase::WritingPage) return job_.reportProgress(report);
    ProgressReport whole = report;
    whole.count = whole_.files;
    whole.bytes = whole_.apparentBytes;
    whole.folders = whole_.folders;
    job_.reportProgress(whole);
  }
  void reportFailure(const ScanFailure& failure) override { job_.reportFailure(failure); }
  bool isCancelled() const override { return job_.isCancelled(); }

 private:
  JobProgress& job_;
  const SnapshotTotals& whole_;
};

PageWriteResult folderRefused(const std::string& message) {
  PageWriteResult result;
  result.outcome = PageWriteResult::Outcome::NotWritten;
  result.systemMessage = message;
  result.writeFailure.phase = platform::OutputPhase::Open;
  result.writeFailure.description = message;
  return result;
}

}  // namespace

PageWriteResult writeSplitPages(ScanResult& scan, const JobSettings& settings, const std::vector<SubtreePage>& plan,
                                const PageSources& sources, JobProgress& jobProgress) {
  const SnapshotTotals wholeTotals = snapshotTotals(scan.folders);
  WholeSnapshotProgress progress(jobProgress, wholeTotals);
  const std::string folder = subtreePageFolder(settings.page.outputFile);
  if (platform::Status made = platform::makePageFolder(folder); !made) return folderRefused(made.error());
  const std::string topFile = platform::lastComponent(settings.page.outputFile);
  const std::string topLink = relativeLink({"..", topFile});
  const std::string folderName = platform::lastComponent(folder);

  std::vector<SubtreeLink> links;
  std::vector<std::uint8_t> belowSplit(scan.folders.size(), 0);
  for (const SubtreePage& subtree : plan) {
    const std::string rootFolder = scan.folders[subtree.folder].fullPath();
    const std::string name = scan.folders[subtree.folder].name;
    for (std::uint32_t id : subtree.folders) belowSplit[id] = id != subtree.folder;

    LentFolders lent(scan, subtree.folders);
    ScanResult& page = lent.page();
    page.unreadableItems = unreadOnPage(page);
    ScanSettings scanSettings = settings.scan;
    scanSettings.rootFolder = rootFolder;
    PageSources pageSources = sources;
    pageSources.dataBlocks += subtreePageDataBlock(topLink);
    const PageSettings pageSettings = subtreePageSettings(settings.page, settings.scan.rootFolder, name,
                                                          platform::joinPath(folder, subtree.fileName));
    PageWriteResult written = writePage(page, scanSettings, pageSettings, pageSources, progress);
    if (written.outcome != PageWriteResult::Outcome::Written) {
      platform::removeFolderIfEmpty(folder);  // made for nothing, unless an earlier set is in it
      return written;
    }
    links.push_back({subtree.folder, relativeLink({folderName, subtree.fileName}), snapshotTotals(page.folders)});
  }

  std::vector<std::uint32_t> topIds;
  for (std::uint32_t id = 0; id < scan.folders.size(); ++id) {
    if (!belowSplit[id]) topIds.push_back(id);
  }
  LentFolders lent(scan, std::move(topIds));
  ScanResult& page = lent.page();
  page.excludedItems = scan.excludedItems;
  // links[i] is plan[i]'s: each folder of a subtree page stands here without its content.
  for (std::size_t i = 0; i < plan.size(); ++i) {
    const std::uint32_t at = lent.pageIdOf(plan[i].folder);
    const FolderRecord& real = page.folders[at];
    FolderRecord standIn(real.name, real.path);
    standIn.setModified(real.modified());
    lent.standIn(plan[i].folder, std::move(standIn));
    links[i].folder = at;
  }
  // Each page tells what its own records lack; the items left out by the
  // patterns are counted for the whole snapshot only, here.
  page.unreadableItems = unreadOnPage(page);
  PageSources pageSources = sources;
  pageSources.dataBlocks += topPageDataBlock(links);
  pageSources.headerTotals = wholeTotals;
  return writePage(page, settings.scan, settings.page, pageSources, progress);
}

void removeStaleSubtreePages(const std::string& outputFile, const std::vector<SubtreePage>& plan) {
  const std::string folder = subtreePageFolder(outputFile);
  // Only a folder of the caller's, as the set is written into.
  if (!platform::folderExists(folder) || !platform::makePageFolder(folder)) return;
  std::set<std::string> written;
  for (const SubtreePage& subtree : plan) written.insert(subtree.fileName);
  platform::Result<std::vector<std::string>> pages = platform::filesEndingWith(folder, ".html");
  if (!pages) return;
  for (const std::string& name : *pages) {
    if (!written.contains(name)) platform::removeFileOf(folder, name);
  }
  if (plan.empty()) platform::removeFolderIfEmpty(folder);
}

PageWriteResult writeSnapshotPages(ScanResult& scan, const JobSettings& settings, const PageSources& sources,
                                   JobProgress& progress, JobSummary& summary) {
  const std::vector<SubtreePage> plan = planSplit(scan.folders, settings.splitAboveFiles);
  PageWriteResult written = plan.empty() ? writePage(scan, settings.scan, settings.page, sources, progress)
                                         : writeSplitPages(scan, settings, plan, sources, progress);
  if (written.outcome == PageWriteResult::Outcome::Written && settings.splitAboveFiles > 0) {
    removeStaleSubtreePages(settings.page.outputFile, plan);
    summary.subtreePages = plan.size();
    if (!plan.empty()) summary.subtreePageFolder = subtreePageFolder(settings.page.outputFile);
  }
  return written;
}
