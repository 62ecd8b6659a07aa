#pragma once

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/cli/startup_step.h"
#include "app/common/app_info.h"
#include "app/window/page_file_name.h"
#include "job/snapshot_job.h"
#include "platform/result.h"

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
class MainWindow : public QMainWindow, public StartupHost {
  Q_OBJECT

 public:
  // What the window asks of the desktop; tests replace these.
  struct Services {
    std::function<std::optional<std::string>(const SaveDialogRequest&)> askSaveFile;
    std::function<std::optional<std::string>(const std::string& startFolder)> askFolder;
    // Each fails, with a description, when nothing could be started.
    std::function<platform::Status(const std::string& target)> openWithDefaultProgram;
    std::function<platform::Status(const std::string& file)> openInTextEditor;
    JobOptions jobOptions = app_info::programJobOptions();
  };

  // commandLine: the process's arguments, the program path first.
  explicit MainWindow(std::vector<std::string> commandLine, QWidget* parent = nullptr);
  ~MainWindow() override;

  Services& services() { return services_; }
  bool isInitialised() const { return initialised_; }
  bool isRunningAutomated() const { return runningAutomated_; }
  bool isBusy() const;

  // StartupHost
  void openWindow(const std::optional<std::string>& rootFolder) override;
  void runAutomatedJob(const JobSettings& settings, bool hideWindow) override;
  void reportStartupError(const StartupError& error) override;

  // Job control: the root folder (pathIsValid false clears it) and the job.
  void setRootFolder(const std::string& path, bool pathIsValid);
  void startJob(const JobSettings& settings);

  // Ends the program as a close would (Ctrl+C, SIGTERM): at once when idle,
  // else by cancelling the job and ending when it completes.
  void endOnRequest();

 signals:
  // The program should end with this exit status (an automated run is over).
  void programEnded(int exitStatus);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createControls();
  QWidget* createSnapshotTab();
  QWidget* createCustomDesignTab();
  QWidget* createAboutTab();
  void bindSettings();
  void connectHandlers();

  void prepareFirstShow();
  void runStartupStep();
  void endProgram();
  void handleKeyRelease(QKeyEvent* event);
  bool handleKeyPress(QKeyEvent* event);
  bool isFirstReceiverOfKey(QObject* watched) const;
  void handleDragEnter(QDragEnterEvent* event);
  void handleDrop(QDropEvent* event);
  void onBrowseClicked();
  void onCreateClicked();
  std::string currentRootPath() const;
  void openTarget(const std::string& target);
  void onTranslatorLinkClicked();
  void onEditTemplateClicked();
  void onContactLinkClicked();
  void onDonateClicked();
  void onJobProgress(const QString& text);
  void onJobFinished(JobOutcome outcome);
  void updateLinkRootEnabled();

  std::vector<std::string> commandLine_;
  Services services_;
  bool initialised_ = false;
  bool runningAutomated_ = false;
  bool shownOnce_ = false;
  bool endRequested_ = false;
  int exitStatus_ = 0;
  QWidget* focusBeforeJob_ = nullptr;
  // The root exactly as it was chosen: file names may hold bytes that are
  // not UTF-8, which the root box can only show approximately.
  std::string rootPath_;

  JobWorker* jobWorker_ = nullptr;
  MessageBoxNotifier* notifier_ = nullptr;

  QTabWidget* tabs = nullptr;
  QWidget* snapshotTab = nullptr;
  QLabel* statusLabel = nullptr;
  QLineEdit* rootFolderEdit = nullptr;
  QPushButton* browseButton = nullptr;
  QCheckBox* includeHiddenCheck = nullptr;
  QCheckBox* includeSystemCheck = nullptr;
  QLineEdit* titleEdit = nullptr;
  QCheckBox* linkFilesCheck = nullptr;
  QLineEdit* linkRootEdit = nullptr;
  QPushButton* createButton = nullptr;
  QCheckBox* openInBrowserCheck = nullptr;
  LinkLabel* translatorLink = nullptr;
  LinkLabel* editTemplateLink = nullptr;
  LinkLabel* contactLink = nullptr;
  QToolButton* donateButton = nullptr;
  QLabel* versionLabel = nullptr;
};
