/*
 * Runs ControllerTask bodies of a Screen and checks how they end: at their last line while the
 * screen is open, at an await once it is closed, or by a failure that is reported. Counts belongs
 * to the test and not to the screen, so it can still be read after the screen is deleted. A
 * typical run starts a body through Screen::start, perhaps removes the screen from the registry,
 * and then advances the fake clock to end the wait. Reports collects what would otherwise go to
 * the failure reporter and the user notice.
 */
#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <stdexcept>

#include "app/core/async.h"
#include "app/core/caught.h"
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/middleware/api/http_client.h"
#include "lifecycle_probe.h"
#include "support/simulator_fixture.h"

namespace vantora::test::controller_task {
namespace {

// What a task's body did: locals made and destroyed, lines reached after an await.
struct Counts {
  // Has to equal destroyed once a body has ended, whichever way it ended.
  int made = 0;
  int destroyed = 0;
  // Stays 0 when a body ends at its await. A nested run adds one per level, which makes 2.
  int after = 0;
  int value = 0;
};

// A local that lives across the awaits of a body.
class Local {
 public:
  explicit Local(Counts* c) : c_(c) { ++c_->made; }
  ~Local() { ++c_->destroyed; }
  // A copy would add a destruction without a counted construction and spoil the comparison.
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;

 private:
  Counts* c_;
};

// A plain QCoro task: nothing in it looks at whether a screen is open. Stopping is up to the
// ControllerTask that awaits it.
QCoro::Task<int> slowNumber(qint64 ms, int value) {
  co_await sleepFor(ms);
  co_return value;
}

QCoro::Task<int> slowFailure(qint64 ms) {
  co_await sleepFor(ms);
  throw std::runtime_error("lost connection");
}

// Q_OBJECT in a .cpp file needs the generated .moc, which is included at the end of the file.
class Screen : public Controller {
  Q_OBJECT

 public:
  // Calling one of the bodies below only makes a task; it begins to run when it is handed over
  // here.
  void start(ControllerTask<> task) { launch(std::move(task)); }

  ControllerTask<> sleeping(Counts* c) {
    Local local(c);
    co_await sleepFor(500);
    ++c->after;
  }

  ControllerTask<> requesting(Counts* c, HttpClient* client) {
    Local local(c);
    HttpRequest request;
    request.path = QStringLiteral("/kivra/users/me");
    // A time-out leaves through this await as an exception, so neither of the two lines after it
    // runs.
    const HttpAnswer answer = co_await client->send(request);
    c->value = answer.statusCode.value_or(-1);
    ++c->after;
  }

  ControllerTask<int> inner(Counts* c) {
    Local local(c);
    const int v = co_await slowNumber(500, 7);
    ++c->after;
    co_return v;
  }
  ControllerTask<> nested(Counts* c) {
    Local local(c);
    // Two bodies are suspended at this point, each with its own Local, and a close has to end
    // both.
    const int v = co_await inner(c);
    c->value = v;
    ++c->after;
  }

  ControllerTask<int> immediate(int v) { co_return v; }
  ControllerTask<> manyImmediate(Counts* c, int n) {
    for (int i = 0; i < n; ++i) c->value += co_await immediate(1);
    ++c->after;
  }

  ControllerTask<> failing(Counts* c) {
    Local local(c);
    co_await slowFailure(100);
    ++c->after;
  }
  ControllerTask<> failingChild(Counts* c) {
    Local local(c);
    // The exception is not caught here, so it passes through both bodies and destroys a Local in
    // each before it is reported.
    co_await failing(c);
    ++c->after;
  }

  // Handles the failure of its await itself: taken as a value, raised again into its own handler.
  ControllerTask<> handling(Counts* c) {
    Local local(c);
    auto answering = caught(slowFailure(100));
    // When the screen was closed during the wait, the body ends here and get() is not called, so
    // value stays 0 and does not become -1.
    Caught<int> answer = co_await answering;
    try {
      c->value = std::move(answer).get();
    } catch (const std::runtime_error&) {
      c->value = -1;
    }
    ++c->after;
  }

  // Closes itself on the way to an await that is ready at once.
  ControllerTask<> closingItself(Counts* c, Dependencies* deps) {
    Local local(c);
    // Closes the screen but does not delete it yet, as deletion waits for the event loop; the
    // running body may still use its object.
    deps->remove<Screen>();
    // A sleep of 0 does not suspend, so there is no later resumption at which the close could be
    // noticed. It has to be noticed at the await itself.
    co_await slowNumber(0, 1);
    ++c->after;
  }
};

// Catches reports and notices instead of failing the test.
class Reports {
 public:
  // The tests declare this ahead of Dependencies, so it is still collecting while the registry and
  // its screens are destroyed.
  Reports() {
    reporter_ = setFailureReporter([this](FailureKind, const QString& text) { texts << text; });
    notice_ = setFailureNotice([this](const QString& text) { notices << text; });
  }
  // Both lambdas capture this object, so they must be replaced before it goes.
  ~Reports() {
    setFailureReporter(std::move(reporter_));
    setFailureNotice(std::move(notice_));
  }
  QStringList texts;
  QStringList notices;

