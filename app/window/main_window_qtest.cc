/*
 * Drives a real MainWindow through its controls and checks what the user sees, what reaches the
 * disk and what is asked of the desktop. init gives each test a fresh folder with a template and a
 * settings path; makeWindow replaces most desktop services with recorders, and showWindow waits
 * for the start-up step. JobGate holds a job midway so that the busy state can be examined, and
 * MessageBoxWatcher answers modal boxes that would block the test. Settings and language are
 * shared by the whole process, so they must be set before a window is made.
 */
#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/common/about_links.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/settings/settings.h"
#include "app/window/link_label.h"
#include "app/window/main_window.h"
#include "app/window/page_save_dialog.h"
#include "app/window/qt_translations.h"
#include "app/window_model/data_files.h"
#include "tests/support/make_tree.h"
#include "tests/support/temp_dir.h"

using test_support::readFileContent;
using test_support::TempDir;

namespace {

// Given to SettingsFile as the computer's name. Values kept for one computer sit in an element of
// this name, which is why the settings written by the tests contain <testhost>.
constexpr char kComputer[] = "testhost";
// The title with the help hint belongs to a window that has not run a job yet; after a run the
// tests expect the bare program name.
const QString kIdleTitle = QStringLiteral("Lumenfold (帮助按 F1)");
const QString kBusyTitle = QStringLiteral("Lumenfold (正在工作... 按 Esc 键取消)");

// Holds a job inside the page writer (at its clock) until released, so a
// test can act while the window is busy.
struct JobGate {
  // Set on the job's thread and read on the test's, hence atomic.
  std::atomic<bool> entered = false;
  std::promise<void> release;
  // Made from release, so it must be declared after it. A shared future can be waited on again and
  // again: once the gate is open, each further look at the clock returns at once.
  std::shared_future<void> released = release.get_future().share();
  // Once per gate, as a second set_value throws. A test that holds two jobs needs two gates, as
  // runPanelInEachPhase does.
  void open() { release.set_value(); }
};

// Closes every modal message box as it appears and notes what it said.
class MessageBoxWatcher : public QObject {
 public:
  struct Seen {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
  };
  MessageBoxWatcher() {
    // A modal box runs its own event loop inside the call that raised it, so the test can't go on
    // to answer it. The timer still fires in that inner loop and presses the button from there.
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        // Noted before the click, which ends the box.
        seen.push_back({box->windowTitle(), box->text(), box->icon()});
        // For NoButton, or a button this box doesn't offer, this is null and the box is simply
        // accepted.
        if (QAbstractButton* button = box->button(answer)) {
          button->click();
        } else {
          box->accept();
        }
      }
    });
    timer_.start(20);
  }
  std::vector<Seen> seen;
  // The button pressed on a box that offers it; otherwise the box is accepted.
  QMessageBox::StandardButton answer = QMessageBox::NoButton;

 private:
  QTimer timer_;
};

}  // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it; a slot
// ending in _data supplies the rows for the test of the same name. Helpers belong in the plain
// private section, or they would be run as tests too.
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
  void closeDuringJobAsksWhetherToCancel();
  void runPanelInEachPhase();
  void typedRootIsCheckedAndRecentRootsOffered();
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
  void brokenSettingsFileIsToldOnce();
  void optionsShapeTheJobAndComeBack();
  void englishWindowShowsNoChinese();
  void qtDialogsSpeakTheWindowsLanguage();

 private:
  // The default is the program's name alone, which starts an interactive run.
  std::unique_ptr<MainWindow> makeWindow(std::vector<std::string> commandLine = {"lumenfold"});
  void showWindow(MainWindow& window);
  template <typename T>
  T* findControl(MainWindow& window, const char* name) {
    // The search goes by type as well as name, so a control that changed its class is not found
    // either. Stopping the whole run here spares each caller a null check.
    T* control = window.findChild<T*>(QString::fromLatin1(name));
    if (!control) qFatal("no control %s", name);
    return control;
  }
  void writeSettings(const std::string& body);
  // Starts a job on root/ that stays inside the page writer until the gate opens.
  void startHeldJob(MainWindow& window, JobGate& gate);
  void pressKey(MainWindow& window, Qt::Key key);
  // Drags the data over the widget and drops it there; gives whether the
  // drag was welcome.
  bool drop(QWidget* widget, QMimeData& data);

  std::unique_ptr<TempDir> dir_;
  std::string settingsFile_;
  std::string templateFile_;
  // Targets from both opening services, in the order of the calls; those meant for the text editor
  // carry the prefix "editor:".
  std::vector<std::string> opened_;
  std::vector<SaveDialogRequest> saveRequests_;
  // What the save dialog answers. Empty means cancelled, and init empties it before each test.
  std::optional<std::string> saveAnswer_;
};

void WindowTest::init() {
  // The window is checked in Chinese, its first language; English has its own tests.
  user_texts::setLanguage(Language::Chinese);
  dir_ = std::make_unique<TempDir>();
  settingsFile_ = *dir_ / "Lumenfold.settings";
  templateFile_ = *dir_ / "template.html";
  // Kept to the three marks whose replacement the tests look for: the title, the page language and
  // the folder data.
  test_support::writeFileContent(templateFile_,
                                 "<html><head><title>[TITLE]</title><meta name=\"lumenfold-language\" "
                                 "content=\"[PAGE LANG]\"><script>\n[DIR DATA]</script></head></html>\n");
  // The file doesn't exist yet, so a test that writes no settings begins like a first start.
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
  opened_.clear();
  saveRequests_.clear();
  saveAnswer_.reset();
}

void WindowTest::cleanup() {
  // Nothing may point at the removed folder in the next test.
  Settings::replaceDefault(std::make_unique<SettingsFile>(*dir_ / "unused", kComputer));
  // Comes last because the path above is still built from dir_. The test's windows are locals and
  // already gone.
  dir_.reset();
}

// The services are replaced after construction but before the first showing, because the start-up
// step may already run a job. runJob stays the real one, so pages are truly written, and
// showInFileManager is left to the test that needs it.
std::unique_ptr<MainWindow> WindowTest::makeWindow(std::vector<std::string> commandLine) {
  auto window = std::make_unique<MainWindow>(std::move(commandLine));
  MainWindow::Services& services = window->services();
  services.openWithDefaultProgram = [this](const std::string& target) -> platform::Status {
    opened_.push_back(target);
    return {};
  };
  services.openInTextEditor = [this](const std::string& file) -> platform::Status {
    opened_.push_back("editor:" + file);
    return {};
  };
  services.askSaveFile = [this](const SaveDialogRequest& request) {
    saveRequests_.push_back(request);
    return saveAnswer_;
  };
  // Cancelled unless a test puts in its own picker.
  services.askFolder = [](const std::string&) { return std::optional<std::string>(); };
  services.jobOptions.templatePath = templateFile_;
  return window;
}

// For interactive windows only. A silent run keeps its opacity at 0, so this wait would time out;
// the automated tests call show() and wait for programEnded.
void WindowTest::showWindow(MainWindow& window) {
  window.show();
  // The start-up step runs from the event loop right after the first showing.
  QTRY_COMPARE(window.windowOpacity(), 1.0);
}

