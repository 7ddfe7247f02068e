/*
 * Checks what launch does with a task's result when the controller stays open, closes midway or is
 * already deleted. Tasks sleep on a clock that most tests replace with a fake one, so advance()
 * decides exactly when work resumes. Closing suppresses the handler but does not cancel the work.
 * Exceptions from the task or the handler go to the failure reporter, which the tests swap out to
 * collect them.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include <stdexcept>

#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "lifecycle_probe.h"

namespace vantora::test {
namespace {

QCoro::Task<int> slowValue(int value, qint64 ms, bool* finished) {
  co_await sleepFor(ms);
  *finished = true;
  co_return value;
}

QCoro::Task<> slowVoid(qint64 ms, bool* finished) {
  co_await sleepFor(ms);
  *finished = true;
}

// The throw comes after the wait, so the exception appears when the clock resumes the task and not
// inside the call that started it.
QCoro::Task<int> slowFailure(qint64 ms) {
  co_await sleepFor(ms);
  throw std::runtime_error("lost connection");
}

// A controller that starts its work with launch, as every screen does.
class Screen : public Controller {
 public:
  explicit Screen(int* handledOutside = nullptr) : outside_(handledOutside) {}
  int value = 0;
  int handled = 0;

  void load(qint64 ms, bool* finished) {
    launch(slowValue(7, ms, finished), [this](int v) {
      value = v;
      ++handled;
      if (outside_) ++*outside_;
    });
  }
  void save(qint64 ms, bool* finished) {
    launch(slowVoid(ms, finished), [this] {
      ++handled;
      if (outside_) ++*outside_;
    });
  }
  void fail(qint64 ms) {
    launch(slowFailure(ms), [this](int) { ++handled; });
  }
  void handlerThrows() {
    bool finished = false;
    launch(slowValue(1, 10, &finished), [](int) -> void { throw std::logic_error("bad handler"); });
  }

 private:
  // An optional counter owned by the test; it can still be read after the controller is deleted,
  // when handled no longer can.
  int* outside_;
};

// Catches what launch reports instead of logging it only.
class Reports {
 public:
  Reports() {
    // The installed callback captures this object, so it must not stay registered longer than the
    // object lives.
    previous_ = setFailureReporter([this](FailureKind kind, const QString& text) {
      kinds.push_back(kind);
      texts << text;
    });
  }
  // The destructor body runs before the members are destroyed, so the earlier reporter is back in
  // place while kinds and texts still exist.
  ~Reports() { setFailureReporter(std::move(previous_)); }
  std::vector<FailureKind> kinds;
  QStringList texts;

 private:
  FailureReporter previous_;
};

// ClosedMidWork leaves the closed object in memory when the work ends, while ClosedAndDeleted
// destroys it first; launch has to withhold the handler in both states.
enum class Ending { StaysOpen, ClosedMidWork, ClosedAndDeleted };

struct LaunchCase {
  const char* name;
  bool voidTask;
  Ending ending;
  int handled;  // handler runs expected
};

void PrintTo(const LaunchCase& c, std::ostream* os) { *os << c.name; }

class LaunchTest : public ::testing::TestWithParam<LaunchCase> {};

TEST_P(LaunchTest, HandlerRunsOnlyWhileTheControllerIsOpen) {
  const LaunchCase& c = GetParam();
  // Replaces the time source before any work starts, so the sleeps end through advance() and not
  // through real waiting.
  ScopedFakeClock clock;
  Dependencies deps;
  int handledOutside = 0;
  QPointer<Screen> screen = deps.put(new Screen(&handledOutside));
  bool finished = false;
  if (c.voidTask) {
    screen->save(500, &finished);
  } else {
    screen->load(500, &finished);
  }
  // Half of the 500 ms has passed, so the task is suspended when the controller is closed.
  clock->advance(250);
  int handledAtClose = 0;
  if (c.ending != Ending::StaysOpen) {
    deps.remove<Screen>();
    // The object is still readable here because only its deletion is deferred; closing has already
    // taken effect.
    ASSERT_TRUE(screen->isClosed());
    handledAtClose = screen->handled;
  }
  if (c.ending == Ending::ClosedAndDeleted) {
    drainEvents();
    ASSERT_TRUE(screen.isNull());
  }
  // Brings the total to 500 ms, so the task resumes and finishes whatever became of its
  // controller.
  clock->advance(250);
  EXPECT_TRUE(finished) << "the work itself runs to its end";
  EXPECT_EQ(handledOutside, c.handled);
  if (screen) {
    EXPECT_EQ(screen->handled, c.handled);
    // For a closed screen the count must still be what it was at closing, so no handler ran
    // afterwards.
    EXPECT_EQ(screen->handled, c.ending == Ending::StaysOpen ? 1 : handledAtClose);
    if (!c.voidTask) EXPECT_EQ(screen->value, c.handled ? 7 : 0);
  }
  drainEvents();
}

INSTANTIATE_TEST_SUITE_P(Endings, LaunchTest,
                         ::testing::Values(LaunchCase{"value_open", false, Ending::StaysOpen, 1},
                                           LaunchCase{"value_closed", false, Ending::ClosedMidWork, 0},
                                           LaunchCase{"value_deleted", false, Ending::ClosedAndDeleted, 0},
                                           LaunchCase{"void_open", true, Ending::StaysOpen, 1},
                                           LaunchCase{"void_closed", true, Ending::ClosedMidWork, 0},
                                           LaunchCase{"void_deleted", true, Ending::ClosedAndDeleted, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Launch, WorkThatFinishesAtOnceIsHandledAtOnce) {
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  bool finished = false;
  // A zero sleep does not suspend, so the handler has run before load() returns and no event loop
  // or clock step is needed.
  screen->load(0, &finished);
  EXPECT_EQ(screen->handled, 1);
  EXPECT_EQ(screen->value, 7);
}

TEST(Launch, LaunchedAfterCloseNeverHandles) {
  ScopedFakeClock clock;
  Dependencies deps;
  QPointer<Screen> screen = deps.put(new Screen);
  // The screen is closed but not yet deleted, so load() can still be called: the task runs to its
  // end and its result is dropped.
  deps.remove<Screen>();
  bool finished = false;
  screen->load(0, &finished);
  EXPECT_TRUE(finished);
  EXPECT_EQ(screen->handled, 0);
  drainEvents();
}

TEST(Launch, FailuresOfTheTaskAndOfTheHandlerAreCaughtAndReported) {
  ScopedFakeClock clock;
  Reports reports;
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  screen->fail(100);
  // Nothing is reported at launch, since the task is still asleep and has not thrown.
  EXPECT_TRUE(reports.texts.isEmpty());
  clock->advance(100);  // would terminate the test program if the exception escaped
  screen->handlerThrows();
  clock->advance(10);
  ASSERT_EQ(reports.texts.size(), 2);
  // The failed task produced no value to hand over, and the throwing handler never touches this
  // counter.
  EXPECT_EQ(screen->handled, 0);
  EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("lost connection"))) << reports.texts[0].toStdString();
  EXPECT_TRUE(reports.texts[1].contains(QStringLiteral("bad handler"))) << reports.texts[1].toStdString();
  for (FailureKind kind : reports.kinds) EXPECT_EQ(kind, FailureKind::UnhandledException);
}

TEST(Launch, FailureAfterCloseIsStillReported) {
  ScopedFakeClock clock;
  Reports reports;
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  screen->fail(100);
  deps.remove<Screen>();
  clock->advance(100);
  // Closing silences the result handler only; the exception still reaches the reporter, exactly
  // once.
  EXPECT_EQ(reports.texts.size(), 1) << "a closed screen does not swallow the fault";
  drainEvents();
}

}  // namespace
}  // namespace vantora::test
