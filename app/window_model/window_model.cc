/*
 * Holds the window's state and drives one job at a time through it. A job comes from the window's
 * fields (startWithPage) or the command line (carryOutStartup), and both meet in startJob. From
 * there the runner calls jobProgressed and jobEnded, which move phase_ and figures_; the texts,
 * the bar and the control states are worked out from these on demand. Changes of state end in
 * notify, so the view can redraw. finishLoading comes before the user's choices, because
 * chooseRoot acts differently once initialised_ is set.
 */
#include "app/window_model/window_model.h"

#include <algorithm>

#include "app/cli/startup_step.h"
#include "app/common/app_info.h"
#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "app/window_model/root_check.h"
#include "job/exit_status.h"
#include "job/job_settings.h"
#include "platform/paths.h"
#include "platform/utf8_text.h"
#include "snapshot/exclude_rules.h"

namespace {

// The bar stops short of full until the page is in place: the last part of
// a job (writing the page) has no count of its own.
constexpr int kMostBeforeTheEnd = 990;
// Finding the folders reads the disk (listings and file details) and takes
// most of a job; making the records from them is work in memory.
constexpr int kFindingFoldersShare = 800;

// Whole seconds, rounded down: 1999 ms gives 1.
std::uint64_t secondsOf(std::chrono::milliseconds elapsed) {
  return static_cast<std::uint64_t>(elapsed.count() / 1000);
}

}  // namespace

WindowModel::WindowModel(Settings& settings, JobRunner& runner, JobNotifier& notifier, JobFunction job,
                         std::function<Clock::time_point()> now)
    : settings_(settings),
      runner_(runner),
      notifier_(notifier),
      job_(std::move(job)),
      now_(std::move(now)),
      rootText_(settings.rootFolder()) {}

std::chrono::milliseconds WindowModel::elapsedNow() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(now_() - started_);
}

void WindowModel::notify() {
  if (changed) changed();
}

// initialised_ is set only after chooseRoot, so the saved link root and title survive loading. The
// notice is also set after it, because chooseRoot clears notice_.
void WindowModel::finishLoading() {
  const std::string saved = rootText_;
  if (!saved.empty() && platform::folderExists(saved)) {
    chooseRoot(saved, true);
  } else {
    chooseRoot("", false);
  }
  // The settings file could not be read and was moved aside: said once, here.
  notice_ = settings_.fileNotice();
  initialised_ = true;
  notify();
}

void WindowModel::setRootText(const std::string& text) {
  // Setting the same text again must not wipe a notice that is still to be read.
  if (text == rootText_) return;
  rootText_ = text;
  settings_.setRootFolder(text);
  notice_.clear();
  notify();
}

// rootText_ keeps the raw bytes, which the job needs to open the folder; the settings, the link
// root and the title get the sanitised form.
void WindowModel::chooseRoot(const std::string& path, bool pathIsValid) {
  rootText_ = pathIsValid ? path : std::string();
  // The setting holds text a settings file can keep.
  settings_.setRootFolder(utf8::sanitize(rootText_));
  notice_.clear();
  if (initialised_) {
    const std::string shown = utf8::sanitize(rootText_);
    settings_.setLinkRoot(shown);
    settings_.setPageTitle(pathIsValid ? user_texts::text(user_texts::Text::DefaultTitlePrefix) + shown
                                       : std::string());
  }
  notify();
}

void WindowModel::setLinkFiles(bool on) {
  settings_.setLinkFiles(on);
  notify();  // the link root's box follows
}

// The settings text is the only copy of the list: it is parsed for each use and written back whole
// after a change.
std::vector<RecentRoot> WindowModel::storedRecentRoots() const { return parseRecentRoots(settings_.recentRoots()); }

void WindowModel::storeRecentRoots(const std::vector<RecentRoot>& roots) {
  settings_.setRecentRoots(formatRecentRoots(roots));
}

std::vector<std::string> WindowModel::recentRoots() const {
  std::vector<std::string> folders;
  for (const RecentRoot& root : storedRecentRoots()) folders.push_back(root.folder);
  return folders;
}

