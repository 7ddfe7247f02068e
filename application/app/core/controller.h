#pragma once
// Base of every controller (and of services that want a lifecycle). The registry starts it (onInit) when
// it creates the instance; the router calls onReady once the route's first frame is on screen; removal
// from the registry closes it (onClose) before it is deleted. Observable state is plain Q_PROPERTY with
// NOTIFY signals, so views rebind and nothing polls.
#include <QObject>
#include <QPointer>

#include <memory>

namespace vantora {

class LifetimeGuard;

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

  // Assigns and reports whether the value changed, for setters that emit their NOTIFY signal.
  template <typename T, typename U>
  static bool assign(T& field, U&& value) {
    if (field == value) return false;
    field = std::forward<U>(value);
    return true;
  }

 private:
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

// The framework's (registry, router) only way to drive the lifecycle.
class LifecycleAccess {
 public:
  static void start(Controller& c) { c.start(); }
  static void makeReady(Controller& c) { c.makeReady(); }
  static void close(Controller& c) { c.close(); }
};

}  // namespace vantora
