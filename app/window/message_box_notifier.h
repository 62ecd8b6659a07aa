#pragma once

#include <QObject>

#include "page/job_notifier.h"

// Shows a job's error messages as modal message boxes on the window's
// thread; the job's thread waits until the box is closed.
class MessageBoxNotifier : public QObject, public JobNotifier {
  Q_OBJECT

 public:
  explicit MessageBoxNotifier(QObject* parent = nullptr) : QObject(parent) {}
  void ShowError(const std::string& caption, const std::string& text) override;
  // The status bar says it after "就绪!"; standard error gets the command
  // line's summary line, so a run from a script or cron reports it too.
  void ShowReadFailures(std::uint64_t count) override;
};

// A modal error box with one OK button and no owner window.
void ShowErrorBox(const QString& caption, const QString& text);
