#pragma once
// The GUI thread's longest stall while some work runs: the largest gap between two ticks of a 1 ms
// precise timer, the event loop turning until the work says it is done. A gap over 16.7 ms is a frame a
// 60 Hz screen would miss.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <optional>

namespace vantora::bench {

struct GuiStall {
  double wallMs = 0.0;     // from the start until done
  double longestMs = 0.0;  // the longest gap between two ticks
};

// Starts the ticker, calls `start`, turns the event loop until `done` holds and stops the ticker.
inline GuiStall measureGuiStall(const std::function<void()>& start, const std::function<bool()>& done) {
  QElapsedTimer ticks;
  qint64 lastTick = 0, gap = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = ticks.nsecsElapsed();
    gap = std::max(gap, now - lastTick);
    lastTick = now;
  });
  ticks.start();
  ticker.start(1);
  QElapsedTimer wall;
  wall.start();
  start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  GuiStall out;
  out.wallMs = wall.nsecsElapsed() / 1e6;
  ticker.stop();
  // The gap up to the end counts too: work that ends in one long step has no tick after it.
  out.longestMs = std::max(gap, ticks.nsecsElapsed() - lastTick) / 1e6;
  return out;
}

// The same around a task: `work` started, awaited to its end; its value into `*out`.
template <typename T>
GuiStall measureGuiStallOf(const std::function<QCoro::Task<T>()>& work, T* out) {
  bool done = false;
  std::optional<QCoro::Task<>> running;
  return measureGuiStall(
      [&] {
        running = [](const std::function<QCoro::Task<T>()>& w, T* value, bool* finished) -> QCoro::Task<> {
          *value = co_await w();
          *finished = true;
        }(work, out, &done);
      },
      [&] { return done; });
}

}  // namespace vantora::bench
