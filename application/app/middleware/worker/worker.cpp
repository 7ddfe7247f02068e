#include "app/middleware/worker/worker.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <coroutine>
#include <deque>

namespace vantora {

namespace {

struct PoolState {
  std::optional<int> processorsForTesting;
  std::optional<qint64> maxUnits;
  int running = 0;
  std::deque<std::coroutine_handle<>> waiting;  // arrival order
};

PoolState& state() {
  static PoolState s;
  return s;
}

struct PlaceAwaiter {
  bool await_ready() const {
    PoolState& s = state();
    // Nobody overtakes a waiting job, even when a place is momentarily free.
    if (s.waiting.empty() && s.running < WorkerPool::defaultMaxUnits()) {
      ++s.running;
      return true;
    }
    return false;
  }
  void await_suspend(std::coroutine_handle<> handle) const { state().waiting.push_back(handle); }
  void await_resume() const {}
};

}  // namespace

qint64 WorkerPool::maxUnitsForProcessors(int processors) {
  const int counted = std::clamp(processors, 1, maxCountedProcessors);
  return qint64{1} << (counted + 1);
}

qint64 WorkerPool::defaultMaxUnits() {
  PoolState& s = state();
  if (!s.maxUnits) {
    s.maxUnits = maxUnitsForProcessors(s.processorsForTesting.value_or(QThread::idealThreadCount()));
  }
  return *s.maxUnits;
}

void WorkerPool::setProcessorCountForTesting(std::optional<int> processors) {
  state().processorsForTesting = processors;
  state().maxUnits.reset();
}

int WorkerPool::runningJobs() { return state().running; }
int WorkerPool::waitingJobs() { return static_cast<int>(state().waiting.size()); }

QCoro::Task<> WorkerPool::acquire() { co_await PlaceAwaiter{}; }

void WorkerPool::release() {
  PoolState& s = state();
  if (s.waiting.empty()) {
    s.running = std::max(0, s.running - 1);
    return;
  }
  // The place passes to the oldest waiting job without being counted free in between, so a job that
  // arrives before that one resumes cannot slip past the limit.
  std::coroutine_handle<> next = s.waiting.front();
  s.waiting.pop_front();
  resumeOnGuiThread(next);
}

void WorkerPool::startInBackground(std::function<void()> work) {
  QThreadPool::globalInstance()->start(std::move(work));
}

}  // namespace vantora
