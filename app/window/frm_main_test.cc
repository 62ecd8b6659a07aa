/*
 * Drives the real main window and the save dialog through their widgets, keys and events, then
 * checks labels, signals, written pages and the settings file. Before every test a temporary
 * folder with its own template and settings provider is set up, and the window's outward services
 * are replaced with recorders, so no link opens and no file picker appears. Window tests build a
 * window with MakeWindow, usually show it and wait for its start-up step, then act. Jobs end
 * asynchronously, so results are polled with the QTRY macros. One test runs the built program as a
 * separate process instead.
 */
#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QToolButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/settings/settings.h"
#include "app/window/about_links.h"
#include "app/window/data_files.h"
#include "app/window/frm_main.h"
#include "app/window/link_label.h"
#include "app/window/page_save_dialog.h"
#include "page/app_info.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

using test_support::ReadFileContent;
using test_support::TempDir;

namespace {

// Serves as the computer name given to the settings provider. Elements inside <testhost> in a
// settings file therefore belong to this computer, while those directly under <Settings> do not
// depend on it.
constexpr char kComputer[] = "testhost";
// Title before the first job only. Once a job has ended the window shows plain "Lumenfold", so
// tests that run after a job must not compare with this.
const QString kIdleTitle = QStringLiteral("Lumenfold (帮助按 F1)");
const QString kBusyTitle = QStringLiteral("Lumenfold (正在工作... 按 Esc 键取消)");

// Holds a job inside the page writer (at its clock) until released, so a
// test can act while the window is busy.
struct JobGate {
  // Written from inside the job and polled by the test's thread, hence atomic.
  std::atomic<bool> entered = false;
  std::promise<void> release;
  // Initialised from the promise, so it must stay declared after it. A shared future can be waited
  // on again, which lets the clock be called more than once after the gate is open.
  std::shared_future<void> released = release.get_future().share();
  // May be called once per gate, since a promise throws when its value is set a second time.
  void Open() { release.set_value(); }
};

// Closes every modal message box as it appears and notes what it said.
class MessageBoxWatcher : public QObject {
 public:
  struct Seen {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };
  // Polls with a timer because a modal box blocks the code that showed it while its nested event
  // loop still delivers timeouts. The watcher must exist before the action that raises the box,
  // otherwise the test hangs on it.
  MessageBoxWatcher() {
    connect(&timer_, &QTimer::timeout, this, [this] {
      // Other modal widgets fail the cast and are left alone until a message box is on top.
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // Noted before the box is closed, as it may no longer exist afterwards.
        seen.push_back({box->windowTitle(), box->text(), box->icon()});
        // With the default NoButton, or a button the box does not have, this gives null and the
        // box is accepted instead.
        if (QAbstractButton* button = box->button(answer)) {
          button->click();
        } else {
          box->accept();
        }
      }
    });
    timer_.start(20);
  }
  // In order of appearance. Tests compare its size first, so that reading the first entry is valid
  // and an unexpected second box is noticed.
  std::vector<Seen> seen;
  // The button pressed on a box that offers it; otherwise the box is accepted.
  QMessageBox::StandardButton answer = QMessageBox::NoButton;

 private:
  QTimer timer_;
};

}  // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every one, and
// again for every data row. A slot ending in _data supplies the rows for the slot of the same
// name. Members therefore carry nothing from one row to the next.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void firstStartShowsTheEmptyWindow();
  void controlsCarryTheirTexts_data();
  void controlsCarryTheirTexts();
  void savedPositionKeepsUnsetCoordinateCentred();
  void rootPathBeforeAndAfterLoad();
  void dropsSetTheRootOnlyForOneFolder_data();
  void dropsSetTheRootOnlyForOneFolder();
  void keysWhileIdleAndBusy();
  void closeDuringJobIsRefusedButSaves();
  void endRequestCancelsTheJobFirst();
  void createAsksForTheFileAndWritesThePage();
  void saveDialogAsksBeforeReplacingTheWrittenFile_data();
  void saveDialogAsksBeforeReplacingTheWrittenFile();
  void rootWithNonUtf8NameKeepsItsBytes();
  void automatedRunWritesThePageAndEnds();
  void commandLineIsTheProgramsAlone();
  void missingTemplateShowsErrorAndUnlocks();
  void scriptLinkRootIsRefused();
  void bindingsFollowTheControls();
  void folderPickerSetsOrClearsTheRoot();
  void linksOpenTheirTargets();

 private:
  // The default command line holds just the program's name, which gives an interactive run.
  // Options such as -path: and -outfile: make it an automated one.
  std::unique_ptr<frmMain> MakeWindow(std::vector<std::string> commandLine = {"lumenfold"});
  // Suits runs that become visible. A silent run keeps its opacity at 0, so waiting here would
  // time out; automated tests call show() themselves.
  void Show(frmMain& window);
  // Looks a control up by its object name, so renaming one in the window breaks the tests here. A
  // missing or wrongly typed control ends the whole run, because QVERIFY's bare return does not
  // fit a function that returns a value.
  template <typename T>
  T* Control(frmMain& window, const char* name) {
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  // Replaces the settings file and the loaded settings. Call it before MakeWindow, since a new
  // window shows saved values even before it is first shown.
  void WriteSettings(const std::string& body);
  // Starts a job on root/ that stays inside the page writer until the gate opens.
  void StartHeldJob(frmMain& window, JobGate& gate);
  // Sends the key where a user's key press would arrive: at the focused widget of this window, or
  // at the window itself if nothing in it has the focus.
  void PressKey(frmMain& window, Qt::Key key);
  // Drags the data over the widget and drops it there; gives whether the
  // drag was welcome.
  bool Drop(QWidget* widget, QMimeData& data);

  // Owns every file a test creates; the paths below lie inside it.
  std::unique_ptr<TempDir> dir_;
  std::string settingsFile_;
  std::string templateFile_;
  // Targets handed to the two opening services, in call order. Those meant for the text editor
  // carry the prefix "editor:".
  std::vector<std::string> opened_;
  // One entry for each time the window asked for an output file, kept even when the answer was a
  // cancel.
  std::vector<SaveDialogRequest> saveRequests_;
  // What the replaced save dialog returns. Unset means the user cancelled, which is the state at
  // the start of each test.
  std::optional<std::string> saveAnswer_;
};

