// Drawing the model: what each control holds and allows, the run's panel,
// the status bar and the window's title.
#include <windows.h>
// After windows.h, which declares what it uses.
#include <commctrl.h>

#include "app/common/printable_text.h"
#include "app/common/user_texts.h"
#include "app/window_win32/control_ids.h"
#include "app/window_win32/main_window.h"
#include "app/window_win32/shell_dialogs.h"
#include "platform/wide_text_win32.h"

using user_texts::Text;

namespace ids = control_ids;

namespace {

// Writes text into a control only when it differs, so the cursor stays
// where the user left it.
void showText(HWND control, const std::string& text) {
  // Compares in UTF-16, the form the control holds. The buffer has one unit more than the length
  // for the terminator GetWindowTextW writes, and the resize drops it again, or equal texts would
  // never compare equal: "abc" gives length 3, a buffer of 4, then 3 once more.
  std::wstring wanted = platform::win32::widen(text);
  int length = GetWindowTextLengthW(control);
  std::wstring shown(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(control, shown.data(), length + 1);
  shown.resize(static_cast<std::size_t>(length));
  if (shown != wanted) SetWindowTextW(control, wanted.c_str());
}

void showCheck(HWND box, bool on) {
  WPARAM state = on ? BST_CHECKED : BST_UNCHECKED;
  if (static_cast<WPARAM>(SendMessageW(box, BM_GETCHECK, 0, 0)) != state) SendMessageW(box, BM_SETCHECK, state, 0);
}

void showEnabled(HWND control, bool enabled) {
  if ((IsWindowEnabled(control) != 0) != enabled) EnableWindow(control, enabled);
}

// The control's own flag: IsWindowVisible also reads its parents', and the
// window is hidden until the start-up step is done.
void showVisible(HWND control, bool visible) {
  const bool shown = (GetWindowLongPtrW(control, GWL_STYLE) & WS_VISIBLE) != 0;
  // SW_SHOW on a child of a hidden window only sets its style bit, so the right controls appear
  // once the window itself is shown.
  if (shown != visible) ShowWindow(control, visible ? SW_SHOW : SW_HIDE);
}

}  // namespace

// Brings the controls in line with the model, then acts on a change between idle and busy. The
// fields and the run's panel come first because onRunStarted() focuses the Cancel button and
// onRunEnded() tests whether the old control is enabled, and both need the new state in place.
void MainWindow::refresh() {
  // The focus as it was before the tabs lock, to give it back afterwards.
  if (model_->isBusy() && !wasBusy_) focusBeforeJob_ = GetFocus();
  // Marks the span in which the program itself writes to the controls: setting an edit's text
  // sends EN_CHANGE to its parent at once, just as typing does.
  refreshing_ = true;
  refreshFields();
  refreshRun();
  refreshing_ = false;

  const bool busy = model_->isBusy();
  if (busy != wasBusy_) {
    // Stored before the handlers run: SetFocus sends messages synchronously, and a refresh nested
    // in them must not see the same change a second time.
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
  HWND rootBox = control(ids::kRootFolderBox);
  // The recent roots, below the typed text.
  std::vector<std::string> recent = m.recentRoots();
  // Reads the list back from the control and compares it in order, so the same roots in another
  // order also count as a change. An unchanged list is left alone.
  std::vector<std::string> listed;
  const LRESULT count = SendMessageW(rootBox, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = SendMessageW(rootBox, CB_GETLBTEXTLEN, i, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(rootBox, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    listed.push_back(platform::win32::narrow(text));
  }
  if (listed != recent) {
    SendMessageW(rootBox, CB_RESETCONTENT, 0, 0);
    for (const std::string& root : recent) {
      SendMessageW(rootBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(platform::win32::widen(root).c_str()));
    }
    // Emptied with the list; the showText() below puts the model's root text back.
    SetWindowTextW(rootBox, L"");
  }
  showText(rootBox, m.rootText());
  showCheck(control(ids::kIncludeHiddenCheck), m.includeHidden());
  showCheck(control(ids::kIncludeSystemCheck), m.includeSystem());
  showText(control(ids::kTitleEdit), m.title());
  showCheck(control(ids::kLinkFilesCheck), m.linkFiles());
  showText(control(ids::kLinkRootEdit), m.linkRoot());
  showCheck(control(ids::kOpenInBrowserCheck), m.openInBrowser());
  showCheck(control(ids::kFollowLinksCheck), m.followLinks());
  showCheck(control(ids::kStayOnFileSystemCheck), m.stayOnFileSystem());
  showText(control(ids::kLeaveOutEdit), m.leaveOut());
  HWND languages = control(ids::kPageLanguageBox);
  const LRESULT languageCount = SendMessageW(languages, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < languageCount; ++i) {
    // Each entry carries its PageLanguage as item data, so the selection is found by value and
    // does not depend on the order of the entries.
    if (static_cast<PageLanguage>(SendMessageW(languages, CB_GETITEMDATA, i, 0)) != m.pageLanguage()) continue;
    if (SendMessageW(languages, CB_GETCURSEL, 0, 0) != i) SendMessageW(languages, CB_SETCURSEL, i, 0);
  }

  // During a run every tab is locked, each control greyed.
  const bool options = m.optionsEnabled();
  showEnabled(tabs_, options);
  for (HWND page : pages_) {
    // Visits the direct children of each page. The link root needs both unlocked options and its
    // own condition, while the create button follows createEnabled() alone.
    for (HWND child = GetWindow(page, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      const int id = GetDlgCtrlID(child);
      bool enabled = options;
      if (id == ids::kLinkRootEdit) enabled = options && m.linkRootEnabled();
      if (id == ids::kCreateButton) enabled = m.createEnabled();
      showEnabled(child, enabled);
    }
  }
}

void MainWindow::refreshRun() {
  const WindowModel& m = *model_;
  SetWindowTextW(window_, platform::win32::widen(m.windowTitle()).c_str());
  std::wstring status = platform::win32::widen(m.statusText());
  SendMessageW(statusBar_, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(status.c_str()));

  // The run's panel has two faces: progress bar, Cancel and current path before and during a run,
  // result line and page buttons once it was written, cancelled or failed. One flag drives both
  // groups, so they are never shown together.
  const bool after =
      m.phase() == RunPhase::Written || m.phase() == RunPhase::Cancelled || m.phase() == RunPhase::Failed;
  for (int id : {ids::kProgressBar, ids::kCancelButton, ids::kCurrentPathLabel}) showVisible(control(id), !after);
  for (int id : {ids::kResultLabel, ids::kOpenPageButton, ids::kShowInFolderButton, ids::kCopyPathButton}) {
    showVisible(control(id), after);
  }

  HWND bar = control(ids::kProgressBar);
  const ProgressBarState state = m.progressBar();
  showEnabled(bar, m.isBusy());
  // Busy without a share: the bar runs as a marquee.
  const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
  const bool marquee = m.isBusy() && !state.determinate;
  // Touched only when the mode changes, since a refresh can come many times during a run. The
  // style must be set before PBM_SETMARQUEE, which works only on a bar that has it; 30 is the time
  // between animation steps in milliseconds.
  if (((style & PBS_MARQUEE) != 0) != marquee) {
    SetWindowLongPtrW(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~static_cast<LONG_PTR>(PBS_MARQUEE));
    SendMessageW(bar, PBM_SETMARQUEE, marquee, 30);
  }
  // A marquee has no position to set. Otherwise the bar shows the share in thousandths, or goes
  // back to 0 when there is none.
  if (!marquee) SendMessageW(bar, PBM_SETPOS, state.determinate ? state.permille : 0, 0);
  showEnabled(control(ids::kCancelButton), m.cancelEnabled());
  showText(control(ids::kCurrentPathLabel), printableText(m.figures().currentPath));

  showText(control(ids::kResultLabel), m.resultLine());
  for (int id : {ids::kOpenPageButton, ids::kShowInFolderButton, ids::kCopyPathButton}) {
    showEnabled(control(id), m.pageActionsEnabled());
  }
}

void MainWindow::onRunStarted() {
  // Ticks every 500 ms as WM_TIMER until onRunEnded() stops it under the same id.
  SetTimer(window_, kClockTimer, 500, nullptr);
  // Cancel takes the focus from the locked tabs, so Space and Enter work too.
  SetFocus(control(ids::kCancelButton));
}

void MainWindow::onRunEnded() {
  KillTimer(window_, kClockTimer);
  // IsWindowVisible reads the parents too, so a control on a hidden tab page does not get the
  // focus back. It goes to the root folder box then, as it does when no control had the focus
  // before the run.
  if (focusBeforeJob_ && IsWindowEnabled(focusBeforeJob_) && IsWindowVisible(focusBeforeJob_)) {
    SetFocus(focusBeforeJob_);
  } else {
    SetFocus(control(ids::kRootFolderBox));
  }
  focusBeforeJob_ = nullptr;
  // A pending end of the program wins over a pending close. WM_CLOSE is posted, not sent, so it is
  // handled after the refresh that led here has returned.
  if (model_->endPending()) {
    endProgram();
  } else if (model_->closePending()) {
    PostMessageW(window_, WM_CLOSE, 0, 0);
  }
}

// Asks the model for a reason to refuse before opening the dialog, so the user does not pick a
// file in vain. A dismissed dialog starts nothing.
void MainWindow::onCreateClicked() {
  if (std::optional<std::string> refusal = model_->refusalBeforeSaving()) {
    showErrorBox(window_, user_texts::text(Text::ErrorCaption), *refusal);
    return;
  }
  std::optional<std::string> chosen = askPageFileWithDialog(window_, model_->saveDialogRequest());
  if (!chosen) return;
  model_->startWithPage(*chosen);
}
