#include "app/headless/headless_run.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <iostream>

#include "app/cli/startup_step.h"
#include "app/common/failure_lines.h"
#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "job/exit_status.h"
#include "platform/paths.h"
#include "platform/terminal.h"
#include "platform/utf8_text.h"

namespace {

// A progress text as one terminal line: paths may hold control characters,
// which must not steer the terminal, and a line that wraps could not be
// overwritten by the next one, so it is cut to the width (wide characters
// take two columns).
std::string progressLine(const std::string& text, int columns) {
  const std::string printable = printableText(text);
  if (columns <= 0) return printable;
  int used = 0;
  std::size_t pos = 0;
  while (pos < printable.size()) {
    std::size_t start = pos;
    char32_t cp = utf8::next(printable, pos);
    used += platform::terminalColumnsOf(cp);
    if (used > columns - 1) return printable.substr(0, start);  // the last column stays free
  }
  return printable;
}

class HeadlessHost final : public StartupHost, public JobProgress, public JobNotifier {
 public:
  HeadlessHost(const HeadlessOptions& options, std::string program)
      : options_(options),
        out_(options.out ? *options.out : std::cout),
        err_(options.err ? *options.err : std::cerr),
        program_(std::move(program)) {}

  int exitStatus = kExitFailed;
  bool quiet = false;
  bool verbose = false;

  // StartupHost
  void openWindow(const std::optional<std::string>&) override {
    printMessage(program_, user_texts::noWindowText(options_.noWindowReason));
    exitStatus = kExitUsage;
  }
  void runAutomatedJob(const JobSettings& settings, bool) override {
    failureLines_ = FailureLines(verbose);
    // Standard output carries the export then; the lines move aside.
    if (settings.exportFile == "-") lines_ = &err_;
    const bool oldPage = !settings.page.outputFile.empty() && platform::itemExists(settings.page.outputFile);
    const auto start = std::chrono::steady_clock::now();
    const JobOutcome outcome = runSnapshotJob(settings, *this, *this, options_.job);
    clearProgressLine();
    exitStatus = exitStatusOf(outcome);
    if (outcome == JobOutcome::Cancelled) printMessage(program_, user_texts::cancelledLine(oldPage));
    if (outcome == JobOutcome::Written && summary_ && !quiet) {
      const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
      printMessage(program_, user_texts::summaryLine(*summary_, took.count(), failureLines_.foldersMetAgain()));
    }
  }

  // Lines that standard output could not take fail the run.
  void checkStandardOutput() {
    out_.flush();
    if (!out_.fail()) return;
    const int error = linesError_ != 0 ? linesError_ : errno;
    printMessage(program_, user_texts::standardOutputFailedLine(std::strerror(error)));
    if (exitStatus == kExitPageWritten) exitStatus = kExitFailed;
  }
  void reportStartupError(const StartupError& error) override {
    // No window, so no box to spare: the text goes out even in silent runs.
    if (isUsageError(error)) {
      printMessage(program_, startupErrorText(error));
      exitStatus = kExitUsage;
      return;
    }
    printMessage(user_texts::text(user_texts::Text::StartupErrorLinePrefix), startupErrorText(error));
    exitStatus = kExitFailed;
  }

  // JobProgress
  void reportProgress(const ProgressReport& report) override {
    if (!options_.progressToTerminal) return;
    err_ << "\r\033[K" << progressLine(user_texts::progressText(report), options_.terminalColumns)
         << std::flush;
    progressShown_ = true;
  }
  void reportFailure(const ScanFailure& failure) override {
    // On a terminal the progress line shares the screen with standard output.
    std::optional<std::string> line = failureLines_.lineFor(failure);
    if (!line) return;
    clearProgressLine();
    *lines_ << *line << "\n" << std::flush;
    if (lines_->fail() && linesError_ == 0) linesError_ = errno;  // later writes fail without a word
  }
  bool isCancelled() const override { return options_.cancelRequested && options_.cancelRequested(); }

  // JobNotifier
  void notifyError(const JobError& error) override {
    printMessage(user_texts::text(user_texts::Text::ErrorLinePrefix), user_texts::jobErrorText(error));
  }
  void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override {
    clearProgressLine();
    for (const std::string& pattern : patterns) err_ << user_texts::unmatchedPatternLine(pattern) << "\n";
    err_ << std::flush;
  }
  // The summary line tells the count.
  void notifyUnreadItems(std::uint64_t) override {}
  void notifyWritten(const JobSummary& summary) override { summary_ = summary; }

 private:
  void printMessage(const std::string& caption, const std::string& text) {
    clearProgressLine();
    err_ << caption << ": " << text << "\n" << std::flush;
  }

  // The progress line only says what the job is doing now: every line
  // written after it, and the end of the job, take its place on the screen.
  void clearProgressLine() {
    if (!progressShown_) return;
    err_ << "\r\033[K" << std::flush;
    progressShown_ = false;
  }

  const HeadlessOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  std::ostream* lines_ = &out_;  // where the failure lines go
  std::string program_;
  bool progressShown_ = false;
  FailureLines failureLines_;
  std::optional<JobSummary> summary_;
  int linesError_ = 0;  // why the first failure line could not be written
};

}  // namespace

int runHeadless(const std::vector<std::string>& tokens, const HeadlessOptions& options) {
  HeadlessHost host(options, tokens.empty() ? "lumenfold" : tokens.front());
  StartupDecision decision = decideStartup(tokens, platform::folderExists);
  host.quiet = decision.quiet;
  host.verbose = decision.verbose;
  carryOut(decision, host);
  host.checkStandardOutput();
  return host.exitStatus;
}