// The folder comes first because both paths are built from it. The settings file is only named
// here, not written, so a test that does not call WriteSettings begins as a first start.
void WindowTest::init() {
  dir_ = std::make_unique<TempDir>();
  settingsFile_ = *dir_ / "Lumenfold.settings";
  templateFile_ = *dir_ / "template.html";
  // The smallest template the tests need: one placeholder for the title, which several tests look
  // for in the page, and one for the folder data.
  test_support::WriteFileContent(templateFile_,
                                 "<html><head><title>[TITLE]</title><script>\n[DIR DATA]</script></head></html>\n");
  Settings::ReplaceDefault(std::make_unique<PortableSettingsProvider>(settingsFile_, kComputer));
  opened_.clear();
  saveRequests_.clear();
  saveAnswer_.reset();
}

// The replacement path is built from dir_, so the folder can be released only after the settings
// have been replaced.
void WindowTest::cleanup() {
  // Nothing may point at the removed folder in the next test.
  Settings::ReplaceDefault(std::make_unique<PortableSettingsProvider>(*dir_ / "unused", kComputer));
  dir_.reset();
}

// The services are replaced after construction but before the window is shown, which is early
// enough because start-up, including an automated job, begins with the first showing. A test can
// still change a service or the template path on the returned window.
std::unique_ptr<frmMain> WindowTest::MakeWindow(std::vector<std::string> commandLine) {
  auto window = std::make_unique<frmMain>(std::move(commandLine));
  frmMain::Services& services = window->services();
  services.openWithDefaultProgram = [this](const std::string& target) -> std::optional<std::string> {
    opened_.push_back(target);
    return std::nullopt;
  };
  services.openInTextEditor = [this](const std::string& file) -> std::optional<std::string> {
    // The prefix keeps both services in one list while still showing which of them was called.
    opened_.push_back("editor:" + file);
    return std::nullopt;
  };
  // Reads saveAnswer_ when the dialog is asked for, so a test may set or change the answer after
  // the window has been made.
  services.askSaveFile = [this](const SaveDialogRequest& request) {
    saveRequests_.push_back(request);
    return saveAnswer_;
  };
  // Acts as a cancelled folder picker; the test of the browse button puts in its own answer.
  services.askFolder = [](const std::string&) { return std::optional<std::string>(); };
  services.jobOptions.templatePath = templateFile_;
  return window;
}

void WindowTest::Show(frmMain& window) {
  window.show();
  // The start-up step runs from the event loop right after the first showing.
  QTRY_COMPARE(window.windowOpacity(), 1.0);
}

// The body is inserted as raw XML, so a value containing & or < has to be escaped by the caller.
void WindowTest::WriteSettings(const std::string& body) {
  test_support::WriteFileContent(settingsFile_,
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>" + body + "</Settings>");
  // A fresh provider is needed for the new file to be read; the one set up by init() was created
  // before this content existed.
  Settings::ReplaceDefault(std::make_unique<PortableSettingsProvider>(settingsFile_, kComputer));
}

// Goes straight to StartProcessing and so bypasses the controls: the root box stays empty during
// such a job. On return the job is known to be waiting in its clock, so the window is busy until
// the gate opens.
void WindowTest::StartHeldJob(frmMain& window, JobGate& gate) {
  test_support::MakeTree(dir_->path(), {"root/x.txt"});
  // The gate is captured by reference, so it has to outlive the job. Each caller opens it and
  // waits for the job's end before it leaves its scope.
  window.services().jobOptions.now = [&gate] {
    gate.entered = true;
    gate.released.wait();
    return std::time_t(0);
  };
  SnapSettings job;
  job.rootFolder = *dir_ / "root";
  job.outputFile = *dir_ / "out.html";
  window.StartProcessing(job);
  // Polling keeps the event loop running while the job gets as far as the clock.
  QTRY_VERIFY(gate.entered);
}

void WindowTest::PressKey(frmMain& window, Qt::Key key) {
  QWidget* focus = QApplication::focusWidget();
  // During a job the tab control is disabled, so the key may have to go to the window rather than
  // to one of its fields.
  QTest::keyClick(focus && focus->window() == &window ? focus : &window, key);
}

// Plays the two steps of a real drag. A refused enter event ends it there, just as a real drag
// would never deliver the drop. A true result means only that the drag was welcome; whether the
// root changed must be checked separately.
bool WindowTest::Drop(QWidget* widget, QMimeData& data) {
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // Being accepted is not enough: the offer has to be taken as a copy.
  if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) return false;
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  return true;
}