// Writes the body inside the root element and makes a new default that reads it. Call it before
// makeWindow, whose controls already hold the saved values when it returns.
void WindowTest::writeSettings(const std::string& body) {
  test_support::writeFileContent(settingsFile_,
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>" + body + "</Settings>");
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
}

void WindowTest::startHeldJob(MainWindow& window, JobGate& gate) {
  test_support::makeTree(dir_->path(), {"root/x.txt"});
  // Runs on the job's thread and refers to the gate, which must therefore outlive the job. It
  // stays in the window's options afterwards; a second startHeldJob puts its own gate in its
  // place.
  window.services().jobOptions.now = [&gate] {
    gate.entered = true;
    gate.released.wait();
    return std::time_t(0);
  };
  JobSettings job;
  job.scan.rootFolder = *dir_ / "root";
  job.page.outputFile = *dir_ / "out.html";
  // Goes straight to the job, past the create button, its checks and the save dialog. The root box
  // therefore stays empty during such a run.
  window.startJob(job);
  QTRY_VERIFY(gate.entered);
}

void WindowTest::pressKey(MainWindow& window, Qt::Key key) {
  // While a job runs the tabs are locked and the focus may be nowhere in this window. The key then
  // goes to the window itself, as it must still be heard there.
  QWidget* focus = QApplication::focusWidget();
  QTest::keyClick(focus && focus->window() == &window ? focus : &window, key);
}

bool WindowTest::drop(QWidget* widget, QMimeData& data) {
  QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &enter);
  // As in a real drag, no drop follows when the entry was refused.
  if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction) return false;
  QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &drop);
  // Says only that the drag was welcome. Whether the drop changed anything is for the caller to
  // check: a single file is welcome and still sets no root.
  return true;
}

void WindowTest::firstStartShowsTheEmptyWindow() {
  auto window = makeWindow();
  QVERIFY(!window->isInitialised());
  showWindow(*window);
  QVERIFY(window->isInitialised());

  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred with its frame included and halves rounded down: in an area 800 wide, a frame of 354
  // starts 223 from the left edge.
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), area.y() + (area.height() - window->frameGeometry().height()) / 2);
  // The bare design size, which holds for a system font of up to 12 pixels, where the layout's
  // scale is 1.
  QCOMPARE(window->size(), QSize(354, 464));
  QCOMPARE(window->windowTitle(), kIdleTitle);
  QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

  QCOMPARE(findControl<QLineEdit>(*window, "rootFolderEdit")->text(), QString());
  QVERIFY(!findControl<QPushButton>(*window, "createButton")->isEnabled());
  for (const char* box : {"includeHiddenCheck", "includeSystemCheck", "linkFilesCheck", "openInBrowserCheck"}) {
    QVERIFY2(!findControl<QCheckBox>(*window, box)->isChecked(), box);
  }
  QCOMPARE(findControl<QLineEdit>(*window, "titleEdit")->text(), QString());
  QCOMPARE(findControl<QLineEdit>(*window, "linkRootEdit")->text(), QString());
  QVERIFY(!findControl<QLineEdit>(*window, "linkRootEdit")->isEnabled());
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QString());
  QCOMPARE(findControl<QLabel>(*window, "versionLabel")->text(),
           QStringLiteral("版本 ") + QString::fromStdString(app_info::firstTwoComponents(app_info::version())));

  // Closing an interactive run creates the file with the window's place.
  QVERIFY(!std::filesystem::exists(settingsFile_));
  // The check before this line shows that nothing was saved earlier: neither the first showing nor
  // the start-up step creates the file.
  QVERIFY(window->close());
  std::string saved = readFileContent(settingsFile_);
  QVERIFY(saved.find("<WindowLeft>" + std::to_string(window->x()) + "</WindowLeft>") != std::string::npos);
}

void WindowTest::controlsCarryTheirTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip");
  // Each row is named after its control, so a failure tells which one is wrong. A tip left out is
  // compared as well: that control must have none.
  auto row = [](const char* name, const QString& text, const QString& tip = {}) {
    QTest::newRow(name) << QString::fromLatin1(name) << text << tip;
  };
  const QString items = QStringLiteral("这适用于文件和文件夹");
  row("rootFolderLabel", QStringLiteral("根文件夹:"));
  row("browseButton", QString(), QStringLiteral("浏览根文件夹"));
  row("includeHiddenCheck", QStringLiteral("包含隐藏项目"), items);
  row("includeSystemCheck", QStringLiteral("包含系统项目"), items);
  row("titleLabel", QStringLiteral("页面标题:"));
  row("titleEdit", QString(), QStringLiteral("设置 HTML 页面标题"));
  row("linkFilesLabel", QStringLiteral("链接文件:"));
  row("linkFilesCheck", QStringLiteral("启用"), QStringLiteral("可以链接文件, 以便您可以从 html 文档中打开它们"));
  row("linkRootEdit", QString(), QStringLiteral("这是将链接到的目标文件. 有关如何制作链接的示例, 请参阅 ReadMe.txt"));
  row("createButton", QStringLiteral(" 创建快照"));
  row("openInBrowserCheck", QStringLiteral("就绪后在浏览器中打开"));
  row("followLinksCheck", QStringLiteral("跟随链接"), QStringLiteral("进入指向文件夹的链接，每个实际文件夹只进入一次"));
  row("stayOnFileSystemCheck", QStringLiteral("不跨越文件系统"), QStringLiteral("位于其他文件系统上的文件夹保持为空"));
  row("leaveOutLabel", QStringLiteral("排除:"));
  row("leaveOutEdit", QString(),
      QStringLiteral("要排除的名称或根文件夹下的路径，以 ; 分隔，可用 * 和 ?（如 node_modules;.git;*.tmp）"));
  row("cancelButton", QStringLiteral("取消"));
  row("openPageButton", QStringLiteral("打开"));
  row("showInFolderButton", QStringLiteral("在文件夹中显示"));
  row("copyPathButton", QStringLiteral("复制路径"));
  row("customDesignIntroLabel", QStringLiteral("您可以根据需要更改生成的 html 文件的外观. 例如, "
                               "您可能需要更改徽标和颜色以符合您公司的要求."));
  row("customDesignTemplateLabel", QStringLiteral("如果你知道一些 html/css, 你可以自己修改模板, 以更好地满足你的需要:"));
  row("editTemplateLink", QStringLiteral("在文本编辑器中打开 template.html 模板文件"));
  row("contactLabel", QStringLiteral("如有问题请联系我:"));
  row("contactLink", QStringLiteral("打开联系页面"));
  row("productNameLabel", QStringLiteral("Lumenfold"));
}

void WindowTest::controlsCarryTheirTexts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);
  auto window = makeWindow();
  // Searched as a plain QWidget because the rows mix labels, buttons, check boxes and edits; the
  // casts below then pick the text that each kind shows.
  QWidget* control = window->findChild<QWidget*>(name);
  QVERIFY(control);
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) shown = button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
  QCOMPARE(shown, text);
  QCOMPARE(control->toolTip(), toolTip);

  // The window is never shown here, so the texts, the tabs and the sizes have to be right from
  // construction on.
  auto* tabs = findControl<QTabWidget>(*window, "tabs");
  QCOMPARE(tabs->count(), 3);
  QCOMPARE(tabs->tabText(0), QStringLiteral("快照"));
  QCOMPARE(tabs->tabText(1), QStringLiteral("自定义设计"));
  QCOMPARE(tabs->tabText(2), QStringLiteral("关于"));
  QCOMPARE(findControl<QGroupBox>(*window, "moreUtilitiesBox")->title(), QStringLiteral("更多实用程序"));
  QCOMPARE(findControl<QPushButton>(*window, "createButton")->size(), QSize(160, 37));
  QCOMPARE(findControl<QPushButton>(*window, "browseButton")->size(), QSize(28, 26));
  QCOMPARE(findControl<QComboBox>(*window, "rootFolderBox")->width(), 266);
  QVERIFY(!findControl<QLineEdit>(*window, "rootFolderEdit")->isReadOnly());  // a path can be typed or pasted
  QVERIFY(!window->statusBar()->isSizeGripEnabled());
}