 private:
  FailureReporter reporter_;
  FailureNotice notice_;
};

enum class Wait { Sleep, Request, Nested };
// Closed leaves the screen object in place while the wait ends; ClosedAndDeleted drains the events
// first, so the wait ends with no screen there at all.
enum class Ending { StaysOpen, Closed, ClosedAndDeleted };

struct EndCase {
  const char* name;
  Wait wait;
  Ending ending;
};
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ControllerTaskEnd : public SimulatorFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ControllerTaskEnd, BodyGoesOnOnlyWhileTheControllerIsOpen) {
  const EndCase& c = GetParam();
  ScopedFakeClock clock;
  Reports reports;
  HttpClient client;
  client.setBaseUrl(baseUrl());
  sim::Fault silence;
  silence.kind = sim::Fault::Kind::Delay;
  silence.path = QStringLiteral("/kivra/users/me");
  silence.ms = 3600 * 1000;  // never answered: only the client's time-out ends the wait
  sim().addFault(silence);

  Dependencies deps;
  QPointer<Screen> screen = deps.put(new Screen);
  Counts counts;
  qint64 waitMs = 500;
  switch (c.wait) {
    case Wait::Sleep: screen->start(screen->sleeping(&counts)); break;
    case Wait::Nested: screen->start(screen->nested(&counts)); break;
    case Wait::Request:
      screen->start(screen->requesting(&counts, &client));
      // Sending needs a running event loop. A close or a clock step before the request has arrived
      // would test something other than an open request.
      ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(silence.path).isEmpty(); }, 10000));
      waitMs = HttpClient::kDefaultReceiveTimeoutMs;
      break;
  }
  const int expectedLocals = c.wait == Wait::Nested ? 2 : 1;
  EXPECT_EQ(counts.made, expectedLocals);
  EXPECT_EQ(counts.destroyed, 0) << "suspended, not ended";

  if (c.ending != Ending::StaysOpen) deps.remove<Screen>();
  if (c.ending == Ending::ClosedAndDeleted) {
    drainEvents();
    ASSERT_TRUE(screen.isNull());
  }
  // Ends the wait in each of the three kinds: 500 for the two sleeping ones, the client's receive
  // time-out for the request.
  clock->advance(waitMs);
  drainEvents();

  const bool open = c.ending == Ending::StaysOpen;
  EXPECT_EQ(counts.made, expectedLocals);
  EXPECT_EQ(counts.destroyed, expectedLocals) << "every local is destroyed once, whichever way the task ended";
  if (c.wait == Wait::Request) {
    // The time-out is the request's own failure: it reaches the launch while open and is reported after
    // the close too, never swallowed.
    EXPECT_EQ(counts.after, 0);
    ASSERT_EQ(reports.texts.size(), 1) << reports.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("Screen"))) << reports.texts[0].toStdString();
    // The notice is meant for somebody looking at the screen, so a closed one gives the report
    // alone.
    EXPECT_EQ(reports.notices.size(), open ? 1 : 0);
  } else {
    // While open, nested counts 1 in the child and 1 in the parent, sleeping counts 1; after a
    // close both give 0.
    EXPECT_EQ(counts.after, open ? (c.wait == Wait::Nested ? 2 : 1) : 0);
    EXPECT_EQ(counts.value, open && c.wait == Wait::Nested ? 7 : 0);
    EXPECT_TRUE(reports.texts.isEmpty()) << reports.texts.join(QLatin1Char('\n')).toStdString();
  }
  // No ending may leave a timer behind, neither the sleep's nor the request's time-out.
  EXPECT_EQ(clock->pendingTimers(), 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, ControllerTaskEnd,
                         ::testing::Values(EndCase{"sleep_open", Wait::Sleep, Ending::StaysOpen},
                                           EndCase{"sleep_closed", Wait::Sleep, Ending::Closed},
                                           EndCase{"sleep_deleted", Wait::Sleep, Ending::ClosedAndDeleted},
                                           EndCase{"request_open", Wait::Request, Ending::StaysOpen},
                                           EndCase{"request_closed", Wait::Request, Ending::Closed},
                                           EndCase{"request_deleted", Wait::Request, Ending::ClosedAndDeleted},
                                           EndCase{"nested_open", Wait::Nested, Ending::StaysOpen},
                                           EndCase{"nested_closed", Wait::Nested, Ending::Closed},
                                           EndCase{"nested_deleted", Wait::Nested, Ending::ClosedAndDeleted}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerTask, TaskOfAClosedControllerNeverStarts) {
  Dependencies deps;
  QPointer<Screen> screen = deps.put(new Screen);
  Counts counts;
  auto task = screen->sleeping(&counts);
  deps.remove<Screen>();
  // The call through the pointer is allowed although the screen is closed: events have not been
  // drained, so the object still exists.
  screen->start(std::move(task));
  EXPECT_EQ(counts.made, 0);
  drainEvents();
}

TEST(ControllerTask, CloseBeforeAReadyAwaitEndsTheBodyThere) {
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  Counts counts;
  screen->start(screen->closingItself(&counts, &deps));
  // No clock is needed here: the body never suspends, so it has already ended when start returns.
  EXPECT_EQ(counts.after, 0);
  EXPECT_EQ(counts.destroyed, 1);
  drainEvents();
}

TEST(ControllerTask, ChildrenThatEndAtOnceDoNotDeepenTheStack) {
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  Counts counts;
  // If each finished child resumed its parent by a further nested call, 200000 of them would use
  // up the stack. A sum of 200000 shows that the loop got through.
  screen->start(screen->manyImmediate(&counts, 200000));
  EXPECT_EQ(counts.value, 200000);
  EXPECT_EQ(counts.after, 1);
}

struct FailureCase {
  const char* name;
  bool throughChild;
  bool closeFirst;
  // Read as none or one: any value but 0 means exactly one notice with the exception's text.
  int notices;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
class ControllerTaskFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ControllerTaskFailure, EscapedExceptionIsReportedWithItsOriginAndShownWhileOpen) {
  const FailureCase& c = GetParam();
  ScopedFakeClock clock;
  Reports reports;
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  Counts counts;
  screen->start(c.throughChild ? screen->failingChild(&counts) : screen->failing(&counts));
  if (c.closeFirst) deps.remove<Screen>();
  // The 100 milliseconds after which slowFailure throws. In the closed cases the screen was
  // removed before this, so the failure arises after the close.
  clock->advance(100);
  ASSERT_EQ(reports.texts.size(), 1);
  // The report names the screen as well as the cause, while the notice below holds the cause
  // alone.
  EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("Screen failed"))) << reports.texts[0].toStdString();
  EXPECT_TRUE(reports.texts[0].contains(QStringLiteral("lost connection"))) << reports.texts[0].toStdString();
  EXPECT_EQ(reports.notices, c.notices ? QStringList{QStringLiteral("lost connection")} : QStringList{});
  EXPECT_EQ(counts.after, 0);
  // Compared with made and not with a fixed number, because the child cases make two Locals and
  // the direct ones one.
  EXPECT_EQ(counts.destroyed, counts.made);
  drainEvents();
}

