#include "app/window/window_grab.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <functional>
#include <future>
#include <iostream>
#include <memory>

#include "app/window/main_window.h"

namespace {

// Saves every tab of the window as <prefix>tab-<n>.png, then goes on with next.
void grabTabs(QWidget* window, QTabWidget* tabs, const QString& folder, const QString& prefix, int index,
              const std::function<void()>& next) {
  if (index >= tabs->count()) {
    tabs->setCurrentIndex(0);
    next();
    return;
  }
  tabs->setCurrentIndex(index);
  // Give the display a moment to draw the tab before reading its pixels.
  QTimer::singleShot(400, window, [=] {
    QPixmap shot;
    if (QScreen* screen = window->screen()) shot = screen->grabWindow(window->winId());
    if (shot.isNull()) shot = window->grab();
    QString file = QDir(folder).filePath(QStringLiteral("%1tab-%2.png").arg(prefix).arg(index + 1));
    std::cout << (shot.save(file) ? "saved " : "could not save ") << file.toStdString() << std::endl;
    grabTabs(window, tabs, folder, prefix, index + 1, next);
  });
}

// Calls then() once condition holds, looking every 50 ms.
void when(QObject* context, const std::function<bool()>& condition, const std::function<void()>& then) {
  if (condition()) {
    then();
    return;
  }
  QTimer::singleShot(50, context, [=] { when(context, condition, then); });
}

// Holds a job at its first report of a count (or at the page's writing)
// until released, so that a picture shows it running.
struct JobHold {
  std::atomic<bool> holding = false;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
};

class HoldingProgress final : public JobProgress {
 public:
  HoldingProgress(JobProgress& next, JobHold& hold) : next_(next), hold_(hold) {}
  void reportProgress(const ProgressReport& report) override {
    next_.reportProgress(report);
    if (report.count == 0 && report.phase != JobPhase::WritingPage) return;
    if (hold_.holding.exchange(true)) return;
    hold_.released.wait();
  }
  void reportFailure(const ScanFailure& failure) override { next_.reportFailure(failure); }
  bool isCancelled() const override { return next_.isCancelled(); }

 private:
  JobProgress& next_;
  JobHold& hold_;
};

void grabRun(MainWindow& window, QTabWidget* tabs, const QString& folder) {
  WindowModel& model = window.model();
  // Beside the program: the script runs a copy of it in a folder of its own.
  const std::string page = QDir(QCoreApplication::applicationDirPath()).filePath("snapshot.html").toStdString();
  auto shoot = [&window, tabs, folder](const char* prefix, const std::function<void()>& next) {
    grabTabs(&window, tabs, folder, QString::fromLatin1(prefix), 0, next);
  };
  auto idle = [&model] { return !model.isBusy(); };
  auto hold = std::make_shared<JobHold>();

  shoot("before-", [=, &window, &model] {
    model.startWithPage(page);
    when(&window, idle, [=, &window, &model] {
      shoot("written-", [=, &window, &model] {
        auto run = window.services().runJob;
        window.services().runJob = [run, hold](const JobSettings& s, JobProgress& progress, JobNotifier& notifier,
                                               const JobOptions& options) {
          HoldingProgress holding(progress, *hold);
          return run(s, holding, notifier, options);
        };
        model.startWithPage(page);
        when(
            &window, [hold] { return hold->holding.load(); },
            [=, &window, &model] {
              // The held report reaches the window's thread before the picture.
              QTimer::singleShot(300, &window, [=, &window, &model] {
                shoot("during-", [=, &window, &model] {
                  model.cancel();
                  hold->release.set_value();
                  when(&window, idle, [=, &window, &model] {
                    shoot("cancelled-", [=, &window, &model] {
                      window.services().runJob = runSnapshotJob;
                      window.services().jobOptions.templatePath = page + ".no-template";
                      model.startWithPage(page);
                      // The job's error box waits for a click: take it away first.
                      when(
                          &window,
                          [&model] {
                            if (QWidget* box = QApplication::activeModalWidget()) box->close();
                            return !model.isBusy();
                          },
                          [=, &window] { shoot("failed-", [&window] { window.close(); }); });
                    });
                  });
                });
              });
            });
      });
    });
  });
}

}  // namespace

void grabTabsWhenAsked(MainWindow& window) {
  QString folder = qEnvironmentVariable("LUMENFOLD_GRAB_TABS");
  if (folder.isEmpty()) return;
  auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("tabs"));
  if (!tabs) return;
  QDir().mkpath(folder);
  const bool run = !qEnvironmentVariable("LUMENFOLD_GRAB_RUN").isEmpty();
  QTimer::singleShot(800, &window, [&window, tabs, folder, run] {
    if (run) {
      grabRun(window, tabs, folder);
    } else {
      grabTabs(&window, tabs, folder, QString(), 0, [&window] { window.close(); });
    }
  });
}
