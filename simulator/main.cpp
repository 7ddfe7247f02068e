// vantora-platform-sim --port N [--data FILE]
// Serves the platform API on 127.0.0.1; the first line on stdout is the base URL. Runs until SIGTERM/SIGINT.
#include "simulator/platform_simulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Global because a signal handler gets no context argument: [0] is read by the event loop, [1]
// written by the handler.
int signalPipe[2] = {-1, -1};

// Qt calls are not allowed in a signal handler, so it only writes a byte that wakes the event
// loop. A failed write on a full pipe does no harm, since waiting bytes wake the loop anyway.
void onSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);  // async-signal-safe
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Must come before the default data path is built, which contains this name.
  QCoreApplication::setApplicationName(QStringLiteral("vantora-platform-sim"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Local stand-in for the platform server (127.0.0.1 only)."));
  parser.addHelpOption();
  QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0: any free port)."),
                                QStringLiteral("N"), QStringLiteral("0"));
  QCommandLineOption dataOption(QStringLiteral("data"),
                                QStringLiteral("SQLite file (created and seeded when new)."), QStringLiteral("FILE"));
  parser.addOption(portOption);
  parser.addOption(dataOption);
  parser.process(app);

  bool ok = false;
  const uint port = parser.value(portOption).toUInt(&ok);
  // Checked before the cast to quint16, which would turn 65536 into 0, a free port. Text such as
  // "abc" or "-1" clears `ok`.
  if (!ok || port > 65535) {
    std::fprintf(stderr, "vantora-platform-sim: --port must be 0 to 65535\n");
    return 2;
  }
  QString data = parser.value(dataOption);
  if (data.isEmpty()) {
    data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/platform.sqlite");
  }

  // Set up before the simulator starts: a signal during the start waits in the pipe until exec()
  // runs. O_NONBLOCK keeps the handler from hanging.
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
  QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  vantora::sim::PlatformSimulator simulator;
  QString error;
  if (!simulator.start(static_cast<quint16>(port), data, &error)) {
    std::fprintf(stderr, "vantora-platform-sim: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("%s\n", simulator.baseUrl().toString().toUtf8().constData());
  // Output to a pipe is buffered, so without the flush a waiting parent process would not see the
  // URL.
  std::fflush(stdout);
  std::fprintf(stderr, "vantora-platform-sim: data in %s\n", qPrintable(QDir::toNativeSeparators(data)));

  const int rc = QCoreApplication::exec();
  simulator.stop();
  return rc;
}
