#pragma once

// The window model's test doubles and fixture, shared by its test files.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/language_scope.h"
#include "app/window_model/window_model.h"
#include "job/snapshot_job.h"
#include "tests/support/make_tree.h"
#include "tests/support/recording_job.h"
#include "tests/support/temp_dir.h"

namespace window_model_test {

using test_support::makeTree;
using test_support::readFileContent;
using test_support::TempDir;
using test_support::writeFileContent;

inline constexpr char kComputer[] = "testhost";

// Runs the job in place, on the test's thread, when the test says so; every
// report reaches the model at once, as the window's thread would take it
// between two events. afterReport lets the test act there (Esc, a close).
class InPlaceRunner final : public JobRunner, public JobProgress {
 public:
  bool start(Work work, Listener listener) override {
    if (work_) return false;
    work_ = std::move(work);
    listener_ = std::move(listener);
    cancelled_ = false;
    return true;
  }
  void cancel() override {
    cancelled_ = true;
    ++cancelCalls;
  }
  // Runs the started job to its end; the model learns the end afterwards.
  void finish() {
    ASSERT_TRUE(work_);
    Work work = std::move(work_);
    work_ = nullptr;
    JobOutcome outcome = work(*this);
    listener_.ended(outcome);
  }
  bool hasJob() const { return static_cast<bool>(work_); }

  void reportProgress(const ProgressReport& report) override {
    listener_.progressed(report);
    if (afterReport) afterReport(report);
  }
  void reportFailure(const ScanFailure&) override {}
  bool isCancelled() const override { return cancelled_; }

  std::function<void(const ProgressReport&)> afterReport;
  int cancelCalls = 0;

 private:
  Work work_;
  Listener listener_;
  bool cancelled_ = false;
};

// The job's test double: sends the scripted reports (stopping when
// cancelled), then tells what the script says.
struct ScriptedJob {
  std::vector<ProgressReport> reports;
  JobOutcome outcome = JobOutcome::Written;
  std::optional<JobError> error;
  std::uint64_t unreadItems = 0;
  JobSettings received;

  WindowModel::JobFunction function() {
    return [this](const JobSettings& settings, JobProgress& progress, JobNotifier& notifier) {
      received = settings;
      for (const ProgressReport& report : reports) {
        if (progress.isCancelled()) return JobOutcome::Cancelled;
        progress.reportProgress(report);
      }
      if (progress.isCancelled()) return JobOutcome::Cancelled;
      if (error) notifier.notifyError(*error);
      if (unreadItems > 0) notifier.notifyUnreadItems(unreadItems);
      return outcome;
    };
  }
};

// A clock the test moves.
struct TestClock {
  WindowModel::Clock::time_point now{};
  void advance(std::chrono::milliseconds by) { now += by; }
  std::function<WindowModel::Clock::time_point()> function() {
    return [this] { return now; };
  }
};

class WindowModelTest : public ::testing::Test {
 protected:
  // The window's texts are checked in Chinese here, in English beside them.
  LanguageScope chinese{Language::Chinese};

  void SetUp() override {
    settingsFile = dir / "Lumenfold.settings";
    templateFile = dir / "template.html";
    writeFileContent(templateFile, "<html><head><title>[TITLE]</title><script>\n[DIR DATA]</script></head></html>\n");
    reopenSettings();
  }

  void reopenSettings() {
    model.reset();
    settings = std::make_unique<Settings>(std::make_unique<SettingsFile>(settingsFile, kComputer));
  }

  // The model as the window makes it, with the job given (the scripted one by default).
  WindowModel& makeModel(WindowModel::JobFunction job = {}) {
    if (!job) job = script.function();
    model = std::make_unique<WindowModel>(*settings, runner, notifier, std::move(job), clock.function());
    model->changed = [this] { ++changes; };
    return *model;
  }

  // The real snapshot job, reading the test's template.
  WindowModel::JobFunction realJob() {
    JobOptions options;
    options.templatePath = templateFile;
    return [options](const JobSettings& s, JobProgress& progress, JobNotifier& notifier) {
      return runSnapshotJob(s, progress, notifier, options);
    };
  }

  // A loaded model with the root chosen and a started job.
  void startOn(const std::string& root, const std::string& page = {}) {
    if (!model) makeModel();
    model->finishLoading();
    model->chooseRoot(root, true);
    ASSERT_EQ(model->refusalBeforeSaving(), std::nullopt);
    ASSERT_TRUE(model->startWithPage(page.empty() ? dir / "page.html" : page));
  }

  TempDir dir;
  std::string settingsFile;
  std::string templateFile;
  std::unique_ptr<Settings> settings;
  InPlaceRunner runner;
  test_support::RecordingJob notifier;
  ScriptedJob script;
  TestClock clock;
  std::unique_ptr<WindowModel> model;
  int changes = 0;
};

}  // namespace window_model_test
