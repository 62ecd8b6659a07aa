#pragma once

#include <QObject>

#include <cstdint>
#include <string>
#include <vector>

#include "job/job_notifier.h"

// Shows a job's errors as modal message boxes on the window's thread; the
// job's thread waits until the box is closed.
class MessageBoxNotifier : public QObject, public JobNotifier {
  Q_OBJECT

 public:
  explicit MessageBoxNotifier(QObject* parent = nullptr) : QObject(parent) {}
  void notifyError(const JobError& error) override;
  // Standard error gets the command line's summary line, so a run from a
  // script or cron reports it too; the window's result says it as well.
  void notifyUnreadItems(std::uint64_t count) override;
  void notifyUnmatchedPatterns(const std::vector<std::string>& patterns) override;
};

// A modal error box with one OK button and no owner window.
void showErrorBox(const QString& caption, const QString& text);
