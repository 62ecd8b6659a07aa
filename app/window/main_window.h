#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/app_info.h"
#include "app/window_model/page_file_name.h"
#include "app/window_model/window_model.h"
#include "job/snapshot_job.h"
#include "platform/result.h"

class JobWorker;
class LinkLabel;
class MessageBoxNotifier;
class QCheckBox;
class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;

// The program's one window: three tabs (snapshot, custom design, about), the
// run's progress and result below them, and a status bar. A view of
// WindowModel, which decides what the controls hold and allow; this class
// draws it, forwards what the user does and runs the start-up step when
// first shown. Controls carry their names as object names, so tests find
// them by name.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // What the window asks of the desktop; tests replace these.
  struct Services {
    std::function<std::optional<std::string>(const SaveDialogRequest&)> askSaveFile;
    std::function<std::optional<std::string>(const std::string& startFolder)> askFolder;
    // Each fails, with a description, when nothing could be started.
    std::function<platform::Status(const std::string& target)> openWithDefaultProgram;
    std::function<platform::Status(const std::string& file)> openInTextEditor;
    std::function<platform::Status(const std::string& file)> showInFileManager;
    JobOptions jobOptions = app_info::programJobOptions();
    // The job itself, on the job's thread.
    std::function<JobOutcome(const JobSettings&, JobProgress&, JobNotifier&, const JobOptions&)> runJob =
        runSnapshotJob;
  };

  // commandLine: the process's arguments, the program path first.
  explicit MainWindow(std::vector<std::string> commandLine, QWidget* parent = nullptr);
  ~MainWindow() override;

  Services& services() { return services_; }
  WindowModel& model() { return *model_; }
  bool isInitialised() const { return model_->isInitialised(); }
  bool isRunningAutomated() const { return model_->isAutomated(); }
  bool isBusy() const { return model_->isBusy(); }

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
  QWidget* createRunPanel(QWidget* parent);
  void connectControls();
  // Draws the model: every control's content and state.
  void refresh();
  void refreshFields();
  void refreshRun();
  void onRunStarted();
  void onRunEnded();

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
  void onRecentRootChosen(int index);
  void onOpenPageClicked();
  void onShowInFolderClicked();
  void onCopyPathClicked();
  void openTarget(const std::string& target);
  void onTranslatorLinkClicked();
  void onEditTemplateClicked();
  void onContactLinkClicked();
  void onDonateClicked();

  std::vector<std::string> commandLine_;
  Services services_;
  bool shownOnce_ = false;
  bool wasBusy_ = false;
  // While the view writes the model's values into its controls, their
  // change signals are not the user's.
  bool refreshing_ = false;
  QWidget* focusBeforeJob_ = nullptr;

  JobWorker* jobWorker_ = nullptr;
  MessageBoxNotifier* notifier_ = nullptr;
  std::unique_ptr<WindowModel> model_;
  QTimer* clockTimer_ = nullptr;

  QTabWidget* tabs = nullptr;
  QWidget* snapshotTab = nullptr;
  QLabel* statusLabel = nullptr;
  QComboBox* rootFolderBox = nullptr;
  QLineEdit* rootFolderEdit = nullptr;
  QPushButton* browseButton = nullptr;
  QCheckBox* includeHiddenCheck = nullptr;
  QCheckBox* includeSystemCheck = nullptr;
  QLineEdit* titleEdit = nullptr;
  QCheckBox* linkFilesCheck = nullptr;
  QLineEdit* linkRootEdit = nullptr;
  QPushButton* createButton = nullptr;
  QCheckBox* openInBrowserCheck = nullptr;
  QCheckBox* followLinksCheck = nullptr;
  QCheckBox* stayOnFileSystemCheck = nullptr;
  QLineEdit* leaveOutEdit = nullptr;
  QComboBox* pageLanguageBox = nullptr;
  QProgressBar* progressBar = nullptr;
  QPushButton* cancelButton = nullptr;
  QLabel* currentPathLabel = nullptr;
  QLabel* resultLabel = nullptr;
  QPushButton* openPageButton = nullptr;
  QPushButton* showInFolderButton = nullptr;
  QPushButton* copyPathButton = nullptr;
  LinkLabel* translatorLink = nullptr;
  LinkLabel* editTemplateLink = nullptr;
  LinkLabel* contactLink = nullptr;
  QToolButton* donateButton = nullptr;
  QLabel* versionLabel = nullptr;
};
