// The window's own handling: construction, the first showing, the start-up
// step, closing, keys, drag and drop, the folder picker and the links.
#include "app/window_win32/main_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <iostream>

#include "app/common/about_links.h"
#include "app/common/app_info.h"
#include "app/common/user_texts.h"
#include "app/settings/settings.h"
#include "app/window_model/data_files.h"
#include "app/window_win32/control_ids.h"
#include "app/window_win32/shell_dialogs.h"
#include "job/snapshot_job.h"
#include "page/page_writer.h"
#include "platform/desktop.h"
#include "platform/output_file.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_resource.h"
#include "platform/shell.h"
#include "platform/wide_text_win32.h"

using user_texts::Text;

namespace ids = control_ids;

namespace {

constexpr wchar_t kWindowClass[] = L"LumenfoldWindow";
constexpr wchar_t kPageClass[] = L"LumenfoldPage";
// Posted once the window is first shown: the start-up step runs then.
constexpr UINT kStartupMessage = WM_APP + 3;

}  // namespace

bool MainWindow::registerClasses(HINSTANCE instance) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  windowClass.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&windowClass)) return false;
  WNDCLASSEXW pageClass = windowClass;
  pageClass.lpfnWndProc = pageProcedure;
  pageClass.hIcon = nullptr;
  pageClass.lpszClassName = kPageClass;
  return RegisterClassExW(&pageClass) != 0;
}

MainWindow::MainWindow(std::vector<std::string> commandLine) : commandLine_(std::move(commandLine)) {}

MainWindow::~MainWindow() {
  if (model_) model_->changed = nullptr;
  // A job still running reads the model: it ends before the model goes.
  runner_.reset();
  for (HFONT font : {font_, titleFont_, boldFont_}) {
    if (font) DeleteObject(font);
  }
}

bool MainWindow::create(HINSTANCE instance) {
  // A fixed dialog-style border: a close button, nothing to minimise,
  // maximise or drag to another size.
  window_ = CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, kWindowClass,
                            platform::win32::widen(app_info::name()).c_str(),
                            WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                            100, 100, nullptr, nullptr, instance, this);
  if (!window_) return false;
  runner_ = std::make_unique<MessageJobRunner>(window_);
  notifier_ = std::make_unique<MessageBoxNotifier>(window_);
  model_ = std::make_unique<WindowModel>(Settings::instance(), *runner_, *notifier_,
                                         [](const JobSettings& settings, JobProgress& progress, JobNotifier& notifier) {
                                           return runSnapshotJob(settings, progress, notifier,
                                                                 app_info::programJobOptions());
                                         });
  createControls();
  model_->changed = [this] { refresh(); };
  refresh();
  onFirstShow();
  return true;
}

HWND MainWindow::control(int id) const {
  if (HWND found = GetDlgItem(window_, id)) return found;
  for (HWND page : pages_) {
    if (!page) continue;
    if (HWND found = GetDlgItem(page, id)) return found;
  }
  return nullptr;
}

std::string MainWindow::controlText(int id) const {
  HWND target = control(id);
  int length = GetWindowTextLengthW(target);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(target, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return platform::win32::narrow(text);
}

LRESULT CALLBACK MainWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self || !self->model_) return DefWindowProcW(window, message, wParam, lParam);
  return self->handle(message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::pageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  // A page is only a holder: what its controls tell goes to the window.
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DROPFILES: return SendMessageW(GetParent(page), message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return DefWindowProcW(page, message, wParam, lParam);
  }
}

LRESULT MainWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: onCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_NOTIFY: onNotify(*reinterpret_cast<const NMHDR*>(lParam)); return 0;
    case WM_NEXTDLGCTL: {
      // The dialog manager's move of the focus (a label's access key takes
      // it to the control after the label), which only dialogs answer by themselves.
      HWND next = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
      if (next) SetFocus(next);
      return 0;
    }
    case DM_GETDEFID:
      // Enter presses Create, as the default button of a dialog.
      return MAKELRESULT(ids::kCreateButton, DC_HASDEFID);
    case WM_DROPFILES: onDroppedFiles(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_TIMER:
      if (wParam == kClockTimer) model_->tick();
      return 0;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      makeFonts();
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      layOut();
      return 0;
    }
    case MessageJobRunner::kDeliveryMessage: runner_->deliver(wParam); return 0;
    case MessageBoxNotifier::kErrorMessage: notifier_->showQueuedError(lParam); return 0;
    case kStartupMessage: runStartupStep(); return 0;
    case WM_CLOSE: onClose(); return 0;
    case WM_DESTROY:
      KillTimer(window_, kClockTimer);
      if (!endStatus_) endStatus_ = model_->exitStatus();
      PostQuitMessage(*endStatus_);
      return 0;
    default: return DefWindowProcW(window_, message, wParam, lParam);
  }
}

