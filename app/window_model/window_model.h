#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/settings.h"
#include "app/window_model/job_runner.h"
#include "app/window_model/page_file_name.h"
#include "app/window_model/recent_roots.h"
#include "job/job_notifier.h"
#include "job/job_settings.h"
#include "snapshot/job_progress.h"

// Where the window is in its run: before any job, during one, or after one
// (with its outcome).
enum class RunPhase : std::uint8_t { BeforeRun, Running, Written, Cancelled, Failed };

// What a running job has told so far, and how long it has run.
struct RunFigures {
  JobPhase phase = JobPhase::FindingFolders;
  std::uint64_t folders = 0;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
  std::string currentPath;  // the folder or file just reached, raw bytes
  std::chrono::milliseconds elapsed{0};
};

// The progress bar: a share of the expected work in thousandths, or busy
// without a share when nothing is known to expect. The counts of the last
// written page of the same root are expected: finding the folders fills
// the first 80 %, reading the files the rest, and the bar stays below full
// until the page is in place.
struct ProgressBarState {
  bool determinate = false;
  int permille = 0;
};

// What the window must do once the start-up step (the command line) is done.
struct StartupOutcome {
  bool hideWindow = false;  // a silent automated run: the window never shows
  // A failed start: its message, to show in a box (caption
  // user_texts::Text::StartupErrorCaption) and, or, on standard error, as
  // "caption: text". The program then ends with exitStatus().
  std::string errorText;
  bool errorBox = false;
  bool errorToStandardError = false;
  bool endNow = false;
};

// What the window does with a close asked for by the user.
enum class CloseDecision : std::uint8_t {
  Close,        // idle: the window closes
  AskToCancel,  // a job runs: ask whether to cancel it and close
  Wait,         // the job is being cancelled; the window closes once it ends
};

// The window without its toolkit: the Snapshot tab's fields and their checks,
// their binding to the settings, the job's start, progress, cancel and
// outcome, the texts the window shows, and what the start-up asked for. A
// view (Qt, Win32) draws it, forwards the user's acts and redraws on
// `changed`. Everything here runs on the window's thread.
class WindowModel {
 public:
  using Clock = std::chrono::steady_clock;
  // The job itself; the default runs the real snapshot job.
  using JobFunction = std::function<JobOutcome(const JobSettings&, JobProgress&, JobNotifier&)>;

  WindowModel(Settings& settings, JobRunner& runner, JobNotifier& notifier, JobFunction job,
              std::function<Clock::time_point()> now = Clock::now);

  // Told after every change of what the window shows.
  std::function<void()> changed;

  // Loading ends (the window is first shown): a saved root that is no
  // folder any more is dropped. Roots chosen from now on reset the link root
  // and the title.
  void finishLoading();
  bool isInitialised() const { return initialised_; }

  // The fields, each bound to its setting.
  const std::string& rootText() const { return rootText_; }
  // Typed or pasted: checked only when the job is asked for.
  void setRootText(const std::string& text);
  // Chosen (browse, drop, the command line, a recent root): replaces the
  // link root and the title once loading is done; pathIsValid false clears it.
  void chooseRoot(const std::string& path, bool pathIsValid);
  bool includeHidden() const { return settings_.includeHidden(); }
  void setIncludeHidden(bool on) { settings_.setIncludeHidden(on); }
  bool includeSystem() const { return settings_.includeSystem(); }
  void setIncludeSystem(bool on) { settings_.setIncludeSystem(on); }
  std::string title() const { return settings_.pageTitle(); }
  void setTitle(const std::string& text) { settings_.setPageTitle(text); }
  bool linkFiles() const { return settings_.linkFiles(); }
  void setLinkFiles(bool on);
  std::string linkRoot() const { return settings_.linkRoot(); }
  void setLinkRoot(const std::string& text) { settings_.setLinkRoot(text); }
  bool openInBrowser() const { return settings_.openInBrowser(); }
  void setOpenInBrowser(bool on) { settings_.setOpenInBrowser(on); }
  std::string leaveOut() const { return settings_.exclude(); }
  void setLeaveOut(const std::string& patterns) { settings_.setExclude(patterns); }
  bool followLinks() const { return settings_.followLinks(); }
  void setFollowLinks(bool on) { settings_.setFollowLinks(on); }
  bool stayOnFileSystem() const { return settings_.stayOnFileSystem(); }
  void setStayOnFileSystem(bool on) { settings_.setStayOnFileSystem(on); }
  // The window has no room for it: only its settings key (SplitAboveFiles)
  // sets it. Below 1: one page.
  int splitAboveFiles() const { return settings_.splitAboveFiles(); }
  PageLanguage pageLanguage() const { return pageLanguageOfCode(settings_.pageLanguage()); }
  void setPageLanguage(PageLanguage language) { settings_.setPageLanguage(pageLanguageCode(language)); }
  // The last ten roots a job was started for, most recent first.
  std::vector<std::string> recentRoots() const;

