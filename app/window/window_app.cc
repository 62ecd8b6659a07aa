#include "app/window/window_app.h"

#include <QApplication>
#include <QTimer>

#include <string>
#include <vector>

#include "app/window/frm_main.h"
#include "app/window/window_grab.h"
#include "platform/signals.h"

int RunWindowApp(int argc, char** argv) {
  std::vector<std::string> commandLine(argv, argv + argc);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumenfold"));

  int exitStatus = 0;
  frmMain window(commandLine);
  QObject::connect(&window, &frmMain::programEnded, &app, [&exitStatus](int status) {
    exitStatus = status;
    QTimer::singleShot(0, qApp, [status] { QCoreApplication::exit(status); });
  });
  window.show();
  GrabTabsWhenAsked(window);

  // Ctrl+C and SIGTERM end the program the orderly way; a second one ends it at once.
  platform::InstallCancelSignals();
  QTimer signalWatch;
  QObject::connect(&signalWatch, &QTimer::timeout, &window, [&signalWatch, &window] {
    if (!platform::CancelSignalled()) return;
    signalWatch.stop();
    window.EndOnRequest();
  });
  signalWatch.start(100);

  int loopStatus = app.exec();
  return exitStatus != 0 ? exitStatus : loopStatus;
}
