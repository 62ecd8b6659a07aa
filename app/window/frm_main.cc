// The window's own handling: construction, loading, the first showing,
// closing, keys, drag and drop, the folder picker and the links.
#include "app/window/frm_main.h"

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

#include "app/cli/exit_status.h"
#include "app/settings/settings.h"
#include "app/window/about_links.h"
#include "app/window/data_files.h"
#include "app/window/job_worker.h"
#include "app/window/link_label.h"
#include "app/window/message_box_notifier.h"
#include "app/window/page_save_dialog.h"
#include "page/app_info.h"
#include "platform/desktop.h"
#include "platform/fs.h"
#include "platform/shell.h"

namespace {

// An empty current folder starts the picker on the desktop. Qt reports a cancelled picker as an
// empty string, which becomes nullopt here so that cmdBrowse_Click can leave the present root
// alone.
std::optional<std::string> AskFolderWithDialog(QWidget* parent, const std::string& current) {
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

frmMain::frmMain(std::vector<std::string> commandLine, QWidget* parent)
    : QMainWindow(parent), commandLine_(std::move(commandLine)) {
  // These are defaults. The handlers look a service up at the moment they need it, so a
  // replacement made through services() after construction takes effect.
  services_.askSaveFile = [this](const SaveDialogRequest& r) { return AskPageFileWithDialog(this, r); };
  services_.askFolder = [this](const std::string& current) { return AskFolderWithDialog(this, current); };
  services_.openWithDefaultProgram = platform::OpenWithDefaultProgram;
  services_.openInTextEditor = platform::OpenInTextEditor;

  // The order matters: InitializeComponent creates the controls that the next steps fill and
  // connect, and ConnectHandlers also needs backgroundWorker to exist. BindSettings runs before
  // ConnectHandlers, so restoring a tick does not call the window's own handlers.
  InitializeComponent();
  BindSettings();
  backgroundWorker = new JobWorker(this);
  notifier_ = new MessageBoxNotifier(this);
  ConnectHandlers();

  // Keys are seen here before the focused control sees them.
  qApp->installEventFilter(this);
}

// Removed while the object is still a whole frmMain, before the base destructors take the child
// controls down.
frmMain::~frmMain() { qApp->removeEventFilter(this); }

bool frmMain::IsBusy() const { return backgroundWorker->IsBusy(); }

void frmMain::BindSettings() {
  // Each control starts with its setting and writes every change back at once.
  Settings& s = Settings::Default();
  // The controls are filled before the connections below are made, so loading a value does not
  // write it straight back.
  txtRoot->setText(QString::fromStdString(s.txtRoot()));
  chkHidden->setChecked(s.chkHidden());
  chkSystem->setChecked(s.chkSystem());
  txtTitle->setText(QString::fromStdString(s.txtTitle()));
  chkLinkFiles->setChecked(s.chkLinkFiles());
  txtLinkRoot->setText(QString::fromStdString(s.txtLinkRoot()));
  chkOpenOutput->setChecked(s.chkOpenOutput());

  // This also fires when SetRootPath changes the box, so picking, dropping or clearing a root
  // updates the setting without further code. The setters are followed by Save() in
  // frmMain_FormClosing.
  connect(txtRoot, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::Default().set_txtRoot(t.toStdString()); });
  connect(chkHidden, &QCheckBox::toggled, this, [](bool on) { Settings::Default().set_chkHidden(on); });
  connect(chkSystem, &QCheckBox::toggled, this, [](bool on) { Settings::Default().set_chkSystem(on); });
  connect(txtTitle, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::Default().set_txtTitle(t.toStdString()); });
  connect(chkLinkFiles, &QCheckBox::toggled, this,
          [](bool on) { Settings::Default().set_chkLinkFiles(on); });
  connect(txtLinkRoot, &QLineEdit::textChanged, this,
          [](const QString& t) { Settings::Default().set_txtLinkRoot(t.toStdString()); });
  connect(chkOpenOutput, &QCheckBox::toggled, this,
          [](bool on) { Settings::Default().set_chkOpenOutput(on); });
}

void frmMain::ConnectHandlers() {
  connect(cmdBrowse, &QPushButton::clicked, this, &frmMain::cmdBrowse_Click);
  connect(cmdCreate, &QPushButton::clicked, this, &frmMain::cmdCreate_Click);
  connect(chkLinkFiles, &QCheckBox::toggled, this, &frmMain::chkLinkFiles_CheckedChanged);
  connect(linkLabel1, &LinkLabel::linkClicked, this, &frmMain::linkLabel1_LinkClicked);
  connect(linkLabel4, &LinkLabel::linkClicked, this, &frmMain::linkLabel4_LinkClicked);
  connect(linkLabel5, &LinkLabel::linkClicked, this, &frmMain::linkLabel5_LinkClicked);
  connect(pictureBoxDonate, &QToolButton::clicked, this, &frmMain::pictureBoxDonate_Click);
  connect(backgroundWorker, &JobWorker::ProgressChanged, this, &frmMain::backgroundWorker_ProgressChanged);
  connect(backgroundWorker, &JobWorker::RunWorkerCompleted, this,
          &frmMain::backgroundWorker_RunWorkerCompleted);
}

