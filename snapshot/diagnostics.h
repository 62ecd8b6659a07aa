#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The scan's diagnostic lines (unreadable items and the like) go to standard
// output through this one function, so that tests can capture them.
void WriteDiagnosticLine(std::string_view line);

// Called before each line is printed (not while captured), under the same
// lock: the command line clears its progress line there, so the two never
// share a line on a terminal. An empty function removes the hook.
void SetBeforeDiagnosticLine(std::function<void()> hook);

// While alive, diagnostic lines are collected here instead of being printed.
class DiagnosticCapture {
 public:
  DiagnosticCapture();
  ~DiagnosticCapture();
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  std::vector<std::string> Lines() const;

 private:
  friend void WriteDiagnosticLine(std::string_view line);
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  DiagnosticCapture* previous_;
};
