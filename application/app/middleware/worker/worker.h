#pragma once
// One job away from the GUI thread, with a process-wide limit on how many run at once. Jobs beyond the
// limit wait and start in the order in which they arrived.
#include <QtGlobal>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

#include "app/middleware/worker/background_call.h"

namespace vantora {

// The process-wide state of all jobs. Touched only on the GUI thread, so it needs no lock.
class WorkerPool {
 public:
  // 2^(processors + 1), with the processor count kept within [1, maxCountedProcessors]: beyond that the
  // power would only overflow (from 63 processors on) without starting more jobs at once.
  static constexpr int maxCountedProcessors = 10;
  static qint64 maxUnitsForProcessors(int processors);

  // The limit for this computer, computed once on first use.
  static qint64 defaultMaxUnits();
  // Tests: pretend the computer has this many logical processors (nullopt: the real count).
  static void setProcessorCountForTesting(std::optional<int> processors);

  static int runningJobs();
  static int waitingJobs();

  // Waits for a free place and takes it. A place given back while jobs wait goes straight to the oldest.
  static QCoro::Task<> acquire();
  static void release();

  // Runs `work` on a background thread of the pool.
  static void startInBackground(std::function<void()> work);
};

// A job: a function applied to a message on a background thread sharing no state with the caller.
template <class R, class M>
class Worker {
 public:
  Worker(std::function<R(M)> function, M message) : function_(std::move(function)), message_(std::move(message)) {}

  // The function's result, or its error rethrown. The job's place is given back either way.
  QCoro::Task<R> run() {
    // Taken out before the first wait, so the Worker object need not outlive the task.
    auto job = [function = std::move(function_), message = std::move(message_)]() -> R { return function(message); };
    co_await WorkerPool::acquire();
    struct PlaceGuard {
      ~PlaceGuard() { WorkerPool::release(); }
    } place;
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
};

}  // namespace vantora
