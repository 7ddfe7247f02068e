#pragma once
// Base of every controller (and of services that want a lifecycle). The registry starts it (onInit) when
// it creates the instance; the router calls onReady once the route's first frame is on screen; removal
// from the registry closes it (onClose) before it is deleted. Observable state is plain Q_PROPERTY with
// NOTIFY signals, so views rebind and nothing polls.
#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace vantora {

class LifetimeGuard;
class Controller;
template <typename T>
class ControllerTask;

namespace detail {
// A self-destroying coroutine that nobody awaits: the body of a launch.
struct Launched {
  struct promise_type {
    Launched get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
};
// Logs and reports an exception that ended a launch (non-fatal: the app goes on); with `stillOpen` the
// user also sees the standard error message (failures.h, noticeFailure).
void reportLaunchFailure(const char* controllerClass, std::exception_ptr error, bool stillOpen = false) noexcept;
}  // namespace detail

class Controller : public QObject {
  Q_OBJECT

 public:
  explicit Controller(QObject* parent = nullptr);
  ~Controller() override;

  bool isInitialized() const { return initialized_; }
  bool isReady() const { return ready_; }
  bool isClosed() const { return closed_; }

  // A token that reports whether this controller is still open. Take it before the first co_await of a
  // coroutine and check it after every co_await: once the controller is closed it reads false, and it
  // stays valid after the controller is deleted.
  LifetimeGuard lifetimeGuard() const;

 signals:
  void closed();

 protected:
  virtual void onInit() {}
  virtual void onReady() {}
  virtual void onClose() {}

  // Runs `task` and hands its value to `handler` (a callable taking the value, or nothing for a
  // Task<void>), unless the controller was closed meanwhile: then the handler never runs, whatever the
  // task gives. An exception of the task or of the handler is caught here, logged and reported as
  // non-fatal; it never reaches the event loop.
  //   launch(service_.load(), [this](Items items) { setItems(std::move(items)); });
  template <typename T, typename Handler>
  void launch(QCoro::Task<T> task, Handler handler) {
    run(lifetimeGuard(), metaObject()->className(), std::move(task), std::move(handler));
  }
  // Fire and forget, with the same catching.
  template <typename T>
  void launch(QCoro::Task<T> task) {
    launch(std::move(task), [](auto&&...) {});
  }
  // The controller's own coroutine (app/core/controller_task.h): its body ends at the first resume after
  // the close. Defined there.
  template <typename T>
  void launch(ControllerTask<T> task);

  // Assigns and reports whether the value changed, for setters that emit their NOTIFY signal.
  template <typename T, typename U>
  static bool assign(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
  }

 private:
  template <typename T, typename Handler>
  static detail::Launched run(LifetimeGuard guard, const char* className, QCoro::Task<T> task, Handler handler);

  friend class LifecycleAccess;
  friend class LifetimeGuard;
  void start();
  void makeReady();
  void close();

  bool initialized_ = false;
  bool ready_ = false;
  bool closed_ = false;
  std::shared_ptr<bool> open_;
};

// Observes whether an object is still usable, without keeping it alive. Built from a Controller it turns
// false at onClose; built from any other QObject it turns false when the object is destroyed.
class LifetimeGuard {
 public:
  LifetimeGuard() = default;
  explicit LifetimeGuard(const QObject* object);

  bool alive() const;
  explicit operator bool() const { return alive(); }

 private:
  std::shared_ptr<bool> open_;  // set for controllers: false from onClose on
  QPointer<const QObject> object_;
  bool watching_ = false;
};

template <typename T, typename Handler>
detail::Launched Controller::run(LifetimeGuard guard, const char* className, QCoro::Task<T> task,
                                 Handler handler) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await task;
      if (!guard.alive()) co_return;
      handler();
    } else {
      T value = co_await task;
      if (!guard.alive()) co_return;
      handler(std::move(value));
    }
  } catch (...) {
    detail::reportLaunchFailure(className, std::current_exception(), guard.alive());
  }
}

// The framework's (registry, router) only way to drive the lifecycle.
class LifecycleAccess {
 public:
  static void start(Controller& c) { c.start(); }
  static void makeReady(Controller& c) { c.makeReady(); }
  static void close(Controller& c) { c.close(); }
};

}  // namespace vantora