void WindowTest::savedPositionKeepsUnsetCoordinateCentred() {
  // A stored -1 stands for a place not set, and each coordinate is judged alone: the left edge is
  // centred while the top stays at 250.
  writeSettings("<testhost><WindowLeft>-1</WindowLeft><WindowTop>250</WindowTop></testhost>");
  auto window = makeWindow();
  showWindow(*window);
  QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), 250);

  // A left edge that is not a number counts as unset too.
  window.reset();
  writeSettings("<testhost><WindowLeft>left</WindowLeft><WindowTop>-1</WindowTop></testhost>");
  window = makeWindow();
  showWindow(*window);
  QCOMPARE(window->x(), area.x() + (area.width() - window->frameGeometry().width()) / 2);
  QCOMPARE(window->y(), area.y() + (area.height() - window->frameGeometry().height()) / 2);
}

void WindowTest::rootPathBeforeAndAfterLoad() {
  std::string saved = *dir_ / "saved";
  std::string other = *dir_ / "other";
  // A name ending in a slash makes a folder, others make files.
  test_support::makeTree(dir_->path(), {"saved/", "other/"});
  // The root and the link root are kept for all computers, the title for this one, so they sit at
  // different depths.
  writeSettings("<txtRoot>" + saved + "</txtRoot><txtLinkRoot>kept link</txtLinkRoot>"
                "<testhost><txtTitle>kept title</txtTitle></testhost>");
  auto window = makeWindow();
  auto* root = findControl<QLineEdit>(*window, "rootFolderEdit");
  auto* title = findControl<QLineEdit>(*window, "titleEdit");
  auto* link = findControl<QLineEdit>(*window, "linkRootEdit");
  auto* create = findControl<QPushButton>(*window, "createButton");

  // Before loading ends, a root leaves the link root and the title alone.
  window->setRootFolder(other, true);
  QCOMPARE(root->text(), QString::fromStdString(other));
  QCOMPARE(title->text(), QStringLiteral("kept title"));
  QCOMPARE(link->text(), QStringLiteral("kept link"));

  // Changes the edit's text directly instead of choosing a root, so the title and the link root
  // must stay as saved even after the start-up step.
  root->setText(QString::fromStdString(saved));
  showWindow(*window);
  QCOMPARE(root->text(), QString::fromStdString(saved));
  QVERIFY(create->isEnabled());
  QCOMPARE(title->text(), QStringLiteral("kept title"));
  QCOMPARE(link->text(), QStringLiteral("kept link"));

  // After loading, choosing a root (even the same one) replaces both.
  title->setText("edited");
  // The root is the same as before, so this shows that the replacing depends on the choice being
  // made, not on a change of path.
  window->setRootFolder(saved, true);
  QCOMPARE(title->text(), QStringLiteral("快照 ") + QString::fromStdString(saved));
  QCOMPARE(link->text(), QString::fromStdString(saved));

  // Written into the label past the model. The refresh that follows the next change has to put the
  // model's empty status back over it.
  findControl<QLabel>(*window, "statusLabel")->setText("old status");
  window->setRootFolder("", false);
  QCOMPARE(root->text(), QString());
  QCOMPARE(title->text(), QString());
  QCOMPARE(link->text(), QString());
  QVERIFY(!create->isEnabled());
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QString());

  // A saved root that is gone is dropped at load; one folder named on the
  // command line is taken as the root.
  window.reset();
  // Gone before the window is made, so the saved root fails its check at load and leaves the place
  // to the one from the command line.
  std::filesystem::remove(saved);
  writeSettings("<txtRoot>" + saved + "</txtRoot>");
  window = makeWindow({"lumenfold", other});
  showWindow(*window);
  QCOMPARE(findControl<QLineEdit>(*window, "rootFolderEdit")->text(), QString::fromStdString(other));
  QCOMPARE(findControl<QLineEdit>(*window, "titleEdit")->text(), QStringLiteral("快照 ") + QString::fromStdString(other));
}

// The last column tells whether the drop sets the root. The drag itself is welcome in each row,
// and "gone" is a name that is never created.
void WindowTest::dropsSetTheRootOnlyForOneFolder_data() {
  QTest::addColumn<QStringList>("items");
  QTest::addColumn<QString>("target");
  QTest::addColumn<bool>("taken");
  QTest::newRow("one folder on the title box") << QStringList{"a"} << "titleEdit" << true;
  QTest::newRow("one folder on the tab") << QStringList{"a"} << "snapshotTab" << true;
  QTest::newRow("one folder on a check box") << QStringList{"a"} << "includeHiddenCheck" << true;
  QTest::newRow("two folders") << QStringList{"a", "b"} << "titleEdit" << false;
  QTest::newRow("one file") << QStringList{"f.txt"} << "rootFolderEdit" << false;
  QTest::newRow("a missing folder") << QStringList{"gone"} << "rootFolderEdit" << false;
}

void WindowTest::dropsSetTheRootOnlyForOneFolder() {
  QFETCH(QStringList, items);
  QFETCH(QString, target);
  QFETCH(bool, taken);
  test_support::makeTree(dir_->path(), {"a/", "b/", "f.txt"});
  auto window = makeWindow();
  showWindow(*window);
  auto* title = findControl<QLineEdit>(*window, "titleEdit");
  // A text of its own tells a refused drop from one that emptied or rewrote the title.
  title->setText("before");

  QMimeData data;
  QList<QUrl> urls;
  for (const QString& item : items) urls << QUrl::fromLocalFile(QString::fromStdString(*dir_ / item.toStdString()));
  data.setUrls(urls);
  QWidget* widget = window->findChild<QWidget*>(target);
  QVERIFY(widget);
  QVERIFY(drop(widget, data));  // any list of files is welcome while dragging

  QString a = QString::fromStdString(*dir_ / "a");
  // One taken folder fills three fields at once: the root, the title made from it and the link
  // root. A refused one leaves all three as they were.
  QCOMPARE(findControl<QLineEdit>(*window, "rootFolderEdit")->text(), taken ? a : QString());
  QCOMPARE(title->text(), taken ? QStringLiteral("快照 ") + a : QStringLiteral("before"));
  QCOMPARE(findControl<QLineEdit>(*window, "linkRootEdit")->text(), taken ? a : QString());

  // Plain text and web addresses are not a list of files: no drop.
  QMimeData text;
  text.setText("/tmp");
  QVERIFY(!drop(widget, text));
  QMimeData web;
  web.setUrls({QUrl("https://files.example.com/a/")});
  QVERIFY(!drop(widget, web));
}

