#pragma once
// Awaiting work that runs on another thread: the coroutine suspends on the GUI thread, the job runs where
// the starter puts it, and the coroutine resumes on the GUI thread with the job's value or its error.
#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vantora {

// Resumes `handle` from the GUI thread's event loop. Completions posted from one thread resume in the
// order in which they were posted.
void resumeOnGuiThread(std::coroutine_handle<> handle);

template <class R>
class BackgroundCall {
 public:
  // The starter receives a runnable and must run it exactly once, on any thread.
  using Starter = std::function<void(std::function<void()>)>;

  BackgroundCall(Starter start, std::function<R()> job) : start_(std::move(start)), job_(std::move(job)) {}

  bool await_ready() const noexcept { return false; }

  void await_suspend(std::coroutine_handle<> handle) {
    // The awaiter lives in the suspended coroutine's frame until resumption, so the runnable may write
    // into it; the posted resumption orders those writes before await_resume reads them.
    start_([this, handle] {
      try {
        if constexpr (std::is_void_v<R>) {
          job_();
        } else {
          result_.emplace(job_());
        }
      } catch (...) {
        error_ = std::current_exception();
      }
      resumeOnGuiThread(handle);
    });
  }

  R await_resume() {
    if (error_) std::rethrow_exception(error_);
    if constexpr (!std::is_void_v<R>) return std::move(*result_);
  }

 private:
  struct Nothing {};
  Starter start_;
  std::function<R()> job_;
  std::optional<std::conditional_t<std::is_void_v<R>, Nothing, R>> result_;
  std::exception_ptr error_;
};

}  // namespace vantora
