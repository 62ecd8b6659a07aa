#pragma once

#include <windows.h>

#include <mutex>
#include <optional>

#include "app/window_model/threaded_job_runner.h"

// The Win32 window's job runner: the job's reports and its end reach the
// window's thread as posted messages. Reports are folded: the window gets
// the latest one, so a fast scan cannot fill the thread's message queue.
class MessageJobRunner : public ThreadedJobRunner {
 public:
  // The message the window passes on to deliver(); wParam as posted.
  static constexpr UINT kDeliveryMessage = WM_APP + 1;

  explicit MessageJobRunner(HWND window) : window_(window) {}
  ~MessageJobRunner() override { stopAndWait(); }

  // On the window's thread, for each kDeliveryMessage.
  void deliver(WPARAM kind);

 private:
  enum Kind : WPARAM { kProgress = 1, kEnd = 2 };

  void postEnd() override { PostMessageW(window_, kDeliveryMessage, kEnd, 0); }
  void reportProgress(const ProgressReport& report) override;

  HWND window_;
  std::mutex mutex_;
  std::optional<ProgressReport> latest_;  // posted, not yet delivered
};
