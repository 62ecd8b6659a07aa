/*
 * Shows a job's error in a modal box on the notifier's own thread, and writes unmatched patterns
 * and the unread count to standard error on whichever thread calls.
 */
#include "app/window/message_box_notifier.h"

#include <QMessageBox>
#include <QThread>

#include <iostream>

#include "app/common/user_texts.h"
#include "app/window/window_text.h"

void showErrorBox(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.exec();
}

void MessageBoxNotifier::notifyError(const JobError& error) {
  // The queued lambda borrows these locals by reference; the blocking call keeps them alive until
  // the box closes.
  QString caption = windowText(user_texts::Text::ErrorCaption);
  QString text = QString::fromStdString(user_texts::jobErrorText(error));
  // A blocking queued call to one's own thread would deadlock, so there the box opens directly.
  if (QThread::currentThread() == thread()) {
    showErrorBox(caption, text);
    return;
  }
  // Queued behind the job's earlier progress reports, so the status bar
  // shows them before the box appears.
  QMetaObject::invokeMethod(
      this, [&] { showErrorBox(caption, text); }, Qt::BlockingQueuedConnection);
}

void MessageBoxNotifier::notifyUnmatchedPatterns(const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns) std::cerr << user_texts::unmatchedPatternLine(pattern) << '\n';
  std::cerr << std::flush;
}

void MessageBoxNotifier::notifyUnreadItems(std::uint64_t count) {
  std::cerr << user_texts::unreadItemsLine(count) << std::endl;
}
