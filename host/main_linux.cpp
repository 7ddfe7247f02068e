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

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace vantora::host;

// SIGTERM and SIGINT end the event loop like a closed window does, so that the stores flush on the way
// out. The handler only writes a byte to a pipe; the loop reads it (the self-pipe pattern).
class QuitOnSignals {
 public:
  QuitOnSignals() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeEnd_ = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
      char buffer[16];
      int signal = 0;
      for (ssize_t got; (got = ::read(fds_[0], buffer, sizeof buffer)) > 0;) signal = buffer[got - 1];
      trace(QStringLiteral("quit-signal %1").arg(signal));
      QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = &QuitOnSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
  }
  ~QuitOnSignals() {
    if (writeEnd_ < 0) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
    writeEnd_ = -1;
    notifier_.reset();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  static void handle(int signal) {
    const int saved = errno;
    const char byte = static_cast<char>(signal);
    if (writeEnd_ >= 0) {
      const ssize_t written = ::write(writeEnd_, &byte, 1);  // a full pipe already holds a quit request
      static_cast<void>(written);
    }
    errno = saved;
  }

  static inline volatile sig_atomic_t writeEnd_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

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
    if (!told) std::fprintf(stderr, "vantora_store: %s\n", instance.socketError().c_str());
    return kExitSuccess;
  }
  if (instance.role() == SingleInstance::Role::Unavailable) {
    // Without the lock a second copy could write the same stores: refuse rather than guess.
    std::fprintf(stderr, "vantora_store: cannot start: %s\n", instance.error().c_str());
    trace(QStringLiteral("refused: ") + QString::fromStdString(instance.error()));
    return kExitFailure;
  }

  if (!instance.socketError().empty()) {
    std::fprintf(stderr, "vantora_store: %s\n", instance.socketError().c_str());
    trace(QStringLiteral("raise socket: ") + QString::fromStdString(instance.socketError()));
  }

  attachConsole();
  initializeMainThreadApartment();
  const std::vector<std::string> arguments = collectLaunchArguments(argc, argv);

  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  trace(QStringLiteral("primary ms=%1").arg(millisecondsSinceStart()));
  QuitOnSignals quitOnSignals;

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
