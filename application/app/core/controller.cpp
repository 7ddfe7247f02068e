/*
 * Moves a controller one way through init, ready and close, and tells outstanding coroutines
 * whether it is still open. That answer sits in a heap flag shared with the guards, so they can
 * read it after the controller is deleted. Exceptions from launched work end in one reporting
 * function.
 */
#include "app/core/controller.h"

#include "app/core/failures.h"

namespace vantora {

namespace detail {
void Launched::promise_type::unhandled_exception() noexcept {
  reportLaunchFailure("(unknown)", std::current_exception(), false);
}

void reportLaunchFailure(const char* controllerClass, std::exception_ptr error, bool stillOpen) noexcept {
  QString what = QStringLiteral("an unknown exception");
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what());
  } catch (...) {
  }
  reportFailure(FailureKind::UnhandledException,
                QStringLiteral("work launched by %1 failed: %2").arg(QString::fromLatin1(controllerClass), what));
  if (stillOpen) noticeFailure(what);
}
}  // namespace detail


Controller::Controller(QObject* parent) : QObject(parent), open_(std::make_shared<bool>(true)) {}

// Deletion without close() skips onClose and the signal, but still turns the guards false.
Controller::~Controller() { *open_ = false; }

LifetimeGuard Controller::lifetimeGuard() const { return LifetimeGuard(this); }

void Controller::start() {
  if (initialized_ || closed_) return;
  initialized_ = true;
  onInit();
}

void Controller::makeReady() {
  // Does nothing before start() or after close(), so onReady runs at most once.
  if (!initialized_ || ready_ || closed_) return;
  ready_ = true;
  onReady();
}

void Controller::close() {
  if (closed_) return;
  // Closed first: whatever onClose settles (cancelled requests, timers) must already see a closed guard.
  closed_ = true;
  *open_ = false;
  onClose();
  emit closed();
}

LifetimeGuard::LifetimeGuard(const QObject* object) : object_(object), watching_(true) {
  if (auto* controller = qobject_cast<const Controller*>(object)) open_ = controller->open_;
}

bool LifetimeGuard::alive() const {
  if (!watching_ || object_.isNull()) return false;
  // An empty open_ means the object is no Controller, so its existence alone decides.
  return !open_ || *open_;
}

}  // namespace vantora
