// Job control as the user meets it: the root folder, the create button, the
// run's progress and result below the tabs, and the end of an automated
// run. What each control holds and allows comes from the model.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <iostream>

#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "app/window/main_window.h"
#include "app/window/message_box_notifier.h"
#include "app/window/window_text.h"
#include "platform/paths.h"

namespace {

QString qText(const std::string& text) { return QString::fromStdString(text); }

// Writes text into an edit only when it differs, so the cursor stays where
// the user left it.
void showValue(QLineEdit* edit, const std::string& text) {
  QString wanted = qText(text);
  if (edit->text() != wanted) edit->setText(wanted);
}

void showValue(QCheckBox* box, bool on) {
  if (box->isChecked() != on) box->setChecked(on);
}

// Each line cut to the width on its own: in the middle, where a path
// keeps its start and its name. The whole text is the tool tip then.
void showLines(QLabel* label, const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = label->fontMetrics().elidedText(line, Qt::ElideMiddle, label->width());
  QString shown = lines.join(QLatin1Char('\n'));
  label->setText(shown);
  label->setToolTip(shown == text ? QString() : text);
}

}  // namespace

void MainWindow::setRootFolder(const std::string& path, bool pathIsValid) { model_->chooseRoot(path, pathIsValid); }

void MainWindow::startJob(const JobSettings& settings) { model_->startJob(settings); }

void MainWindow::refresh() {
  // The focus as it was before the tabs lock, to give it back afterwards.
  if (model_->isBusy() && !wasBusy_) focusBeforeJob_ = QApplication::focusWidget();
  refreshing_ = true;
  refreshFields();
  refreshRun();
  refreshing_ = false;

  const bool busy = model_->isBusy();
  if (busy != wasBusy_) {
    wasBusy_ = busy;
    if (busy) {
      onRunStarted();
    } else {
      onRunEnded();
    }
  }
}

void MainWindow::refreshFields() {
  const WindowModel& m = *model_;
  showValue(rootFolderEdit, m.rootText());
  showValue(includeHiddenCheck, m.includeHidden());
  showValue(includeSystemCheck, m.includeSystem());
  showValue(titleEdit, m.title());
  showValue(linkFilesCheck, m.linkFiles());
  showValue(linkRootEdit, m.linkRoot());
  showValue(openInBrowserCheck, m.openInBrowser());
  showValue(followLinksCheck, m.followLinks());
  showValue(stayOnFileSystemCheck, m.stayOnFileSystem());
  showValue(leaveOutEdit, m.leaveOut());
  const int language = pageLanguageBox->findData(static_cast<int>(m.pageLanguage()));
  if (pageLanguageBox->currentIndex() != language) pageLanguageBox->setCurrentIndex(language);
  linkRootEdit->setEnabled(m.linkRootEnabled());
  createButton->setEnabled(m.createEnabled());
  tabs->setEnabled(m.optionsEnabled());

  // The recent roots, below the typed text.
  QStringList recent;
  for (const std::string& root : m.recentRoots()) recent << qText(root);
  QStringList listed;
  for (int i = 0; i < rootFolderBox->count(); ++i) listed << rootFolderBox->itemText(i);
  if (listed != recent) {
    QString typed = rootFolderEdit->text();
    rootFolderBox->clear();
    rootFolderBox->addItems(recent);
    rootFolderBox->setCurrentIndex(-1);
    rootFolderEdit->setText(typed);
  }
}

void MainWindow::refreshRun() {
  const WindowModel& m = *model_;
  setWindowTitle(qText(m.windowTitle()));
  statusLabel->setText(qText(m.statusText()));

  const bool after =
      m.phase() == RunPhase::Written || m.phase() == RunPhase::Cancelled || m.phase() == RunPhase::Failed;
  progressBar->setVisible(!after);
  cancelButton->setVisible(!after);
  currentPathLabel->setVisible(!after);
  resultLabel->setVisible(after);
  openPageButton->setVisible(after);
  showInFolderButton->setVisible(after);
  copyPathButton->setVisible(after);

  const ProgressBarState bar = m.progressBar();
  progressBar->setEnabled(m.isBusy());
  progressBar->setRange(0, bar.determinate ? 1000 : 0);  // 0..0: busy without a share
  if (bar.determinate) progressBar->setValue(bar.permille);
  cancelButton->setEnabled(m.cancelEnabled());
  showLines(currentPathLabel, qText(printableText(m.figures().currentPath)));

  showLines(resultLabel, qText(m.resultLine()));
  openPageButton->setEnabled(m.pageActionsEnabled());
  showInFolderButton->setEnabled(m.pageActionsEnabled());
  copyPathButton->setEnabled(m.pageActionsEnabled());
}

void MainWindow::onRunStarted() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  clockTimer_->start();
}

void MainWindow::onRunEnded() {
  clockTimer_->stop();
  QApplication::restoreOverrideCursor();
  if (focusBeforeJob_ && focusBeforeJob_->isEnabled()) focusBeforeJob_->setFocus();
  focusBeforeJob_ = nullptr;
  if (model_->endPending()) {
    endProgram();
  } else if (model_->closePending()) {
    QTimer::singleShot(0, this, &MainWindow::close);
  }
}

void MainWindow::onCreateClicked() {
  if (std::optional<std::string> refusal = model_->refusalBeforeSaving()) {
    showErrorBox(windowText(user_texts::Text::ErrorCaption), qText(*refusal));
    return;
  }
  std::optional<std::string> chosen = services_.askSaveFile(model_->saveDialogRequest());
  if (!chosen) return;
  model_->startWithPage(*chosen);
}

void MainWindow::onRecentRootChosen(int index) {
  if (index < 0) return;
  std::string root = rootFolderBox->itemText(index).toStdString();
  // Like a folder picked again; one that is gone stays as typed text for the check.
  if (platform::folderExists(root)) {
    model_->chooseRoot(root, true);
  } else {
    model_->setRootText(root);
  }
}

void MainWindow::onOpenPageClicked() { openTarget(model_->pagePath()); }

void MainWindow::onShowInFolderClicked() {
  if (platform::Status shown = services_.showInFileManager(model_->pagePath()); !shown)
    model_->setNotice(shown.error());
}

void MainWindow::onCopyPathClicked() {
  QGuiApplication::clipboard()->setText(qText(model_->pagePath()));
  model_->setNotice(user_texts::text(user_texts::Text::PathCopied));
}

void MainWindow::endOnRequest() {
  if (model_->endRequested()) endProgram();
}

void MainWindow::endProgram() {
  close();
  // Told once the current handler is done, which may still settle the status.
  QTimer::singleShot(0, this, [this] { emit programEnded(model_->exitStatus()); });
}
