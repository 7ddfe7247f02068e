#pragma once
// Coroutine helpers on QCoro, all on the GUI thread and all on the injectable Clock:
//   co_await sleepFor(ms);                         resumes after ms of Clock time
//   auto r = co_await withTimeout(task(), ms);     std::nullopt when ms of Clock time pass first
//   launch(task(), "ScaleServiceUsers");           work nobody awaits, outside a controller
// A time-out abandons only the wait: the abandoned task keeps running, is kept alive by the helper until it
// finishes, and its result (or exception) is dropped.
#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "app/core/controller.h"

namespace vantora {

class ClockTimer;

namespace detail {

// A one-shot event that one coroutine can await. Setting it resumes the waiter at once.
class Latch {
 public:
  Latch() = default;
  Latch(const Latch&) = delete;
  Latch& operator=(const Latch&) = delete;

  bool isSet() const { return set_; }
  void set();

  class Awaiter {
   public:
    explicit Awaiter(Latch& latch) : latch_(latch) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter();
    bool await_ready() const noexcept { return latch_.set_; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept;
    void await_resume() const noexcept {}

   private:
    Latch& latch_;
    bool waiting_ = false;
  };
  Awaiter operator co_await() { return Awaiter(*this); }

 private:
  bool set_ = false;
  std::coroutine_handle<> waiter_;
};

// A self-destroying coroutine that nobody awaits; it runs until its body ends.
struct Detached {
  struct promise_type {
    Detached get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
};

// The untyped part of a wait with a time-out.
class TimeoutRace {
 public:
  TimeoutRace();
  ~TimeoutRace();
  TimeoutRace(const TimeoutRace&) = delete;
  TimeoutRace& operator=(const TimeoutRace&) = delete;

  void finish(std::exception_ptr error);  // the task is done (first one wins)
  bool timedOut() const { return timedOut_; }
  void rethrowIfFailed() const;
  Latch& latch() { return latch_; }
  static void start(const std::shared_ptr<TimeoutRace>& race, qint64 ms);
  static void logAbandonedFailure(std::exception_ptr error);

 private:
  Latch latch_;
  bool timedOut_ = false;
  std::exception_ptr error_;
  std::unique_ptr<ClockTimer> timer_;
};

template <typename T>
struct TimeoutState : TimeoutRace {
  std::optional<T> value;
};

// Logs an exception that ended work started by `origin` as an error.
void logLaunchFailure(const char* origin, std::exception_ptr error) noexcept;

template <typename T>
Detached runLaunched(QCoro::Task<T> task, const char* origin) {
  try {
    co_await task;
  } catch (...) {
    logLaunchFailure(origin, std::current_exception());
  }
}

template <typename T>
Detached observe(QCoro::Task<T> task, std::shared_ptr<TimeoutState<T>> state) {
  std::exception_ptr error;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
    } else {
      T result = co_await task;
      if (!state->timedOut()) state->value.emplace(std::move(result));
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (state->timedOut()) {
    if (error) TimeoutRace::logAbandonedFailure(error);
  } else {
    state->finish(error);
  }
}

}  // namespace detail

// The one way to start work that nobody awaits outside a controller (inside one, Controller::launch):
// the task runs to its end on its own; an exception that leaves it is logged as an error, naming `origin`.
template <typename T>
void launch(QCoro::Task<T> task, const char* origin) {
  detail::runLaunched<T>(std::move(task), origin);
}

// Resumes after `ms` of Clock time (at once for ms <= 0). Cancelled with the awaiting coroutine.
class SleepAwaiter {
 public:
  explicit SleepAwaiter(qint64 ms);
  ~SleepAwaiter();
  SleepAwaiter(SleepAwaiter&&) noexcept;
  SleepAwaiter& operator=(SleepAwaiter&&) = delete;
  bool await_ready() const noexcept { return ms_ <= 0; }
  void await_suspend(std::coroutine_handle<> waiter);
  void await_resume() const noexcept {}

 private:
  qint64 ms_;
  std::unique_ptr<ClockTimer> timer_;
};
inline SleepAwaiter sleepFor(qint64 ms) { return SleepAwaiter(ms); }

// The task's value, or std::nullopt when `ms` of Clock time passed first. An exception of the task before
// the time-out reaches the caller; after it, it is logged and dropped.
template <typename T>
QCoro::Task<std::optional<T>> withTimeout(QCoro::Task<T> task, qint64 ms) {
  auto state = std::make_shared<detail::TimeoutState<T>>();
  detail::observe<T>(std::move(task), state);
  if (!state->latch().isSet()) detail::TimeoutRace::start(state, ms);
  co_await state->latch();
  state->rethrowIfFailed();
  if (state->timedOut()) co_return std::nullopt;
  co_return std::move(state->value);
}
// For a task without a value: true when it finished in time.
QCoro::Task<bool> withTimeout(QCoro::Task<void> task, qint64 ms);


}  // namespace vantora
