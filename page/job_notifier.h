#pragma once

#include <cstdint>
#include <string>

// How a job shows the messages that stop it (caption "错误"). The window shows
// a modal message box and returns when it is closed; the command line writes
// the caption and the text to standard error.
class JobNotifier {
 public:
  virtual ~JobNotifier() = default;
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
  // The page was written, but count items (folders that could not be listed,
  // items whose details could not be read) are missing from it.
  virtual void ShowReadFailures(std::uint64_t count) { (void)count; }
};
