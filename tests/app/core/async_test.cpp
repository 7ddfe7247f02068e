/*
 * Checks sleepFor, withTimeout and the lifetime guard on a fake clock, so no test has to wait in
 * real time. Small coroutines sleep for some clock milliseconds and note through pointers into the
 * test how far they got; the test moves the clock and reads those notes. The guard tests let a
 * controller's coroutine outlast its controller, where a guard taken before the await decides
 * whether members may be touched. The fake clock has to be installed before a sleeping coroutine
 * is started.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <stdexcept>

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "lifecycle_probe.h"

namespace vantora::test {
namespace {

// A piece of work that takes `ms` of clock time.
QCoro::Task<int> work(int value, qint64 ms, bool* finished) {
  // The flag below is set by the work itself, so it tells whether the work ended, apart from
  // whether anybody still waits for it.
  co_await sleepFor(ms);
  *finished = true;
  co_return value;
}

// Throws only after the sleep, so the exception arises while the clock is being advanced and not
// in the call that started the work.
QCoro::Task<int> failingWork(qint64 ms) {
  co_await sleepFor(ms);
  throw std::runtime_error("lost connection");
}

// Takes the task by value so that the coroutine frame owns it. Callers drop the returned task: a
// QCoro coroutine starts at once and goes on after its Task object is gone.
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>* out, int* resumed) {
  *out = co_await task;
  ++*resumed;
}

TEST(SleepFor, ResumesOnlyWhenTheClockReachesTheTime) {
  ScopedFakeClock clock;
  bool finished = false;
  auto task = work(1, 500, &finished);
  // One millisecond short of 500. The next step lands exactly on it, which shows that the due time
  // itself counts as reached.
  clock->advance(499);
  EXPECT_FALSE(finished);
  clock->advance(1);
  EXPECT_TRUE(finished);
  EXPECT_TRUE(task.isReady());
}

TEST(SleepFor, NonPositiveDelayDoesNotSuspend) {
  ScopedFakeClock clock;
  bool finished = false;
  auto task = work(1, 0, &finished);
  EXPECT_TRUE(finished);
  EXPECT_EQ(clock->pendingTimers(), 0);
}

// The expected outcome is written out, because two equal times do not say by themselves which side
// wins.
struct TimeoutCase {
  const char* name;
  qint64 workMs;
  qint64 limitMs;
  bool timesOut;
};

void PrintTo(const TimeoutCase& c, std::ostream* os) { *os << c.name; }

class WithTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(WithTimeoutTest, ResolvesInVirtualTime) {
  const TimeoutCase& c = GetParam();
  ScopedFakeClock clock;
  bool finished = false;
  // The outer optional tells whether the caller was resumed, the inner one whether the work was in
  // time: empty is still waiting, holding an empty one is timed out, holding 7 is done.
  std::optional<std::optional<int>> result;
  int resumed = 0;
  capture(withTimeout(work(7, c.workMs, &finished), c.limitMs), &result, &resumed);

  // For limitFirst this is min(8000, 5000) = 5000, the limit. For alreadyDone it is 0, as the
  // result is there before the clock moves.
  clock->advance(std::min(c.workMs, c.limitMs));
  ASSERT_TRUE(result.has_value()) << "settled by the earlier of the two";
  EXPECT_EQ(resumed, 1);
  if (c.timesOut) {
    EXPECT_FALSE(result->has_value());
    EXPECT_FALSE(finished) << "the work is abandoned, not cancelled";
  } else {
    ASSERT_TRUE(result->has_value());
    EXPECT_EQ(**result, 7);
    EXPECT_EQ(clock->pendingTimers(), 0) << "the time-out timer is stopped";
  }

  // The abandoned work still finishes, harmlessly, and nobody is resumed a second time.
  clock->advance(std::max(c.workMs, c.limitMs));
  // For limitFirst the clock now stands at 5000 + 8000 = 13000, past the 8000 the work needed.
  EXPECT_TRUE(finished);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(clock->pendingTimers(), 0);
}

// In sameTimeWorkStartedFirst both fall due at 5000. The work is started as the argument of
// withTimeout, so its timer is the older one, and it is expected to win.
INSTANTIATE_TEST_SUITE_P(Races, WithTimeoutTest,
                         ::testing::Values(TimeoutCase{"workFirst", 100, 5000, false},
                                           TimeoutCase{"limitFirst", 8000, 5000, true},
                                           TimeoutCase{"alreadyDone", 0, 5000, false},
                                           TimeoutCase{"sameTimeWorkStartedFirst", 5000, 5000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WithTimeout, FailureBeforeTheLimitReachesTheCaller) {
  ScopedFakeClock clock;
  bool caught = false;
  // The pointer is a parameter and not a capture: parameters are copied into the coroutine frame,
  // while captures live in the closure, a temporary that is gone before the coroutine resumes.
  [](bool* caught) -> QCoro::Task<> {
    try {
      co_await withTimeout(failingWork(100), 1000);
    } catch (const std::runtime_error&) {
      *caught = true;
    }
  }(&caught);
  clock->advance(100);
  EXPECT_TRUE(caught);
}

TEST(WithTimeout, FailureAfterTheLimitIsDropped) {
  ScopedFakeClock clock;
  std::optional<std::optional<int>> result;
  int resumed = 0;
  capture(withTimeout(failingWork(2000), 1000), &result, &resumed);
  clock->advance(1000);
  ASSERT_TRUE(result.has_value());
  EXPECT_FALSE(result->has_value());
  clock->advance(1000);  // the abandoned work throws now: logged, nothing escapes
  EXPECT_EQ(resumed, 1);
}

TEST(WithTimeout, VoidTaskGivesWhetherItFinishedInTime) {
  ScopedFakeClock clock;
  auto sleeper = [](qint64 ms) -> QCoro::Task<> { co_await sleepFor(ms); };
  std::optional<bool> fast, slow;
  int resumed = 0;
  capture(withTimeout(sleeper(10), 100), &fast, &resumed);
  capture(withTimeout(sleeper(1000), 100), &slow, &resumed);
  // At 100 the fast sleeper is long done and the slow one meets its limit. The next 1000 let the
  // abandoned sleep run out, and the count stays at one per caller.
  clock->advance(100);
  EXPECT_EQ(fast, std::optional<bool>(true));
  EXPECT_EQ(slow, std::optional<bool>(false));
  clock->advance(1000);
  EXPECT_EQ(resumed, 2);
}

// A controller whose coroutine outlives it.
class Loader : public Controller {
 public:
  explicit Loader(int* sideEffects) : sideEffects_(sideEffects) {}
  int loaded = 0;

  QCoro::Task<> loadChecked(bool* ended) {
    // Taken before the await, because afterwards the loader may be deleted and even reading a
    // member to find out would be too late.
    const auto guard = lifetimeGuard();
    bool finished = false;
    const int value = co_await work(5, 1000, &finished);
    // On this path only the test's own flag is written. The counter cannot be reached, since the
    // pointer to it is itself a member.
    if (!guard) {
      *ended = true;
      co_return;
    }
    loaded = value;
    ++*sideEffects_;
    *ended = true;
  }


 private:
  int* sideEffects_;
};

class GuardTest : public ::testing::Test {
 protected:
  QCoro::Task<> start(Loader* loader, bool* ended) {
    return loader->loadChecked(ended);
  }
};

TEST_F(GuardTest, CoroutineOfAControllerClosedMidAwaitDoesNothing) {
  ScopedFakeClock clock;
  Dependencies deps;
  int sideEffects = 0;
  bool ended = false;
  QPointer<Loader> loader = deps.put(new Loader(&sideEffects));
  auto task = start(loader, &ended);
  // Closes the loader and leaves its deletion to the event loop; draining the events carries it
  // out.
  deps.remove<Loader>();
  drainEvents();
  ASSERT_TRUE(loader.isNull()) << "the controller is gone while its coroutine waits";
  clock->advance(1000);
  EXPECT_TRUE(ended) << "the coroutine ran to its end";
  EXPECT_EQ(sideEffects, 0);
}

TEST_F(GuardTest, CoroutineOfAnOpenControllerCompletes) {
  ScopedFakeClock clock;
  Dependencies deps;
  int sideEffects = 0;
  bool ended = false;
  Loader* loader = deps.put(new Loader(&sideEffects));
  auto task = start(loader, &ended);
  clock->advance(1000);
  EXPECT_TRUE(ended);
  EXPECT_EQ(sideEffects, 1);
  EXPECT_NE(loader->loaded, 0);
}

TEST_F(GuardTest, ClosedButNotYetDeletedCountsAsGone) {
  ScopedFakeClock clock;
  Dependencies deps;
  int sideEffects = 0;
  bool ended = false;
  QPointer<Loader> loader = deps.put(new Loader(&sideEffects));
  auto task = start(loader, &ended);
  deps.remove<Loader>();  // closed; deletion waits for the event loop
  // The object still exists, so a plain null check would let the body go on. The guard has to
  // treat closed as gone.
  ASSERT_FALSE(loader.isNull());
  clock->advance(1000);
  EXPECT_TRUE(ended);
  EXPECT_EQ(sideEffects, 0);
  EXPECT_EQ(loader->loaded, 0);
  drainEvents();
}

TEST(LifetimeGuard, FollowsAPlainQObject) {
  auto* object = new QObject;
  LifetimeGuard guard(object);
  EXPECT_TRUE(guard.alive());
  delete object;
  EXPECT_FALSE(guard.alive());
  EXPECT_FALSE(LifetimeGuard().alive());
}

}  // namespace
}  // namespace vantora::test
