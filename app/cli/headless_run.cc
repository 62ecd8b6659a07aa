/*
 * Runs the start-up step and its page job with a text stream in place of a window. RunHeadless
 * hands one HeadlessHost to RunStartupStep; the host passes itself on to the job as worker and
 * notifier, so progress, cancel checks and errors come back to the same object. progressShown_
 * tells whether a progress line is open, and the message methods end that line before they print.
 * The job's outcome waits in the host until it becomes the exit status.
 */
#include "app/cli/headless_run.h"

#include <unicode/uchar.h>

#include <iostream>

#include "app/cli/exit_status.h"
#include "app/cli/startup_step.h"
#include "page/job_settings.h"
#include "page/utf8_text.h"
#include "snapshot/diagnostics.h"

namespace {

// A progress text as one terminal line: paths may hold control characters,
// which must not steer the terminal, and a line that wraps could not be
// overwritten by the next one, so it is cut to the width (wide characters
// take two columns).
std::string ProgressLine(const std::string& text, int columns) {
  std::string out;
  out.reserve(text.size());
  int used = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t start = pos;
    char32_t cp = utf8::Next(text, pos);
    int width = 1;
    auto eaw = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH);
    if (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) width = 2;
    // With 80 columns, 79 may be used; a wide character that needs columns 79 and 80 ends the text
    // before it.
    if (columns > 0 && used + width > columns - 1) break;  // the last column stays free
    used += width;
    // 0x80 to 0x9F are control characters too, and some terminals act on them.
    if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
      out += '?';
    } else if (cp == utf8::kReplacement) {
      // Encoded anew, since the source bytes behind a replacement need not be its own encoding.
      utf8::Append(out, cp);
    } else {
      out.append(text, start, pos - start);
    }
  }
  return out;
}

}  // namespace

std::string ReadFailuresLine(std::uint64_t count) {
  return std::to_string(count) + (count == 1 ? " item" : " items") + " could not be read; the page holds the rest";
}

namespace {

class HeadlessHost final : public StartupHost, public BackgroundWorker, public JobNotifier {
 public:
  explicit HeadlessHost(const HeadlessOptions& options)
      : options_(options), err_(options.err ? *options.err : std::cerr) {}

  // Stays empty until StartProcessing has run a job.
  std::optional<JobOutcome> outcome;

  // StartupHost
  void SetRunningAutomated(bool) override {}
  void SetRootPath(const std::string&, bool) override {}
  void StartProcessing(const SnapSettings& requested) override {
    SnapSettings settings = requested;
    NormaliseJobSettings(settings);
    // The scan's lines about unreadable items go to standard output, which
    // on a terminal shares the screen with the progress line.
    if (options_.progressToTerminal) SetBeforeDiagnosticLine([this] { ClearProgressLine(); });
    outcome = backgroundWorker_DoWork(settings, *this, *this, options_.job);
    // The hook captures this, so it is taken away once the job has returned.
    SetBeforeDiagnosticLine({});
    EndProgressLine();
  }
  void ShowMessage(const std::string& caption, const std::string& text, bool) override {
    PrintMessage(caption, text);
  }
  void EndProgram() override {}
  void MakeOpaque() override {}
  void Hide() override {}

  // BackgroundWorker
  void ReportProgress(int, const std::string& text) override {
    if (!options_.progressToTerminal) return;
    // Erasing first keeps the end of a longer old text from showing behind a shorter new one.
    err_ << "\r\033[K" << ProgressLine(text, options_.terminalColumns) << std::flush;
    progressShown_ = true;
  }
  bool CancellationPending() const override {
    return options_.cancelRequested && options_.cancelRequested();
  }

  // JobNotifier
  void ShowError(const std::string& caption, const std::string& text) override {
    PrintMessage(caption, text);
  }

  void ShowReadFailures(std::uint64_t count) override {
    EndProgressLine();
    err_ << ReadFailuresLine(count) << "\n" << std::flush;
  }

  void PrintMessage(const std::string& caption, const std::string& text) {
    EndProgressLine();
    err_ << caption << ": " << text << "\n" << std::flush;
  }

 private:
  // Leaves the cursor on the emptied line, so the next output takes its place; EndProgressLine
  // keeps the text and goes to a new line.
  void ClearProgressLine() {
    if (!progressShown_) return;
    err_ << "\r\033[K" << std::flush;
    progressShown_ = false;
  }

  void EndProgressLine() {
    if (!progressShown_) return;
    err_ << "\n";
    progressShown_ = false;
  }

  // Only a reference: the options must outlive the host.
  const HeadlessOptions& options_;
  std::ostream& err_;
  bool progressShown_ = false;
};

}  // namespace

int RunHeadless(const std::vector<std::string>& tokens, const HeadlessOptions& options) {
  HeadlessHost host(options);
  StartupResult result = RunStartupStep(tokens, host);
  std::string program = tokens.empty() ? "lumenfold" : tokens.front();
  switch (result.outcome) {
    case StartupOutcome::CommandLineError:
      host.PrintMessage(program, result.error);
      return kExitUsage;
    case StartupOutcome::FolderMissing:
      return kExitFailed;
    case StartupOutcome::Interactive:
      host.PrintMessage(program, options.noWindowReason +
                                     "; give -path:FOLDER and -outfile:FILE to write a page (see --help)");
      return kExitUsage;
    case StartupOutcome::JobStarted:
      break;
  }
  // A job reported as started but without an outcome counts as failed.
  return ExitStatusOf(host.outcome.value_or(JobOutcome::Failed));
}
