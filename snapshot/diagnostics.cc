/*
 * Sends each diagnostic line to the newest living DiagnosticCapture or, without one, to standard
 * output. Captures are chained through previous_, so they must be destroyed in the reverse order
 * of their creation.
 */
#include "snapshot/diagnostics.h"

#include <cstdio>

namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
DiagnosticCapture* g_capture = nullptr;
std::function<void()>& BeforeLine() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void WriteDiagnosticLine(std::string_view line) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  if (g_capture) {
    // The sink lock is taken before the capture's own; Lines() takes only the latter, so the two
    // cannot deadlock.
    std::lock_guard<std::mutex> inner(g_capture->mutex_);
    g_capture->lines_.emplace_back(line);
    return;
  }
  // The hook runs with the sink lock held, so writing a diagnostic line from it would lock the
  // same mutex twice.
  if (BeforeLine()) BeforeLine()();
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SetBeforeDiagnosticLine(std::function<void()> hook) {
  std::lock_guard<std::mutex> lock(SinkMutex());
  BeforeLine() = std::move(hook);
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
