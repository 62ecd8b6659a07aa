#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "job/job_notifier.h"

// Shows a job's errors in message boxes on the window's thread (the job
// waits until the box is closed); unmatched patterns and unread items go to
// standard error.
class MessageBoxNotifier final : public JobNotifier {
 public:
  // The message the window passes on to showQueuedError(); lParam as sent.
  static constexpr UINT kErrorMessage = WM_APP + 2;

  explicit MessageBoxNotifier(HWND window) : window_(window), windowThread_(GetCurrentThreadId()) {}

  void notifyError(const JobError& error) override;
  void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override;
  void notifyUnreadItems(std::uint64_t count) override;

  // On the window's thread, for each kErrorMessage.
  void showQueuedError(LPARAM text) const;

 private:
  HWND window_;
  DWORD windowThread_;
};

// A message box with an error icon and an OK button.
void showErrorBox(HWND owner, const std::string& caption, const std::string& text);
