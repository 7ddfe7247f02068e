/*
 * Cancels the timer, leaves the caller's pointer null and, while an application object exists,
 * keeps the timer alive in a zero-delay event-loop callback.
 */
#include "app/core/retire_timer.h"

#include "app/core/clock.h"

#include <QCoreApplication>
#include <QTimer>

namespace vantora {

void retireTimer(std::unique_ptr<ClockTimer>& timer) {
  if (!timer) return;
  timer->cancel();
  std::shared_ptr<ClockTimer> retired(timer.release());
  if (auto* app = QCoreApplication::instance()) {
    QTimer::singleShot(0, app, [retired] {});
  }
}

}  // namespace vantora
