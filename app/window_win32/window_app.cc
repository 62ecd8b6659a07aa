#include "app/window_win32/window_app.h"

#include <windows.h>
// After windows.h, which declares what they use.
#include <commctrl.h>
#include <objbase.h>

#include "app/window_win32/main_window.h"
#include "job/exit_status.h"
#include "platform/signals.h"

std::optional<int> runWindowApp(const std::vector<std::string>& commandLine) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES |
                                                     ICC_PROGRESS_CLASS | ICC_LINK_CLASS | ICC_USEREX_CLASSES};
  InitCommonControlsEx(&controls);
  // The file dialogs are COM objects of the window's thread.
  const bool comReady = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  struct ComEnd {
    bool ready;
    ~ComEnd() {
      if (ready) CoUninitialize();
    }
  } comEnd{comReady};

  if (!MainWindow::registerClasses(instance)) return std::nullopt;
  MainWindow window(commandLine);
  if (!window.create(instance)) return std::nullopt;

  // Ctrl+C and a closed console end the program the orderly way; a second
  // one ends it at once.
  platform::installCancelSignals(kExitCancelled);
  SetTimer(nullptr, 0, 100, nullptr);
  MSG message{};
  bool ending = false;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!ending && platform::cancelSignalled()) {
      ending = true;
      window.endOnRequest();
    }
    if (window.handle() && window.translateKey(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return window.endStatus().value_or(static_cast<int>(message.wParam));
}
