#include "app/window/message_box_notifier.h"

#include <QMessageBox>
#include <QThread>

#include <iostream>

#include "app/cli/headless_run.h"

void ShowErrorBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.exec();
}

void MessageBoxNotifier::ShowError(const std::string& caption, const std::string& text) {
  QString qcaption = QString::fromStdString(caption);
  QString qtext = QString::fromStdString(text);
  if (QThread::currentThread() == thread()) {
    ShowErrorBox(qcaption, qtext);
    return;
  }
  // Queued behind the job's earlier progress reports, so the status bar
  // shows them before the box appears.
  QMetaObject::invokeMethod(
      this, [&] { ShowErrorBox(qcaption, qtext); }, Qt::BlockingQueuedConnection);
}

void MessageBoxNotifier::ShowReadFailures(std::uint64_t count) {
  std::cerr << ReadFailuresLine(count) << std::endl;
}
