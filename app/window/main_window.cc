// The window's own handling: construction, loading, the first showing,
// closing, keys, drag and drop, the folder picker and the links.
#include "app/window/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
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

#include "app/common/about_links.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/settings/settings.h"
#include "app/window/job_worker.h"
#include "app/window/link_label.h"
#include "app/window/message_box_notifier.h"
#include "app/window/page_save_dialog.h"
#include "app/window/window_text.h"
#include "app/window_model/data_files.h"
#include "platform/desktop.h"
#include "platform/paths.h"
#include "platform/shell.h"

namespace {

// An empty current folder opens the picker at the desktop folder. Dismissing the dialog gives an
// empty string, which becomes nullopt so that the caller can leave the root alone.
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
  services_.showInFileManager = platform::showInFileManager;

  jobWorker_ = new JobWorker(this);
  notifier_ = new MessageBoxNotifier(this);
  // The job reads the options as the tests may have set them by its start.
  model_ =
      std::make_unique<WindowModel>(Settings::instance(), *jobWorker_, *notifier_,
                                    [this](const JobSettings& settings, JobProgress& progress, JobNotifier& notifier) {
                                      return services_.runJob(settings, progress, notifier, services_.jobOptions);
                                    });
  createControls();
  clockTimer_ = new QTimer(this);
  clockTimer_->setInterval(500);
  connect(clockTimer_, &QTimer::timeout, this, [this] { model_->tick(); });
  connectControls();
  model_->changed = [this] { refresh(); };
  refresh();

  // Keys are seen here before the focused control sees them.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
  qApp->removeEventFilter(this);
  model_->changed = nullptr;
  // A job still running (only when the window is destroyed without its
  // close) reads the model and the services: it ends before they go.
  delete jobWorker_;
}

void MainWindow::connectControls() {
  // Every change the user makes goes to the model at once; the model's
  // changes come back through refresh().
  auto text = [this](QLineEdit* edit, void (WindowModel::*set)(const std::string&)) {
    connect(edit, &QLineEdit::textChanged, this, [this, set](const QString& t) {
      if (!refreshing_) (model_.get()->*set)(t.toStdString());
    });
  };
  auto check = [this](QCheckBox* box, void (WindowModel::*set)(bool)) {
    connect(box, &QCheckBox::toggled, this, [this, set](bool on) {
      if (!refreshing_) (model_.get()->*set)(on);
    });
  };
  text(rootFolderEdit, &WindowModel::setRootText);
  text(titleEdit, &WindowModel::setTitle);
  text(linkRootEdit, &WindowModel::setLinkRoot);
  text(leaveOutEdit, &WindowModel::setLeaveOut);
  check(includeHiddenCheck, &WindowModel::setIncludeHidden);
  check(includeSystemCheck, &WindowModel::setIncludeSystem);
  check(linkFilesCheck, &WindowModel::setLinkFiles);
  check(openInBrowserCheck, &WindowModel::setOpenInBrowser);
  check(followLinksCheck, &WindowModel::setFollowLinks);
  check(stayOnFileSystemCheck, &WindowModel::setStayOnFileSystem);
  connect(rootFolderBox, qOverload<int>(&QComboBox::activated), this, &MainWindow::onRecentRootChosen);
  connect(pageLanguageBox, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!refreshing_ && index >= 0) {
      model_->setPageLanguage(static_cast<PageLanguage>(pageLanguageBox->itemData(index).toInt()));
    }
  });

  connect(browseButton, &QPushButton::clicked, this, &MainWindow::onBrowseClicked);
  connect(createButton, &QPushButton::clicked, this, &MainWindow::onCreateClicked);
  connect(cancelButton, &QPushButton::clicked, this, [this] { model_->cancel(); });
  connect(openPageButton, &QPushButton::clicked, this, &MainWindow::onOpenPageClicked);
  connect(showInFolderButton, &QPushButton::clicked, this, &MainWindow::onShowInFolderClicked);
  connect(copyPathButton, &QPushButton::clicked, this, &MainWindow::onCopyPathClicked);
  connect(translatorLink, &LinkLabel::linkClicked, this, &MainWindow::onTranslatorLinkClicked);
  connect(editTemplateLink, &LinkLabel::linkClicked, this, &MainWindow::onEditTemplateClicked);
  connect(contactLink, &LinkLabel::linkClicked, this, &MainWindow::onContactLinkClicked);
  connect(donateButton, &QToolButton::clicked, this, &MainWindow::onDonateClicked);
}

void MainWindow::showEvent(QShowEvent* event) {
  // A window gets a show event each time it is shown again. The flag keeps the placing, the
  // restored root and the start-up step to the first one.
  if (!shownOnce_) {
    shownOnce_ = true;
    prepareFirstShow();
    // Runs once the window is on screen, as the first thing the event loop does.
    QTimer::singleShot(0, this, &MainWindow::runStartupStep);
  }
  QMainWindow::showEvent(event);
}