void WindowTest::keysWhileIdleAndBusy() {
  auto window = makeWindow();
  showWindow(*window);
  auto* status = findControl<QLabel>(*window, "statusLabel");

  // Idle: Esc does nothing, F1 opens the read-me.
  pressKey(*window, Qt::Key_Escape);
  QVERIFY(opened_.empty());
  pressKey(*window, Qt::Key_F1);
  // The bare path, without the "editor:" prefix, shows that the read-me goes to the default
  // program and not to the text editor.
  QCOMPARE(opened_, std::vector<std::string>{readMePath()});
  QVERIFY2(readMePath().ends_with("/ReadMe.zh_CN.txt"), readMePath().c_str());  // the Chinese one, built beside

  // Busy: F1 does nothing, Esc cancels the job.
  JobGate gate;
  startHeldJob(*window, gate);
  QVERIFY(window->isBusy());
  QCOMPARE(window->windowTitle(), kBusyTitle);
  QVERIFY(!findControl<QTabWidget>(*window, "tabs")->isEnabled());
  QVERIFY(QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  pressKey(*window, Qt::Key_F1);
  // Still the one entry from the idle F1 above.
  QCOMPARE(opened_.size(), size_t(1));
  // The locked tab takes no drop either.
  test_support::makeTree(dir_->path(), {"other/"});
  QMimeData folder;
  folder.setUrls({QUrl::fromLocalFile(QString::fromStdString(*dir_ / "other"))});
  // The helper sends no drop once the drag is refused, so this event is sent by hand to check that
  // the drop itself is turned down as well.
  QDropEvent directDrop(QPointF(2, 2), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
  QVERIFY(!drop(findControl<QLineEdit>(*window, "titleEdit"), folder));
  QApplication::sendEvent(findControl<QLineEdit>(*window, "titleEdit"), &directDrop);
  QCOMPARE(findControl<QLineEdit>(*window, "rootFolderEdit")->text(), QString());
  // Pressed while the job still waits at its clock, so the request is there when it goes on. With
  // the gate opened first, the job could finish before the key arrives.
  pressKey(*window, Qt::Key_Escape);
  gate.open();

  QTRY_VERIFY(!window->isBusy());
  QCOMPARE(status->text(), QStringLiteral("用户已取消"));
  QCOMPARE(window->windowTitle(), QStringLiteral("Lumenfold"));
  QVERIFY(findControl<QTabWidget>(*window, "tabs")->isEnabled());
  // Null here means that the wait cursor set at the start was taken back; one left over would stay
  // for the whole application.
  QVERIFY(!QApplication::overrideCursor());
  QCOMPARE(opened_.size(), size_t(1));
}

void WindowTest::closeDuringJobAsksWhetherToCancel() {
  auto window = makeWindow();
  showWindow(*window);
  // A known place, to be found again in the settings below.
  window->move(40, 60);
  JobGate gate;
  startHeldJob(*window, gate);

  // No: the run goes on, and the settings are saved all the same.
  MessageBoxWatcher boxes;
  boxes.answer = QMessageBox::No;
  // This call returns only after the question is answered, which the watcher does from inside the
  // box's own event loop.
  QVERIFY(!window->close());
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("Lumenfold"));
  QCOMPARE(boxes.seen[0].text, QStringLiteral("快照仍在创建中。要取消并关闭窗口吗？\n已有的页面保持不变。"));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Question);
  QVERIFY(window->isVisible());
  QVERIFY(window->isBusy());
  // Read after a close that was refused: the place is saved before the question is decided.
  std::string saved = readFileContent(settingsFile_);
  QVERIFY(saved.find("<WindowLeft>40</WindowLeft>") != std::string::npos);
  QVERIFY(saved.find("<WindowTop>60</WindowTop>") != std::string::npos);

  // Yes: cancelled, and closed once the job has ended, the old page kept.
  test_support::writeFileContent(*dir_ / "out.html", "old page");
  boxes.answer = QMessageBox::Yes;
  // Even with Yes this close is refused. The window stays until the job has stopped, and
  // onRunEnded then closes it because the model holds a pending close.
  QVERIFY(!window->close());
  QCOMPARE(boxes.seen.size(), size_t(2));
  QVERIFY(window->isVisible());
  QVERIFY(!findControl<QPushButton>(*window, "cancelButton")->isEnabled());
  QVERIFY(!window->close());  // asked again while it stops: no second question
  QCOMPARE(boxes.seen.size(), size_t(2));
  gate.open();
  QTRY_VERIFY(!window->isVisible());
  QVERIFY(!window->isBusy());
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QStringLiteral("用户已取消"));
  // The file was written while the job was held with the same path as its target, so it shows that
  // a cancelled run leaves its target alone.
  QCOMPARE(readFileContent(*dir_ / "out.html"), std::string("old page"));
}

void WindowTest::runPanelInEachPhase() {
  test_support::makeTree(dir_->path(), {"root/x.txt"});
  // The 2048 bytes are the "2.0 KB" in the line expected after the run.
  test_support::writeFileContent(*dir_ / "root/y.bin", std::string(2048, 'y'));
  auto window = makeWindow();
  std::vector<std::string> shown;
  // Replaced here because makeWindow leaves this service as it is, and a click would reach the
  // real file manager.
  window->services().showInFileManager = [&](const std::string& file) -> platform::Status {
    shown.push_back(file);
    return {};
  };
  showWindow(*window);
  auto* bar = findControl<QProgressBar>(*window, "progressBar");
  auto* cancel = findControl<QPushButton>(*window, "cancelButton");
  auto* current = findControl<QLabel>(*window, "currentPathLabel");
  auto* result = findControl<QLabel>(*window, "resultLabel");
  auto* open = findControl<QPushButton>(*window, "openPageButton");
  auto* reveal = findControl<QPushButton>(*window, "showInFolderButton");
  auto* copy = findControl<QPushButton>(*window, "copyPathButton");
  auto* status = findControl<QLabel>(*window, "statusLabel");

  // Before: an empty bar, nothing to cancel, no result.
  QVERIFY(bar->isVisible() && !bar->isEnabled() && bar->value() <= 0);
  QVERIFY(cancel->isVisible() && !cancel->isEnabled());
  QVERIFY(!result->isVisible() && !open->isVisible() && !reveal->isVisible() && !copy->isVisible());

  // During: a busy bar (no earlier page of this root), Cancel, the figures.
  JobGate gate;
  startHeldJob(*window, gate);
  QVERIFY(bar->isEnabled());
  // A range of 0 to 0 makes Qt draw a bar without a share; refreshRun sets it when the amount of
  // work is not known.
  QCOMPARE(bar->maximum(), 0);
  QVERIFY(cancel->isEnabled());
  QVERIFY(!result->isVisible());
  // Waited for, since the figures come from the job's thread and reach the label through the event
  // loop.
  QTRY_VERIFY(status->text().contains(QStringLiteral("个文件夹")));
  QVERIFY(current->width() <= findControl<QWidget>(*window, "runPanel")->width());
  gate.open();
  QTRY_VERIFY(!window->isBusy());

  // After: the page's line and what can be done with it.
  const std::string page = *dir_ / "out.html";
  QVERIFY(result->isVisible() && !bar->isVisible() && !cancel->isVisible());
  QVERIFY2(result->text().startsWith(QStringLiteral("已写入 ")), qPrintable(result->text()));
  // showLines cuts a line that is too wide and then keeps the whole text in the tool tip. The path
  // of a temporary folder may or may not fit, so the check takes whichever holds it all.
  const QString whole = result->toolTip().isEmpty() ? result->text() : result->toolTip();
  // The path is escaped because its dots would match any character. Two files are counted, x.txt
  // and y.bin, and the time is left open as it depends on the machine.
  const QRegularExpression expected(
      QRegularExpression::escape(QStringLiteral("已写入 ") + QString::fromStdString(page)) +
      QStringLiteral("\n1 个文件夹，2 个文件，2.0 KB，用时 \\d+:\\d\\d$"));
  QVERIFY2(expected.match(whole).hasMatch(), qPrintable(whole));
  QVERIFY(open->isEnabled() && reveal->isEnabled() && copy->isEnabled());
  opened_.clear();
  open->click();
  QCOMPARE(opened_, std::vector<std::string>{page});
  reveal->click();
  QCOMPARE(shown, std::vector<std::string>{page});
  copy->click();
  QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(page));
  QCOMPARE(status->text(), QStringLiteral("路径已复制"));

  // The next job of that root knows what to expect: a share in the bar.
  JobGate second;
  startHeldJob(*window, second);
  // The first run wrote a page for this root, so the amount of work can be estimated now and the
  // bar counts in thousandths.
  QCOMPARE(bar->maximum(), 1000);
  pressKey(*window, Qt::Key_Escape);
  second.open();
  QTRY_VERIFY(!window->isBusy());
  QCOMPARE(result->text(), QStringLiteral("已取消，已有的页面保持不变"));
  // The first run's page still exists, but the buttons stand for the latest run, which wrote none.
  QVERIFY(!open->isEnabled() && !reveal->isEnabled() && !copy->isEnabled());
}