// With no settings file every value is a default, so this pins down the window's size, place,
// title and empty controls.
void WindowTest::firstStartShowsTheEmptyWindow() {
  auto window = MakeWindow();
  QVERIFY(!window->initDone());
  Show(*window);
  QVERIFY(window->initDone());

  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Centres the frame, not just the client area, within the free part of the screen. For an area
  // 800 wide that starts at 0 and a frame 354 wide, x is (800 - 354) / 2 = 223.
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), area.y() + (area.height() - window->frameGeometry().height()) / 2);
  QCOMPARE(window->size(), QSize(354, 344));
  QCOMPARE(window->windowTitle(), kIdleTitle);
  QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

  QCOMPARE(Control<QLineEdit>(*window, "txtRoot")->text(), QString());
  QVERIFY(!Control<QPushButton>(*window, "cmdCreate")->isEnabled());
  for (const char* box : {"chkHidden", "chkSystem", "chkLinkFiles", "chkOpenOutput"}) {
    // The name is passed along so that a failure tells which box was checked.
    QVERIFY2(!Control<QCheckBox>(*window, box)->isChecked(), box);
  }
  QCOMPARE(Control<QLineEdit>(*window, "txtTitle")->text(), QString());
  QCOMPARE(Control<QLineEdit>(*window, "txtLinkRoot")->text(), QString());
  QVERIFY(!Control<QLineEdit>(*window, "txtLinkRoot")->isEnabled());
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QString());
  QCOMPARE(Control<QLabel>(*window, "labelAboutVersion")->text(),
           QStringLiteral("版本 ") + QString::fromStdString(app_info::FirstTwoComponents(app_info::Version())));

  // Closing an interactive run creates the file with the window's place.
  QVERIFY(!std::filesystem::exists(settingsFile_));
  QVERIFY(window->close());
  std::string saved = ReadFileContent(settingsFile_);
  // The position written must be the one the window has now, although nobody moved it.
  QVERIFY(saved.find("<WindowLeft>" + std::to_string(window->x()) + "</WindowLeft>") != std::string::npos);
}

// One row per control: object name, caption or content, and tool tip. A row without a tip demands
// that the control has none.
void WindowTest::controlsCarryTheirTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip");
  auto row = [](const char* name, const QString& text, const QString& tip = {}) {
    QTest::newRow(name) << QString::fromLatin1(name) << text << tip;
  };
  const QString items = QStringLiteral("这适用于文件和文件夹");
  row("labelRootFolder", QStringLiteral("根文件夹:"));
  row("cmdBrowse", QString(), QStringLiteral("浏览根文件夹"));
  row("chkHidden", QStringLiteral("包含隐藏项目"), items);
  row("chkSystem", QStringLiteral("包含系统项目"), items);
  row("label2", QStringLiteral("页面标题:"));
  row("txtTitle", QString(), QStringLiteral("设置 HTML 页面标题"));
  row("label6", QStringLiteral("链接文件:"));
  row("chkLinkFiles", QStringLiteral("启用"), QStringLiteral("可以链接文件, 以便您可以从 html 文档中打开它们"));
  row("txtLinkRoot", QString(), QStringLiteral("这是将链接到的目标文件. 有关如何制作链接的示例, 请参阅 ReadMe.txt"));
  // The leading space is part of the expected caption.
  row("cmdCreate", QStringLiteral(" 创建快照"));
  row("chkOpenOutput", QStringLiteral("就绪后在浏览器中打开"));
  row("label4", QStringLiteral("您可以根据需要更改生成的 html 文件的外观. 例如, "
                               "您可能需要更改徽标和颜色以符合您公司的要求."));
  row("label8", QStringLiteral("如果你知道一些 html/css, 你可以自己修改模板, 以更好地满足你的需要:"));
  row("linkLabel4", QStringLiteral("在记事本中打开 template.html 模板文件"));
  row("label7", QStringLiteral("如有问题请联系我:"));
  row("linkLabel5", QStringLiteral("打开联系页面"));
  row("labelAboutTitle", QStringLiteral("Lumenfold"));
}

// The window is never shown here, so the texts and sizes must be in place once it is constructed.
void WindowTest::controlsCarryTheirTexts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);
  auto window = MakeWindow();
  QWidget* control = window->findChild<QWidget*>(name);
  QVERIFY(control);
  // A label, a button and a line edit keep their text in unrelated classes, so at most one of the
  // casts succeeds. Any other kind of control leaves the string empty and fails against a row that
  // expects text.
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
  QCOMPARE(shown, text);
  QCOMPARE(control->toolTip(), toolTip);

  // These checks do not depend on the row; they are repeated for each one.
  auto* tabs = Control<QTabWidget>(*window, "tabControl1");
  QCOMPARE(tabs->count(), 3);
  QCOMPARE(tabs->tabText(0), QStringLiteral("快照"));
  QCOMPARE(tabs->tabText(1), QStringLiteral("自定义设计"));
  QCOMPARE(tabs->tabText(2), QStringLiteral("关于"));
  QCOMPARE(Control<QGroupBox>(*window, "groupBoxMoreApps")->title(), QStringLiteral("更多实用程序"));
  QCOMPARE(Control<QPushButton>(*window, "cmdCreate")->size(), QSize(160, 37));
  QCOMPARE(Control<QPushButton>(*window, "cmdBrowse")->size(), QSize(28, 26));
  QCOMPARE(Control<QLineEdit>(*window, "txtRoot")->width(), 266);
  QVERIFY(Control<QLineEdit>(*window, "txtRoot")->isReadOnly());
  QVERIFY(!window->statusBar()->isSizeGripEnabled());
}

// Each coordinate is judged by itself: -1 means unset and is centred, while the other one is still
// used. Here left is -1 and top is 250, so x is computed from the screen and y is exactly 250.
void WindowTest::savedPositionKeepsUnsetCoordinateCentred() {
  WriteSettings("<testhost><WindowLeft>-1</WindowLeft><WindowTop>250</WindowTop></testhost>");
  auto window = MakeWindow();
  Show(*window);
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), 250);

  // A left edge that is not a number counts as unset too.
  window.reset();
  // The roles are swapped: now the top is the unset -1, and the left cannot be read as a number,
  // so both end up centred.
  WriteSettings("<testhost><WindowLeft>left</WindowLeft><WindowTop>-1</WindowTop></testhost>");
  window = MakeWindow();
  Show(*window);
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), area.y() + (area.height() - window->frameGeometry().height()) / 2);
}

