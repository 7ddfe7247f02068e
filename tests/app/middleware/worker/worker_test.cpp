#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <qcoro/qcorotask.h>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "app/middleware/worker/worker.h"

namespace vantora {
namespace {

// The error text a task ended with, or none. Caught inside: QCoro's waitFor never returns from a task
// that throws.
QCoro::Task<std::optional<std::string>> errorOf(QCoro::Task<int>& task) {
  try {
    co_await task;
  } catch (const std::exception& e) {
    co_return std::string(e.what());
  }
  co_return std::nullopt;
}

struct CapCase {
  int processors;
  qint64 units;
};

class WorkerLimit : public ::testing::TestWithParam<CapCase> {};

TEST_P(WorkerLimit, IsTwoToTheProcessorsPlusOneWithinTheCap) {
  EXPECT_EQ(WorkerPool::maxUnitsForProcessors(GetParam().processors), GetParam().units);
}

TEST(WorkerLimit, TheSharedPoolHasThePlacesOfThisComputer) {
  EXPECT_EQ(WorkerPool::defaultMaxUnits(), WorkerPool::maxUnitsForProcessors(QThread::idealThreadCount()));
  EXPECT_EQ(WorkerPool::shared().maxUnits(), WorkerPool::defaultMaxUnits());
  EXPECT_EQ(&WorkerPool::shared(), &WorkerPool::shared());
}

INSTANTIATE_TEST_SUITE_P(Processors, WorkerLimit,
                         ::testing::Values(CapCase{0, 4}, CapCase{1, 4}, CapCase{4, 32}, CapCase{8, 512},
                                           CapCase{10, 2048}, CapCase{64, 2048}, CapCase{200, 2048}));

// Jobs that run until the test opens their gate, recording when they start.
class WorkerPoolOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(pool_.maxUnits(), 4);
    // Enough threads for every held job, whatever this machine has.
    QThreadPool::globalInstance()->setMaxThreadCount(std::max(16, QThreadPool::globalInstance()->maxThreadCount()));
  }
  void TearDown() override {
    for (auto& gate : gates_) {
      if (!gate.opened) gate.promise.set_value();
    }
    for (auto& task : tasks_) QCoro::waitFor(errorOf(task));
  }

  // Starts job `id`: it records its start, waits for its gate, then gives id (or throws when `fails`).
  void start(int id, bool fails = false) {
    auto& gate = gates_.emplace_back();
    auto opened = gate.promise.get_future().share();
    auto started = started_;
    std::function<int(int)> job = [opened, started, fails](int message) {
      {
        std::lock_guard lock(started->mutex);
        started->ids.push_back(message);
      }
      // Wakes the test's event loop, which waits for this start.
      QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
      opened.wait();
      if (fails) throw std::runtime_error("job failed");
      return message;
    };
    tasks_.push_back(Worker<int, int>(job, id, pool_).run());
  }

  void open(int index) {
    gates_[index].opened = true;
    gates_[index].promise.set_value();
  }

  std::vector<int> started() {
    std::lock_guard lock(started_->mutex);
    return started_->ids;
  }

  // Runs the event loop until `count` jobs have started (no time-out: a fault hangs, it never passes).
  void runUntilStarted(size_t count) {
    while (started().size() < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  void runUntilRunning(int count) {
    while (pool_.runningJobs() != count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }

  struct Gate {
    std::promise<void> promise;
    bool opened = false;
  };
  struct Started {
    std::mutex mutex;
    std::vector<int> ids;
  };
  WorkerPool pool_{WorkerPool::maxUnitsForProcessors(1)};  // four places
  std::deque<Gate> gates_;
  std::shared_ptr<Started> started_ = std::make_shared<Started>();
  std::vector<QCoro::Task<int>> tasks_;
};

TEST_F(WorkerPoolOrder, WaitingJobsStartOneAtATimeOldestFirst) {
  for (int id = 0; id < 4; ++id) start(id);
  runUntilStarted(4);
  for (int id = 10; id < 13; ++id) start(id);
  EXPECT_EQ(pool_.runningJobs(), 4);
  EXPECT_EQ(pool_.waitingJobs(), 3);

  open(2);
  EXPECT_EQ(QCoro::waitFor(tasks_[2]), 2);
  runUntilStarted(5);
  EXPECT_EQ(started().back(), 10);
  EXPECT_EQ(pool_.waitingJobs(), 2);
  EXPECT_EQ(pool_.runningJobs(), 4);

  // A job arriving now queues behind the older waiting ones.
  start(20);
  EXPECT_EQ(pool_.waitingJobs(), 3);

  open(0);
  runUntilStarted(6);
  open(1);
  runUntilStarted(7);
  open(3);
  runUntilStarted(8);
  const std::vector<int> all = started();
  const std::vector<int> order(all.begin() + 4, all.end());
  EXPECT_EQ(order, (std::vector<int>{10, 11, 12, 20}));
  for (size_t i = 4; i < gates_.size(); ++i) open(static_cast<int>(i));
  for (size_t i = 4; i < tasks_.size(); ++i) QCoro::waitFor(tasks_[i]);
  EXPECT_EQ(pool_.runningJobs(), 0);
  EXPECT_EQ(pool_.waitingJobs(), 0);
}

TEST_F(WorkerPoolOrder, FailingJobFreesItsPlaceAndItsCallerGetsTheError) {
  start(0, /*fails=*/true);
  for (int id = 1; id < 4; ++id) start(id);
  runUntilStarted(4);
  start(5);
  EXPECT_EQ(pool_.waitingJobs(), 1);

  open(0);
  EXPECT_EQ(QCoro::waitFor(errorOf(tasks_[0])), std::optional<std::string>("job failed"));
  runUntilStarted(5);
  EXPECT_EQ(started().back(), 5);
  EXPECT_EQ(pool_.waitingJobs(), 0);
  EXPECT_EQ(pool_.runningJobs(), 4);
}

TEST_F(WorkerPoolOrder, FinishingWithNobodyWaitingOnlyLowersTheCount) {
  start(0);
  start(1);
  runUntilStarted(2);
  EXPECT_EQ(pool_.runningJobs(), 2);
  open(0);
  EXPECT_EQ(QCoro::waitFor(tasks_[0]), 0);
  runUntilRunning(1);
  EXPECT_EQ(pool_.waitingJobs(), 0);
}

}  // namespace
}  // namespace vantora
