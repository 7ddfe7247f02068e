/*
 * Marks itself done once, then hands the whole waiter list to one zero-delay timer, which resumes
 * them in turn.
 */
#include "app/core/completion.h"

#include <QCoreApplication>
#include <QTimer>

namespace vantora {

void Completion::complete() {
  if (done_) return;
  done_ = true;
  auto waiters = std::move(waiters_);
  waiters_.clear();
  if (waiters.empty()) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [waiters = std::move(waiters)] {
    for (auto h : waiters) h.resume();
  });
}

}  // namespace vantora
