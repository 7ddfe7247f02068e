/*
 * Checks the router together with the dependency container: a push runs the route's binding, which
 * registers a Probe, and leaving the route takes that registration away again. The probes write
 * init, ready, close and deleted entries to a shared log, and the tests compare its order. Init
 * and close happen inside the navigation call, while ready and deletion come with the event loop,
 * so a test calls settle() before it looks at those. Two tables of cases cover the plain
 * operations and the "until" ones; single tests cover results, arguments, shared bindings and
 * navigation asked for during onInit.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "lifecycle_probe.h"

namespace vantora::test {
namespace {

// Task and log are taken by value, so the coroutine keeps them while it is suspended. The two
// pointers must stay valid until it resumes. Some callers drop the returned task, and the
// coroutine still runs on when the result arrives.
QCoro::Task<> awaitInto(QCoro::Task<QVariant> task, QVariant* out, bool* done, EventLog log) {
  *out = co_await task;
  *done = true;
  // Puts the moment of resumption into the same log as the lifecycle calls, so that their order
  // can be compared.
  log->append(QStringLiteral("resumed:") + out->toString());
}

// Routes "/a", "/b", "/c": each binding registers one Probe under the route's letter as tag.
class RouterTest : public ::testing::Test {
 protected:
  RouterTest() : router(deps) {
    for (const char* letter : {"A", "B", "C"}) addProbeRoute(letter, letter);
  }
  // Closes the routes first, then empties the container, then runs the event loop so that deferred
  // deletions happen while the members are still alive.
  ~RouterTest() override {
    router.closeAll();
    deps.reset();
    drainEvents();
  }

  // The path is the lower-cased route, while the probe name serves both as log prefix and as
  // registration tag. Two routes given the same probe name therefore share one registration. The
  // lambdas copy name, options and hook because the binding runs later, at each opening of the
  // route; the hook is called during the probe's init.
  void addProbeRoute(const QString& route, const QString& probe, Registration options = {},
                     std::function<void()> hook = {}) {
    router.addRoute({QStringLiteral("/") + route.toLower(), [this, probe, options, hook] {
                       deps.lazyPut<Probe>([this, probe, hook] { return new Probe(probe, log, hook); }, options,
                                           probe);
                     },
                     QUrl()});
  }

  void settle() { drainEvents(); }

  Dependencies deps;
  Router router;
  EventLog log = std::make_shared<QStringList>();
};

// The order of the lifecycle calls across the operations (see router.h). Deletion and onReady wait for the
// event loop, so they are checked apart from the synchronous order.
struct LifecycleCase {
  const char* name;
  std::vector<QString> before;  // pushed first
  std::function<void(Router&)> operation;
  QStringList expected;         // init and close calls of the operation, in order
  // Ready entries seen once the event loop has run.
  QStringList readies;
  // Bottom route first, current route last.
  QStringList stack;
};

// Lets GoogleTest print a failing case by its name instead of its bytes.
void PrintTo(const LifecycleCase& c, std::ostream* os) { *os << c.name; }

class LifecycleOrderTest : public RouterTest, public ::testing::WithParamInterface<LifecycleCase> {};

// The log is cleared once the starting routes have settled, so it holds only what the operation
// caused. It is compared before the event loop runs and again after, which keeps the synchronous
// order apart from the deferred part.
TEST_P(LifecycleOrderTest, IncomingStartsBeforeOutgoingCloses) {
  const LifecycleCase& c = GetParam();
  for (const QString& route : c.before) router.push(route);
  settle();
  log->clear();
  c.operation(router);
  EXPECT_EQ(*log, c.expected) << "synchronous part: " << log->join(' ').toStdString();
  settle();
  EXPECT_EQ(only(*log, "ready"), c.readies);
  QStringList deleted;
  // Derives the expected deletions from the closings that were seen, for example "B.close" gives
  // "B.deleted", so both the set and the order have to match.
  for (const QString& closed : only(*log, "close")) deleted << QString(closed).replace(".close", ".deleted");
  EXPECT_EQ(only(*log, "deleted"), deleted) << "every closed controller is deleted, in the same order";
  EXPECT_EQ(router.stack(), c.stack);
  for (const QString& letter : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
    EXPECT_EQ(deps.isRegistered<Probe>(letter), c.stack.contains(QStringLiteral("/") + letter.toLower()))
        << "registration of " << letter.toStdString() << " follows its route";
  }
}

// With several routes leaving, the top one closes first: offAll from /a, /b gives C.init, B.close,
// A.close. Opening the route already on top does nothing for push and replace, but replaceAll
// builds it anew, so for a moment the new A is initialised while the old one is still open.
INSTANTIATE_TEST_SUITE_P(
    Operations, LifecycleOrderTest,
    ::testing::Values(
        LifecycleCase{"push", {"/a"}, [](Router& r) { r.push("/b"); }, {"B.init"}, {"B.ready"}, {"/a", "/b"}},
        LifecycleCase{"off", {"/a", "/b"}, [](Router& r) { r.replace("/c"); }, {"C.init", "B.close"}, {"C.ready"},
                      {"/a", "/c"}},
        LifecycleCase{"offAll",
                      {"/a", "/b"},
                      [](Router& r) { r.replaceAll("/c"); },
                      {"C.init", "B.close", "A.close"},
                      {"C.ready"},
                      {"/c"}},
        LifecycleCase{"back", {"/a", "/b"}, [](Router& r) { r.back(); }, {"B.close"}, {}, {"/a"}},
        LifecycleCase{"backOnLastRoute", {"/a"}, [](Router& r) { r.back(); }, {}, {}, {"/a"}},
        LifecycleCase{"pushTopAgain", {"/a"}, [](Router& r) { r.push("/a"); }, {}, {}, {"/a"}},
        LifecycleCase{"offToTop", {"/a", "/b"}, [](Router& r) { r.replace("/b"); }, {}, {}, {"/a", "/b"}},
        LifecycleCase{"offAllToTopRebuilds",
                      {"/a"},
                      [](Router& r) { r.replaceAll("/a"); },
                      {"A.init", "A.close"},
                      {"A.ready"},
                      {"/a"}},
        LifecycleCase{"unknownRoute", {"/a"}, [](Router& r) { r.push("/nowhere"); }, {}, {}, {"/a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouterTest, BackResultReachesTheAwaitingToNamedAfterTheRouteClosed) {
  router.push("/a");
  QVariant result;
  bool done = false;
  // The call returns at the first suspension, with /b open and its result outstanding.
  awaitInto(router.toNamed("/b"), &result, &done, log);
  settle();
  EXPECT_FALSE(done);
  router.back(42);
  // Checked without settle(): back() itself resumes the waiting code, after it has closed B.
  EXPECT_TRUE(done);
  EXPECT_EQ(result, QVariant(42));
  EXPECT_EQ(*log, (QStringList{"A.init", "B.init", "A.ready", "B.ready", "B.close", "resumed:42"}));
}

TEST_F(RouterTest, RouteLeavingOtherwiseGivesNull) {
  router.push("/a");
  // Starting from a valid value makes the later check meaningful, since the null must have been
  // written by the coroutine.
  QVariant b = 1, c = 1;
  bool bDone = false, cDone = false;
  awaitInto(router.toNamed("/b"), &b, &bDone, log);
  awaitInto(router.toNamed("/c"), &c, &cDone, log);
  router.replaceAll("/a");
  EXPECT_TRUE(bDone);
  EXPECT_TRUE(cDone);
  EXPECT_FALSE(b.isValid());
  EXPECT_FALSE(c.isValid());
}

// The router hands back a task that is already finished with null. Without that, the caller would
// wait for the closing of a route that it never opened.
TEST_F(RouterTest, OpeningTheTopRouteGivesNoResultToWaitFor) {
  router.push("/a");
  QVariant result = 1;
  bool done = false;
  awaitInto(router.toNamed("/a"), &result, &done, log);
  EXPECT_TRUE(done);
  EXPECT_FALSE(result.isValid());
  EXPECT_EQ(router.depth(), 1);
  EXPECT_EQ(only(*log, "init"), QStringList{"A.init"});
}

// The hook reads arguments() while Args is being initialised, so the new arguments must be current
// before the binding's controller is created. After back() the arguments of the route below are
// current again.
TEST_F(RouterTest, ArgumentsAreTheIncomingRoutesDuringItsInit) {
  QVariant seen;
  addProbeRoute("args", "Args", {}, [this, &seen] { seen = router.arguments(); });
  router.push("/a", QStringLiteral("for a"));
  router.push("/args", QVariantMap{{"id", 7}});
  EXPECT_EQ(seen.toMap().value("id"), QVariant(7));
  EXPECT_EQ(router.currentRoute(), "/args");
  router.back();
  EXPECT_EQ(router.arguments(), QVariant(QStringLiteral("for a")));
}

TEST_F(RouterTest, SharedBindingSharesItsControllerWhilePushedOver) {
  // Two routes with one binding (like a screen and its sub-page).
  addProbeRoute("shared1", "Shared");
  addProbeRoute("shared2", "Shared");
  router.push("/shared1");
  QPointer<Probe> shared = deps.find<Probe>("Shared");
  router.push("/shared2");
  // The second binding finds the tag already registered and gets the same object, so there is one
  // init for two routes.
  EXPECT_EQ(deps.find<Probe>("Shared"), shared.data());
  router.back();
  settle();
  EXPECT_FALSE(shared.isNull()) << "the route below still owns it";
  EXPECT_EQ(only(*log, "init"), QStringList{"Shared.init"});
  router.back();  // the last route stays
  EXPECT_FALSE(shared->isClosed());
}

// Unlike a push over the sibling, a replace must not hand the old controller on: the outgoing
// route owned it and takes it along. Both routes use one tag, so the new instance has to take the
// registration over before the old one goes.
TEST_F(RouterTest, ReplacingARouteWithItsSiblingGivesAFreshController) {
  addProbeRoute("shared1", "Shared");
  addProbeRoute("shared2", "Shared");
  router.push("/shared1");
  QPointer<Probe> first = deps.find<Probe>("Shared");
  router.replace("/shared2");
  settle();
  EXPECT_TRUE(first.isNull());
  Probe* second = deps.find<Probe>("Shared");
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->isClosed());
  EXPECT_EQ(only(*log, "init"), (QStringList{"Shared.init", "Shared.init"}));
}

// Follows from init running before close. A is still registered and open inside the hook, and gone
// from the container as soon as replace() returns.
TEST_F(RouterTest, IncomingControllerCanStillFindTheOutgoingOneInItsInit) {
  router.push("/a");
  bool found = false;
  addProbeRoute("reader", "Reader", {}, [this, &found] {
    Probe* a = deps.find<Probe>("A");
    found = a && !a->isClosed();
  });
  router.replace("/reader");
  EXPECT_TRUE(found);
  EXPECT_FALSE(deps.isRegistered<Probe>("A"));
}

// A permanent registration keeps its live controller when the route leaves. With fenix the
// controller is closed and deleted but its factory stays, so the next find() builds a new one.
TEST_F(RouterTest, PermanentAndRecreatableRegistrationsOfARoute) {
  addProbeRoute("perm", "Perm", {.permanent = true});
  addProbeRoute("phoenix", "Phoenix", {.permanent = false, .fenix = true});
  router.push("/a");
  router.push("/perm");
  router.push("/phoenix");
  QPointer<Probe> phoenix = deps.find<Probe>("Phoenix");
  router.back();
  router.back();
  settle();
  EXPECT_TRUE(deps.isRegistered<Probe>("Perm"));
  EXPECT_FALSE(deps.find<Probe>("Perm")->isClosed());
  EXPECT_TRUE(phoenix.isNull());
  EXPECT_TRUE(deps.isRegistered<Probe>("Phoenix")) << "the factory stays";
  // Has to come before the find() below, which creates the controller.
  EXPECT_FALSE(deps.isCreated<Probe>("Phoenix"));
  Probe* reborn = deps.find<Probe>("Phoenix");
  ASSERT_NE(reborn, nullptr);
  EXPECT_TRUE(reborn->isInitialized());
}

// The request made in onInit waits until the push has finished. Redirect is thus fully on the
// stack before it is replaced, and the log shows the usual order of B starting before Redirect
// closes.
TEST_F(RouterTest, NavigationFromOnInitRunsAfterTheCurrentOperation) {
  addProbeRoute("redirect", "Redirect", {}, [this] { router.replaceAll("/b"); });
  router.push("/redirect");
  EXPECT_EQ(router.stack(), QStringList{"/b"});
  EXPECT_EQ(*log, (QStringList{"Redirect.init", "B.init", "Redirect.close"})) << log->join(' ').toStdString();
  settle();
  EXPECT_EQ(only(*log, "ready"), QStringList{"B.ready"}) << "a closed controller never gets ready";
}

TEST_F(RouterTest, RouteWithoutBindingRegistersNothing) {
  router.addRoute({"/plain", {}, {}});
  router.push("/a");
  router.push("/plain");
  EXPECT_EQ(router.currentRoute(), "/plain");
  router.back();
  EXPECT_TRUE(deps.isRegistered<Probe>("A"));
}

TEST_F(RouterTest, ReadyIsSkippedForARouteThatLeftBeforeIt) {
  router.push("/a");
  router.push("/b");
  router.back();  // before the event loop ran B's onReady
  settle();
  EXPECT_FALSE(log->contains("B.ready"));
  EXPECT_TRUE(log->contains("A.ready"));
}

// popUntil and removeUntilAndPush through the navigator interface, as controllers call them.
struct UntilCase {
  const char* name;
  std::vector<QString> before;
  // The order of the names here does not matter. The one highest on the stack decides.
  QStringList until;
  QString pushed;          // empty: popUntil
  QStringList stack;
};

void PrintTo(const UntilCase& c, std::ostream* os) { *os << c.name; }

class RouterUntilTest : public RouterTest, public ::testing::WithParamInterface<UntilCase> {};

TEST_P(RouterUntilTest, LeavesTheRoutesAboveTheTopmostNamedOne) {
  const UntilCase& c = GetParam();
  for (const QString& route : c.before) router.push(route);
  // Calls go through the interface, so the cases also cover what controllers can reach.
  INavigator& navigator = router;
  if (c.pushed.isEmpty()) {
    navigator.popUntil(c.until);
  } else {
    navigator.removeUntilAndPush(c.until, c.pushed, QVariantMap{{"id", 3}});
    EXPECT_EQ(navigator.arguments().toMap().value("id"), QVariant(3));
  }
  EXPECT_EQ(navigator.stack(), c.stack);
}

// When no name is on the stack, the bottom route is kept: /a, /b, /c popped until /x leaves /a.
// With a route to push, the same rule applies first and the new route goes on top.
INSTANTIATE_TEST_SUITE_P(
    Router, RouterUntilTest,
    ::testing::Values(UntilCase{"popToNamed", {"/a", "/b", "/c"}, {"/a"}, {}, {"/a"}},
                      UntilCase{"popToTopmostOfTwoNames", {"/a", "/b", "/c"}, {"/a", "/b"}, {}, {"/a", "/b"}},
                      UntilCase{"popWithTheNamedOnTop", {"/a", "/b"}, {"/b"}, {}, {"/a", "/b"}},
                      UntilCase{"popWithNoneNamedKeepsTheBottom", {"/a", "/b", "/c"}, {"/x"}, {}, {"/a"}},
                      UntilCase{"pushAboveNamed", {"/a", "/b", "/c"}, {"/a"}, "/c", {"/a", "/c"}},
                      UntilCase{"pushWithNoneNamed", {"/a", "/b"}, {"/x"}, "/c", {"/a", "/c"}},
                      // As the continuous weighing series: down to the in/out list, not to the home below it.
                      UntilCase{"pushAboveTopmostOfTwoNames", {"/a", "/b", "/c"}, {"/b", "/a"}, "/c", {"/a", "/b", "/c"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouterTest, RemoveUntilAndPushAskedDuringAnOperationCountsTheStackItFinds) {
  // "/c"'s onInit asks for it: the pops and the push queue behind the push of "/c" itself.
  addProbeRoute("c", "C", {}, [this] { router.removeUntilAndPush({"/a"}, "/b"); });
  // The stack is /a, /b, /c when the queued request runs. Down to /a, both /c and /b leave, and
  // then /b is opened again, which gives /a, /b.
  router.push("/a");
  router.push("/b");
  router.push("/c");
  EXPECT_EQ(router.stack(), (QStringList{"/a", "/b"}));
  EXPECT_TRUE(log->contains("C.close"));
}


// A page outside the table (the photo viewer) is pushed like a route for as long as it is open: its
// binding runs in its own scope, it shows in the stack by its name, and back() hands its result over.
TEST_F(RouterTest, APageOutsideTheTableOpensOverTheRouteAndLeavesWithBack) {
  router.push(QStringLiteral("/a"));
  settle();
  log->clear();
  // Passed to the router directly and never given to addRoute(). The same object is opened again
  // further down, so its binding has to work more than once.
  const Route page{QStringLiteral("Viewer"),
                   [this] { deps.lazyPut<Probe>([this] { return new Probe(QStringLiteral("V"), log); }, {}, QStringLiteral("V")); },
                   QUrl(), Route::Transition::SlideUp};
  QVariant result;
  bool done = false;
  auto waiting = awaitInto(router.toPage(page, QVariantMap{{QStringLiteral("k"), 1}}), &result, &done, log);
  EXPECT_EQ(router.stack(), (QStringList{QStringLiteral("/a"), QStringLiteral("Viewer")}));
  EXPECT_FALSE(router.hasRoute(QStringLiteral("Viewer"))) << "the table is unchanged";
  EXPECT_EQ(router.arguments().toMap().value(QStringLiteral("k")).toInt(), 1);
  EXPECT_TRUE(deps.isRegistered<Probe>(QStringLiteral("V")));
  EXPECT_TRUE(deps.isRegistered<Probe>(QStringLiteral("A"))) << "the route below stays";
  EXPECT_FALSE(done);
  router.back(QStringLiteral("closed"));
  settle();
  EXPECT_TRUE(done);
  EXPECT_EQ(result.toString(), QStringLiteral("closed"));
  EXPECT_EQ(router.stack(), QStringList{QStringLiteral("/a")});
  EXPECT_FALSE(deps.isRegistered<Probe>(QStringLiteral("V"))) << "its controller leaves with it";
  // Opened again while it is on top, it does not stack twice.
  router.toPage(page);
  // The first call puts the page back on the stack after it was closed; this one finds it on top
  // and adds nothing.
  router.toPage(page);
  EXPECT_EQ(router.stack(), (QStringList{QStringLiteral("/a"), QStringLiteral("Viewer")}));
}

}  // namespace
}  // namespace vantora::test