void WindowTest::endRequestCancelsTheJobFirst() {
  auto window = makeWindow();
  showWindow(*window);
  QSignalSpy ended(window.get(), &MainWindow::programEnded);
  JobGate gate;
  startHeldJob(*window, gate);
  window->endOnRequest();
  // The job is still held at its clock, so the request has been noted but can't be complete yet.
  QVERIFY(window->isVisible());
  gate.open();
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(ended.front().front().toInt(), 130);
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QStringLiteral("用户已取消"));
  QVERIFY(!window->isVisible());
  QVERIFY(std::filesystem::exists(settingsFile_));  // an interactive run saves as it closes

  // Idle, it ends at once.
  window = makeWindow();
  showWindow(*window);
  QSignalSpy endedIdle(window.get(), &MainWindow::programEnded);
  // When idle, the window is closed before this call returns, so the next check needs no wait. The
  // signal follows from a timer of zero length and has to be waited for.
  window->endOnRequest();
  QVERIFY(!window->isVisible());
  QTRY_COMPARE(endedIdle.count(), 1);
  // The same status as after a cancelled job: it tells of the request, not of whether work was
  // interrupted.
  QCOMPARE(endedIdle.front().front().toInt(), 130);
}

void WindowTest::createAsksForTheFileAndWritesThePage() {
  test_support::makeTree(dir_->path(), {"Photos/a.jpg", "out/"});
  std::string photos = *dir_ / "Photos";
  auto window = makeWindow();
  showWindow(*window);
  window->setRootFolder(photos, true);
  findControl<QCheckBox>(*window, "includeHiddenCheck")->setChecked(true);

  // Enter outside any other button is the create button; cancelling the
  // dialog starts nothing.
  findControl<QLineEdit>(*window, "titleEdit")->setFocus();
  QTest::keyClick(findControl<QLineEdit>(*window, "titleEdit"), Qt::Key_Return);
  // No answer is set yet, so the dialog counts as cancelled. The request still shows what was
  // offered: the root's own name with .html, in the folder that holds the root.
  QCOMPARE(saveRequests_.size(), size_t(1));
  QCOMPARE(saveRequests_[0].fileName, std::string("Photos.html"));
  QCOMPARE(saveRequests_[0].startFolder, dir_->path());
  QVERIFY(!window->isBusy());

  // The extension is added, not exchanged: list.txt becomes list.txt.html, and nothing may appear
  // under the chosen name itself.
  saveAnswer_ = *dir_ / "out/list.txt";
  findControl<QPushButton>(*window, "createButton")->click();
  QTRY_VERIFY(!window->isBusy());
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QStringLiteral("就绪!"));
  std::string page = readFileContent(*dir_ / "out/list.txt.html");
  // The page starts with the UTF-8 byte order mark. rfind with position 0 compares only the
  // beginning, so the title has to follow at once.
  QVERIFY(page.rfind("\xEF\xBB\xBF<html><head><title>快照 " + photos + "</title>", 0) == 0);
  QVERIFY(page.find("a.jpg") != std::string::npos);
  QVERIFY(!std::filesystem::exists(*dir_ / "out/list.txt"));
}

// The file written may differ from the name typed: "snap" becomes snap.html and "snap.htm" becomes
// snap.htm.html. The rows check that the question is about the file that would really be replaced,
// and that it names that file.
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
  // A file of the typed name exists, but the page would go to snap.htm.html, which doesn't, so
  // there is nothing to ask.
  QTest::newRow("typed name is not the written one")
      << "snap.htm" << "snap.htm" << false << false << true << "";
  // Here a box appears too, but it is no offer to go on: even with Yes as the answer the dialog is
  // not accepted.
  QTest::newRow("missing folder") << "nowhere/snap" << "" << true << true << false << "nowhere";
}

void WindowTest::saveDialogAsksBeforeReplacingTheWrittenFile() {
  QFETCH(QString, typed);
  QFETCH(QString, existing);
  QFETCH(bool, replace);
  QFETCH(bool, asked);
  QFETCH(bool, accepted);
  QFETCH(QString, mentioned);
  if (!existing.isEmpty()) test_support::writeFileContent(*dir_ / existing.toStdString(), "old");

  PageSaveDialog dialog(nullptr, SaveDialogRequest{dir_->path(), typed.toStdString()});
  dialog.show();
  MessageBoxWatcher boxes;
  boxes.answer = replace ? QMessageBox::Yes : QMessageBox::No;
  // Does the checks and raises the box before it returns, so the watcher has to exist already.
  dialog.accept();
  QCOMPARE(boxes.seen.size(), size_t(asked ? 1 : 0));
  if (asked) QVERIFY2(boxes.seen[0].text.contains(mentioned), qPrintable(boxes.seen[0].text));
  QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
  // A refused dialog stays open, so that another name can be given.
  QCOMPARE(dialog.isVisible(), !accepted);
}

void WindowTest::rootWithNonUtf8NameKeepsItsBytes() {
  // "caf" and a Latin-1 e acute: not UTF-8, still a valid folder name.
  const std::string name = "caf\xE9";
  // The literal holds the single byte E9, which can't begin a valid UTF-8 sequence in this place.
  // The name has to pass through the drop, the model and the scan without being changed.
  test_support::makeTree(dir_->path(), {name + "/inside.txt"});
  auto window = makeWindow();
  showWindow(*window);
  QMimeData data;
  // The URL is built from percent-encoded bytes, E9 becoming %E9, because a detour through QString
  // would replace the invalid byte. Slashes are left out of the encoding, as they have to go on
  // separating the folders.
  data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(*dir_ / name).toPercentEncoding("/"))});
  QVERIFY(drop(findControl<QWidget>(*window, "snapshotTab"), data));
  QVERIFY(findControl<QPushButton>(*window, "createButton")->isEnabled());

  saveAnswer_ = *dir_ / "page.html";
  findControl<QPushButton>(*window, "createButton")->click();
  QTRY_VERIFY(!window->isBusy());
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QStringLiteral("就绪!"));
  // The inner file can be listed only if the folder was opened by its exact bytes.
  QVERIFY(readFileContent(*dir_ / "page.html").find("inside.txt") != std::string::npos);
}

