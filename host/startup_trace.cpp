/*
 * Measures time from one process-wide timer and prints trace lines; markProgramStart must run
 * first, or millisecondsSinceStart answers 0.
 */
#include "startup_trace.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace vantora::host {

namespace {
QElapsedTimer& startTimer() {
  static QElapsedTimer timer;
  return timer;
}
}  // namespace

void markProgramStart() { startTimer().start(); }

qint64 millisecondsSinceStart() { return startTimer().isValid() ? startTimer().elapsed() : 0; }

bool traceEnabled() {
  // Looked up once, so changing the variable after the first call has no effect.
  static const bool enabled = std::getenv("VANTORA_HOST_TRACE") != nullptr;
  return enabled;
}

void trace(const QString& event) {
  if (!traceEnabled()) return;
  const QByteArray line = "vantora_store: " + event.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  // Lets a reader on a pipe see each event at once, not when the buffer fills.
  std::fflush(stdout);
}

}  // namespace vantora::host
