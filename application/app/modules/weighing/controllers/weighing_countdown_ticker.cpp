/*
 * Counts a dialog's whole seconds from 1 up to the length given to start(), until finish() stops
 * it.
 */
#include "app/modules/weighing/controllers/weighing_countdown_ticker.h"

#include <algorithm>

namespace vantora {

void WeighingCountdownTicker::start(int seconds) {
  seconds_ = seconds;
  elapsed_ = 1;
  running_ = true;
  emit changed();
}

void WeighingCountdownTicker::tick() {
  if (!running_) return;
  elapsed_ = std::clamp(elapsed_ + 1, 1, std::max(1, seconds_));
  emit changed();
}

void WeighingCountdownTicker::finish(bool accepted) {
  running_ = false;
  emit changed();
  // Emitted last, when running_ is already false.
  emit finished(accepted);
}

}  // namespace vantora
