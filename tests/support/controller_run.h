#pragma once
// Runs a controller's own task from a test and tells how it ended: with its value, with an exception, or
// quietly because its controller closed first (the frame is gone, the body did not finish).
//   RunningTask<> run(*controller, controller->login());
//   ASSERT_TRUE(QTest::qWaitFor([&] { return run.ended(); }));
//   runTask(c, c.editBill());           // waits for the end and expects the body to finish
#include "app/core/controller_task.h"

#include <QTest>
#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace vantora::test {

namespace task_run {

template <typename T>
struct TaskRunState {
  using Value = std::conditional_t<std::is_void_v<T>, bool, T>;
  std::optional<Value> value;
  std::exception_ptr error;
  bool ended = false;
};

// A free coroutine whose first parameter is the controller: it runs on that controller's lifetime.
template <typename T, typename C>
ControllerTask<> driveTask(C& controller, ControllerTask<T> task, std::shared_ptr<TaskRunState<T>> state) {
  (void)controller;
  struct MarkEnd {
    TaskRunState<T>* state;
    ~MarkEnd() { state->ended = true; }
  } markEnd{state.get()};
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      state->value.emplace(true);
    } else {
      state->value.emplace(co_await std::move(task));
    }
  } catch (...) {
    state->error = std::current_exception();
  }
}

}  // namespace task_run

template <typename T = void>
class RunningTask {
 public:
  template <typename C>
  RunningTask(C& controller, ControllerTask<T> task) : state_(std::make_shared<task_run::TaskRunState<T>>()) {
    // A task of a closed controller never starts: it ends at once.
    if (controller.isClosed()) state_->ended = true;
    launch(task_run::driveTask<T, C>(controller, std::move(task), state_));
  }

  // The frame is gone: the body finished, failed, or stopped at a resume after the close.
  bool ended() const { return state_->ended; }
  // The body ran to its end (with a value or an exception).
  bool finished() const { return state_->value.has_value() || state_->error != nullptr; }
  bool endedQuietly() const { return ended() && !finished(); }

  // Waits for the end (event loop); rethrows the body's exception; a quiet end is a test failure.
  auto wait() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return state_->ended; }, 20000));
    if (state_->error) std::rethrow_exception(state_->error);
    if (!state_->value) throw std::runtime_error("the task ended without finishing: its controller closed");
    if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
  }

 private:
  std::shared_ptr<task_run::TaskRunState<T>> state_;
};

template <typename C, typename T>
auto runTask(C& controller, ControllerTask<T> task) {
  return RunningTask<T>(controller, std::move(task)).wait();
}

}  // namespace vantora::test
