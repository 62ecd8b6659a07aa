// The window's own handling: construction, loading, the first showing,
// closing, keys, drag and drop, the folder picker and the links.
#include "app/window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <iostream>

#include "app/settings/settings.h"
#include "app/window/about_links.h"
#include "app/window/data_files.h"
#include "app/window/job_worker.h"
#include "app/window/link_label.h"
#include "app/window/message_box_notifier.h"
#include "app/window/page_save_dialog.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/shell.h"

namespace {

std::optional<std::string> askFolderWithDialog(QWidget* parent, const std::string& current) {
  QString start = QString::fromStdString(current);
  if (start.isEmpty()) start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // Read-only: the picker offers no button for making a new folder.
  QString chosen = QFileDialog::getExistingDirectory(
      parent, QString(), start,
      QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly | QFileDialog::DontUseNativeDialog);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

}  // namespace

MainWindow::MainWindow(std::vector<std::string> commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(std::move(commandLine)) {
  services_.askSaveFile = [this](const SaveDialogRequest& r) { return askPageFileWithDialog(this, r); };
  services_.askFolder = [this](const std::string& current) { return askFolderWithDialog(this, current); };
  services_.openWithDefaultProgram = platform::openWithDefaultProgram;
  services_.openInTextEditor = platform::openInTextEditor;

  createControls();
  bindSettings();
  jobWorker_ = new JobWorker(this);
  notifier_ = new MessageBoxNotifier(this);
  connectHandlers();

  // Keys are seen here before the focused control sees them.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

bool MainWindow::isBusy() const { return jobWorker_->isBusy(); }

void MainWindow::bindSettings() {
  // Each control starts with its setting and writes every change back at once.
  Settings& s = Settings::instance();
  rootFolderEdit->setText(QString::fromStdString(s.rootFolder()));
  includeHiddenCheck->setChecked(s.includeHidden());
  includeSystemCheck->setChecked(s.includeSystem());
  titleEdit->setText(QString::fromStdString(s.pageTitle()));
  linkFilesCheck->setChecked(s.linkFiles());
  linkRootEdit->setText(QString::fromStdString(s.linkRoot()));
  openInBrowserCheck->setChecked(s.openInBrowser());

  connect(rootFolderEdit, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::instance().setRootFolder(t.toStdString()); });
  connect(includeHiddenCheck, &QCheckBox::toggled, this, [](bool on) { Settings::instance().setIncludeHidden(on); });
  connect(includeSystemCheck, &QCheckBox::toggled, this, [](bool on) { Settings::instance().setIncludeSystem(on); });
  connect(titleEdit, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::instance().setPageTitle(t.toStdString()); });
  connect(linkFilesCheck, &QCheckBox::toggled, this,
          [](bool on) { Settings::instance().setLinkFiles(on); });
  connect(linkRootEdit, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::instance().setLinkRoot(t.toStdString()); });
  connect(openInBrowserCheck, &QCheckBox::toggled, this,
          [](bool on) { Settings::instance().setOpenInBrowser(on); });
}

void MainWindow::connectHandlers() {
  connect(browseButton, &QPushButton::clicked, this, &MainWindow::onBrowseClicked);
  connect(createButton, &QPushButton::clicked, this, &MainWindow::onCreateClicked);
  connect(linkFilesCheck, &QCheckBox::toggled, this, &MainWindow::updateLinkRootEnabled);
  connect(translatorLink, &LinkLabel::linkClicked, this, &MainWindow::onTranslatorLinkClicked);
  connect(editTemplateLink, &LinkLabel::linkClicked, this, &MainWindow::onEditTemplateClicked);
  connect(contactLink, &LinkLabel::linkClicked, this, &MainWindow::onContactLinkClicked);
  connect(donateButton, &QToolButton::clicked, this, &MainWindow::onDonateClicked);
  connect(jobWorker_, &JobWorker::progressChanged, this, &MainWindow::onJobProgress);
  connect(jobWorker_, &JobWorker::finished, this,
          &MainWindow::onJobFinished);
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!shownOnce_) {
    shownOnce_ = true;
    prepareFirstShow();
    // Runs once the window is on screen, as the first thing the event loop does.
    QTimer::singleShot(0, this, &MainWindow::runStartupStep);
  }
  QMainWindow::showEvent(event);
}

