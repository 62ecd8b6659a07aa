#pragma once

#include <windows.h>
// After windows.h, which declares what it uses.
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_model/window_model.h"
#include "app/window_win32/message_box_notifier.h"
#include "app/window_win32/message_job_runner.h"

// The window, drawn with the system's controls: the three tabs, the run's
// panel below them and the status bar. Every act of the user goes to the
// model at once, and every change of the model is drawn by refresh().
class MainWindow {
 public:
  // Registers the window classes; false when the system refuses.
  static bool registerClasses(HINSTANCE instance);

  explicit MainWindow(std::vector<std::string> commandLine);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Creates the window, hidden; false when no window can be made (no display).
  bool create(HINSTANCE instance);
  HWND handle() const { return window_; }
  // Gives a key message its meaning in the window (Tab, mnemonics, Enter,
  // Esc, Ctrl+Tab, F1); true when it was handled and must not be dispatched.
  bool translateKey(MSG& message);
  // Set once the program is to end, with the status it ends with.
  std::optional<int> endStatus() const { return endStatus_; }
  // Ctrl+C or the console closed: ends now, or once the job has been cancelled.
  void endOnRequest();

 private:
  // Refreshes a running job's elapsed time.
  static constexpr UINT_PTR kClockTimer = 1;

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Layout (main_window_layout.cc).
  void createControls();
  HWND addControl(HWND parent, int id, const wchar_t* windowClass, const std::string& text, DWORD style,
                  DWORD extendedStyle = 0);
  HWND addLink(HWND parent, int id, const std::string& text);
  void layOut();
  // Widens a control whose text needs more room, keeping it left of rightLimit.
  void fitToText(HWND target, int rightLimit, int extra);
  void makeFonts();
  void addToolTips();
  void showTab(int index);

  // Drawing the model (main_window_refresh.cc).
  void refresh();
  void refreshFields();
  void refreshRun();
  void onRunStarted();
  void onRunEnded();

  // The user's acts.
  void onCommand(int id, int code, HWND control);
  void onNotify(const NMHDR& header);
  void onCreateClicked();
  void onBrowseClicked();
  void onRecentRootChosen();
  void onDroppedFiles(HDROP drop);
  void onCopyPathClicked();
  void onEditTemplateClicked();
  void onClose();
  void onFirstShow();
  void runStartupStep();
  void openTarget(const std::string& target);
  void endProgram();

  HWND control(int id) const;
  std::string controlText(int id) const;

  std::vector<std::string> commandLine_;
  HWND window_ = nullptr;
  HWND tabs_ = nullptr;
  HWND pages_[3] = {};
  HWND statusBar_ = nullptr;
  HWND toolTips_ = nullptr;
  HFONT font_ = nullptr;
  HFONT titleFont_ = nullptr;
  HFONT boldFont_ = nullptr;
  UINT dpi_ = 96;

  std::unique_ptr<MessageJobRunner> runner_;
  std::unique_ptr<MessageBoxNotifier> notifier_;
  std::unique_ptr<WindowModel> model_;
  bool refreshing_ = false;
  bool wasBusy_ = false;
  bool shownOnce_ = false;
  HWND focusBeforeJob_ = nullptr;
  std::optional<int> endStatus_;
};