void WindowTest::automatedRunWritesThePageAndEnds() {
  test_support::makeTree(dir_->path(), {"root/sub/x.txt"});
  std::string out = *dir_ / "auto.html";
  // Giving both the input path and the output file makes the run automated: the job starts without
  // a click and the program ends after it.
  auto window = makeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + out});
  QSignalSpy ended(window.get(), &MainWindow::programEnded);
  window->show();
  QTRY_COMPARE(ended.count(), 1);
  QCOMPARE(ended.front().front().toInt(), 0);
  QVERIFY(window->isRunningAutomated());
  QCOMPARE(window->windowOpacity(), 1.0);  // shown during the job
  QVERIFY(!window->isVisible());           // and closed at its end
  QVERIFY(readFileContent(out).find("<title>快照 " + (*dir_ / "root") + "</title>") != std::string::npos);
  // An automated run leaves the user's settings alone, unlike the close of an interactive one.
  QVERIFY(!std::filesystem::exists(settingsFile_));

  // A silent run keeps the window hidden all along.
  std::string quiet = *dir_ / "quiet.html";
  window = makeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + quiet, "-silent"});
  // Connected before show(), so that the signal can't be missed. This holds for each of the runs
  // here, as a spy belongs to one window.
  QSignalSpy silentEnded(window.get(), &MainWindow::programEnded);
  window->show();
  QTRY_COMPARE(silentEnded.count(), 1);
  QCOMPARE(window->windowOpacity(), 0.0);
  QVERIFY(std::filesystem::exists(quiet));

  // A missing input folder ends the run after its message, again without settings.
  MessageBoxWatcher boxes;
  window = makeWindow({"lumenfold", "-path:" + (*dir_ / "nowhere"), "-outfile:" + out});
  QSignalSpy failed(window.get(), &MainWindow::programEnded);
  window->show();
  QTRY_COMPARE(failed.count(), 1);
  QCOMPARE(failed.front().front().toInt(), 1);
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("自动化错误"));
  QCOMPARE(boxes.seen[0].text, QStringLiteral("输入路径不存在: ") + QString::fromStdString(*dir_ / "nowhere"));
  QVERIFY(!std::filesystem::exists(settingsFile_));

  // With -silent in any form the message goes to standard error instead.
  std::stringstream errors;
  // std::cerr is led into a string for this run only. It is given back before the checks, since a
  // failing one returns at once and would leave it pointing to a destroyed buffer.
  std::streambuf* oldErrors = std::cerr.rdbuf(errors.rdbuf());
  window = makeWindow({"lumenfold", "-path:" + (*dir_ / "root"), "-outfile:" + (*dir_ / "nowhere/o.html"),
                       "-silent:false"});
  QSignalSpy quietFailure(window.get(), &MainWindow::programEnded);
  window->show();
  QTRY_COMPARE(quietFailure.count(), 1);
  std::cerr.rdbuf(oldErrors);
  QCOMPARE(quietFailure.front().front().toInt(), 1);
  // Still the one box of the run before: the message went to the error stream alone.
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(errors.str(), "自动化错误: 输出路径不存在: " + (*dir_ / "nowhere") + "\n");
}

void WindowTest::commandLineIsTheProgramsAlone() {
  // Words that Qt would read as its own options reach the program unchanged,
  // and Qt does not act on them (an unknown platform would end the run).
  test_support::makeTree(dir_->path(), {"root/x.txt"});
  std::string out = *dir_ / "out.html";
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The started program gets no screen of its own, yet goes through its whole window code.
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("DISPLAY", ":0");  // a display is what makes it take the window
  // These would take precedence over LANG and could give the program another language than the
  // messages expected below.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) environment.remove(name);
  environment.insert("LANG", "zh_CN.UTF-8");
  program.setProcessEnvironment(environment);
  // Gives the relative "-path:root" its meaning: the folder root inside the temporary one.
  program.setWorkingDirectory(QString::fromStdString(dir_->path()));
  program.setStandardInputFile(QProcess::nullDevice());
  // Qt has a "-title" option on some platforms. The page can carry this title only if the word and
  // its value came through to the program.
  program.start(LUMENFOLD_BIN, {"-path:root", QString::fromStdString("-outfile:" + out), "-title", "Holiday"});
  QVERIFY(program.waitForFinished(60000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
  QVERIFY(readFileContent(out).find("<title>Holiday</title>") != std::string::npos);

  // Qt's own words are options this program does not know: it says so
  // (before its message box waits for a click) and writes nothing, which
  // it could not if Qt had acted on "-platform none".
  std::string other = *dir_ / "other.html";
  program.setProcessChannelMode(QProcess::SeparateChannels);
  program.start(LUMENFOLD_BIN, {"-platform", "none", "-reverse", "-path:root",
                                QString::fromStdString("-outfile:" + other)});
  QByteArray err;
  // Each try adds what has arrived since the last, as the message may come in pieces. The wait is
  // long because a whole program has to start first.
  QTRY_VERIFY_WITH_TIMEOUT((err += program.readAllStandardError()).contains("未知选项：-platform"), 60000);
  // The program is still waiting at its message box and would not end by itself.
  program.kill();
  program.waitForFinished();
  QVERIFY(!QFile::exists(QString::fromStdString(other)));
}

void WindowTest::missingTemplateShowsErrorAndUnlocks() {
  test_support::makeTree(dir_->path(), {"root/x.txt"});
  auto window = makeWindow();
  // Set after makeWindow, which has put in the working template; the job fails only when it comes
  // to read this one.
  window->services().jobOptions.templatePath = *dir_ / "no-template.html";
  showWindow(*window);
  window->setRootFolder(*dir_ / "root", true);
  saveAnswer_ = *dir_ / "page.html";
  MessageBoxWatcher boxes;
  findControl<QPushButton>(*window, "createButton")->click();
  QTRY_VERIFY(!window->isBusy());

  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("错误"));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("无法打开用于阅读的 Template.html")));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
  // The failure is told three times: in the box, in the status bar and in the run panel's result
  // line.
  QCOMPARE(findControl<QLabel>(*window, "statusLabel")->text(), QStringLiteral("发生了一个错误..."));
  QCOMPARE(findControl<QLabel>(*window, "resultLabel")->text(), QStringLiteral("未能创建快照，已有的页面保持不变"));
  QVERIFY(!findControl<QPushButton>(*window, "openPageButton")->isEnabled());
  QVERIFY(findControl<QTabWidget>(*window, "tabs")->isEnabled());
  QCOMPARE(window->windowTitle(), QStringLiteral("Lumenfold"));
  QVERIFY(!QApplication::overrideCursor());
  // The failed run must not leave an empty or half-written page behind.
  QVERIFY(!std::filesystem::exists(*dir_ / "page.html"));
  QVERIFY(window->isVisible());  // an interactive run goes on
}

void WindowTest::scriptLinkRootIsRefused() {
  test_support::makeTree(dir_->path(), {"root/x.txt"});
  auto window = makeWindow();
  showWindow(*window);
  window->setRootFolder(*dir_ / "root", true);
  findControl<QCheckBox>(*window, "linkFilesCheck")->setChecked(true);
  // Written after the root was chosen, because choosing a root replaces the link root.
  findControl<QLineEdit>(*window, "linkRootEdit")->setText(QStringLiteral("javascript:alert(1)//"));
  saveAnswer_ = *dir_ / "page.html";
  MessageBoxWatcher boxes;
  findControl<QPushButton>(*window, "createButton")->click();

  QCOMPARE(boxes.seen.size(), size_t(1));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("链接根不可用：javascript:alert(1)//")));
  QVERIFY(saveRequests_.empty());  // refused before the save dialog
  // The click has returned with the job never started, so no wait is needed here.
  QVERIFY(!window->isBusy());
  QVERIFY(!std::filesystem::exists(*dir_ / "page.html"));
}