// Returns the first problem found: root folder, then link root, then patterns. It changes nothing,
// so it can be called again.
std::optional<std::string> WindowModel::refusalBeforeSaving() const {
  const std::string root = rootText_;
  const RootCheck check = checkRootFolder(root);
  switch (check.problem) {
    case RootProblem::None: break;
    case RootProblem::Missing: return user_texts::rootMissingText(root);
    case RootProblem::NotAFolder: return user_texts::rootNotAFolderText(root);
    case RootProblem::Unreadable: return user_texts::rootUnreadableText(root, check.systemMessage);
  }
  // A bad link root matters only while files are linked.
  if (linkFiles() && isRefusedLinkRoot(linkRoot())) return user_texts::linkRootRefusedText(linkRoot());
  std::vector<std::string> patterns;
  // Only the split's success counts here; the patterns themselves are dropped and split again when
  // the job starts.
  if (platform::Status split = splitExcludePatterns(leaveOut(), patterns); !split) {
    return user_texts::leaveOutRefusedText(split.error());
  }
  return std::nullopt;
}

SaveDialogRequest WindowModel::saveDialogRequest() const {
  const std::string root = rootText_;
  return {saveDialogStartFolder(root), defaultPageFileName(root)};
}

// The checks run again because the folder or the fields may have changed while the dialog was
// open.
bool WindowModel::startWithPage(const std::string& chosenFile) {
  if (chosenFile.empty() || refusalBeforeSaving()) return false;
  const std::string outputFile = withHtmlExtension(chosenFile);
  // Taken from the full path, so a bare file name is checked against a real folder. That folder
  // must already exist.
  const std::string folder = platform::folderPart(platform::fullPath(outputFile));
  if (folder.empty() || !platform::folderExists(folder)) return false;

  JobSettings settings;
  settings.scan.rootFolder = rootText_;
  settings.scan.includeHidden = includeHidden();
  settings.scan.includeSystem = includeSystem();
  // Checked above: the patterns split.
  (void)splitExcludePatterns(leaveOut(), settings.scan.excludePatterns);
  settings.scan.followLinks = followLinks();
  settings.scan.stayOnOneDevice = stayOnFileSystem();
  // Negative values become 0 first; cast directly, -1 would turn into a huge limit.
  settings.splitAboveFiles = splitAboveFiles() > 0 ? static_cast<std::uint64_t>(splitAboveFiles()) : 0;
  settings.page.title = title();
  settings.page.language = pageLanguage();
  settings.page.outputFile = outputFile;
  settings.page.linkFiles = linkFiles();
  settings.page.linkRoot = linkRoot();
  settings.openInBrowser = openInBrowser();
  return startJob(settings);
}

// The run's state is reset before the runner starts, because a runner that works in place reports
// and ends before start returns. Resetting afterwards would wipe its result.
bool WindowModel::startJob(const JobSettings& requested) {
  if (isBusy()) return false;
  JobSettings settings = requested;
  normaliseJobSettings(settings);

  std::vector<RecentRoot> recent = storedRecentRoots();
  // Looked up by the normalised root, the same text under which jobEnded stores the counts.
  expected_ = lastCountsOf(recent, settings.scan.rootFolder);
  // An automated run leaves the settings as they are.
  if (!automated_) {
    // No counts are passed, so the root moves to the front and keeps those of its last written
    // page, even if this job fails.
    rememberRoot(recent, settings.scan.rootFolder);
    storeRecentRoots(recent);
  }

  JobFunction job = job_;
  NotifierRelay* notifier = &notifier_;
  notifier_.unread = 0;
  // The job and its settings are captured as copies, so later edits in the window do not reach a
  // running job. The notifier is only pointed to, so this model must outlive the job.
  auto work = [job, settings, notifier](JobProgress& progress) { return job(settings, progress, *notifier); };
  JobRunner::Listener listener{[this](const ProgressReport& r) { jobProgressed(r); },
                               [this](JobOutcome outcome) { jobEnded(outcome); }};
  phase_ = RunPhase::Running;
  figures_ = {};
  jobRoot_ = settings.scan.rootFolder;
  pagePath_ = settings.page.outputFile;
  unreadItems_ = 0;
  cancelRequested_ = false;
  notice_.clear();
  started_ = now_();
  if (!runner_.start(std::move(work), std::move(listener))) {
    phase_ = RunPhase::BeforeRun;
    return false;
  }
  notify();
  return true;
}

