#include "snapshot/diagnostics.h"

#include <cstdio>

namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
DiagnosticCapture* g_capture = nullptr;

}  // namespace

void WriteDiagnosticLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (g_capture) {
    std::lock_guard<std::mutex> inner(g_capture->mutex_);
    g_capture->lines_.emplace_back(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

DiagnosticCapture::DiagnosticCapture() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  previous_ = g_capture;
  g_capture = this;
}

DiagnosticCapture::~DiagnosticCapture() {
  std::lock_guard<std::mutex> lock(SinkMutex());
  g_capture = previous_;
}

std::vector<std::string> DiagnosticCapture::Lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}
