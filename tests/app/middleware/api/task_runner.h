#pragma once
// Runs a coroutine without blocking the test, so that a test can move the FakeClock while the request
// is in flight; wait() then runs the event loop until the task has finished.
#include <QCoro/QCoroTask>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>

namespace vantora::test {

template <typename T>
class Running {
 public:
  explicit Running(QCoro::Task<T> task) : state_(std::make_shared<State>()), runner_(run(std::move(task), state_)) {}

  bool done() const { return state_->done; }
  // Waits for the end of the task (event loop; no time-out depends on it) and gives its value.
  T wait() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return state_->done; }, 20000));
    if (state_->error) std::rethrow_exception(state_->error);
    return std::move(*state_->value);
  }
  std::exception_ptr error() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return state_->done; }, 20000));
    return state_->error;
  }
  // Lets queued events run without waiting for anything in particular.
  static void settle() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
  }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
  };
  static QCoro::Task<> run(QCoro::Task<T> task, std::shared_ptr<State> state) {
    try {
      state->value.emplace(co_await std::move(task));
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
  }
  std::shared_ptr<State> state_;
  QCoro::Task<> runner_;
};

template <typename T>
T await(QCoro::Task<T> task) {
  return Running<T>(std::move(task)).wait();
}

inline void await(QCoro::Task<> task) {
  auto wrapped = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
    co_await std::move(inner);
    co_return true;
  };
  Running<bool>(wrapped(std::move(task))).wait();
}

}  // namespace vantora::test
