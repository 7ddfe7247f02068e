/*
 * Passes a lock between coroutines through shared state that the mutex, its awaiters and each held
 * lock keep alive together.
 */
#include "app/core/async_mutex.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vantora {

namespace {

void releaseLock(const std::shared_ptr<AsyncMutexState>& state) {
  if (state->waiting.empty()) {
    state->locked = false;
    return;
  }
  // Ownership passes straight to the first waiter; it resumes from the event loop.
  const std::coroutine_handle<> next = state->waiting.front();
  // `locked` stays true during the handover, so a newcomer arriving before the queued resume joins
  // the queue instead of overtaking.
  state->waiting.pop_front();
  QMetaObject::invokeMethod(QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

}  // namespace

bool AsyncMutex::Awaiter::await_ready() noexcept {
  if (state_->locked) return false;
  state_->locked = true;
  return true;
}

void AsyncMutex::Awaiter::await_suspend(std::coroutine_handle<> waiter) { state_->waiting.push_back(waiter); }

AsyncMutex::Held AsyncMutex::Awaiter::await_resume() {
  auto state = state_;
  // A shared_ptr built with a deleter runs it even for a null pointer, so dropping the Held
  // releases the lock.
  return Held(std::shared_ptr<void>(nullptr, [state](void*) { releaseLock(state); }));
}

bool AsyncMutex::isLocked() const { return state_->locked; }

}  // namespace vantora
