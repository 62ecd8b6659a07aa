// Job control: the root folder and what depends on it, the create button,
// starting a job on the worker, its progress and its end.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <iostream>

#include "job/exit_status.h"
#include "app/settings/settings.h"
#include "app/window/main_window.h"
#include "app/window/job_worker.h"
#include "app/window/message_box_notifier.h"
#include "app/window/page_file_name.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "job/job_settings.h"
#include "platform/paths.h"
#include "snapshot/exclude_rules.h"

void MainWindow::setRootFolder(const std::string& path, bool pathIsValid) {
  rootPath_ = pathIsValid ? path : std::string();
  rootFolderEdit->setText(pathIsValid ? QString::fromStdString(path) : QString());
  createButton->setEnabled(pathIsValid);
  statusLabel->clear();
  // A root chosen after loading replaces the link root and the title; the
  // root restored at load leaves them as they were saved.
  if (initialised_) {
    linkRootEdit->setText(rootFolderEdit->text());
    titleEdit->setText(pathIsValid ? QString::fromUtf8(user_texts::kDefaultTitlePrefix) + rootFolderEdit->text()
                                   : QString());
  }
}

std::string MainWindow::currentRootPath() const {
  if (QString::fromStdString(rootPath_) == rootFolderEdit->text()) return rootPath_;
  return rootFolderEdit->text().toStdString();
}

void MainWindow::onCreateClicked() {
  if (linkFilesCheck->isChecked() && isRefusedLinkRoot(linkRootEdit->text().toStdString())) {
    showErrorBox(QString::fromUtf8(user_texts::kErrorCaption),
                 QString::fromStdString(user_texts::linkRootRefusedText(linkRootEdit->text().toStdString())));
    return;
  }
  // The window has no control for excludes: the settings file holds them.
  std::vector<std::string> excludePatterns;
  if (platform::Status split = splitExcludePatterns(Settings::instance().exclude(), excludePatterns); !split) {
    showErrorBox(QString::fromUtf8(user_texts::kErrorCaption),
                 QString::fromStdString(user_texts::excludeSettingRefusedText(split.error())));
    return;
  }
  std::string root = currentRootPath();
  SaveDialogRequest request{saveDialogStartFolder(root), defaultPageFileName(root)};
  std::optional<std::string> chosen = services_.askSaveFile(request);
  if (!chosen || chosen->empty()) return;
  std::string outputFile = withHtmlExtension(*chosen);
  std::string folder = platform::folderPart(platform::fullPath(outputFile));
  if (folder.empty() || !platform::folderExists(folder)) return;

  JobSettings settings;
  settings.scan.rootFolder = root;
  settings.page.title = titleEdit->text().toStdString();
  settings.page.outputFile = outputFile;
  settings.scan.includeHidden = includeHiddenCheck->isChecked();
  settings.scan.includeSystem = includeSystemCheck->isChecked();
  settings.openInBrowser = openInBrowserCheck->isChecked();
  settings.page.linkFiles = linkFilesCheck->isChecked();
  settings.page.linkRoot = linkRootEdit->text().toStdString();
  settings.scan.excludePatterns = excludePatterns;
  startJob(settings);
}

void MainWindow::startJob(const JobSettings& settings) {
  if (isBusy()) return;

  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QString::fromStdString(app_info::name() + user_texts::kBusyTitleSuffix));
  focusBeforeJob_ = QApplication::focusWidget();
  tabs->setEnabled(false);

  JobNotifier* notifier = notifier_;
  JobOptions options = services_.jobOptions;
  jobWorker_->start([settings, notifier, options](JobProgress& progress) {
    return runSnapshotJob(settings, progress, *notifier, options);
  });
}

void MainWindow::onJobProgress(const QString& text) { statusLabel->setText(text); }

void MainWindow::onJobFinished(JobOutcome outcome) {
  // The worker has already let go of the job's memory.
  statusLabel->setText(QString::fromStdString(user_texts::outcomeText(outcome, notifier_->takeUnreadItems())));
  QApplication::restoreOverrideCursor();
  tabs->setEnabled(true);
  if (focusBeforeJob_ && focusBeforeJob_->isEnabled()) focusBeforeJob_->setFocus();
  focusBeforeJob_ = nullptr;
  setWindowTitle(QString::fromStdString(app_info::name()));
  if (runningAutomated_ || endRequested_) {
    exitStatus_ = exitStatusOf(outcome);
    endProgram();
  }
}

void MainWindow::endOnRequest() {
  endRequested_ = true;
  if (isBusy()) {
    jobWorker_->cancel();
    return;
  }
  exitStatus_ = kExitCancelled;
  endProgram();
}

void MainWindow::updateLinkRootEnabled() { linkRootEdit->setEnabled(linkFilesCheck->isChecked()); }

void MainWindow::openWindow(const std::optional<std::string>& rootFolder) {
  if (rootFolder) setRootFolder(*rootFolder, true);
  setWindowOpacity(1.0);
}

void MainWindow::runAutomatedJob(const JobSettings& settings, bool hideWindow) {
  runningAutomated_ = true;
  if (hideWindow) {
    hide();
  } else {
    setWindowOpacity(1.0);
  }
  startJob(settings);
}

void MainWindow::reportStartupError(const StartupError& error) {
  // The window is still transparent; an automated run's window closes
  // without saving anything.
  runningAutomated_ = true;
  const std::string text = startupErrorText(error);
  const bool commandLineError = isUsageError(error);
  // Without its box the run would end with no word of why.
  if (commandLineError || error.silentRequested) {
    std::cerr << user_texts::kAutomationErrorCaption << ": " << text << std::endl;
  }
  if (!error.silentRequested) {
    showErrorBox(QString::fromUtf8(user_texts::kAutomationErrorCaption), QString::fromStdString(text));
  }
  exitStatus_ = commandLineError ? kExitUsage : kExitFailed;
  endProgram();
}

void MainWindow::endProgram() {
  close();
  // Told once the current handler is done, which may still settle the status.
  QTimer::singleShot(0, this, [this] { emit programEnded(exitStatus_); });
}