INSTANTIATE_TEST_SUITE_P(Failures, ControllerTaskFailure,
                         ::testing::Values(FailureCase{"open", false, false, 1},
                                           FailureCase{"open_through_child", true, false, 1},
                                           FailureCase{"closed", false, true, 0},
                                           FailureCase{"closed_through_child", true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure that the body takes through caught() is the body's: while open its handler runs, after the
// close the body ends there; neither is reported (the uncaught shape above is).
struct HandledCase {
  const char* name;
  bool closeFirst;
  int after;
  int value;
};
void PrintTo(const HandledCase& c, std::ostream* os) { *os << c.name; }
class HandledFailure : public ::testing::TestWithParam<HandledCase> {};

TEST_P(HandledFailure, IsNeverReported) {
  const HandledCase& c = GetParam();
  ScopedFakeClock clock;
  Reports reports;
  Dependencies deps;
  Screen* screen = deps.put(new Screen);
  Counts counts;
  screen->start(screen->handling(&counts));
  if (c.closeFirst) deps.remove<Screen>();
  clock->advance(100);
  EXPECT_EQ(reports.texts, QStringList{});
  EXPECT_EQ(reports.notices, QStringList{});
  EXPECT_EQ(counts.after, c.after);
  EXPECT_EQ(counts.value, c.value);
  EXPECT_EQ(counts.destroyed, counts.made);
  drainEvents();
}

// While open, the handler sets value to -1 and the body goes on to count 1. Closed, the body stops
// at its await and both stay 0.
INSTANTIATE_TEST_SUITE_P(Failures, HandledFailure,
                         ::testing::Values(HandledCase{"open", false, 1, -1}, HandledCase{"closed", true, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::controller_task

#include "controller_task_test.moc"