void frmMain::showEvent(QShowEvent* event) {
  // Show events come again whenever a hidden window is shown; the flag keeps loading and the
  // startup step to a single run.
  if (!shownOnce_) {
    shownOnce_ = true;
    frmMain_Load();
    // Runs once the window is on screen, as the first thing the event loop does.
    QTimer::singleShot(0, this, &frmMain::frmMain_Shown);
  }
  QMainWindow::showEvent(event);
}

void frmMain::frmMain_Load() {
  setWindowTitle(QString::fromStdString(app_info::Name()) + QStringLiteral(" (帮助按 F1)"));
  labelAboutVersion->setText(QStringLiteral("版本 ") +
                             QString::fromStdString(app_info::ShortVersion()));

  // A negative coordinate is unset and keeps the centred position.
  QPoint centred = pos();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    QSize outer = frameGeometry().size();
    // The outer size includes the frame. With an available area of 1920 x 1040 at (0, 0) and a 360
    // x 400 window, this gives x = 780 and y = 320. Without a primary screen the present position
    // stays.
    centred = QPoint(area.x() + (area.width() - outer.width()) / 2,
                     area.y() + (area.height() - outer.height()) / 2);
  }
  Settings& s = Settings::Default();
  int left = s.WindowLeft();
  int top = s.WindowTop();
  // Each axis is decided alone: a saved left of 50 with a top of -1 gives x = 50 and the centred
  // y.
  move(left >= 0 ? left : centred.x(), top >= 0 ? top : centred.y());

  std::string savedRoot = txtRoot->text().toStdString();
  // The saved folder may have gone since the last run, so it is checked again before the create
  // button is enabled for it.
  if (!savedRoot.empty() && platform::FolderExists(savedRoot)) {
    SetRootPath(savedRoot, true);
  } else {
    // Clearing the box also clears the stored root, through the connection made in BindSettings.
    SetRootPath("", false);
  }
  // BindSettings set the tick before this handler was connected, so the link root box is brought
  // into line by hand.
  chkLinkFiles_CheckedChanged();

  // Drops are taken on the Snapshot tab and on every control on it.
  tabPage1->setAcceptDrops(true);
  tabPage1->installEventFilter(this);
  // Direct children only, which matches the parent test in eventFilter. A control nested deeper in
  // the tab would need both places changed.
  for (QWidget* child : tabPage1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    child->setAcceptDrops(true);
    child->installEventFilter(this);
  }

  // Fully transparent, though shown, until MakeOpaque() sets the opacity back to 1.
  setWindowOpacity(0.0);
  // Must come after the SetRootPath calls above; once this is true, SetRootPath overwrites the
  // title and link root that were just restored.
  initDone_ = true;
}

void frmMain::frmMain_Shown() {
  // The step acts on the window through the StartupHost interface, so it may already have set a
  // root or started a job when it returns.
  StartupResult result = RunStartupStep(commandLine_, *this);
  if (result.outcome == StartupOutcome::CommandLineError) {
    // The window is still transparent: say what was wrong and end.
    std::cerr << kAutomationErrorCaption << ": " << result.error << std::endl;
    ShowErrorBox(QString::fromUtf8(kAutomationErrorCaption), QString::fromStdString(result.error));
    // Set before EndProgram, whose close() reaches frmMain_FormClosing: with the flag on, a run
    // that failed on its arguments leaves the saved settings as they were.
    runningAutomated_ = true;
    exitStatus_ = kExitUsage;
    EndProgram();
  } else if (result.outcome == StartupOutcome::FolderMissing) {
    // Only the status is recorded; this branch does not end the program. EndProgram emits the
    // status from a zero timer, and a job that completes in an automated run replaces it with its
    // own result.
    exitStatus_ = kExitFailed;
  }
}

void frmMain::closeEvent(QCloseEvent* event) { frmMain_FormClosing(event); }

void frmMain::frmMain_FormClosing(QCloseEvent* event) {
  // A running job keeps the window open; Escape or EndOnRequest cancels it.
  if (IsBusy()) {
    event->ignore();
  } else {
    event->accept();
  }
  // Saved even when the close was refused.
  if (!runningAutomated_) {
    Settings& s = Settings::Default();
    // x() and y() include the frame, as move() in frmMain_Load expects, so the window does not
    // creep by the frame's size from run to run. A negative position is stored too, but the next
    // load reads it as unset and centres that axis.
    s.set_WindowLeft(x());
    s.set_WindowTop(y());
    s.Save();
  }
}

bool frmMain::IsFirstReceiverOfKey(QObject* watched) const {
  // A key event the focused control ignores travels on to its parents and
  // passes this filter again; only its first stop counts.
  QWidget* focus = QApplication::focusWidget();
  // Typing in txtTitle counts when watched is txtTitle and not when the same event reaches
  // tabPage1. With no focused control in this window, only an event delivered to the window itself
  // counts.
  if (focus && focus->window() == this) return watched == focus;
  return watched == this;
}