void WindowTest::bindingsFollowTheControls() {
  auto window = makeWindow();
  showWindow(*window);
  auto* linkFiles = findControl<QCheckBox>(*window, "linkFilesCheck");
  auto* linkRoot = findControl<QLineEdit>(*window, "linkRootEdit");
  linkFiles->setChecked(true);
  QVERIFY(linkRoot->isEnabled());
  linkRoot->setText("https://files.example.com/share");
  linkFiles->setChecked(false);
  QVERIFY(!linkRoot->isEnabled());
  // Switching the links off only locks the field; its text is kept for the next time they are
  // switched on.
  QCOMPARE(linkRoot->text(), QStringLiteral("https://files.example.com/share"));
  findControl<QCheckBox>(*window, "includeSystemCheck")->setChecked(true);
  findControl<QCheckBox>(*window, "openInBrowserCheck")->setChecked(true);
  findControl<QLineEdit>(*window, "titleEdit")->setText("标题 & <b>");

  // The controls write through to the settings at once: nothing has been closed or saved when
  // these values are read.
  Settings& s = Settings::instance();
  QCOMPARE(s.linkRoot(), std::string("https://files.example.com/share"));
  QCOMPARE(s.linkFiles(), false);
  QCOMPARE(s.includeSystem(), true);
  QCOMPARE(s.openInBrowser(), true);
  // The characters & and < are kept as typed here; the reload below shows that they also survive
  // being written into an XML file.
  QCOMPARE(s.pageTitle(), std::string("标题 & <b>"));

  // The next start finds them again.
  QVERIFY(window->close());
  window.reset();
  // A new SettingsFile on the same path, so that the values come from the disk and not from the
  // memory of the old one.
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
  window = makeWindow();
  showWindow(*window);
  QVERIFY(findControl<QCheckBox>(*window, "includeSystemCheck")->isChecked());
  QCOMPARE(findControl<QLineEdit>(*window, "titleEdit")->text(), QStringLiteral("标题 & <b>"));
  QVERIFY(!findControl<QLineEdit>(*window, "linkRootEdit")->isEnabled());
}

void WindowTest::folderPickerSetsOrClearsTheRoot() {
  test_support::makeTree(dir_->path(), {"picked/"});
  auto window = makeWindow();
  showWindow(*window);
  std::optional<std::string> answer = *dir_ / "picked";
  std::vector<std::string> asked;
  // Holds the answer by reference, so the test can change it between clicks.
  window->services().askFolder = [&](const std::string& current) {
    asked.push_back(current);
    return answer;
  };
  auto* root = findControl<QLineEdit>(*window, "rootFolderEdit");
  auto* browse = findControl<QPushButton>(*window, "browseButton");

  browse->click();
  QCOMPARE(root->text(), QString::fromStdString(*dir_ / "picked"));
  QCOMPARE(findControl<QLineEdit>(*window, "titleEdit")->text(), QStringLiteral("快照 ") + root->text());

  // Cancelling changes nothing; the picker starts from the current root.
  answer.reset();
  // With the answer emptied this is a cancelled picker, which is not the same as choosing a bad
  // folder: the root stays.
  browse->click();
  QCOMPARE(asked.back(), *dir_ / "picked");
  QCOMPARE(root->text(), QString::fromStdString(*dir_ / "picked"));

  // A folder that cannot be taken is reported and clears the root.
  answer = *dir_ / "vanished";
  // The folder was never created, so taking it fails with a modal error box that needs an answer
  // before click() can return.
  MessageBoxWatcher boxes;
  browse->click();
  QCOMPARE(boxes.seen.size(), size_t(1));
  QCOMPARE(boxes.seen[0].caption, QStringLiteral("错误"));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("无法选择文件夹: ")));
  QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
  QCOMPARE(root->text(), QString());
  QVERIFY(!findControl<QPushButton>(*window, "createButton")->isEnabled());
}

void WindowTest::linksOpenTheirTargets() {
  auto window = makeWindow();
  showWindow(*window);
  // Each link with what a click on it must open. Only the template goes to the text editor, hence
  // its prefix.
  struct Link {
    const char* name;
    std::string target;
  } links[] = {
      {"translatorLink", about_links::kTranslatorPage},
      {"editTemplateLink", "editor:" + templatePathForEditing()},
      {"contactLink", about_links::kContactPage},
      {"moreInfoLinkCommandLine", readMePath()},
      {"moreInfoLinkViewer", about_links::kMoreUtilitiesPage},
  };
  for (const Link& link : links) {
    auto* label = findControl<LinkLabel>(*window, link.name);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 192));
    QVERIFY(!label->font().underline());
    // Sent by hand, since no real pointer moves in the test. The underline has to come with the
    // enter event and go with the leave event.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(label, &enter);
    QVERIFY(label->font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    QVERIFY(!label->font().underline());

    // Emptied for each link, so that one click has to open exactly one target.
    opened_.clear();
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(opened_, std::vector<std::string>{link.target});
  }
  opened_.clear();
  // Outside the loop because it is a tool button and not a LinkLabel, so it has no underline to
  // check.
  findControl<QToolButton>(*window, "donateButton")->click();
  QCOMPARE(opened_, std::vector<std::string>{about_links::kDonationPage});
}

void WindowTest::brokenSettingsFileIsToldOnce() {
  // Cut off in the middle of a tag, after one complete element. What was complete must still
  // count, so the hidden items box is expected to be checked.
  test_support::writeFileContent(settingsFile_, "<?xml version=\"1.0\"?>\n<Settings><chkHidden>True</chkHidden><txtTi");
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
  const QString told = QStringLiteral("已移到 ") + QString::fromStdString(settingsFile_) + QStringLiteral(".corrupt");
  std::stringstream errors;
  // In place before the window is made, so the message is caught whether it comes at construction
  // or at the first showing.
  std::streambuf* old = std::cerr.rdbuf(errors.rdbuf());
  auto window = makeWindow();
  showWindow(*window);
  std::cerr.rdbuf(old);
  QVERIFY(findControl<QLabel>(*window, "statusLabel")->text().contains(told));
  QVERIFY(QString::fromStdString(errors.str()).contains(told));
  QVERIFY(findControl<QCheckBox>(*window, "includeHiddenCheck")->isChecked());
  // Writes a whole new file in place of the one that was moved away.
  window->close();

  // The next start reads the file saved at close, and says nothing.
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
  auto next = makeWindow();
  showWindow(*next);
  QCOMPARE(findControl<QLabel>(*next, "statusLabel")->text(), QString());
  QVERIFY(findControl<QCheckBox>(*next, "includeHiddenCheck")->isChecked());
}

