#pragma once
// A first-come, first-served lock for coroutines on the GUI thread: `auto held = co_await mutex.lock();`
// holds it until `held` goes. Waiters resume in the order they asked, each from the event loop, so that a
// release never runs the next holder inside the releasing coroutine.
#include <coroutine>
#include <deque>
#include <memory>

namespace vantora {

struct AsyncMutexState;

class AsyncMutex {
 public:
  AsyncMutex() : state_(std::make_shared<State>()) {}
  AsyncMutex(const AsyncMutex&) = delete;
  AsyncMutex& operator=(const AsyncMutex&) = delete;

  class Held {
   public:
    Held() = default;
    explicit Held(std::shared_ptr<void> release) : release_(std::move(release)) {}
    Held(Held&&) noexcept = default;
    Held& operator=(Held&&) noexcept = default;
    void unlock() { release_.reset(); }

   private:
    std::shared_ptr<void> release_;
  };

  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<AsyncMutexState> state) : state_(std::move(state)) {}
    bool await_ready() noexcept;
    void await_suspend(std::coroutine_handle<> waiter);
    Held await_resume();

   private:
    std::shared_ptr<AsyncMutexState> state_;
  };

  Awaiter lock() { return Awaiter(state_); }
  bool isLocked() const;

 private:
  using State = AsyncMutexState;
  std::shared_ptr<State> state_;
};

struct AsyncMutexState {
  bool locked = false;
  std::deque<std::coroutine_handle<>> waiting;
};

}  // namespace vantora
