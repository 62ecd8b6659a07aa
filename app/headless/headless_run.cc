#include "app/headless/headless_run.h"

#include <iostream>

#include "app/cli/startup_step.h"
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

  // StartupHost
  void openWindow(const std::optional<std::string>&) override {
    printMessage(program_, user_texts::noWindowText(options_.noWindowReason));
    exitStatus = kExitUsage;
  }
  void runAutomatedJob(const JobSettings& settings, bool) override {
    exitStatus = exitStatusOf(runSnapshotJob(settings, *this, *this, options_.job));
    clearProgressLine();
  }
  void reportStartupError(const StartupError& error) override {
    // No window, so no box to spare: the text goes out even in silent runs.
    if (isUsageError(error)) {
      printMessage(program_, startupErrorText(error));
      exitStatus = kExitUsage;
      return;
    }
    printMessage(user_texts::kAutomationErrorCaption, startupErrorText(error));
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
    clearProgressLine();
    out_ << user_texts::failureLine(failure) << "\n" << std::flush;
  }
  bool isCancelled() const override { return options_.cancelRequested && options_.cancelRequested(); }

  // JobNotifier
  void notifyError(const JobError& error) override {
    printMessage(user_texts::kErrorCaption, user_texts::jobErrorText(error));
  }
  void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override {
    clearProgressLine();
    for (const std::string& pattern : patterns) err_ << user_texts::unmatchedPatternLine(pattern) << "\n";
    err_ << std::flush;
  }
  void notifyUnreadItems(std::uint64_t count) override {
    clearProgressLine();
    err_ << user_texts::unreadItemsLine(count) << "\n" << std::flush;
  }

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
  std::string program_;
  bool progressShown_ = false;
};

}  // namespace

int runHeadless(const std::vector<std::string>& tokens, const HeadlessOptions& options) {
  HeadlessHost host(options, tokens.empty() ? "lumenfold" : tokens.front());
  carryOut(decideStartup(tokens, platform::folderExists), host);
  return host.exitStatus;
}