void WindowTest::optionsShapeTheJobAndComeBack() {
  // Tries the patterns "cache" and "*.tmp": the folder cache goes with all it holds and so does
  // b.tmp, while keep/cache.txt stays, because a pattern has to match a whole name.
  test_support::makeTree(dir_->path(), {"root/a.txt", "root/b.tmp", "root/cache/c.txt", "root/keep/cache.txt"});
  auto window = makeWindow();
  showWindow(*window);
  window->setRootFolder(*dir_ / "root", true);
  findControl<QLineEdit>(*window, "leaveOutEdit")->setText("cache;*.tmp");
  findControl<QCheckBox>(*window, "followLinksCheck")->setChecked(true);
  findControl<QCheckBox>(*window, "stayOnFileSystemCheck")->setChecked(true);
  auto* language = findControl<QComboBox>(*window, "pageLanguageBox");
  QCOMPARE(language->currentText(), QStringLiteral("由浏览器决定"));
  // Chosen by its text, so the test doesn't depend on the order of the list.
  language->setCurrentIndex(language->findText(QStringLiteral("英文")));
  saveAnswer_ = *dir_ / "page.html";
  findControl<QPushButton>(*window, "createButton")->click();
  QTRY_VERIFY(!window->isBusy());
  std::string page = readFileContent(*dir_ / "page.html");
  QVERIFY(page.find("a.txt") != std::string::npos);
  QVERIFY(page.find("cache.txt") != std::string::npos);
  QVERIFY(page.find("b.tmp") == std::string::npos);
  QVERIFY(page.find("c.txt") == std::string::npos);
  // The choice reaches the page through the template's language mark, which becomes "en".
  QVERIFY(page.find("<meta name=\"lumenfold-language\" content=\"en\">") != std::string::npos);
  QVERIFY(window->close());

  // Stored in the settings file, and shown again by the next window.
  std::string saved = readFileContent(settingsFile_);
  QVERIFY(saved.find("<Exclude>cache;*.tmp</Exclude>") != std::string::npos);
  QVERIFY(saved.find("<FollowLinks>True</FollowLinks>") != std::string::npos);
  QVERIFY(saved.find("<StayOnFileSystem>True</StayOnFileSystem>") != std::string::npos);
  QVERIFY(saved.find("<PageLanguage>en</PageLanguage>") != std::string::npos);
  Settings::replaceDefault(std::make_unique<SettingsFile>(settingsFile_, kComputer));
  auto next = makeWindow();
  showWindow(*next);
  QCOMPARE(findControl<QLineEdit>(*next, "leaveOutEdit")->text(), QStringLiteral("cache;*.tmp"));
  QVERIFY(findControl<QCheckBox>(*next, "followLinksCheck")->isChecked());
  QVERIFY(findControl<QCheckBox>(*next, "stayOnFileSystemCheck")->isChecked());
  QCOMPARE(findControl<QComboBox>(*next, "pageLanguageBox")->currentText(), QStringLiteral("英文"));

  // A pattern that can never match is refused before anything is asked.
  findControl<QLineEdit>(*next, "leaveOutEdit")->setText("a/../b");
  // The run above left one request here; without this the check below could not show that no
  // dialog was asked for.
  saveRequests_.clear();
  MessageBoxWatcher boxes;
  findControl<QPushButton>(*next, "createButton")->click();
  QCOMPARE(boxes.seen.size(), size_t(1));
  QVERIFY(boxes.seen[0].text.startsWith(QStringLiteral("排除项不可用：\"a/../b\"")));
  QVERIFY(saveRequests_.empty());
}

void WindowTest::typedRootIsCheckedAndRecentRootsOffered() {
  test_support::makeTree(dir_->path(), {"first/x.txt", "second/", "file.txt"});
  auto window = makeWindow();
  showWindow(*window);
  auto* root = findControl<QLineEdit>(*window, "rootFolderEdit");
  auto* create = findControl<QPushButton>(*window, "createButton");
  auto* box = findControl<QComboBox>(*window, "rootFolderBox");

  // Typed (or pasted) text enables the button; it is checked on the click.
  MessageBoxWatcher boxes;
  // Typed key by key, to go the way of a user's input. The button only asks for some text, so it
  // is enabled for a folder that doesn't exist.
  QTest::keyClicks(root, QString::fromStdString(*dir_ / "gone"));
  QVERIFY(create->isEnabled());
  create->click();
  root->setText(QString::fromStdString(*dir_ / "file.txt"));
  create->click();
  QCOMPARE(boxes.seen.size(), size_t(2));
  QCOMPARE(boxes.seen[0].text, QStringLiteral("根文件夹不存在：") + QString::fromStdString(*dir_ / "gone"));
  // A file in place of a folder gets a message of its own, apart from the one for a path that is
  // missing.
  QCOMPARE(boxes.seen[1].text,
           QStringLiteral("根文件夹是一个文件，不是文件夹：") + QString::fromStdString(*dir_ / "file.txt"));
  QVERIFY(saveRequests_.empty());

  // A typed folder runs as it is; each root run is offered again, the latest first.
  saveAnswer_ = *dir_ / "page.html";
  for (const char* folder : {"first", "second"}) {
    root->setText(QString::fromStdString(*dir_ / folder));
    create->click();
    QTRY_VERIFY(!window->isBusy());
  }
  // Only the two roots that were run: the paths refused above are not remembered.
  QCOMPARE(box->count(), 2);
  QCOMPARE(box->itemText(0), QString::fromStdString(*dir_ / "second"));
  QCOMPARE(box->itemText(1), QString::fromStdString(*dir_ / "first"));
  findControl<QLineEdit>(*window, "titleEdit")->setText("typed title");
  // Emits the signal of a user's choice. Setting the current index from code would not emit
  // activated, and the window would not take the folder.
  box->activated(1);
  QCOMPARE(root->text(), QString::fromStdString(*dir_ / "first"));
  QCOMPARE(findControl<QLineEdit>(*window, "titleEdit")->text(),
           QStringLiteral("快照 ") + QString::fromStdString(*dir_ / "first"));
  QVERIFY(window->close());
  // The roots are stored in one text, the latest first and a tab between them, so the older one
  // follows a tab.
  QVERIFY(readFileContent(settingsFile_).find("\t" + (*dir_ / "first")) != std::string::npos);
}

// Under an English locale every text of the three tabs, the run panel and
// the status bar is English, tool tips and the dialogs' buttons included.
void WindowTest::englishWindowShowsNoChinese() {
  // Set before the window is made, since its texts are looked up during construction. init goes
  // back to Chinese for the next test.
  user_texts::setLanguage(Language::English);
  auto window = makeWindow();
  showWindow(*window);
  auto* tabs = findControl<QTabWidget>(*window, "tabs");
  QCOMPARE(tabs->tabText(0), QStringLiteral("Snapshot"));
  QCOMPARE(tabs->tabText(1), QStringLiteral("Custom design"));
  QCOMPARE(tabs->tabText(2), QStringLiteral("About"));
  QCOMPARE(window->windowTitle(), QStringLiteral("Lumenfold (press F1 for help)"));
  QCOMPARE(findControl<QLabel>(*window, "rootFolderLabel")->text(), QStringLiteral("Root folder:"));
  QCOMPARE(findControl<QPushButton>(*window, "createButton")->text(), QStringLiteral(" Create snapshot"));
  QStringList shown;
  // Goes through each widget at any depth, so a new control is covered without an entry here.
  // Items of combo boxes and the names of the tabs are not widgets and are gathered separately.
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    shown << widget->toolTip();
    if (auto* label = qobject_cast<QLabel*>(widget)) shown << label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) shown << button->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget)) shown << group->title();
    if (auto* box = qobject_cast<QComboBox*>(widget)) {
      for (int i = 0; i < box->count(); ++i) shown << box->itemText(i);
    }
  }
  for (int i = 0; i < tabs->count(); ++i) shown << tabs->tabText(i);
  for (const QString& text : shown) {
    // Chinese characters and their full-width punctuation all lie above 0x80, so one untranslated
    // mark is enough to fail.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    QVERIFY2(ascii, qPrintable(text));
  }
  QVERIFY2(readMePath().ends_with("/ReadMe.txt"), readMePath().c_str());
  // Qt's own buttons stay English: no translation is loaded for them.
  QVERIFY(installQtTranslations());
  // Made after the call above, because a standard button takes its text when it is created.
  QDialogButtonBox buttons(QDialogButtonBox::Cancel);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancel"));
}

// The language is Chinese again through init. Slots run in the order of their declaration, so the
// English check of the same buttons has already been made.
void WindowTest::qtDialogsSpeakTheWindowsLanguage() {
  QVERIFY(installQtTranslations());
  QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

// Supplies main() with the QApplication that windows need and runs the slots in turn. The include
// below brings in the code moc generates for the class, which is needed because it is defined in a
// source file.
QTEST_MAIN(WindowTest)
#include "main_window_qtest.moc"
