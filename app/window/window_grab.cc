/*
 * Saves a picture of each tab when an environment variable names a folder, then closes the window;
 * timers separate the steps so the event loop can paint in between.
 */
#include "app/window/window_grab.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <iostream>

namespace {

void grabTab(QWidget* window, QTabWidget* tabs, const QString& folder, int index) {
  if (index >= tabs->count()) {
    window->close();
    return;
  }
  tabs->setCurrentIndex(index);
  // Give the display a moment to draw the tab before reading its pixels.
  QTimer::singleShot(400, window, [=] {
    QPixmap shot;
    if (QScreen* screen = window->screen()) shot = screen->grabWindow(window->winId());
    // The screen can refuse to be read, depending on the platform; the window then renders itself
    // into the picture.
    if (shot.isNull()) shot = window->grab();
    QString file = QDir(folder).filePath(QStringLiteral("tab-%1.png").arg(index + 1));
    std::cout << (shot.save(file) ? "saved " : "could not save ") << file.toStdString() << std::endl;
    // Runs from the timer after the outer call has returned, so the calls don't nest.
    grabTab(window, tabs, folder, index + 1);
  });
}

}  // namespace

void grabTabsWhenAsked(QWidget& window) {
  QString folder = qEnvironmentVariable("LUMENFOLD_GRAB_TABS");
  if (folder.isEmpty()) return;
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabs"));
  if (!tabs) return;
  QDir().mkpath(folder);
  QTimer::singleShot(800, &window, [&window, tabs, folder] { grabTab(&window, tabs, folder, 0); });
}
