#pragma once
// A plain QCoro task started from a test without waiting for it: the test moves the clock or turns the
// event loop, then reads whether the task ended and with what.
//   auto running = start(service.connect(cameras));
//   clock->advance(500);
//   ASSERT_TRUE(running->ended);
#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

namespace vantora::test {

template <typename T>
struct Started {
  bool ended = false;
  std::optional<T> value;
  std::exception_ptr error;
};
struct Detached {
  struct promise_type {
    Detached get_return_object() { return {}; }
    std::suspend_never initial_suspend() { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
};
template <typename T>
Detached drive(QCoro::Task<T> task, std::shared_ptr<Started<T>> state) {
  try {
    state->value.emplace(co_await std::move(task));
  } catch (...) {
    state->error = std::current_exception();
  }
  state->ended = true;
}
inline Detached driveVoid(QCoro::Task<> task, std::shared_ptr<Started<bool>> state) {
  try {
    co_await std::move(task);
    state->value.emplace(true);
  } catch (...) {
    state->error = std::current_exception();
  }
  state->ended = true;
}
template <typename T>
std::shared_ptr<Started<T>> start(QCoro::Task<T> task) {
  auto state = std::make_shared<Started<T>>();
  drive(std::move(task), state);
  return state;
}
inline std::shared_ptr<Started<bool>> start(QCoro::Task<> task) {
  auto state = std::make_shared<Started<bool>>();
  driveVoid(std::move(task), state);
  return state;
}

}  // namespace vantora::test
