#include "app/core/controller.h"

namespace vantora {

Controller::Controller(QObject* parent) : QObject(parent), open_(std::make_shared<bool>(true)) {}

Controller::~Controller() { *open_ = false; }

LifetimeGuard Controller::lifetimeGuard() const { return LifetimeGuard(this); }

void Controller::start() {
  if (initialized_ || closed_) return;
  initialized_ = true;
  onInit();
}

void Controller::makeReady() {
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
  return !open_ || *open_;
}

}  // namespace vantora
