#pragma once
// The coroutine type of a controller's own work. A member coroutine of a Controller returns
// ControllerTask<T>; it takes the controller's lifetime guard when it is called. Every co_await in its body
// goes through the guard: when the awaited thing resumes it and the controller has closed meanwhile, the
// body does not go on. The whole chain of tasks that awaits it is destroyed instead (locals run their
// destructors once), so no continuation ever touches a closed controller and nothing needs
// `if (!guard) co_return;` after an await.
//
//   ControllerTask<> ScreenController::load() {
//     Items items = co_await service_.items();   // after a close, nothing below runs
//     setItems(std::move(items));
//   }
//   void ScreenController::onInit() { launch(load()); }
//
// A ControllerTask starts only through launch(...) or a co_await inside another ControllerTask. An exception
// that leaves a launched task is reported with the controller's class and, while the controller is open,
// shown as the standard error message. An exception of the awaited work after the close is reported too.
// Take parameters by value: the body runs after the caller's full expression has ended.
#include <QCoro/QCoroTask>

#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "app/core/controller.h"

namespace vantora {

template <typename T = void>
class ControllerTask;

namespace detail {

class ControllerPromiseBase;

// Destroys the launched task at the top of the chain that `p` belongs to, with every task it awaits.
void endChainQuietly(ControllerPromiseBase* p) noexcept;
// Reports an exception of work whose result nobody takes any more (the controller closed).
void reportDroppedFailure(const char* origin, std::exception_ptr error) noexcept;

// A tiny self-destroying coroutine handed to an awaited thing in place of the task itself, so that the
// task can decide at resume time whether its body goes on.
struct Relay {
  struct promise_type {
    Relay get_return_object() noexcept { return Relay{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};
Relay relayTo(void (*onResume)(void*) noexcept, void* context);

template <typename A>
decltype(auto) obtainAwaiter(A&& awaitable) {
  if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
    return std::forward<A>(awaitable).operator co_await();
  } else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); }) {
    return operator co_await(std::forward<A>(awaitable));
  } else {
    return std::forward<A>(awaitable);
  }
}

template <typename U>
struct ChildAwaiter;

// Frames end only from the task at the bottom of a chain (the one that awaits something else), and
// every await_suspend here returns void or bool, so no frame is touched after it was destroyed.
class ControllerPromiseBase {
 public:
  // `self` is the controller of a member coroutine (the compiler passes *this first).
  template <typename Self, typename... Args>
    requires std::derived_from<std::remove_cvref_t<Self>, Controller>
  explicit ControllerPromiseBase(Self& self, Args&&...)
      : guard_(self.lifetimeGuard()), origin_(self.metaObject()->className()) {}
  ~ControllerPromiseBase() {
    if (gone_) *gone_ = true;
  }
  ControllerPromiseBase(const ControllerPromiseBase&) = delete;
  ControllerPromiseBase& operator=(const ControllerPromiseBase&) = delete;

  bool alive() const { return guard_.alive(); }
  const char* origin() const { return origin_; }

  std::suspend_always initial_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error_ = std::current_exception(); }

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { promise->finish(h); }
    void await_resume() const noexcept {}
    ControllerPromiseBase* promise;
  };
  FinalAwaiter final_suspend() noexcept { return {this}; }

  template <typename A>
  auto await_transform(A&& awaitable);
  template <typename U>
  auto await_transform(ControllerTask<U>&& child);
  template <typename U>
  auto await_transform(ControllerTask<U>& child);

 protected:
  friend void endChainQuietly(ControllerPromiseBase* p) noexcept;
  template <typename U>
  friend class vantora::ControllerTask;
  template <typename U>
  friend struct ChildAwaiter;

  void finish(std::coroutine_handle<> self) noexcept;
  void rethrowIfFailed() const {
    if (error_) std::rethrow_exception(error_);
  }

  LifetimeGuard guard_;
  const char* origin_;
  std::exception_ptr error_;
  std::coroutine_handle<> self_;
  std::coroutine_handle<> continuation_;  // the awaiting task, when awaited
  ControllerPromiseBase* parent_ = nullptr;
  bool* gone_ = nullptr;         // set while this frame waits for a child that it started itself
  bool launched_ = false;
  bool startingInline_ = false;  // the awaiting task is still inside its await_suspend
  bool finishedInline_ = false;
};

template <typename T>
class ControllerPromise : public ControllerPromiseBase {
 public:
  using ControllerPromiseBase::ControllerPromiseBase;
  template <typename V>
  void return_value(V&& value) {
    value_.emplace(std::forward<V>(value));
  }
  T take() {
    rethrowIfFailed();
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
};

template <>
class ControllerPromise<void> : public ControllerPromiseBase {
 public:
  using ControllerPromiseBase::ControllerPromiseBase;
  void return_void() noexcept {}
  void take() { rethrowIfFailed(); }
};

// Any other awaitable: the awaited thing resumes a relay, which resumes the task only while its
// controller is open.
template <typename A>
class GuardedAwaiter {
  using Inner = decltype(obtainAwaiter(std::declval<A>()));

