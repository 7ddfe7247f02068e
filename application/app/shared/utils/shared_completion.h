#pragma once
// A one-shot signal that any number of coroutines can await; completing it resumes every waiter (in the
// order they came). Held by shared_ptr, so a waiter keeps it alive until it resumes.
#include <coroutine>
#include <vector>

namespace vantora {

class SharedCompletion {
 public:
  bool isDone() const { return done_; }
  void complete() {
    if (done_) return;
    done_ = true;
    auto waiters = std::move(waiters_);
    for (auto waiter : waiters) waiter.resume();
  }

  struct Awaiter {
    SharedCompletion& completion;
    bool await_ready() const noexcept { return completion.done_; }
    void await_suspend(std::coroutine_handle<> waiter) { completion.waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() { return Awaiter{*this}; }

 private:
  bool done_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace vantora
