/*
 * Implements the waits behind sleepFor and withTimeout. In a timed wait the task and a Clock timer
 * race to set one latch, and whichever comes first resumes the caller. The state is shared, so a
 * task that loses the race can still end and find that it timed out.
 */
#include "app/core/async.h"

#include <QLoggingCategory>

#include "app/core/clock.h"

namespace vantora {

Q_LOGGING_CATEGORY(lcAsync, "vantora.core.async")

namespace detail {

void Latch::set() {
  if (set_) return;
  set_ = true;
  // The handle is cleared before the resume, because the waiter runs inside this call and may
  // destroy the latch.
  if (auto waiter = std::exchange(waiter_, {})) waiter.resume();
}

Latch::Awaiter::~Awaiter() {
  // The awaiting coroutine went away while suspended: nobody is left to resume.
  if (waiting_ && latch_.waiter_) latch_.waiter_ = {};
}

void Latch::Awaiter::await_suspend(std::coroutine_handle<> waiter) noexcept {
  waiting_ = true;
  latch_.waiter_ = waiter;
}

void logLaunchFailure(const char* origin, std::exception_ptr error) noexcept {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    qCCritical(lcAsync).noquote() << "work started by" << origin << "failed:" << e.what();
  } catch (...) {
    qCCritical(lcAsync).noquote() << "work started by" << origin << "failed with an unknown exception";
  }
}

void Detached::promise_type::unhandled_exception() noexcept {
  // Swallowed after logging, as a detached coroutine has no awaiter to receive it.
  TimeoutRace::logAbandonedFailure(std::current_exception());
}

TimeoutRace::TimeoutRace() = default;
TimeoutRace::~TimeoutRace() = default;

void TimeoutRace::start(const std::shared_ptr<TimeoutRace>& race, qint64 ms) {
  // The race owns the timer, so a strong pointer in the callback would form a cycle.
  std::weak_ptr<TimeoutRace> weak = race;
  race->timer_ = Clock::instance().startTimer(ms, [weak] {
    auto self = weak.lock();
    if (!self || self->latch_.isSet()) return;
    // Set before the latch, since set() resumes the waiter at once and it reads this flag.
    self->timedOut_ = true;
    self->latch_.set();
  });
}

void TimeoutRace::finish(std::exception_ptr error) {
  if (latch_.isSet()) return;
  // Stored before the latch is set, for the same reason.
  error_ = std::move(error);
  timer_.reset();
  latch_.set();
}

void TimeoutRace::rethrowIfFailed() const {
  if (error_) std::rethrow_exception(error_);
}

void TimeoutRace::logAbandonedFailure(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    qCWarning(lcAsync) << "an abandoned task failed:" << e.what();
  } catch (...) {
    qCWarning(lcAsync) << "an abandoned task failed";
  }
}

}  // namespace detail

SleepAwaiter::SleepAwaiter(qint64 ms) : ms_(ms) {}
SleepAwaiter::~SleepAwaiter() = default;
SleepAwaiter::SleepAwaiter(SleepAwaiter&& other) noexcept : ms_(other.ms_), timer_(std::move(other.timer_)) {}

void SleepAwaiter::await_suspend(std::coroutine_handle<> waiter) {
  // The timer lives in the awaiter, hence in the suspended coroutine's frame, and goes with it.
  timer_ = Clock::instance().startTimer(ms_, [waiter] { waiter.resume(); });
}

QCoro::Task<bool> withTimeout(QCoro::Task<void> task, qint64 ms) {
  auto state = std::make_shared<detail::TimeoutState<bool>>();
  // State comes in as parameters, not captures: the coroutine frame keeps parameters, while the
  // lambda object is gone after this statement.
  [](QCoro::Task<void> inner, std::shared_ptr<detail::TimeoutState<bool>> s) -> detail::Detached {
    std::exception_ptr error;
    try {
      co_await inner;
    } catch (...) {
      error = std::current_exception();
    }
    if (s->timedOut()) {
      if (error) detail::TimeoutRace::logAbandonedFailure(error);
    } else {
      s->finish(error);
    }
  }(std::move(task), state);
  // A task that never suspended has already set the latch and needs no timer.
  if (!state->latch().isSet()) detail::TimeoutRace::start(state, ms);
  co_await state->latch();
  state->rethrowIfFailed();
  // With ms = 500, a task ending at 200 gives true; one ending at 700 gives false at 500, and its
  // later exception is only logged.
  co_return !state->timedOut();
}

}  // namespace vantora
