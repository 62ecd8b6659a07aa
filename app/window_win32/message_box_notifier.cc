/*
 * Words a job's errors and remarks through user_texts and hands them to the user. An error met on
 * another thread crosses over as a pointer in kErrorMessage and comes back through
 * showQueuedError(), which opens the same box.
 */
#include "app/window_win32/message_box_notifier.h"

#include <iostream>

#include "app/common/user_texts.h"
#include "platform/wide_text_win32.h"

using user_texts::Text;

void showErrorBox(HWND owner, const std::string& caption, const std::string& text) {
  MessageBoxW(owner, platform::win32::widen(text).c_str(), platform::win32::widen(caption).c_str(),
              MB_OK | MB_ICONERROR);
}

// SendMessageW returns only after the window has handled the message, so the local text outlives
// its use in showQueuedError(). A posted message would leave a dangling pointer.
void MessageBoxNotifier::notifyError(const JobError& error) {
  std::string text = user_texts::jobErrorText(error);
  if (GetCurrentThreadId() == windowThread_) {
    showErrorBox(window_, user_texts::text(Text::ErrorCaption), text);
    return;
  }
  // Shown by the window's thread; the job waits for the answer.
  SendMessageW(window_, kErrorMessage, 0, reinterpret_cast<LPARAM>(&text));
}

void MessageBoxNotifier::showQueuedError(LPARAM text) const {
  showErrorBox(window_, user_texts::text(Text::ErrorCaption), *reinterpret_cast<const std::string*>(text));
}

void MessageBoxNotifier::notifyUnmatchedPatterns(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) std::cerr << user_texts::unmatchedPatternLine(pattern) << '\n';
  std::cerr << std::flush;
}

void MessageBoxNotifier::notifyUnreadItems(std::uint64_t count) {
  std::cerr << user_texts::unreadItemsLine(count) << std::endl;
}
