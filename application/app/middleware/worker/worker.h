#pragma once
// One job away from the GUI thread, with a process-wide limit on how many run at once. Jobs beyond the
// limit wait and start in the order in which they arrived.
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "app/middleware/worker/background_call.h"

namespace vantora {

// The places for jobs. Jobs share the process-wide one; a test gives its Worker a pool of its own size.
// Touched only on the GUI thread, so it needs no lock.
class WorkerPool {
 public:
  // 2^(processors + 1), with the processor count kept within [1, maxCountedProcessors]: beyond that the
  // power would only overflow (from 63 processors on) without starting more jobs at once.
  static constexpr int maxCountedProcessors = 10;
  static qint64 maxUnitsForProcessors(int processors);

  // The limit for this computer, computed once on first use.
  static qint64 defaultMaxUnits();
  // The process-wide pool, with defaultMaxUnits() places.
  static WorkerPool& shared();

  explicit WorkerPool(qint64 maxUnits);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  qint64 maxUnits() const { return maxUnits_; }
  int runningJobs() const { return running_; }
  int waitingJobs() const { return static_cast<int>(waiting_.size()); }

  // Waits for a free place and takes it. A place given back while jobs wait goes straight to the oldest.
  QCoro::Task<> acquire();
  void release();

  // Runs `work` on a background thread of the pool.
  static void startInBackground(std::function<void()> work);

 private:
  struct PlaceAwaiter;

  qint64 maxUnits_;
  int running_ = 0;
  std::deque<std::coroutine_handle<>> waiting_;  // arrival order
};

// A job: a function applied to a message on a background thread sharing no state with the caller.
template <class R, class M>
class Worker {
 public:
  // `pool` must outlive the job.
  Worker(std::function<R(M)> function, M message, WorkerPool& pool = WorkerPool::shared())
      : function_(std::move(function)), message_(std::move(message)), pool_(&pool) {}

  // The function's result, or its error rethrown. The job's place is given back either way.
  QCoro::Task<R> run() {
    // Taken out before the first wait, so the Worker object need not outlive the task.
    auto job = [function = std::move(function_), message = std::move(message_)]() -> R { return function(message); };
    WorkerPool* pool = pool_;
    auto acquiring = pool->acquire();
    co_await acquiring;
    struct PlaceGuard {
      WorkerPool* pool;
      ~PlaceGuard() { pool->release(); }
    } place{pool};
    // A named awaitable: GCC 12 destroys non-trivial temporaries inside a co_await expression twice.
    BackgroundCall<R> call(&WorkerPool::startInBackground, std::move(job));
    if constexpr (std::is_void_v<R>) {
      co_await call;
    } else {
      co_return co_await call;
    }
  }

 private:
  std::function<R(M)> function_;
  M message_;
  WorkerPool* pool_;
};

}  // namespace vantora
