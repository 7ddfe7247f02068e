#pragma once
// Waits and figures the window benches share: every wait runs the event loop (never a sleeping poll), so the
// handler that ends it is timed with its own event.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vantora::bench {

template <typename Done>
bool waitUntil(Done done, int ms) {
  const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
  QTimer wake;  // the dispatcher wakes at the deadline even when nothing else happens
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(ms);
  while (!done() && !deadline.hasExpired()) {
    // A timer may fire a little early: armed again for what is left, so the wait never blocks for good.
    if (!wake.isActive()) wake.start(std::max<qint64>(1, deadline.remainingTime()));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return done();
}

inline void idleFor(int ms) {
  waitUntil([] { return false; }, ms);
}

inline double percentile(std::vector<double> values, int p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * static_cast<std::size_t>(p) / 100)];
}

// The machine's one-minute load, printed beside each figure: a loaded machine stretches every frame.
inline double loadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return -1.0;
  return file.readLine().split(' ').value(0).toDouble();
}

}  // namespace vantora::bench