// Serves two kinds of installation: the one on the application brings keys from every control,
// those on tabPage1 and its children bring drags. Returning true stops the event, so a key press
// goes no further when frmMain_KeyDown has used it, while key releases are passed on.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (IsFirstReceiverOfKey(watched)) return frmMain_KeyDown(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      if (IsFirstReceiverOfKey(watched)) frmMain_KeyUp(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
      if (watched == tabPage1 || watched->parent() == tabPage1) {
        DragEnterHandler(static_cast<QDragEnterEvent*>(event));
        // Stopped even when the drag was refused, so that a text box on the tab does not apply its
        // own drop handling and take the path as text.
        return true;
      }
      break;
    case QEvent::Drop:
      if (watched == tabPage1 || watched->parent() == tabPage1) {
        DragDropHandler(static_cast<QDropEvent*>(event));
        return true;
      }
      break;
    default:
      break;
  }
  return QMainWindow::eventFilter(watched, event);
}

bool frmMain::frmMain_KeyDown(QKeyEvent* event) {
  // Enter presses the default button, unless another button has the focus.
  if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
  // Enter on the browse button, for example, opens the picker instead of starting a snapshot. The
  // key is used up even if that button is disabled.
  if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      button && button != cmdCreate) {
    if (button->isEnabled()) button->click();
    return true;
  }
  // The create button is not visible while another tab is in front, and the tab control is
  // disabled during a job. In both cases the key is left to the focused control.
  if (!cmdCreate->isVisible() || !cmdCreate->isEnabled() || !tabControl1->isEnabled()) return false;
  // Holding Enter down sends repeats; they are swallowed without a click, so the save dialog is
  // not asked for again.
  if (!event->isAutoRepeat()) cmdCreate->click();
  return true;
}

void frmMain::frmMain_KeyUp(QKeyEvent* event) {
  // Auto-repeat produces releases as well as presses; only the real release counts.
  if (event->isAutoRepeat()) return;
  // During a job Escape is the one key with an effect here, and F1 works only when idle.
  if (IsBusy()) {
    if (event->key() == Qt::Key_Escape) backgroundWorker->CancelAsync();
    return;
  }
  if (event->key() == Qt::Key_F1) OpenTarget(ReadMePath());
}

void frmMain::DragEnterHandler(QDragEnterEvent* event) {
  // A list of files: links to web pages and the like are no drop.
  const QList<QUrl> urls = event->mimeData()->urls();
  // The empty check is needed because all_of is true for an empty list. The number of items and
  // whether they are folders are left to DragDropHandler.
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

void frmMain::DragDropHandler(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  // Exactly one item is taken, since there is a single root; with several, the present root stays.
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  // The path's bytes as the file manager sent them, not a UTF-8 reading of them.
  QByteArray encoded = urls.front().path(QUrl::FullyEncoded).toLatin1();
  // A folder name holding the lone byte E9 travels as %E9 and comes back as that same byte. The
  // encoded form is plain ASCII, so toLatin1 loses nothing.
  std::string path = QByteArray::fromPercentEncoding(encoded).toStdString();
  if (!platform::FolderExists(path)) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  SetRootPath(path, true);
}

void frmMain::cmdBrowse_Click() {
  std::optional<std::string> chosen = services_.askFolder(CurrentRootPath());
  // Cancelling keeps the present root, title and link root.
  if (!chosen) return;
  if (!platform::FolderExists(*chosen)) {
    ShowErrorBox(QStringLiteral("错误"),
                 QStringLiteral("无法选择文件夹: ") +
                     QStringLiteral("'%1' is not an existing folder").arg(QString::fromStdString(*chosen)));
    // A failed choice does not fall back to the earlier root: the root, title and link root are
    // emptied and the create button is disabled until a valid folder is chosen.
    SetRootPath("", false);
    return;
  }
  SetRootPath(*chosen, true);
}

void frmMain::OpenTarget(const std::string& target) {
  // The handlers give no message box of their own; a failure shows in the status bar.
  if (std::optional<std::string> error = services_.openWithDefaultProgram(target)) {
    // The text stays until something else writes to the label, such as job progress, or
    // SetRootPath clears it.
    toolStripStatusLabel1->setText(QString::fromStdString(*error));
  }
}

void frmMain::linkLabel1_LinkClicked() { OpenTarget(about_links::kTranslatorPage); }

void frmMain::linkLabel4_LinkClicked() {
  // Goes to the text editor service because the default program for an HTML file is usually a
  // browser, which would show the template instead of letting it be edited.
  if (std::optional<std::string> error = services_.openInTextEditor(TemplatePathForEditing())) {
    toolStripStatusLabel1->setText(QString::fromStdString(*error));
  }
}

void frmMain::linkLabel5_LinkClicked() { OpenTarget(about_links::kContactPage); }

void frmMain::pictureBoxDonate_Click() { OpenTarget(about_links::kDonationPage); }