// SetRootPath behaves differently before and after the start-up step, because a saved title and
// link root must survive loading. The test walks through both phases and then through a start
// whose saved root has disappeared.
void WindowTest::rootPathBeforeAndAfterLoad() {
  std::string saved = *dir_ / "saved";
  std::string other = *dir_ / "other";
  // A trailing slash asks for an empty folder; a name without one becomes a file.
  test_support::MakeTree(dir_->path(), {"saved/", "other/"});
  // The root and the link root are stored for all computers, the title under this computer's own
  // element; all three must be found.
  WriteSettings("<txtRoot>" + saved + "</txtRoot><txtLinkRoot>kept link</txtLinkRoot>"
                "<testhost><txtTitle>kept title</txtTitle></testhost>");
  auto window = MakeWindow();
  auto* root = Control<QLineEdit>(*window, "txtRoot");
  auto* title = Control<QLineEdit>(*window, "txtTitle");
  auto* link = Control<QLineEdit>(*window, "txtLinkRoot");
  auto* create = Control<QPushButton>(*window, "cmdCreate");

  // Before loading ends, a root leaves the link root and the title alone.
  window->SetRootPath(other, true);
  QCOMPARE(root->text(), QString::fromStdString(other));
  QCOMPARE(title->text(), QStringLiteral("kept title"));
  QCOMPARE(link->text(), QStringLiteral("kept link"));

  // The call above left the other folder in the box, so the saved one is put back for the start-up
  // step to check.
  root->setText(QString::fromStdString(saved));
  Show(*window);
  QCOMPARE(root->text(), QString::fromStdString(saved));
  QVERIFY(create->isEnabled());
  QCOMPARE(title->text(), QStringLiteral("kept title"));
  QCOMPARE(link->text(), QStringLiteral("kept link"));

  // After loading, choosing a root (even the same one) replaces both.
  title->setText("edited");
  window->SetRootPath(saved, true);
  QCOMPARE(title->text(), QStringLiteral("快照 ") + QString::fromStdString(saved));
  QCOMPARE(link->text(), QString::fromStdString(saved));

  // Planted so that the check below proves that clearing the root also wipes an old status.
  Control<QLabel>(*window, "toolStripStatusLabel1")->setText("old status");
  window->SetRootPath("", false);
  QCOMPARE(root->text(), QString());
  QCOMPARE(title->text(), QString());
  QCOMPARE(link->text(), QString());
  QVERIFY(!create->isEnabled());
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QString());

  // A saved root that is gone is dropped at load; one folder named on the
  // command line is taken as the root.
  window.reset();
  // The folder is still empty, which remove() requires.
  std::filesystem::remove(saved);
  WriteSettings("<txtRoot>" + saved + "</txtRoot>");
  // A bare folder on the command line does not make the run automated, so the window opens
  // normally. The title follows the new root, unlike at a start that keeps its saved root.
  window = MakeWindow({"lumenfold", other});
  Show(*window);
  QCOMPARE(Control<QLineEdit>(*window, "txtRoot")->text(), QString::fromStdString(other));
  QCOMPARE(Control<QLineEdit>(*window, "txtTitle")->text(), QStringLiteral("快照 ") + QString::fromStdString(other));
}

// The first three rows show that a drop works wherever on the tab it lands. In the others the drag
// is welcome, but the dropped items are not exactly one existing folder.
void WindowTest::dropsSetTheRootOnlyForOneFolder_data() {
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("taken");
  QTest::newRow("one folder on the title box") << QStringList{"a"} << "txtTitle" << true;
  QTest::newRow("one folder on the tab") << QStringList{"a"} << "tabPage1" << true;
  QTest::newRow("one folder on a check box") << QStringList{"a"} << "chkHidden" << true;
  QTest::newRow("two folders") << QStringList{"a", "b"} << "txtTitle" << false;
  QTest::newRow("one file") << QStringList{"f.txt"} << "txtRoot" << false;
  QTest::newRow("a missing folder") << QStringList{"gone"} << "txtRoot" << false;
}

void WindowTest::dropsSetTheRootOnlyForOneFolder() {
  QFETCH(QStringList, items);
  QFETCH(QString, target);
  QFETCH(bool, taken);
  test_support::MakeTree(dir_->path(), {"a/", "b/", "f.txt"});
  auto window = MakeWindow();
  Show(*window);
  auto* title = Control<QLineEdit>(*window, "txtTitle");
  // A marker: a refused drop must leave the title as it was, not merely avoid a new one.
  title->setText("before");

  QMimeData data;
  QList<QUrl> urls;
  for (const QString& item : items) urls << QUrl::fromLocalFile(QString::fromStdString(*dir_ / item.toStdString()));
  data.setUrls(urls);
  QWidget* widget = window->findChild<QWidget*>(target);
  QVERIFY(widget);
  QVERIFY(Drop(widget, data));  // any list of files is welcome while dragging

  QString a = QString::fromStdString(*dir_ / "a");
  // An accepted folder fills the root, title and link root together; a refused one touches none of
  // them.
  QCOMPARE(Control<QLineEdit>(*window, "txtRoot")->text(), taken ? a : QString());
  QCOMPARE(title->text(), taken ? QStringLiteral("快照 ") + a : QStringLiteral("before"));
  QCOMPARE(Control<QLineEdit>(*window, "txtLinkRoot")->text(), taken ? a : QString());

  // Plain text and web addresses are not a list of files: no drop.
  QMimeData text;
  text.setText("/tmp");
  QVERIFY(!Drop(widget, text));
  QMimeData web;
  web.setUrls({QUrl("https://files.example.com/a/")});
  QVERIFY(!Drop(widget, web));
}

