#pragma once

#include <string>

// How a job shows the messages that stop it (caption "错误"). The window shows
// a modal message box and returns when it is closed; the command line writes
// the caption and the text to standard error.
class JobNotifier {
 public:
  virtual ~JobNotifier() = default;
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};
