// A route of the table made from (name, view, controller factory): the factory gets the arguments the route
// opened with, the route's own services are there before its controller and leave with the route, so a
// second visit starts from fresh ones.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QVariantMap>

#include "app/core/controller.h"
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/core/route_names.h"
#include "app/routes/route_page.h"

namespace vantora::test {
namespace {

// What one visit of the route collects; a fresh visit starts at zero.
class VisitNotes {
 public:
  virtual ~VisitNotes() = default;
  QStringList lines;
};

class PageController : public Controller {
 public:
  // Takes the arguments by value and moves the parameter, not the member, into place. notes is a
  // plain reference, so the VisitNotes it came from has to stay alive as long as the controller
  // uses it.
  PageController(QVariant arguments, VisitNotes& notes) : arguments(std::move(arguments)), notes(notes) {}
  QVariant arguments;
  VisitNotes& notes;
};

// Counts factory runs across the whole program, so the fixture's constructor sets it back to 0
// before each test.
int factoryRuns = 0;

// The notes are looked up only when the factory runs, that is when the route opens; by then the
// route's services must be registered.
ControllerFactory pageController() {
  return controllerFactory<PageController>([](const QVariant& arguments) {
    ++factoryRuns;
    return new PageController(arguments, require<VisitNotes>());
  });
}

// Registers how to make the notes, not the object, so a visit that asks for them gets new ones
// once the old registration is gone.
void pageServices() { Dependencies::instance().lazyPut<VisitNotes>([] { return new VisitNotes; }); }

const QString kPage = QStringLiteral("/page");
const QString kOther = QStringLiteral("/other");

class RoutePageTest : public ::testing::Test {
 protected:
  RoutePageTest() : router(Dependencies::instance()) {
    factoryRuns = 0;
    // Takes out any navigator that is registered already and puts the test's router in its place.
    // It is lent, not handed over: the router is a member of the fixture and is destroyed with it.
    Dependencies::instance().remove<INavigator>({}, true);
    Dependencies::instance().putBorrowed<INavigator>(&router, {.permanent = true});
    router.addRoute({routes::kRoot, {}, QUrl()});
    router.push(routes::kRoot);
  }
  ~RoutePageTest() override {
    // The order matters: routes close while the registry can still resolve their objects, then the
    // registry is emptied, and the posted deletions run last while the router member is still
    // alive.
    router.closeAll();
    Dependencies::instance().reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Asks first whether the controller exists, so that looking for it does not count as a request
  // to build it.
  PageController* controller() {
    auto& registry = Dependencies::instance();
    return registry.isCreated<PageController>() ? registry.find<PageController>() : nullptr;
  }

  Router router;
};

struct ArgumentsCase {
  const char* name;
  QVariant arguments;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.name; }

class RoutePageArguments : public RoutePageTest, public ::testing::WithParamInterface<ArgumentsCase> {};

TEST_P(RoutePageArguments, TheControllerIsBuiltOnceWithTheArgumentsTheRouteOpenedWith) {
  router.addRoute(routePage(kPage, "qrc:/page.qml", pageController(), {pageServices}));
  router.addRoute({kOther, {}, QUrl()});
  router.push(kPage, GetParam().arguments);
  ASSERT_NE(controller(), nullptr) << "built as the route opened";
  EXPECT_EQ(controller()->arguments, GetParam().arguments);
  // A route pushed over it has arguments of its own; they do not reach the page's controller.
  router.push(kOther, QVariantMap{{QStringLiteral("type"), QStringLiteral("other")}});
  router.back();
  EXPECT_EQ(controller()->arguments, GetParam().arguments);
  // One run even though another route was pushed over the page and closed again.
  EXPECT_EQ(factoryRuns, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RoutePageArguments,
    ::testing::Values(ArgumentsCase{"None", QVariant()},
                      ArgumentsCase{"Map", QVariantMap{{QStringLiteral("type"), QStringLiteral("customer")},
                                                       {QStringLiteral("autoPrint"), false}}},
                      ArgumentsCase{"Text", QVariant(QStringLiteral("staff"))}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

TEST_F(RoutePageTest, TheRoutesOwnServicesLeaveWithItAndASecondVisitStartsFresh) {
  router.addRoute(routePage(kPage, "qrc:/page.qml", pageController(), {pageServices}));
  router.push(kPage);
  ASSERT_NE(controller(), nullptr);
  controller()->notes.lines << QStringLiteral("first visit");
  router.back();
  // Objects handed to deleteLater go only when these events are delivered, and the test body runs
  // no event loop to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(Dependencies::instance().isRegistered<VisitNotes>()) << "the route's service left with it";
  EXPECT_FALSE(Dependencies::instance().isRegistered<PageController>());

  router.push(kPage, QVariant(QStringLiteral("second")));
  ASSERT_NE(controller(), nullptr);
  EXPECT_TRUE(controller()->notes.lines.isEmpty()) << "nothing of the first visit";
  EXPECT_EQ(controller()->arguments, QVariant(QStringLiteral("second")));
  EXPECT_EQ(factoryRuns, 2);
}

TEST_F(RoutePageTest, TheRouteKeepsItsNameViewAndTransition) {
  // No services and no options are passed, so this one shows the default transition.
  const Route plain = routePage(kPage, "qrc:/Vantora/page.qml", pageController());
  const Route faded = routePage(kOther, "qrc:/Vantora/other.qml", pageController(), {.transition = Route::Transition::FadeIn});
  EXPECT_EQ(plain.name, kPage);
  EXPECT_EQ(plain.view, QUrl(QStringLiteral("qrc:/Vantora/page.qml")));
  EXPECT_EQ(plain.transition, Route::Transition::Default);
  EXPECT_EQ(faded.name, kOther);
  EXPECT_EQ(faded.view, QUrl(QStringLiteral("qrc:/Vantora/other.qml")));
  EXPECT_EQ(faded.transition, Route::Transition::FadeIn);
}

}  // namespace
}  // namespace vantora::test
