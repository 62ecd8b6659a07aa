#include "app/window/window_app.h"

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "job/exit_status.h"
#include "app/window/main_window.h"
#include "app/window/qt_translations.h"
#include "app/window/window_grab.h"
#include "platform/signals.h"

int runWindowApp(int argc, char** argv) {
  std::vector<std::string> commandLine(argv, argv + argc);
  // The command line is the program's own: Qt would take -title, -style,
  // -reverse, -platform and more out of it and act on them. Qt's settings
  // still come from its environment variables.
  int qtArgc = argc > 0 ? 1 : 0;
  char* qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr};
  QApplication app(qtArgc, qtArgv);
  QApplication::setApplicationName(QStringLiteral("Lumenfold"));
  QApplication::setDesktopFileName(QStringLiteral(LUMENFOLD_APP_ID));
  installQtTranslations();

  int exitStatus = 0;
  MainWindow window(commandLine);
  QObject::connect(&window, &MainWindow::programEnded, &app, [&exitStatus](int status) {
    exitStatus = status;
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
  });
  window.show();
  grabTabsWhenAsked(window);

  // Ctrl+C and SIGTERM end the program the orderly way; a second one ends it at once.
  platform::installCancelSignals(kExitCancelled);
  QTimer signalWatch;
  QObject::connect(&signalWatch, &QTimer::timeout, &window, [&signalWatch, &window] {
    if (!platform::cancelSignalled()) return;
    signalWatch.stop();
    window.endOnRequest();
  });
  signalWatch.start(100);

  int loopStatus = app.exec();
  return exitStatus != 0 ? exitStatus : loopStatus;
}