// The same two keys have opposite effects in the two states. The recorded targets show whether F1
// acted, and the final status shows that Esc did.
void WindowTest::keysWhileIdleAndBusy() {
  auto window = MakeWindow();
  Show(*window);
  auto* status = Control<QLabel>(*window, "toolStripStatusLabel1");

  // Idle: Esc does nothing, F1 opens the read-me.
  PressKey(*window, Qt::Key_Escape);
  QVERIFY(opened_.empty());
  PressKey(*window, Qt::Key_F1);
  QCOMPARE(opened_, std::vector<std::string>{ReadMePath()});

  // Busy: F1 does nothing, Esc cancels the job.
  JobGate gate;
  StartHeldJob(*window, gate);
  QVERIFY(window->IsBusy());
  QCOMPARE(window->windowTitle(), kBusyTitle);
  QVERIFY(!Control<QTabWidget>(*window, "tabControl1")->isEnabled());
  // The override cursor belongs to the whole application, so it must be set during the job and
  // gone again after it.
  QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  PressKey(*window, Qt::Key_F1);
  // Still the single entry from the idle F1.
  QCOMPARE(opened_.size(), size_t(1));
  // The locked tab takes no drop either.
  test_support::MakeTree(dir_->path(), {"other/"});
  QMimeData folder;
  folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(*dir_ / "other"))});
  // Drop() sends no drop after a refused drag, so one is built here and sent directly to prove
  // that the busy window ignores it as well.
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
  QVERIFY(!Drop(Control<QLineEdit>(*window, "txtTitle"), folder));
  QApplication::sendEvent(Control<QLineEdit>(*window, "txtTitle"), &drop);
  QCOMPARE(Control<QLineEdit>(*window, "txtRoot")->text(), QString());
  // Esc has to come while the job is still held. With the gate opened first, the job could finish
  // before the cancel reached it.
  PressKey(*window, Qt::Key_Escape);
  gate.Open();

  QTRY_VERIFY(!window->IsBusy());
  QCOMPARE(status->text(), QStringLiteral("用户已取消"));
  QCOMPARE(window->windowTitle(), QStringLiteral("Lumenfold"));
  QVERIFY(Control<QTabWidget>(*window, "tabControl1")->isEnabled());
  QVERIFY(!QApplication::overrideCursor());
  QCOMPARE(opened_.size(), size_t(1));
}

// A refused close still stores the window's place and leaves the job running to its normal end.
void WindowTest::closeDuringJobIsRefusedButSaves() {
  auto window = MakeWindow();
  Show(*window);
  // A known position, so the saved numbers can only come from this move.
  window->move(40, 60);
  JobGate gate;
  StartHeldJob(*window, gate);

  QVERIFY(!window->close());
  QVERIFY(window->isVisible());
  std::string saved = ReadFileContent(settingsFile_);
  QVERIFY(saved.find("<WindowLeft>40</WindowLeft>") != std::string::npos);
  QVERIFY(saved.find("<WindowTop>60</WindowTop>") != std::string::npos);

  gate.Open();
  QTRY_VERIFY(!window->IsBusy());
  // Finished, not cancelled: the attempt to close did not stop the job.
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QStringLiteral("就绪!"));
  QVERIFY(window->close());
}

// With a job running, the request only cancels it; the window closes and programEnded follows once
// the job has stopped. Without one, the window closes straight away. Both ways end with code 130.
void WindowTest::endRequestCancelsTheJobFirst() {
  auto window = MakeWindow();
  Show(*window);
  QSignalSpy ended(window.get(), &frmMain::programEnded);
  JobGate gate;
  StartHeldJob(*window, gate);
  window->EndOnRequest();
  // The job is still held at its clock, so the window cannot have closed yet.
  QVERIFY(window->isVisible());
  gate.Open();
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(ended.front().front().toInt(), 130);
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QStringLiteral("用户已取消"));
  QVERIFY(!window->isVisible());
  QVERIFY(std::filesystem::exists(settingsFile_));  // an interactive run saves as it closes

  // Idle, it ends at once.
  window = MakeWindow();
  Show(*window);
  QSignalSpy endedIdle(window.get(), &frmMain::programEnded);
  window->EndOnRequest();
  QVERIFY(!window->isVisible());
  // The window is already hidden, but the signal may still have to come through the event loop.
  QTRY_COMPARE(endedIdle.count(), 1);
  QCOMPARE(endedIdle.front().front().toInt(), 130);
}

// Follows a page from the chosen root to the written file, first with a cancelled save dialog and
// then with an answer.
void WindowTest::createAsksForTheFileAndWritesThePage() {
  test_support::MakeTree(dir_->path(), {"Photos/a.jpg", "out/"});
  std::string photos = *dir_ / "Photos";
  auto window = MakeWindow();
  Show(*window);
  window->SetRootPath(photos, true);
  Control<QCheckBox>(*window, "chkHidden")->setChecked(true);

  // Enter outside any other button is the create button; cancelling the
  // dialog starts nothing.
  Control<QLineEdit>(*window, "txtTitle")->setFocus();
  QTest::keyClick(Control<QLineEdit>(*window, "txtTitle"), Qt::Key_Return);
  QCOMPARE(saveRequests_.size(), size_t(1));
  // The suggestion is made from the root: its own name plus .html, in the folder that contains it.
  // For Photos that is Photos.html beside Photos, not inside it.
  QCOMPARE(saveRequests_[0].fileName, std::string("Photos.html"));
  QCOMPARE(saveRequests_[0].startFolder, dir_->path());
  QVERIFY(!window->IsBusy());

  // An answer with another extension gets .html appended rather than swapped in, so list.txt
  // becomes list.txt.html.
  saveAnswer_ = *dir_ / "out/list.txt";
  Control<QPushButton>(*window, "cmdCreate")->click();
  QTRY_VERIFY(!window->IsBusy());
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QStringLiteral("就绪!"));
  std::string page = ReadFileContent(*dir_ / "out/list.txt.html");
  // Searching backwards from position 0 can match only at the very start, so this tests a prefix.
  // The page must begin with the three bytes of the UTF-8 byte order mark, followed by the
  // template with its title filled in.
  QVERIFY(page.rfind("\xEF\xBB\xBF<html><head><title>快照 " + photos + "</title>", 0) == 0);
  QVERIFY(page.find("a.jpg") != std::string::npos);
  QVERIFY(!std::filesystem::exists(*dir_ / "out/list.txt"));
}

