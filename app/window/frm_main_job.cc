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

#include "app/cli/exit_status.h"
#include "app/window/frm_main.h"
#include "app/window/job_worker.h"
#include "app/window/message_box_notifier.h"
#include "app/window/page_file_name.h"
#include "page/app_info.h"
#include "page/job_settings.h"
#include "platform/fs.h"

void frmMain::SetRootPath(const std::string& path, bool pathIsValid) {
  rootPath_ = pathIsValid ? path : std::string();
  txtRoot->setText(pathIsValid ? QString::fromStdString(path) : QString());
  cmdCreate->setEnabled(pathIsValid);
  toolStripStatusLabel1->clear();
  // A root chosen after loading replaces the link root and the title; the
  // root restored at load leaves them as they were saved.
  if (initDone_) {
    txtLinkRoot->setText(txtRoot->text());
    txtTitle->setText(pathIsValid ? QString::fromUtf8(kDefaultTitlePrefix) + txtRoot->text() : QString());
  }
}

std::string frmMain::CurrentRootPath() const {
  if (QString::fromStdString(rootPath_) == txtRoot->text()) return rootPath_;
  return txtRoot->text().toStdString();
}

void frmMain::cmdCreate_Click() {
  if (chkLinkFiles->isChecked()) {
    if (std::optional<std::string> refusal = LinkRootRefusal(txtLinkRoot->text().toStdString())) {
      ShowErrorBox(QStringLiteral("错误"), QString::fromStdString(*refusal));
      return;
    }
  }
  std::string root = CurrentRootPath();
  SaveDialogRequest request{SaveDialogStartFolder(root), DefaultPageFileName(root)};
  std::optional<std::string> chosen = services_.askSaveFile(request);
  if (!chosen || chosen->empty()) return;
  std::string outputFile = WithHtmlExtension(*chosen);
  std::string folder = platform::FolderPart(platform::FullPath(outputFile));
  if (folder.empty() || !platform::FolderExists(folder)) return;

  SnapSettings settings;
  settings.rootFolder = root;
  settings.title = txtTitle->text().toStdString();
  settings.outputFile = outputFile;
  settings.skipHiddenItems = !chkHidden->isChecked();
  settings.skipSystemItems = !chkSystem->isChecked();
  settings.openInBrowser = chkOpenOutput->isChecked();
  settings.linkFiles = chkLinkFiles->isChecked();
  settings.linkRoot = txtLinkRoot->text().toStdString();
  StartProcessing(settings);
}

void frmMain::StartProcessing(const SnapSettings& requested) {
  if (IsBusy()) return;
  SnapSettings settings = requested;
  NormaliseJobSettings(settings);

  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QString::fromStdString(app_info::Name()) + QStringLiteral(" (正在工作... 按 Esc 键取消)"));
  focusBeforeJob_ = QApplication::focusWidget();
  tabControl1->setEnabled(false);

  JobNotifier* notifier = notifier_;
  PageJobOptions options = services_.jobOptions;
  backgroundWorker->RunWorkerAsync([settings, notifier, options](BackgroundWorker& worker) {
    return ExitStatusOf(backgroundWorker_DoWork(settings, worker, *notifier, options));
  });
}

void frmMain::backgroundWorker_ProgressChanged(int, const QString& text) {
  toolStripStatusLabel1->setText(text);
}

void frmMain::backgroundWorker_RunWorkerCompleted(int result) {
  // The worker has already let go of the job's memory.
  QApplication::restoreOverrideCursor();
  tabControl1->setEnabled(true);
  if (focusBeforeJob_ && focusBeforeJob_->isEnabled()) focusBeforeJob_->setFocus();
  focusBeforeJob_ = nullptr;
  setWindowTitle(QString::fromStdString(app_info::Name()));
  if (runningAutomated_ || endRequested_) {
    exitStatus_ = result;
    EndProgram();
  }
}

void frmMain::EndOnRequest() {
  endRequested_ = true;
  if (IsBusy()) {
    backgroundWorker->CancelAsync();
    return;
  }
  exitStatus_ = kExitCancelled;
  EndProgram();
}

void frmMain::chkLinkFiles_CheckedChanged() { txtLinkRoot->setEnabled(chkLinkFiles->isChecked()); }

void frmMain::ShowMessage(const std::string& caption, const std::string& text, bool silentRequested) {
  // Without its box the run would end with no word of why.
  if (silentRequested) {
    std::cerr << caption << ": " << text << std::endl;
    return;
  }
  ShowErrorBox(QString::fromStdString(caption), QString::fromStdString(text));
}

void frmMain::EndProgram() {
  close();
  // Told once the current handler is done, which may still settle the status.
  QTimer::singleShot(0, this, [this] { emit programEnded(exitStatus_); });
}

void frmMain::MakeOpaque() { setWindowOpacity(1.0); }

void frmMain::Hide() { hide(); }