  // Control states.
  bool isBusy() const { return phase_ == RunPhase::Running; }
  bool optionsEnabled() const { return !isBusy(); }
  bool linkRootEnabled() const { return linkFiles(); }
  bool createEnabled() const { return !isBusy() && !rootText_.empty(); }
  bool cancelEnabled() const { return isBusy() && !cancelRequested_; }
  // Open, Show in folder and Copy path: a page was written.
  bool pageActionsEnabled() const { return phase_ == RunPhase::Written; }

  // Creating a snapshot from the window, in two steps around the save
  // dialog. First: the error that stops it before the dialog (root folder,
  // link root, patterns), or nothing and the dialog's request.
  std::optional<std::string> refusalBeforeSaving() const;
  SaveDialogRequest saveDialogRequest() const;
  // Then, with the dialog's answer: starts the job (false when the answer
  // names no usable file).
  bool startWithPage(const std::string& chosenFile);
  // Starts a job with these settings (the command line's, or the window's).
  bool startJob(const JobSettings& requested);

  // From the runner, on the window's thread.
  void jobProgressed(const ProgressReport& report);
  void jobEnded(JobOutcome outcome);
  // The clock moved on: refreshes the elapsed time of a running job.
  void tick();

  // Esc or the Cancel button.
  void cancel();

  // The start-up step, once the window is first shown: reads the
  // process's arguments (the program path first) and opens the window with
  // the root they name, runs their job unattended, or tells why it cannot.
  StartupOutcome carryOutStartup(const std::vector<std::string>& commandLine);
  bool isAutomated() const { return automated_; }

  // Closing: every close the user asks for saves the position first
  // (savePosition, also when the close is not granted); closeRequested
  // decides; cancelAndClose is the answer yes to AskToCancel. After the
  // job's end, closePending tells the view to close.
  CloseDecision closeRequested();
  void cancelAndClose();
  bool closePending() const { return closePending_ && !isBusy(); }
  // Ctrl+C, SIGTERM: true when the program may end now; else the job is
  // cancelled and endPending becomes true when it has ended.
  bool endRequested();
  bool endPending() const { return (automated_ || endRequested_) && !isBusy() && phase_ != RunPhase::BeforeRun; }
  // The exit status the program ends with, after the last job.
  int exitStatus() const;

  // Saves the window's place and every setting; an automated run saves nothing.
  void savePosition(int left, int top);
  int savedLeft() const { return settings_.windowLeft(); }
  int savedTop() const { return settings_.windowTop(); }

  // The run.
  RunPhase phase() const { return phase_; }
  const RunFigures& figures() const { return figures_; }
  ProgressBarState progressBar() const;
  const std::string& pagePath() const { return pagePath_; }
  std::uint64_t unreadItems() const { return unreadItems_; }

  // Texts.
  std::string windowTitle() const;
  // The status bar: the job's figures while it runs, its outcome after it.
  std::string statusText() const;
  // After a run: the page, its counts, size, time and unread items; or
  // what became of the old page.
  // Two lines for a written page: where it is, then what it holds.
  std::string resultLine() const;
  // What the user must be told about the settings file, once.
  std::string settingsNotice() const { return settings_.fileNotice(); }
  // Shown in the status bar until the next change (an open that failed).
  void setNotice(const std::string& text);

 private:
  class NotifierRelay final : public JobNotifier {
   public:
    explicit NotifierRelay(JobNotifier& next) : next_(next) {}
    void notifyError(const JobError& error) override { next_.notifyError(error); }
    void notifyUnreadItems(std::uint64_t count) override {
      unread = count;
      next_.notifyUnreadItems(count);
    }
    void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override {
      next_.notifyUnmatchedPatterns(patterns);
    }
    std::atomic<std::uint64_t> unread = 0;

   private:
    JobNotifier& next_;
  };

  void notify();
  std::chrono::milliseconds elapsedNow() const;
  std::vector<RecentRoot> storedRecentRoots() const;
  void storeRecentRoots(const std::vector<RecentRoot>& roots);

  Settings& settings_;
  JobRunner& runner_;
  NotifierRelay notifier_;
  JobFunction job_;
  std::function<Clock::time_point()> now_;

  bool initialised_ = false;
  bool automated_ = false;
  bool endRequested_ = false;
  bool closePending_ = false;
  int exitStatus_ = 0;
  bool cancelRequested_ = false;
  // The root as typed, or exactly as it was chosen: file names may hold
  // bytes that are not UTF-8, which a view can only show approximately.
  std::string rootText_;

  RunPhase phase_ = RunPhase::BeforeRun;
  RunFigures figures_;
  SnapshotCounts expected_;  // of the last written page of the job's root
  std::string jobRoot_;
  std::string pagePath_;
  std::uint64_t unreadItems_ = 0;
  Clock::time_point started_{};
  std::string notice_;
};