// The existence check must apply to the name that will be written, not the one typed. Typing
// "snap" leads to snap.html and "snap.htm" leads to snap.htm.html, so an existing snap.htm raises
// no question.
void WindowTest::saveDialogAsksBeforeReplacingTheWrittenFile_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("existing");
  QTest::addColumn<bool>("replace");  // the answer when asked
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("mentioned");  // what the question names
  QTest::newRow("new name") << "new" << "" << false << false << true << "";
  QTest::newRow("extension added by the dialog")
      << "snap" << "snap.html" << false << true << false << "snap.html";
  QTest::newRow("extension added afterwards")
      << "snap.htm" << "snap.htm.html" << false << true << false << "snap.htm.html";
  QTest::newRow("replacing confirmed")
      << "snap.htm" << "snap.htm.html" << true << true << true << "snap.htm.html";
  QTest::newRow("typed name is not the written one")
      << "snap.htm" << "snap.htm" << false << false << true << "";
  // The box appears because the folder does not exist, and even the answer Yes does not let the
  // dialog finish.
  QTest::newRow("missing folder") << "nowhere/snap" << "" << true << true << false << "nowhere";
}

void WindowTest::saveDialogAsksBeforeReplacingTheWrittenFile() {
  QFETCH(QString, typed);
  QFETCH(QString, existing);
  QFETCH(bool, replace);
  QFETCH(bool, asked);
  QFETCH(bool, accepted);
  QFETCH(QString, mentioned);
  if (!existing.isEmpty()) test_support::WriteFileContent(*dir_ / existing.toStdString(), "old");

  PageSaveDialog dialog(nullptr, SaveDialogRequest{dir_->path(), typed.toStdString()});
  dialog.show();
  // Created before accept(), which may block inside the message box until the watcher closes it.
  MessageBoxWatcher boxes;
  boxes.answer = replace ? QMessageBox::Yes : QMessageBox::No;
  dialog.accept();
  // Checked before the first entry is read below.
  QCOMPARE(boxes.seen.size(), size_t(asked ? 1 : 0));
  if (asked) QVERIFY2(boxes.seen[0].text.contains(mentioned), qPrintable(boxes.seen[0].text));
  QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
  // A refusal leaves the dialog open so that another name can be entered.
  QCOMPARE(dialog.isVisible(), !accepted);
}

// The folder name must travel from the drop to the directory listing without being turned into
// other bytes on the way.
void WindowTest::rootWithNonUtf8NameKeepsItsBytes() {
  // "caf" and a Latin-1 e acute: not UTF-8, still a valid folder name.
  const std::string name = "caf\xE9";
  test_support::MakeTree(dir_->path(), {name + "/inside.txt"});
  auto window = MakeWindow();
  Show(*window);
  QMimeData data;
  // Built from encoded bytes, since passing the name through a QString as UTF-8 would lose the
  // byte. Percent-encoding turns E9 into %E9 and leaves the slashes alone.
  data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(*dir_ / name).toPercentEncoding("/"))});
  QVERIFY(Drop(Control<QWidget>(*window, "tabPage1"), data));
  QVERIFY(Control<QPushButton>(*window, "cmdCreate")->isEnabled());

  saveAnswer_ = *dir_ / "page.html";
  Control<QPushButton>(*window, "cmdCreate")->click();
  QTRY_VERIFY(!window->IsBusy());
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QStringLiteral("就绪!"));
  // The file inside can be listed only if the folder was opened under its exact bytes.
  QVERIFY(ReadFileContent(*dir_ / "page.html").find("inside.txt") != std::string::npos);
}

