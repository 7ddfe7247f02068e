#include "app/core/controller_task.h"

#include <QLoggingCategory>

namespace vantora::detail {

Q_LOGGING_CATEGORY(lcControllerTask, "vantora.core.controller_task")

Relay relayTo(void (*onResume)(void*) noexcept, void* context) {
  onResume(context);
  co_return;
}

void reportDroppedFailure(const char* origin, std::exception_ptr error) noexcept {
  reportLaunchFailure(origin, std::move(error), false);
}

void endChainQuietly(ControllerPromiseBase* p) noexcept {
  while (p->parent_) p = p->parent_;
  if (!p->launched_) {
    // Only a launch owns the top of a chain; anything else is a fault of the caller.
    qCCritical(lcControllerTask) << "a task of" << p->origin_ << "ended without being launched";
    return;
  }
  p->self_.destroy();
}

void ControllerPromiseBase::finish(std::coroutine_handle<> self) noexcept {
  if (launched_) {
    if (error_) reportLaunchFailure(origin_, error_, alive());
    self.destroy();
    return;
  }
  if (startingInline_) {
    finishedInline_ = true;  // the awaiting task goes on when its await_suspend returns
    return;
  }
  if (!parent_) return;
  if (parent_->alive()) {
    continuation_.resume();
    return;
  }
  if (error_) reportDroppedFailure(origin_, error_);
  endChainQuietly(parent_);
}

}  // namespace vantora::detail