void WindowModel::jobProgressed(const ProgressReport& report) {
  // A report that arrives when no job runs must not alter the figures of a finished run.
  if (!isBusy()) return;
  figures_.phase = report.phase;
  figures_.currentPath = report.path;  // none while the page is written
  if (report.phase == JobPhase::FindingFolders) {
    // In this phase count means folders; in the later ones it means files, and folders has its own
    // field.
    figures_.folders = report.count;
  } else {
    // While the page is written: its own totals, without the files the filters dropped.
    figures_.folders = report.folders;
    figures_.files = report.count;
    figures_.bytes = report.bytes;
  }
  figures_.elapsed = elapsedNow();
  notify();
}

void WindowModel::jobEnded(JobOutcome outcome) {
  figures_.elapsed = elapsedNow();
  figures_.currentPath.clear();
  // The relay noted this number while passing the job's notice on; it is atomic because the job
  // may run on another thread.
  unreadItems_ = notifier_.unread;
  exitStatus_ = exitStatusOf(outcome);
  switch (outcome) {
    case JobOutcome::Written: phase_ = RunPhase::Written; break;
    case JobOutcome::Cancelled: phase_ = RunPhase::Cancelled; break;
    case JobOutcome::Failed: phase_ = RunPhase::Failed; break;
  }
  if (outcome == JobOutcome::Written && !automated_) {
    // The next job of this root knows how much to expect.
    std::vector<RecentRoot> recent = storedRecentRoots();
    // The figures are those of the last report, kept as the expected totals for the next run's
    // bar. Cancelled and failed jobs leave the old counts in place.
    rememberRoot(recent, jobRoot_, SnapshotCounts{figures_.folders, figures_.files});
    storeRecentRoots(recent);
  }
  notify();
}

// Lets the elapsed time move on between two reports.
void WindowModel::tick() {
  if (!isBusy()) return;
  figures_.elapsed = elapsedNow();
  notify();
}

// Only asks for the end: the phase stays Running until jobEnded, and cancelRequested_ turns
// further requests into nothing.
void WindowModel::cancel() {
  if (!isBusy() || cancelRequested_) return;
  cancelRequested_ = true;
  runner_.cancel();
  notify();
}

// decideStartup judges the command line and carryOut calls the matching method of this local host,
// which acts on the model and fills the outcome for the view.
StartupOutcome WindowModel::carryOutStartup(const std::vector<std::string>& commandLine) {
  class Host final : public StartupHost {
   public:
    explicit Host(WindowModel& model) : model_(model) {}
    void openWindow(const std::optional<std::string>& rootFolder) override {
      if (rootFolder) model_.chooseRoot(*rootFolder, true);
    }
    void runAutomatedJob(const JobSettings& settings, bool hideWindow) override {
      // Set before startJob, which would otherwise put the root among the recent ones.
      model_.automated_ = true;
      outcome.hideWindow = hideWindow;
      model_.startJob(settings);
    }
    void reportStartupError(const StartupError& error) override {
      // An automated start: the window closes without saving anything.
      model_.automated_ = true;
      const bool commandLineError = isUsageError(error);
      model_.exitStatus_ = commandLineError ? kExitUsage : kExitFailed;
      outcome.errorText = startupErrorText(error);
      // A usage error goes to the box and to standard error, any other error to the box alone;
      // with silence requested, both kinds go to standard error alone.
      outcome.errorBox = !error.silentRequested;
      // Without its box the run would end with no word of why.
      outcome.errorToStandardError = commandLineError || error.silentRequested;
      outcome.endNow = true;
    }
    StartupOutcome outcome;

   private:
    WindowModel& model_;
  } host(*this);
  carryOut(decideStartup(commandLine, platform::folderExists), host);
  return host.outcome;
}

CloseDecision WindowModel::closeRequested() {
  if (!isBusy()) return CloseDecision::Close;
  // Once the end is already on its way the user is not asked a second time.
  return closePending_ || endRequested_ ? CloseDecision::Wait : CloseDecision::AskToCancel;
}

void WindowModel::cancelAndClose() {
  // Stays set after the job ends; closePending() then turns true and the view closes.
  closePending_ = true;
  cancel();
}