// Covers four automated runs: visible, silent, failing with a message box, and failing silently.
// The exit code arrives with programEnded, 0 for success and 1 for failure.
void WindowTest::automatedRunWritesThePageAndEnds() {
  test_support::MakeTree(dir_->path(), {"root/sub/x.txt"});
  std::string out = *dir_ / "auto.html";
  auto window = MakeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + out});
  QSignalSpy ended(window.get(), &frmMain::programEnded);
  // Shown directly rather than through Show(), because the job starts by itself and the window may
  // be closed again at its end.
  window->show();
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(ended.front().front().toInt(), 0);
  QVERIFY(window->runningAutomated());
  QCOMPARE(window->windowOpacity(), 1.0);  // shown during the job
  QVERIFY(!window->isVisible());           // and closed at its end
  QVERIFY(ReadFileContent(out).find("<title>快照 " + (*dir_ / "root") + "</title>") != std::string::npos);
  // Unlike an interactive run, an automated one leaves no settings behind.
  QVERIFY(!std::filesystem::exists(settingsFile_));

  // A silent run keeps the window hidden all along.
  std::string quiet = *dir_ / "quiet.html";
  window = MakeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + quiet, "-silent"});
  QSignalSpy silentEnded(window.get(), &frmMain::programEnded);
  window->show();
  QTRY_COMPARE(silentEnded.count(), 1);
  QCOMPARE(window->windowOpacity(), 0.0);
  QVERIFY(std::filesystem::exists(quiet));

  // A missing input folder ends the run after its message, again without settings.
  MessageBoxWatcher boxes;
  // The watcher above is needed here: the message box holds up the run, and with it the signal,
  // until it is closed.
  window = MakeWindow({"lumenfold", "-path:" + (*dir_ / "nowhere"), "-outfile:" + out});
  QSignalSpy failed(window.get(), &frmMain::programEnded);
  window->show();
  QTRY_COMPARE(failed.count(), 1);
  QCOMPARE(failed.front().front().toInt(), 1);
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("自动化错误"));
  QCOMPARE(boxes.seen[0].text, QStringLiteral("输入路径不存在: ") + QString::fromStdString(*dir_ / "nowhere"));
  QVERIFY(!std::filesystem::exists(settingsFile_));

  // With -silent in any form the message goes to standard error instead.
  std::stringstream errors;
  // Captures standard error in memory. The old buffer is put back before the text is compared,
  // since the stream must not keep pointing at a local object.
  std::streambuf* oldErrors = std::cerr.rdbuf(errors.rdbuf());
  // The input exists this time and the output folder does not. The switch counts by being present,
  // so the value "false" still makes the run silent.
  window = MakeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + (*dir_ / "nowhere/o.html"),
                       "-silent:false"});
  QSignalSpy quietFailure(window.get(), &frmMain::programEnded);
  window->show();
  QTRY_COMPARE(quietFailure.count(), 1);
  std::cerr.rdbuf(oldErrors);
  QCOMPARE(quietFailure.front().front().toInt(), 1);
  // Still the one box from the run before; this failure added none.
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(errors.str(), "自动化错误: 输出路径不存在: " + (*dir_ / "nowhere") + "\n");
}

// Starts the built program itself, because only a real start shows how its arguments are divided
// between Qt and the program.
void WindowTest::commandLineIsTheProgramsAlone() {
  // Words that Qt would read as its own options reach the program unchanged,
  // and Qt does not act on them (an unknown platform would end the run).
  test_support::MakeTree(dir_->path(), {"root/x.txt"});
  std::string out = *dir_ / "out.html";
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("DISPLAY", ":0");  // a display is what makes it take the window
  program.setProcessEnvironment(environment);
  // The relative "-path:root" below is resolved against this folder.
  program.setWorkingDirectory(QString::fromStdString(dir_->path()));
  program.setStandardInputFile(QProcess::nullDevice());
  // The title is given as a separate word after its option and replaces the one normally made from
  // the root.
  program.start(LUMENFOLD_BIN, {"-path:root", QString::fromStdString("-outfile:" + out), "-title", "Holiday"});
  QVERIFY(program.waitForFinished(60000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QVERIFY(ReadFileContent(out).find("<title>Holiday</title>") != std::string::npos);

  // Qt's own words are options this program does not know: it says so
  // (before its message box waits for a click) and writes nothing, which
  // it could not if Qt had acted on "-platform none".
  std::string other = *dir_ / "other.html";
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(LUMENFOLD_BIN, {"-platform", "none", "-reverse", "-path:root",
                                QString::fromStdString("-outfile:" + other)});
  QByteArray err;
  // Every read removes what has arrived so far, and the message may come in pieces, so the output
  // is collected until it contains the whole text.
  QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("未知选项: -platform"), 60000);
  // The program is still waiting at its message box, so it has to be ended from here. Waiting for
  // its exit makes the check for the file final.
  program.kill();
  program.waitForFinished();
  QVERIFY(!QFile::exists(QString::fromStdString(other)));
}

// A job that fails must leave the window as usable as one that succeeds: tab enabled, cursor
// restored, busy title gone, and no partial page on disk.
void WindowTest::missingTemplateShowsErrorAndUnlocks() {
  test_support::MakeTree(dir_->path(), {"root/x.txt"});
  auto window = MakeWindow();
  // Overrides the template set by MakeWindow with a path where nothing exists.
  window->services().jobOptions.templatePath = *dir_ / "no-template.html";
  Show(*window);
  window->SetRootPath(*dir_ / "root", true);
  saveAnswer_ = *dir_ / "page.html";
  MessageBoxWatcher boxes;
  Control<QPushButton>(*window, "cmdCreate")->click();
  QTRY_VERIFY(!window->IsBusy());

  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("错误"));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("无法打开用于阅读的 Template.html")));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
  QCOMPARE(Control<QLabel>(*window, "toolStripStatusLabel1")->text(), QStringLiteral("发生了一个错误..."));
  QVERIFY(Control<QTabWidget>(*window, "tabControl1")->isEnabled());
  QCOMPARE(window->windowTitle(), QStringLiteral("Lumenfold"));
  QVERIFY(!QApplication::overrideCursor());
  QVERIFY(!std::filesystem::exists(*dir_ / "page.html"));
  QVERIFY(window->isVisible());  // an interactive run goes on
}

// The link root is checked when the page is requested, before any output file is asked for.
void WindowTest::scriptLinkRootIsRefused() {
  test_support::MakeTree(dir_->path(), {"root/x.txt"});
  auto window = MakeWindow();
  Show(*window);
  window->SetRootPath(*dir_ / "root", true);
  Control<QCheckBox>(*window, "chkLinkFiles")->setChecked(true);
  Control<QLineEdit>(*window, "txtLinkRoot")->setText(QStringLiteral("javascript:alert(1)//"));
  saveAnswer_ = *dir_ / "page.html";
  MessageBoxWatcher boxes;
  Control<QPushButton>(*window, "cmdCreate")->click();

  // No polling is needed: the box is shown and closed within the click, and no job is started.
  QCOMPARE(boxes.seen.size(), size_t(1));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("链接根不可用: javascript:alert(1)//")));
  QVERIFY(saveRequests_.empty());  // refused before the save dialog
  QVERIFY(!window->IsBusy());
  QVERIFY(!std::filesystem::exists(*dir_ / "page.html"));
}

