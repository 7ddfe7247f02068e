/*
 * Exercises the Dependencies registry: an instance, a factory or a borrowed object is registered
 * under a type and an optional tag, then looked up and removed. Probe controllers write their
 * lifecycle steps to a shared log and Greeter counts its destructions, so the tests can tell
 * closing, immediate deletion and later deletion apart. Removing a controller closes it at once
 * but leaves the deletion to the event loop, so drainEvents comes before a check that it is gone.
 * The last tests add a Router, whose route bindings ask the registry for services.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/router.h"
#include "lifecycle_probe.h"

namespace vantora::test {
namespace {

class IGreeter {
 public:
  // Virtual, so that a delete through the interface reaches the implementation's destructor.
  virtual ~IGreeter() = default;
  virtual QString greet() const = 0;
};

// A plain (non-QObject) implementation: removal deletes it at once.
class Greeter final : public IGreeter {
 public:
  // The counter may be null; the destruction is then not counted.
  explicit Greeter(QString text, int* destroyed = nullptr) : text_(std::move(text)), destroyed_(destroyed) {}
  ~Greeter() override {
    if (destroyed_) ++*destroyed_;
  }
  QString greet() const override { return text_; }

 private:
  QString text_;
  int* destroyed_;
};

class DependenciesTest : public ::testing::Test {
 protected:
  // Closes what a test left registered and lets the waiting deletions run, so no controller
  // reaches into the next test.
  void TearDown() override {
    deps.reset();
    drainEvents();
  }
  Dependencies deps;
  // Shared with the probes, which still write to it while they are closed and deleted.
  EventLog log = std::make_shared<QStringList>();
  int built = 0;

  // Registers a factory and builds nothing yet. The names follow the count, so "p1" in the log is
  // the first instance built and "p2" the second.
  void lazyProbe(Registration options, const QString& tag = {}) {
    deps.lazyPut<Probe>(
        [this, tag] {
          ++built;
          return new Probe(QStringLiteral("p%1").arg(built), log);
        },
        options, tag);
  }
};

TEST_F(DependenciesTest, LazyFactoryRunsOnFirstFindOnlyAndStartsTheController) {
  lazyProbe({});
  EXPECT_TRUE(deps.isRegistered<Probe>());
  EXPECT_FALSE(deps.isCreated<Probe>());
  EXPECT_EQ(built, 0);
  Probe* first = deps.find<Probe>();
  Probe* second = deps.find<Probe>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(first->isInitialized());
  EXPECT_EQ(*log, QStringList{"p1.init"});
  // A controller found outside a route becomes ready on the next turn of the event loop.
  EXPECT_FALSE(first->isReady());
  drainEvents();
  EXPECT_TRUE(first->isReady());
  EXPECT_EQ(*log, (QStringList{"p1.init", "p1.ready"}));
}

// What each kind of registration does on an ordinary and on a forced removal.
struct RemovalCase {
  const char* name;
  Registration options;
  bool ordinaryRemoves;       // remove() returns true
  bool registeredAfter;       // still registered after the ordinary removal
  bool findBuildsNewAfter;    // a later find builds a second instance
};

void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }

class RemovalTest : public DependenciesTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, OrdinaryThenForcedRemoval) {
  const RemovalCase& c = GetParam();
  lazyProbe(c.options);
  // A QPointer turns null when its object is deleted, so the test can ask about the instance
  // without touching it.
  QPointer<Probe> first = deps.find<Probe>();
  ASSERT_TRUE(first);

  EXPECT_EQ(deps.remove<Probe>(), c.ordinaryRemoves);
  drainEvents();
  EXPECT_EQ(deps.isRegistered<Probe>(), c.registeredAfter);
  if (c.ordinaryRemoves) {
    EXPECT_TRUE(first.isNull()) << "a removed instance is deleted";
    EXPECT_TRUE(log->contains("p1.close"));
  } else {
    EXPECT_FALSE(first.isNull());
    EXPECT_FALSE(log->contains("p1.close"));
  }
  // Three outcomes: fenix kept its factory and builds p2, the two permanent kinds still hold p1,
  // and plain lazy has nothing left and gives null.
  Probe* again = deps.find<Probe>();
  if (c.findBuildsNewAfter) {
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(again->name(), "p2");
    EXPECT_TRUE(again->isInitialized());
  } else if (c.registeredAfter) {
    EXPECT_EQ(again, first.data());
    EXPECT_EQ(built, 1);
  } else {
    EXPECT_EQ(again, nullptr);
  }

  // Forced removal takes everything away, the factory of a re-creatable one too.
  deps.remove<Probe>({}, true);
  drainEvents();
  EXPECT_FALSE(deps.isRegistered<Probe>());
  EXPECT_EQ(deps.find<Probe>(), nullptr);
  // Each instance built has to be closed and deleted as often as it was started. With fenix that
  // is 2 each, for p1 and p2; with the other kinds it is 1.
  EXPECT_EQ(only(*log, "init").size(), only(*log, "close").size()) << log->join(' ').toStdString();
  EXPECT_EQ(only(*log, "init").size(), only(*log, "deleted").size());
}

// permanentFenix shows which option wins: an ordinary removal leaves it alone, just like permanent
// without fenix.
INSTANTIATE_TEST_SUITE_P(Kinds, RemovalTest,
                         ::testing::Values(RemovalCase{"lazy", {}, true, false, false},
                                           RemovalCase{"fenix", {.permanent = false, .fenix = true}, true, true, true},
                                           RemovalCase{"permanent", {.permanent = true}, false, true, false},
                                           RemovalCase{"permanentFenix", {.permanent = true, .fenix = true}, false,
                                                       true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DependenciesTest, TagsKeepInstancesApart) {
  lazyProbe({}, "left");
  lazyProbe({}, "right");
  EXPECT_FALSE(deps.isRegistered<Probe>()) << "the untagged key is a third one";
  Probe* left = deps.find<Probe>("left");
  Probe* right = deps.find<Probe>("right");
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  EXPECT_NE(left, right);
  EXPECT_TRUE(deps.remove<Probe>("left"));
  EXPECT_FALSE(deps.isRegistered<Probe>("left"));
  // The same object as before, so removing one tag neither removed nor rebuilt the other.
  EXPECT_EQ(deps.find<Probe>("right"), right);
}

TEST_F(DependenciesTest, InterfaceIsBoundToItsImplementation) {
  int destroyed = 0;
  // The key is the type named in the angle brackets. Without it the greeter would be registered as
  // Greeter and a lookup by interface would find nothing.
  deps.put<IGreeter>(new Greeter("hello", &destroyed));
  ASSERT_NE(deps.find<IGreeter>(), nullptr);
  EXPECT_EQ(deps.find<IGreeter>()->greet(), "hello");
  EXPECT_FALSE(deps.isRegistered<Greeter>()) << "registered under the interface only";
  EXPECT_TRUE(deps.remove<IGreeter>());
  EXPECT_EQ(destroyed, 1) << "a plain object is deleted at once";
}

TEST_F(DependenciesTest, RegisteringAgainKeepsTheRegisteredInstance) {
  int destroyed = 0;
  IGreeter* first = deps.put<IGreeter>(new Greeter("first", &destroyed));
  // put() takes over the new object even when the key is taken, so a caller must go on with the
  // returned pointer and not with the one it passed in.
  IGreeter* second = deps.put<IGreeter>(new Greeter("second", &destroyed));
  EXPECT_EQ(first, second);
  EXPECT_EQ(destroyed, 1) << "the unused second instance is deleted";
  deps.lazyPut<IGreeter>([] { return new Greeter("lazy"); });
  EXPECT_EQ(deps.find<IGreeter>()->greet(), "first");
  // replace() is the way to swap one in (tests bind fakes so).
  deps.replace<IGreeter>(new Greeter("fake", &destroyed));
  // The unused second greeter was the first to go; the replaced one is the other, deleted within
  // replace().
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(deps.find<IGreeter>()->greet(), "fake");
}

// A borrowed instance (a QObject too, which the registry would otherwise delete later) is only forgotten.
TEST_F(DependenciesTest, ABorrowedInstanceIsFoundAndNeverDeleted) {
  int destroyed = 0;
  // This greeter and the router below are locals and did not come from new, so the registry must
  // not delete either of them.
  Greeter plain(QStringLiteral("kept"), &destroyed);
  Router router(deps);
  EXPECT_EQ(deps.putBorrowed<IGreeter>(&plain), &plain);
  EXPECT_EQ(deps.putBorrowed<INavigator>(&router, {.permanent = true}), &router);
  EXPECT_EQ(deps.require<IGreeter>().greet(), QStringLiteral("kept"));
  // Compared as interface pointers, because the INavigator part of a Router may lie at another
  // address than the Router itself.
  EXPECT_EQ(&deps.require<INavigator>(), static_cast<INavigator*>(&router));
  EXPECT_TRUE(deps.remove<IGreeter>());
  EXPECT_FALSE(deps.isRegistered<IGreeter>());
  deps.reset();
  drainEvents();
  EXPECT_EQ(destroyed, 0);
  EXPECT_FALSE(deps.isRegistered<INavigator>());
  QPointer<Router> alive(&router);
  EXPECT_FALSE(alive.isNull());
}

TEST_F(DependenciesTest, PutStartsAControllerAtOnce) {
  Probe* probe = deps.put(new Probe("now", log));
  EXPECT_TRUE(probe->isInitialized());
  // Only the start is logged; the ready step still waits for the event loop.
  EXPECT_EQ(*log, QStringList{"now.init"});
}

TEST_F(DependenciesTest, MissingAndSelfNeedingLookupsGiveNull) {
  EXPECT_EQ(deps.find<IGreeter>(), nullptr);
  EXPECT_FALSE(deps.remove<IGreeter>());
  deps.lazyPut<IGreeter>([this]() -> IGreeter* {
    // The factory is still running when it asks for its own type. The null it gets leads to
    // "built"; "cycle" would mean that the lookup had returned an object.
    IGreeter* inner = deps.find<IGreeter>();  // a cycle: refused, not recursed
    return new Greeter(inner ? "cycle" : "built");
  });
  ASSERT_NE(deps.find<IGreeter>(), nullptr);
  EXPECT_EQ(deps.find<IGreeter>()->greet(), "built");
}

TEST_F(DependenciesTest, FailingFactoryGivesNullAndStaysRegistered) {
  int attempts = 0;
  deps.lazyPut<IGreeter>([&attempts]() -> IGreeter* {
    // The exception does not leave find(), which gives null for this attempt.
    if (++attempts == 1) throw std::runtime_error("not yet");
    return new Greeter("second try");
  });
  EXPECT_EQ(deps.find<IGreeter>(), nullptr);
  // Runs the factory again, since the failed attempt did not use up the registration.
  ASSERT_NE(deps.find<IGreeter>(), nullptr);
  EXPECT_EQ(deps.find<IGreeter>()->greet(), "second try");
}

TEST_F(DependenciesTest, ResetClosesNewestFirstPermanentOnesToo) {
  // The two probes need different tags: under one key the second would be deleted and the first
  // kept.
  deps.put(new Probe("old", log), {.permanent = true}, "a");
  deps.put(new Probe("new", log), {}, "b");
  deps.reset();
  drainEvents();
  // Newest first means that an object built with the help of an older one is closed while the
  // older one is still there.
  EXPECT_EQ(only(*log, "close"), (QStringList{"new.close", "old.close"}));
  EXPECT_FALSE(deps.isRegistered<Probe>("a"));
}

TEST_F(DependenciesTest, ControllerMayRemoveItselfFromItsOwnMethod) {
  class SelfRemoving : public Controller {
   public:
    explicit SelfRemoving(Dependencies& d) : d_(d) {}
    bool leave() {
      // Called from inside the object being removed. If it were deleted here, the next line would
      // read a dead object.
      d_.remove<SelfRemoving>();
      return isClosed();  // still a live object: deletion waits for the event loop
    }

   private:
    Dependencies& d_;
  };
  QPointer<SelfRemoving> self = deps.put(new SelfRemoving(deps));
  EXPECT_TRUE(self->leave());
  EXPECT_FALSE(self.isNull());
  drainEvents();
  EXPECT_TRUE(self.isNull());
}

// Collects what the registry reports instead of failing the test.
class ExpectedFailures {
 public:
  ExpectedFailures() {
    previous_ = setFailureReporter([this](FailureKind kind, const QString& text) {
      // Failures of other kinds are dropped here, so a test that uses this class does not see
      // them.
      if (kind == FailureKind::MissingDependency) texts << text;
    });
  }
  ~ExpectedFailures() { setFailureReporter(std::move(previous_)); }
  QStringList texts;

 private:
  FailureReporter previous_;
};

TEST_F(DependenciesTest, RequireGivesTheRegisteredInstanceBuildingALazyOne) {
  deps.put<IGreeter>(new Greeter(QStringLiteral("hello")));
  EXPECT_EQ(deps.require<IGreeter>().greet(), QStringLiteral("hello"));
  lazyProbe({}, QStringLiteral("t"));
  EXPECT_EQ(built, 0);
  // Gives a reference and not a pointer, so the caller has no null to check: a missing service
  // ends in an exception.
  Probe& probe = deps.require<Probe>(QStringLiteral("t"));
  EXPECT_EQ(built, 1);
  EXPECT_TRUE(probe.isInitialized());
}

TEST_F(DependenciesTest, RequireOfAMissingServiceIsReportedAndThrown) {
  ExpectedFailures failures;
  // Registered under another tag on purpose: a lookup without a tag must not fall back on it.
  deps.put<IGreeter>(new Greeter(QStringLiteral("tagged")), QStringLiteral("other"));
  EXPECT_THROW(deps.require<IGreeter>(), MissingDependency);
  ASSERT_EQ(failures.texts.size(), 1);
  EXPECT_TRUE(failures.texts[0].contains(QStringLiteral("IGreeter"))) << failures.texts[0].toStdString();
  EXPECT_THROW(deps.require<Probe>(QStringLiteral("x")), MissingDependency);
  // One more report for the second lookup, so each failed require() is reported once.
  ASSERT_EQ(failures.texts.size(), 2);
  EXPECT_TRUE(failures.texts[1].contains(QStringLiteral("tag \"x\""))) << failures.texts[1].toStdString();
}

TEST_F(DependenciesTest, ReplaceBeforeARouteOpensGivesItsBindingTheFake) {
  deps.put<IGreeter>(new Greeter(QStringLiteral("real")));
  Router router(deps);
  QString greeted;
  // The binding is only stored here and runs when the route is pushed, so the replace() below
  // still comes in time for it.
  router.addRoute({QStringLiteral("/greet"), [&] { greeted = deps.require<IGreeter>().greet(); }, {}});
  int destroyed = 0;
  deps.replace<IGreeter>(new Greeter(QStringLiteral("fake"), &destroyed));
  router.push(QStringLiteral("/greet"));
  EXPECT_EQ(greeted, QStringLiteral("fake"));
  router.closeAll();
  // The greeter was registered outside the route, so closing the route does not remove it.
  EXPECT_EQ(destroyed, 0) << "an app-wide service outlives the route";
}

TEST_F(DependenciesTest, ABindingThatRequiresAMissingServiceOpensNoControllers) {
  ExpectedFailures failures;
  Router router(deps);
  router.addRoute({QStringLiteral("/broken"), [&] {
                     // Throws, so the registration after it is not reached and no probe can be
                     // built for this route.
                     deps.require<IGreeter>();
                     lazyProbe({});
                   },
                   {}});
  // The exception does not come out of push(); the report is what the test sees of it.
  router.push(QStringLiteral("/broken"));
  EXPECT_EQ(failures.texts.size(), 1);
  EXPECT_EQ(built, 0);
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/broken")) << "the stack stays in step with the view";
  router.closeAll();
}

}  // namespace
}  // namespace vantora::test