 public:
  GuardedAwaiter(ControllerPromiseBase& promise, A&& awaitable)
      : promise_(promise), inner_(obtainAwaiter(std::forward<A>(awaitable))) {}
  GuardedAwaiter(const GuardedAwaiter&) = delete;
  GuardedAwaiter& operator=(const GuardedAwaiter&) = delete;

  bool await_ready() {
    ready_ = inner_.await_ready();
    return ready_ && promise_.alive();
  }

  bool await_suspend(std::coroutine_handle<> task) {
    if (ready_) {  // ready, but the controller closed on the way here
      endHere();
      return true;
    }
    task_ = task;
    Relay relay = relayTo(&GuardedAwaiter::resumed, this);
    using R = decltype(inner_.await_suspend(relay.handle));
    try {
      if constexpr (std::is_void_v<R>) {
        inner_.await_suspend(relay.handle);
      } else if constexpr (std::is_same_v<R, bool>) {
        if (!inner_.await_suspend(relay.handle)) {
          relay.handle.destroy();
          if (promise_.alive()) return false;
          endHere();
        }
      } else {
        std::coroutine_handle<> next = inner_.await_suspend(relay.handle);
        next.resume();
      }
    } catch (...) {
      relay.handle.destroy();
      throw;
    }
    return true;
  }

  decltype(auto) await_resume() { return inner_.await_resume(); }

 private:
  static void resumed(void* context) noexcept {
    auto* self = static_cast<GuardedAwaiter*>(context);
    if (self->promise_.alive()) {
      self->task_.resume();
      return;
    }
    self->endHere();
  }
  // Takes what the awaited thing gave (so that its failure is not lost), then ends the chain; `this` is
  // gone afterwards.
  void endHere() noexcept {
    try {
      (void)inner_.await_resume();
    } catch (...) {
      reportDroppedFailure(promise_.origin(), std::current_exception());
    }
    endChainQuietly(&promise_);
  }

  ControllerPromiseBase& promise_;
  Inner inner_;
  std::coroutine_handle<> task_;
  bool ready_ = false;
};

template <typename U>
struct ChildAwaiter {
  using Promise = typename ControllerTask<U>::promise_type;
  std::coroutine_handle<Promise> child;
  ControllerPromiseBase& parent;

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> task) noexcept {
    if (!parent.alive() || !child.promise().alive()) {
      endChainQuietly(&parent);
      return true;
    }
    ControllerPromiseBase& c = child.promise();
    c.continuation_ = task;
    c.parent_ = &parent;
    bool gone = false;
    parent.gone_ = &gone;
    c.startingInline_ = true;
    child.resume();
    if (gone) return true;  // the chain ended meanwhile
    parent.gone_ = nullptr;
    c.startingInline_ = false;
    if (!c.finishedInline_) return true;  // the child resumes this task when it ends
    if (parent.alive()) return false;
    if (c.error_) reportDroppedFailure(c.origin_, c.error_);
    endChainQuietly(&parent);
    return true;
  }
  U await_resume() { return child.promise().take(); }
};

template <typename A>
auto ControllerPromiseBase::await_transform(A&& awaitable) {
  return GuardedAwaiter<A>(*this, std::forward<A>(awaitable));
}
template <typename U>
auto ControllerPromiseBase::await_transform(ControllerTask<U>&& child) {
  return ChildAwaiter<U>{child.handle_, *this};
}
template <typename U>
auto ControllerPromiseBase::await_transform(ControllerTask<U>& child) {
  return ChildAwaiter<U>{child.handle_, *this};
}

}  // namespace detail

template <typename T>
class [[nodiscard]] ControllerTask {
 public:
  struct promise_type : detail::ControllerPromise<T> {
    using detail::ControllerPromise<T>::ControllerPromise;
    ControllerTask get_return_object() noexcept {
      auto h = std::coroutine_handle<promise_type>::from_promise(*this);
      this->self_ = h;
      return ControllerTask(h);
    }
  };

  ControllerTask(ControllerTask&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  ControllerTask& operator=(ControllerTask&&) = delete;
  ControllerTask(const ControllerTask&) = delete;
  ~ControllerTask() {
    if (handle_) handle_.destroy();
  }

 private:
  explicit ControllerTask(std::coroutine_handle<promise_type> h) : handle_(h) {}
  friend class detail::ControllerPromiseBase;
  friend class Controller;
  template <typename U>
  friend void launch(ControllerTask<U> task);

  // Starts the task on its own; it frees itself at its end. A task of a closed controller never starts.
  void start() && {
    auto h = std::exchange(handle_, {});
    if (!h) return;
    if (!h.promise().alive()) {
      h.destroy();
      return;
    }
    h.promise().launched_ = true;
    h.resume();
  }

  std::coroutine_handle<promise_type> handle_;
};

// Starts a controller's task from outside the controller; inside it, Controller::launch does the same.
template <typename T>
void launch(ControllerTask<T> task) {
  std::move(task).start();
}

template <typename T>
void Controller::launch(ControllerTask<T> task) {
  std::move(task).start();
}

}  // namespace vantora
