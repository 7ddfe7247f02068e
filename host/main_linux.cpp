// Entry of vantora_store on Linux: one copy per session, then the hidden main window hosting the
// application library, shown maximised when the application's root is ready.
#include "app/middleware/log/crash_report_service.h"
#include "host_window.h"
#include "platform/apartment.h"
#include "platform/console.h"
#include "platform/host_constants.h"
#include "platform/launch_arguments.h"
#include "platform/single_instance.h"
#include "startup_trace.h"

#include <QCoroTask>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <cstdio>

namespace {

using namespace vantora::host;

// A failure before the first frame: keep it in the crash log, drop the lock and end with 1, so that no
// invisible copy keeps the next start from running.
int failStart(SingleInstance& instance, const QString& error) {
  trace(QStringLiteral("start failed: ") + error);
  QCoro::waitFor(vantora::CrashReportService::recordError(error, {}, true, QStringLiteral("start-up")));
  QCoro::waitFor(vantora::CrashReportService::waitForPendingWrites());
  instance.release();
  return kExitFailure;
}

}  // namespace

int main(int argc, char** argv) {
  markProgramStart();

  // Before any GUI object: a second start only tells the first copy and leaves.
  SingleInstance instance(kSingleInstanceMutexName);
  if (instance.role() == SingleInstance::Role::Secondary) {
    const bool told = instance.bringPrimaryForward();
    if (traceEnabled()) std::printf("vantora_store: secondary raise-sent=%d\n", told ? 1 : 0);
    return kExitSuccess;
  }

  attachConsole();
  initializeMainThreadApartment();
  const std::vector<std::string> arguments = collectLaunchArguments(argc, argv);

  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  trace(QStringLiteral("primary"));

  EngineProject project =
      EngineProject::fromFolder(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(kProjectFolder));
  for (const std::string& argument : arguments) project.entryArguments << QString::fromStdString(argument);

  HostWindow window(project);
  if (!window.createScaled(QString::fromUtf8(kWindowTitle), kWindowOrigin, kWindowSize))
    return failStart(instance, window.error());

  std::unique_ptr<QSocketNotifier> requests;
  if (instance.requestSocket() >= 0) {
    requests = std::make_unique<QSocketNotifier>(instance.requestSocket(), QSocketNotifier::Read);
    QObject::connect(requests.get(), &QSocketNotifier::activated, &window, [&] {
      if (instance.takeRaiseRequests() > 0) window.bringToFront();
    });
  }

  QString lateFailure;
  QObject::connect(&window, &HostWindow::startFailed, &app, [&](const QString& error) {
    lateFailure = error;
    QCoreApplication::exit(kExitFailure);
  });

  const int result = app.exec();
  if (!lateFailure.isEmpty()) return failStart(instance, lateFailure);
  uninitializeMainThreadApartment();
  return result == 0 ? kExitSuccess : kExitFailure;
}
