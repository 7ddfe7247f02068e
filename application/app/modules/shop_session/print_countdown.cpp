#include "app/modules/shop_session/print_countdown.h"

#include "app/core/clock.h"

namespace vantora {

PrintCountdown::PrintCountdown(QObject* parent) : QObject(parent) {}

PrintCountdown::~PrintCountdown() = default;

void PrintCountdown::setStatus(int status) {
  if (status_ == status) return;
  status_ = status;
  emit changed();
}

void PrintCountdown::start() {
  timer_.reset();
  const bool moved = status_ != 1 || seconds_ != kStartSeconds;
  status_ = 1;
  seconds_ = kStartSeconds;
  timer_ = Clock::instance().startTimer(1000, [this] { tick(); }, this);
  if (moved) emit changed();
}

void PrintCountdown::tick() {
  // The timer that fires now is kept until the next tick: it is not destroyed inside its own call.
  firedTimer_ = std::move(timer_);
  if (seconds_ < 1) {
    setStatus(4);
    return;
  }
  --seconds_;
  timer_ = Clock::instance().startTimer(1000, [this] { tick(); }, this);
  emit changed();
}

void PrintCountdown::stop() { timer_.reset(); }

void PrintCountdown::reset() {
  timer_.reset();
  const bool moved = status_ != 1 || seconds_ != kStartSeconds;
  status_ = 1;
  seconds_ = kStartSeconds;
  if (moved) emit changed();
}

}  // namespace vantora