void MainWindow::prepareFirstShow() {
  setWindowTitle(QString::fromStdString(app_info::name() + user_texts::kIdleTitleSuffix));
  versionLabel->setText(QString::fromStdString(user_texts::kVersionPrefix + app_info::shortVersion()));

  // A negative coordinate is unset and keeps the centred position.
  QPoint centred = pos();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    QSize outer = frameGeometry().size();
    centred = QPoint(area.x() + (area.width() - outer.width()) / 2,
                     area.y() + (area.height() - outer.height()) / 2);
  }
  Settings& s = Settings::instance();
  int left = s.windowLeft();
  int top = s.windowTop();
  move(left >= 0 ? left : centred.x(), top >= 0 ? top : centred.y());

  std::string savedRoot = rootFolderEdit->text().toStdString();
  if (!savedRoot.empty() && platform::folderExists(savedRoot)) {
    setRootFolder(savedRoot, true);
  } else {
    setRootFolder("", false);
  }
  updateLinkRootEnabled();

  // The settings file could not be read and was moved aside: said once, here.
  if (std::string notice = s.fileNotice(); !notice.empty()) {
    statusLabel->setText(QString::fromStdString(notice));
    std::cerr << notice << std::endl;
  }

  // Drops are taken on the Snapshot tab and on every control on it.
  snapshotTab->setAcceptDrops(true);
  snapshotTab->installEventFilter(this);
  for (QWidget* child : snapshotTab->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->setAcceptDrops(true);
    child->installEventFilter(this);
  }

  setWindowOpacity(0.0);
  initialised_ = true;
}

void MainWindow::runStartupStep() { carryOut(decideStartup(commandLine_, platform::folderExists), *this); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (isBusy()) {
    event->ignore();
  } else {
    event->accept();
  }
  // Saved even when the close was refused.
  if (!runningAutomated_) {
    Settings& s = Settings::instance();
    s.setWindowLeft(x());
    s.setWindowTop(y());
    s.save();
  }
}

bool MainWindow::isFirstReceiverOfKey(QObject* watched) const {
  // A key event the focused control ignores travels on to its parents and
  // passes this filter again; only its first stop counts.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == this) return watched == focus;
  return watched == this;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (isFirstReceiverOfKey(watched)) return handleKeyPress(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      if (isFirstReceiverOfKey(watched)) handleKeyRelease(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == snapshotTab || watched->parent() == snapshotTab) {
        handleDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == snapshotTab || watched->parent() == snapshotTab) {
        handleDrop(static_cast<QDropEvent*>(event));
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::handleKeyPress(QKeyEvent* event) {
  // Enter presses the default button, unless another button has the focus.
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      button && button != createButton) {
    if (button->isEnabled()) button->click();
    return true;
  }
  if (!createButton->isVisible() || !createButton->isEnabled() || !tabs->isEnabled()) return false;
  if (!event->isAutoRepeat()) createButton->click();
  return true;
}

void MainWindow::handleKeyRelease(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  if (isBusy()) {
    if (event->key() == Qt::Key_Escape) jobWorker_->cancel();
    return;
  }
  if (event->key() == Qt::Key_F1) openTarget(readMePath());
}

void MainWindow::handleDragEnter(QDragEnterEvent* event) {
  // A list of files: links to web pages and the like are no drop.
  const QList<QUrl> urls = event->mimeData()->urls();
  bool files = !urls.isEmpty() &&
               std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
  if (files) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}

void MainWindow::handleDrop(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  // The path's bytes as the file manager sent them, not a UTF-8 reading of them.
  QByteArray encoded = urls.front().path(QUrl::FullyEncoded).toLatin1();
  std::string path = QByteArray::fromPercentEncoding(encoded).toStdString();
  if (!platform::folderExists(path)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  setRootFolder(path, true);
}

void MainWindow::onBrowseClicked() {
  std::optional<std::string> chosen = services_.askFolder(currentRootPath());
  if (!chosen) return;
  if (!platform::folderExists(*chosen)) {
    showErrorBox(QString::fromUtf8(user_texts::kErrorCaption),
                 QString::fromUtf8(user_texts::kCannotChooseFolder) +
                     QString::fromUtf8(user_texts::kNotAFolder).arg(QString::fromStdString(*chosen)));
    setRootFolder("", false);
    return;
  }
  setRootFolder(*chosen, true);
}

void MainWindow::openTarget(const std::string& target) {
  // The handlers give no message box of their own; a failure shows in the status bar.
  if (platform::Status opened = services_.openWithDefaultProgram(target); !opened) {
    statusLabel->setText(QString::fromStdString(opened.error()));
  }
}

void MainWindow::onTranslatorLinkClicked() { openTarget(about_links::kTranslatorPage); }

void MainWindow::onEditTemplateClicked() {
  if (platform::Status opened = services_.openInTextEditor(templatePathForEditing()); !opened) {
    statusLabel->setText(QString::fromStdString(opened.error()));
  }
}

void MainWindow::onContactLinkClicked() { openTarget(about_links::kContactPage); }

void MainWindow::onDonateClicked() { openTarget(about_links::kDonationPage); }