// With no job running, the status becomes kExitCancelled even if an earlier job was written. With
// one running, jobEnded sets the status from the outcome.
bool WindowModel::endRequested() {
  endRequested_ = true;
  if (!isBusy()) {
    exitStatus_ = kExitCancelled;
    return true;
  }
  cancel();
  return false;
}

int WindowModel::exitStatus() const { return exitStatus_; }

// The fields only change the settings in memory here; this save also writes them out.
void WindowModel::savePosition(int left, int top) {
  // An automated run leaves the settings file as it found it.
  if (automated_) return;
  settings_.setWindowLeft(left);
  settings_.setWindowTop(top);
  settings_.save();
}

// With 200 folders expected, 50 found give 800 * 50 / 200 = 200. While files are read, 300 of 400
// give 800 + 200 * 300 / 400 = 950.
ProgressBarState WindowModel::progressBar() const {
  switch (phase_) {
    case RunPhase::BeforeRun:
    case RunPhase::Cancelled:
    case RunPhase::Failed: return {true, 0};
    case RunPhase::Written: return {true, 1000};
    case RunPhase::Running: break;
  }
  // Without an earlier page of this root there is nothing to measure against, so the bar shows
  // only that work goes on.
  if (!expected_.known()) return {false, 0};
  // Each phase fills its share by its own count; a grown tree waits at the end.
  auto shareOf = [](std::uint64_t done, std::uint64_t expected, int share) {
    // Nothing expected counts as a full share, which also avoids dividing by zero.
    if (expected == 0) return share;
    return static_cast<int>(std::min<std::uint64_t>(done, expected) * share / expected);
  };
  int permille = 0;
  switch (figures_.phase) {
    case JobPhase::FindingFolders: permille = shareOf(figures_.folders, expected_.folders, kFindingFoldersShare); break;
    case JobPhase::ReadingFiles:
      permille = kFindingFoldersShare + shareOf(figures_.files, expected_.files, 1000 - kFindingFoldersShare);
      break;
    case JobPhase::WritingPage: permille = 1000; break;
  }
  // Holds the bar at 990 while the page is written; only the Written phase shows 1000.
  return {true, std::min(permille, kMostBeforeTheEnd)};
}

// Until loading is done the title is the bare name, without the idle suffix.
std::string WindowModel::windowTitle() const {
  if (isBusy()) return app_info::name() + user_texts::text(user_texts::Text::BusyTitleSuffix);
  if (phase_ == RunPhase::BeforeRun)
    return app_info::name() + (initialised_ ? user_texts::text(user_texts::Text::IdleTitleSuffix) : "");
  return app_info::name();
}

std::string WindowModel::statusText() const {
  // A notice hides the run's figures and outcome until it is cleared; startJob clears it, so a new
  // run begins with its figures showing.
  if (!notice_.empty()) return notice_;
  switch (phase_) {
    case RunPhase::BeforeRun: return {};
    case RunPhase::Running:
      return user_texts::runFiguresText(figures_.folders, figures_.files, figures_.bytes, secondsOf(figures_.elapsed));
    case RunPhase::Written: return user_texts::outcomeText(JobOutcome::Written, unreadItems_);
    case RunPhase::Cancelled: return user_texts::outcomeText(JobOutcome::Cancelled);
    case RunPhase::Failed: return user_texts::outcomeText(JobOutcome::Failed);
  }
  return {};
}

std::string WindowModel::resultLine() const {
  switch (phase_) {
    case RunPhase::BeforeRun:
    case RunPhase::Running: return {};
    case RunPhase::Written:
      // The path may hold bytes that are not valid text, so it is made printable for display;
      // pagePath_ itself stays as it was.
      return user_texts::pageWrittenText(printableText(pagePath_), figures_.folders, figures_.files, figures_.bytes,
                                         secondsOf(figures_.elapsed), unreadItems_);
    case RunPhase::Cancelled: return user_texts::text(user_texts::Text::RunCancelledResult);
    case RunPhase::Failed: return user_texts::text(user_texts::Text::RunFailedResult);
  }
  return {};
}

// Stays until the root changes or a job starts, as these clear notice_; progress reports and ticks
// leave it.
void WindowModel::setNotice(const std::string& text) {
  notice_ = text;
  notify();
}