bool MainWindow::translateKey(MSG& message) {
  if (message.message == WM_KEYDOWN) {
    const bool control = GetKeyState(VK_CONTROL) < 0;
    if (message.wParam == VK_TAB && control && IsWindowEnabled(tabs_)) {
      // Ctrl+Tab and Ctrl+Shift+Tab: the next or the previous tab.
      int current = static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0));
      int next = (current + (GetKeyState(VK_SHIFT) < 0 ? 2 : 1)) % 3;
      showTab(next);
      return true;
    }
    if (message.wParam == VK_F1 && !model_->isBusy()) {
      openTarget(readMePath());
      return true;
    }
    if (message.wParam == VK_ESCAPE && model_->isBusy()) {
      model_->cancel();
      return true;
    }
  }
  // Tab, Shift+Tab, arrows in groups, the access keys, Enter and Esc.
  return IsDialogMessageW(window_, &message) != 0;
}

void MainWindow::onCommand(int id, int code, HWND) {
  if (refreshing_) return;
  auto text = [this](int control, void (WindowModel::*set)(const std::string&)) {
    (model_.get()->*set)(controlText(control));
  };
  auto check = [this](int box, void (WindowModel::*set)(bool)) {
    (model_.get()->*set)(SendMessageW(control(box), BM_GETCHECK, 0, 0) == BST_CHECKED);
  };
  switch (id) {
    case ids::kRootFolderBox:
      if (code == CBN_EDITCHANGE) text(id, &WindowModel::setRootText);
      if (code == CBN_SELENDOK) onRecentRootChosen();
      return;
    case ids::kTitleEdit:
      if (code == EN_CHANGE) text(id, &WindowModel::setTitle);
      return;
    case ids::kLinkRootEdit:
      if (code == EN_CHANGE) text(id, &WindowModel::setLinkRoot);
      return;
    case ids::kLeaveOutEdit:
      if (code == EN_CHANGE) text(id, &WindowModel::setLeaveOut);
      return;
    case ids::kPageLanguageBox:
      if (code == CBN_SELCHANGE) {
        HWND box = control(id);
        LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
        if (index != CB_ERR) {
          model_->setPageLanguage(static_cast<PageLanguage>(SendMessageW(box, CB_GETITEMDATA, index, 0)));
        }
      }
      return;
    case ids::kIncludeHiddenCheck: check(id, &WindowModel::setIncludeHidden); return;
    case ids::kIncludeSystemCheck: check(id, &WindowModel::setIncludeSystem); return;
    case ids::kFollowLinksCheck: check(id, &WindowModel::setFollowLinks); return;
    case ids::kStayOnFileSystemCheck: check(id, &WindowModel::setStayOnFileSystem); return;
    case ids::kLinkFilesCheck: check(id, &WindowModel::setLinkFiles); return;
    case ids::kOpenInBrowserCheck: check(id, &WindowModel::setOpenInBrowser); return;
    case ids::kBrowseButton: onBrowseClicked(); return;
    case ids::kCreateButton:
      if (IsWindowEnabled(control(id))) onCreateClicked();
      return;
    case IDCANCEL:  // Esc
    case ids::kCancelButton:
      if (model_->isBusy()) model_->cancel();
      return;
    case ids::kOpenPageButton: openTarget(model_->pagePath()); return;
    case ids::kShowInFolderButton:
      if (platform::Status shown = platform::showInFileManager(model_->pagePath()); !shown) {
        model_->setNotice(shown.error());
      }
      return;
    case ids::kCopyPathButton: onCopyPathClicked(); return;
    default: return;
  }
}

void MainWindow::onNotify(const NMHDR& header) {
  if (header.idFrom == ids::kTabs && header.code == TCN_SELCHANGE) {
    showTab(static_cast<int>(SendMessageW(tabs_, TCM_GETCURSEL, 0, 0)));
    return;
  }
  if (header.code != NM_CLICK && header.code != NM_RETURN) return;
  switch (header.idFrom) {
    case ids::kEditTemplateLink: onEditTemplateClicked(); return;
    case ids::kContactLink: openTarget(about_links::kContactPage); return;
    case ids::kTranslatorLink: openTarget(about_links::kTranslatorPage); return;
    case ids::kDonateLink: openTarget(about_links::kDonationPage); return;
    case ids::kCommandLineLink: openTarget(readMePath()); return;
    case ids::kViewerLink: openTarget(about_links::kMoreUtilitiesPage); return;
    default: return;
  }
}

void MainWindow::onEditTemplateClicked() {
  // The program alone carries its template inside: the first edit puts a
  // copy beside it, which every later page is made from.
  const std::string file = templatePathForEditing();
  if (!platform::isExistingFile(file)) {
    if (std::optional<std::string_view> builtIn = platform::programResource(platform::kTemplateResource)) {
      platform::OutputFile output;
      platform::OutputStatus written = output.open(file);
      if (written) written = output.write(*builtIn);
      if (written) written = output.commit();
      if (!written) {
        model_->setNotice(written.error().description);
        return;
      }
    }
  }
  if (platform::Status opened = platform::openInTextEditor(file); !opened) model_->setNotice(opened.error());
}

