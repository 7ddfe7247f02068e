#include "app/middleware/worker/worker.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <coroutine>
#include <deque>

namespace vantora {

struct WorkerPool::PlaceAwaiter {
  WorkerPool* pool;
  bool await_ready() const {
    // Nobody overtakes a waiting job, even when a place is momentarily free.
    if (pool->waiting_.empty() && pool->running_ < pool->maxUnits_) {
      ++pool->running_;
      return true;
    }
    return false;
  }
  void await_suspend(std::coroutine_handle<> handle) const { pool->waiting_.push_back(handle); }
  void await_resume() const {}
};

qint64 WorkerPool::maxUnitsForProcessors(int processors) {
  const int counted = std::clamp(processors, 1, maxCountedProcessors);
  return qint64{1} << (counted + 1);
}

qint64 WorkerPool::defaultMaxUnits() {
  static const qint64 units = maxUnitsForProcessors(QThread::idealThreadCount());
  return units;
}

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool(defaultMaxUnits());
  return pool;
}

WorkerPool::WorkerPool(qint64 maxUnits) : maxUnits_(std::max<qint64>(1, maxUnits)) {}

QCoro::Task<> WorkerPool::acquire() {
  PlaceAwaiter place{this};
  co_await place;
}

void WorkerPool::release() {
  if (waiting_.empty()) {
    running_ = std::max(0, running_ - 1);
    return;
  }
  // The place passes to the oldest waiting job without being counted free in between, so a job that
  // arrives before that one resumes cannot slip past the limit.
  std::coroutine_handle<> next = waiting_.front();
  waiting_.pop_front();
  resumeOnGuiThread(next);
}

void WorkerPool::startInBackground(std::function<void()> work) {
  QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace vantora