// Edits must reach the settings at once, without closing the window, and must still be there after
// a restart.
void WindowTest::bindingsFollowTheControls() {
  auto window = MakeWindow();
  Show(*window);
  auto* linkFiles = Control<QCheckBox>(*window, "chkLinkFiles");
  auto* linkRoot = Control<QLineEdit>(*window, "txtLinkRoot");
  linkFiles->setChecked(true);
  QVERIFY(linkRoot->isEnabled());
  linkRoot->setText("https://files.example.com/share");
  linkFiles->setChecked(false);
  QVERIFY(!linkRoot->isEnabled());
  // Disabling the box keeps its text, so the address is back when linking is switched on again.
  QCOMPARE(linkRoot->text(), QStringLiteral("https://files.example.com/share"));
  Control<QCheckBox>(*window, "chkSystem")->setChecked(true);
  Control<QCheckBox>(*window, "chkOpenOutput")->setChecked(true);
  // Contains characters that are special in XML, so the later reload also proves that they survive
  // the settings file.
  Control<QLineEdit>(*window, "txtTitle")->setText("标题 & <b>");

  Settings& s = Settings::Default();
  QCOMPARE(s.txtLinkRoot(), std::string("https://files.example.com/share"));
  QCOMPARE(s.chkLinkFiles(), false);
  QCOMPARE(s.chkSystem(), true);
  QCOMPARE(s.chkOpenOutput(), true);
  QCOMPARE(s.txtTitle(), std::string("标题 & <b>"));

  // The next start finds them again.
  QVERIFY(window->close());
  window.reset();
  // A new provider knows only what is in the file, so the values checked below must have been
  // saved by the close.
  Settings::ReplaceDefault(std::make_unique<PortableSettingsProvider>(settingsFile_, kComputer));
  window = MakeWindow();
  Show(*window);
  QVERIFY(Control<QCheckBox>(*window, "chkSystem")->isChecked());
  QCOMPARE(Control<QLineEdit>(*window, "txtTitle")->text(), QStringLiteral("标题 & <b>"));
  QVERIFY(!Control<QLineEdit>(*window, "txtLinkRoot")->isEnabled());
}

// Three clicks on the browse button with different answers: a folder, a cancel, and a folder that
// does not exist.
void WindowTest::folderPickerSetsOrClearsTheRoot() {
  test_support::MakeTree(dir_->path(), {"picked/"});
  auto window = MakeWindow();
  Show(*window);
  std::optional<std::string> answer = *dir_ / "picked";
  std::vector<std::string> asked;
  // Captures the local answer by reference, so changing it between clicks changes what the picker
  // returns.
  window->services().askFolder = [&](const std::string& current) {
    asked.push_back(current);
    return answer;
  };
  auto* root = Control<QLineEdit>(*window, "txtRoot");
  auto* browse = Control<QPushButton>(*window, "cmdBrowse");

  browse->click();
  QCOMPARE(root->text(), QString::fromStdString(*dir_ / "picked"));
  QCOMPARE(Control<QLineEdit>(*window, "txtTitle")->text(), QStringLiteral("快照 ") + root->text());

  // Cancelling changes nothing; the picker starts from the current root.
  answer.reset();
  browse->click();
  QCOMPARE(asked.back(), *dir_ / "picked");
  QCOMPARE(root->text(), QString::fromStdString(*dir_ / "picked"));

  // A folder that cannot be taken is reported and clears the root.
  answer = *dir_ / "vanished";
  MessageBoxWatcher boxes;
  browse->click();
  // The click returns only after the box has been closed, so its text can be read straight away.
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("错误"));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("无法选择文件夹: ")));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
  QCOMPARE(root->text(), QString());
  QVERIFY(!Control<QPushButton>(*window, "cmdCreate")->isEnabled());
}

// Every link must call the right service with exactly one target, and look like a link: blue, and
// underlined only while the pointer is over it.
void WindowTest::linksOpenTheirTargets() {
  auto window = MakeWindow();
  Show(*window);
  struct Link {
    const char* name;
    std::string target;
  } links[] = {
      {"linkLabel1", about_links::kTranslatorPage},
      {"linkLabel4", "editor:" + TemplatePathForEditing()},
      {"linkLabel5", about_links::kContactPage},
      {"linkLabelMoreCommandLine", ReadMePath()},
      {"linkLabelMoreViewer", about_links::kMoreUtilitiesPage},
  };
  for (const Link& link : links) {
    auto* label = Control<LinkLabel>(*window, link.name);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QVERIFY(!label->font().underline());
    // Hovering is simulated with hand-made events, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    QVERIFY(label->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QVERIFY(!label->font().underline());

    // Emptied for each link, so the comparison below also fails if a click opens something twice.
    opened_.clear();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(opened_, std::vector<std::string>{link.target});
  }
  opened_.clear();
  // The donation picture is a tool button rather than a link label, so it is checked apart from
  // the loop.
  Control<QToolButton>(*window, "pictureBoxDonate")->click();
  QCOMPARE(opened_, std::vector<std::string>{about_links::kDonationPage});
}

// Supplies main() with an application object and runs the slots. The moc output is included below
// because the Q_OBJECT class is declared in this source file rather than in a header.
QTEST_MAIN(WindowTest)
#include "frm_main_test.moc"
