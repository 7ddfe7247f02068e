#pragma once
// A one-shot completion that any number of coroutines can await (single-flight joins, connection
// processes). Waiters resume in the order they began to wait, from the event loop, never inside
// complete(), so the completer's own state is settled first.
#include <coroutine>
#include <memory>
#include <vector>

namespace vantora {

class Completion {
 public:
  static std::shared_ptr<Completion> create() { return std::make_shared<Completion>(); }

  bool isCompleted() const { return done_; }
  void complete();

  struct Awaiter {
    std::shared_ptr<Completion> c;
    bool await_ready() const noexcept { return c->done_; }
    void await_suspend(std::coroutine_handle<> h) { c->waiters_.push_back(h); }
    void await_resume() const noexcept {}
  };
  // co_await Completion::wait(c);  (keeps the completion alive while waiting)
  static Awaiter wait(std::shared_ptr<Completion> c) { return Awaiter{std::move(c)}; }

 private:
  bool done_ = false;
  std::vector<std::coroutine_handle<>> waiters_;
};

}  // namespace vantora
