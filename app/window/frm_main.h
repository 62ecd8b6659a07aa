#pragma once

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/startup_step.h"
#include "app/window/page_file_name.h"
#include "page/page_writer.h"

class JobWorker;
class LinkLabel;
class MessageBoxNotifier;
class QCheckBox;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The program's one window: three tabs (snapshot, custom design, about) and
// a status bar. It loads and saves the settings, runs the start-up step when
// first shown and runs one snapshot job at a time on a worker thread.
// Controls carry their names as object names, so tests find them by name.
class frmMain : public QMainWindow, public StartupHost {
  Q_OBJECT

 public:
  // What the window asks of the desktop; tests replace these.
  struct Services {
    std::function<std::optional<std::string>(const SaveDialogRequest&)> askSaveFile;
    std::function<std::optional<std::string>(const std::string& startFolder)> askFolder;
    // Each gives an error description, or nothing on success.
    std::function<std::optional<std::string>(const std::string& target)> openWithDefaultProgram;
    std::function<std::optional<std::string>(const std::string& file)> openInTextEditor;
    PageJobOptions jobOptions;
  };

  // commandLine: the process's arguments, the program path first.
  explicit frmMain(std::vector<std::string> commandLine, QWidget* parent = nullptr);
  ~frmMain() override;

  Services& services() { return services_; }
  bool initDone() const { return initDone_; }
  bool runningAutomated() const { return runningAutomated_; }
  bool IsBusy() const;

  // StartupHost, and job control.
  void SetRunningAutomated(bool automated) override { runningAutomated_ = automated; }
  void SetRootPath(const std::string& path, bool pathIsValid) override;
  void StartProcessing(const SnapSettings& settings) override;
  void ShowMessage(const std::string& caption, const std::string& text,
                   bool silentRequested) override;
  void EndProgram() override;
  void MakeOpaque() override;
  void Hide() override;

  // Ends the program as a close would (Ctrl+C, SIGTERM): at once when idle,
  // else by cancelling the job and ending when it completes.
  void EndOnRequest();

 signals:
  // The program should end with this exit status (an automated run is over).
  void programEnded(int exitStatus);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitializeComponent();
  QWidget* CreateSnapshotTab();
  QWidget* CreateCustomDesignTab();
  QWidget* CreateAboutTab();
  void BindSettings();
  void ConnectHandlers();

  void frmMain_Load();
  void frmMain_Shown();
  void frmMain_FormClosing(QCloseEvent* event);
  void frmMain_KeyUp(QKeyEvent* event);
  bool frmMain_KeyDown(QKeyEvent* event);
  bool IsFirstReceiverOfKey(QObject* watched) const;
  void DragEnterHandler(QDragEnterEvent* event);
  void DragDropHandler(QDropEvent* event);
  void cmdBrowse_Click();
  void cmdCreate_Click();
  std::string CurrentRootPath() const;
  void OpenTarget(const std::string& target);
  void linkLabel1_LinkClicked();
  void linkLabel4_LinkClicked();
  void linkLabel5_LinkClicked();
  void pictureBoxDonate_Click();
  void backgroundWorker_ProgressChanged(int percent, const QString& text);
  void backgroundWorker_RunWorkerCompleted(int result);
  void chkLinkFiles_CheckedChanged();

  std::vector<std::string> commandLine_;
  Services services_;
  bool initDone_ = false;
  bool runningAutomated_ = false;
  bool shownOnce_ = false;
  bool endRequested_ = false;
  int exitStatus_ = 0;
  QWidget* focusBeforeJob_ = nullptr;
  // The root exactly as it was chosen: file names may hold bytes that are
  // not UTF-8, which the root box can only show approximately.
  std::string rootPath_;

  JobWorker* backgroundWorker = nullptr;
  MessageBoxNotifier* notifier_ = nullptr;

  QTabWidget* tabControl1 = nullptr;
  QWidget* tabPage1 = nullptr;
  QLabel* toolStripStatusLabel1 = nullptr;
  QLineEdit* txtRoot = nullptr;
  QPushButton* cmdBrowse = nullptr;
  QCheckBox* chkHidden = nullptr;
  QCheckBox* chkSystem = nullptr;
  QLineEdit* txtTitle = nullptr;
  QCheckBox* chkLinkFiles = nullptr;
  QLineEdit* txtLinkRoot = nullptr;
  QPushButton* cmdCreate = nullptr;
  QCheckBox* chkOpenOutput = nullptr;
  LinkLabel* linkLabel1 = nullptr;
  LinkLabel* linkLabel4 = nullptr;
  LinkLabel* linkLabel5 = nullptr;
  QToolButton* pictureBoxDonate = nullptr;
  QLabel* labelAboutVersion = nullptr;
};