void MainWindow::onFirstShow() {
  // A negative coordinate is unset, and a place on no monitor (one taken
  // away since) is no place: the window is centred on the main monitor.
  RECT frame{};
  GetWindowRect(window_, &frame);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT area{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  int left = area.left + (area.right - area.left - width) / 2;
  int top = area.top + (area.bottom - area.top - height) / 2;
  const int savedLeft = model_->savedLeft();
  const int savedTop = model_->savedTop();
  if (savedLeft >= 0 && savedTop >= 0 &&
      MonitorFromPoint(POINT{savedLeft + width / 2, savedTop + 8}, MONITOR_DEFAULTTONULL) != nullptr) {
    left = savedLeft;
    top = savedTop;
  }
  SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Placed on the new monitor, the window may have another density.
  if (UINT dpi = GetDpiForWindow(window_); dpi != dpi_) {
    dpi_ = dpi;
    makeFonts();
    layOut();
  }

  model_->finishLoading();
  // Said once in the status bar (by the model) and on standard error.
  if (std::string notice = model_->settingsNotice(); !notice.empty()) std::cerr << notice << std::endl;
  // Drops are taken anywhere on the window; a folder goes to the root.
  DragAcceptFiles(window_, TRUE);
  DragAcceptFiles(pages_[0], TRUE);
  PostMessageW(window_, kStartupMessage, 0, 0);
}

void MainWindow::runStartupStep() {
  const StartupOutcome startup = model_->carryOutStartup(commandLine_);
  // Shown only now: an interactive run shows its root already chosen, and a
  // silent automated run never shows its window.
  if (!startup.hideWindow && !startup.endNow) {
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
    if (!GetFocus() || GetFocus() == window_) SetFocus(control(ids::kRootFolderBox));
  }
  if (!startup.endNow) return;
  if (startup.errorToStandardError) {
    std::cerr << user_texts::text(Text::StartupErrorLinePrefix) << ": " << startup.errorText << std::endl;
  }
  if (startup.errorBox) showErrorBox(window_, user_texts::text(Text::StartupErrorCaption), startup.errorText);
  endProgram();
}

void MainWindow::onClose() {
  RECT frame{};
  GetWindowRect(window_, &frame);
  // Saved even when the close is not granted. A window that was never
  // shown (a silent run) has no place of its own to keep.
  if (IsWindowVisible(window_)) model_->savePosition(frame.left, frame.top);
  switch (model_->closeRequested()) {
    case CloseDecision::Close: DestroyWindow(window_); return;
    case CloseDecision::Wait: return;
    case CloseDecision::AskToCancel: break;
  }
  int answer =
      MessageBoxW(window_, platform::win32::widen(user_texts::text(Text::CloseDuringRunQuestion)).c_str(),
                  platform::win32::widen(app_info::name()).c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer != IDYES) return;
  model_->cancelAndClose();
  // The job may have ended while the question waited.
  if (model_->closePending()) PostMessageW(window_, WM_CLOSE, 0, 0);
}

void MainWindow::onBrowseClicked() {
  std::optional<std::string> chosen = askFolderWithDialog(window_, model_->rootText());
  if (!chosen) return;
  if (!platform::folderExists(*chosen)) {
    showErrorBox(window_, user_texts::text(Text::ErrorCaption),
                 user_texts::text(Text::CannotChooseFolder) + user_texts::fill(Text::NotAFolder, {*chosen}));
    model_->chooseRoot("", false);
    return;
  }
  model_->chooseRoot(*chosen, true);
}

void MainWindow::onRecentRootChosen() {
  HWND box = control(ids::kRootFolderBox);
  LRESULT index = SendMessageW(box, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return;
  LRESULT length = SendMessageW(box, CB_GETLBTEXTLEN, index, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  std::string root = platform::win32::narrow(text);
  // Like a folder picked again; one that is gone stays as typed text for the check.
  if (platform::folderExists(root)) {
    model_->chooseRoot(root, true);
  } else {
    model_->setRootText(root);
  }
}

void MainWindow::onDroppedFiles(HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::string path;
  if (count == 1) {
    UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    DragQueryFileW(drop, 0, name.data(), length + 1);
    name.resize(length);
    path = platform::win32::narrow(name);
  }
  DragFinish(drop);
  // One folder, and only while no job runs.
  if (count != 1 || model_->isBusy() || !platform::folderExists(path)) return;
  model_->chooseRoot(path, true);
}

void MainWindow::onCopyPathClicked() {
  std::wstring path = platform::win32::widen(model_->pagePath());
  if (!OpenClipboard(window_)) return;
  EmptyClipboard();
  const std::size_t bytes = (path.size() + 1) * sizeof(wchar_t);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
    std::memcpy(GlobalLock(memory), path.c_str(), bytes);
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
  model_->setNotice(user_texts::text(Text::PathCopied));
}

void MainWindow::openTarget(const std::string& target) {
  // The handlers give no message box of their own; a failure shows in the status bar.
  if (platform::Status opened = platform::openWithDefaultProgram(target); !opened) model_->setNotice(opened.error());
}

void MainWindow::endOnRequest() {
  if (model_->endRequested()) endProgram();
}

void MainWindow::endProgram() {
  endStatus_ = model_->exitStatus();
  DestroyWindow(window_);
}