void MainWindow::prepareFirstShow() {
  versionLabel->setText(
      QString::fromStdString(user_texts::text(user_texts::Text::VersionPrefix) + app_info::shortVersion()));

  // A negative coordinate is unset and keeps the centred position.
  QPoint centred = pos();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    QSize outer = frameGeometry().size();
    centred = QPoint(area.x() + (area.width() - outer.width()) / 2,
                     area.y() + (area.height() - outer.height()) / 2);
  }
  int left = model_->savedLeft();
  int top = model_->savedTop();
  move(left >= 0 ? left : centred.x(), top >= 0 ? top : centred.y());

  model_->finishLoading();
  // Said once in the status bar (by the model) and on standard error.
  if (std::string notice = model_->settingsNotice(); !notice.empty()) std::cerr << notice << std::endl;

  // Drops are taken on the Snapshot tab and on every control on it.
  snapshotTab->setAcceptDrops(true);
  snapshotTab->installEventFilter(this);
  for (QWidget* child : snapshotTab->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->setAcceptDrops(true);
    child->installEventFilter(this);
  }
  // The root box's own line edit takes drops of text; a folder goes to the root.
  rootFolderEdit->setAcceptDrops(true);
  rootFolderEdit->installEventFilter(this);

  setWindowOpacity(0.0);
}

void MainWindow::runStartupStep() {
  const StartupOutcome startup = model_->carryOutStartup(commandLine_);
  // Shown only now: an interactive run shows its root already chosen, and
  // a silent automated run never shows its window.
  if (startup.hideWindow) {
    hide();
  } else if (!startup.endNow) {
    setWindowOpacity(1.0);
  }
  if (!startup.endNow) return;
  if (startup.errorToStandardError) {
    std::cerr << user_texts::text(user_texts::Text::StartupErrorLinePrefix) << ": " << startup.errorText << std::endl;
  }
  if (startup.errorBox) {
    showErrorBox(windowText(user_texts::Text::StartupErrorCaption), QString::fromStdString(startup.errorText));
  }
  endProgram();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Saved even when the close is not granted.
  model_->savePosition(x(), y());
  switch (model_->closeRequested()) {
    case CloseDecision::Close: event->accept(); return;
    case CloseDecision::Wait: event->ignore(); return;
    case CloseDecision::AskToCancel: event->ignore(); break;
  }
  QMessageBox box(QMessageBox::Question, QString::fromStdString(app_info::name()),
                  windowText(user_texts::Text::CloseDuringRunQuestion), QMessageBox::Yes | QMessageBox::No, this);
  box.setDefaultButton(QMessageBox::No);
  if (box.exec() != QMessageBox::Yes) return;
  model_->cancelAndClose();
  // The job may have ended while the question waited.
  if (model_->closePending()) QTimer::singleShot(0, this, &MainWindow::close);
}

bool MainWindow::isFirstReceiverOfKey(QObject* watched) const {
  // A key event the focused control ignores travels on to its parents and
  // passes this filter again; only its first stop counts.
  QWidget* focus = QApplication::focusWidget();
  if (focus && focus->window() == this) return watched == focus;
  // With no focused control the window itself receives the key. When the focus is in another
  // window, such as the folder picker, its controls do not match and their keys pass untouched.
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
      if (watched == snapshotTab || watched->parent() == snapshotTab || watched == rootFolderEdit) {
        handleDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == snapshotTab || watched->parent() == snapshotTab || watched == rootFolderEdit) {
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
  // Another focused push button, such as the browse button, is clicked in place of the default
  // one. If it is disabled the key is still used up, so Enter does not fall through to the create
  // button.
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      button && button != createButton) {
    if (button->isEnabled()) button->click();
    return true;
  }
  // The button is invisible while another tab is in front, and the tabs are disabled during a job.
  // In these cases the key goes on to the focused control.
  if (!createButton->isVisible() || !createButton->isEnabled() || !tabs->isEnabled()) return false;
  // Repeats from a held key are swallowed without a click, so holding Enter does not ask for a
  // page file again and again.
  if (!event->isAutoRepeat()) createButton->click();
  return true;
}

void MainWindow::handleKeyRelease(QKeyEvent* event) {
  if (event->isAutoRepeat()) return;
  if (isBusy()) {
    if (event->key() == Qt::Key_Escape) model_->cancel();
    return;
  }
  if (event->key() == Qt::Key_F1) openTarget(readMePath());
}

void MainWindow::handleDragEnter(QDragEnterEvent* event) {
  // A list of files: links to web pages and the like are no drop.
  const QList<QUrl> urls = event->mimeData()->urls();
  // all_of is true for an empty list, hence the separate test. Whether the drag is a single
  // existing folder is left to handleDrop.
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
  // One root is all the window can hold, so a drop of several items changes nothing.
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
  std::optional<std::string> chosen = services_.askFolder(model_->rootText());
  if (!chosen) return;
  if (!platform::folderExists(*chosen)) {
    showErrorBox(windowText(user_texts::Text::ErrorCaption),
                 windowText(user_texts::Text::CannotChooseFolder) +
                     windowText(user_texts::Text::NotAFolder).arg(QString::fromStdString(*chosen)));
    setRootFolder("", false);
    return;
  }
  setRootFolder(*chosen, true);
}

void MainWindow::openTarget(const std::string& target) {
  // The handlers give no message box of their own; a failure shows in the status bar.
  if (platform::Status opened = services_.openWithDefaultProgram(target); !opened) model_->setNotice(opened.error());
}

void MainWindow::onTranslatorLinkClicked() { openTarget(about_links::kTranslatorPage); }

void MainWindow::onEditTemplateClicked() {
  if (platform::Status opened = services_.openInTextEditor(templatePathForEditing()); !opened) {
    model_->setNotice(opened.error());
  }
}

void MainWindow::onContactLinkClicked() { openTarget(about_links::kContactPage); }

void MainWindow::onDonateClicked() { openTarget(about_links::kDonationPage); }
