#include "app/shared/services/force_update/update_overlays.h"
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/services/notification_service.h"
#include "support/ui_harness.h"

namespace vantora::test::root_view_test {
namespace {

TEST(RootView, StartsOnTheSignInScreenWithTheVersion) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view")));
  ASSERT_TRUE(ui.waitUntilSettled());
  // No session on a fresh install: the first route is the sign-in, in Thai.
  EXPECT_EQ(Router::instance().stack(), QStringList{QStringLiteral("/login")});
  QQuickItem* version = ui.findText(QStringLiteral("เวอร์ชั่น 1.18.0"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(QStringLiteral(VANTORA_VERSION_TEXT), QStringLiteral("1.18.0+278"));
  EXPECT_GT(version->width(), 0);
  QQuickItem* layer = ui.findObject(QStringLiteral("updateOverlayLayer"));
  ASSERT_NE(layer, nullptr) << "the update overlays have their place above the routes";
  EXPECT_NE(UpdateOverlays::instance().monitor(), nullptr);
  const QImage shot = ui.capture(QStringLiteral("root-view"));
  EXPECT_TRUE(hasContent(shot));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The start adds the application's fonts before the root view exists, without telling the window that the
// font database changed: told, the window dropped its font cache and laid out every text item again at its
// first frame, which only repeated the sign-in screen's text layout. The screen's text still uses them.
// (A process of its own: the fonts are added once per process.)
TEST(RootViewFirstStart, AddsTheFontsWithoutLayingOutTheScreensTextAgain) {
  QSignalSpy fontDatabaseChanges(qApp, &QGuiApplication::fontDatabaseChanged);
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-fonts")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(fontDatabaseChanges.count(), 0);
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("K2D")));
  QQuickItem* version = ui.findText(QStringLiteral("เวอร์ชั่น 1.18.0"));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(QFontInfo(version->property("font").value<QFont>()).family(), QStringLiteral("K2D"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// At quit the router closes its routes first, then the registry is emptied while the application object
// still exists: nothing of the run is left for the end of the process.
TEST(RootView, TheRegistryIsEmptyWhenTheApplicationIsAboutToQuit) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-quit")));
  ASSERT_TRUE(ui.waitUntilSettled());
  Dependencies& registry = Dependencies::instance();
  ASSERT_TRUE(registry.isRegistered<IShopSession>());
  ASSERT_TRUE(registry.isCreated<NotificationService>());
  ASSERT_TRUE(registry.isRegistered<LoginController>());
  QPointer<LoginController> login = registry.find<LoginController>();
  ASSERT_FALSE(login.isNull());
  int depthAtQuit = -1;
  bool sessionAtQuit = true;
  QObject watch;
  // Connected last: it hears the quit after the router and the registry did their part.
  QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &watch, [&] {
    depthAtQuit = Router::instance().depth();
    sessionAtQuit = registry.isRegistered<IShopSession>();
  });
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
  QCoreApplication::exec();
  EXPECT_EQ(depthAtQuit, 0);
  EXPECT_FALSE(sessionAtQuit);
  EXPECT_FALSE(registry.isRegistered<NotificationService>());
  EXPECT_FALSE(registry.isRegistered<IDialogs>());
  EXPECT_FALSE(registry.isRegistered<LoginController>());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(login.isNull());
}

class TitledController : public Controller {
  Q_OBJECT
  Q_PROPERTY(QString title READ title NOTIFY titleChanged)

 public:
  QString title() const { return title_; }
  void setTitle(const QString& title) {
    if (assign(title_, title)) emit titleChanged();
  }
  static inline int readyCalls = 0;

 signals:
  void titleChanged();

 protected:
  void onReady() override { ++readyCalls; }

 private:
  QString title_ = QStringLiteral("Route page");
};

TEST(RootView, FollowsTheRouterAndFreesPagesAfterTheirTransition) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-before-route")));
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/titled"),
                   [] { Dependencies::instance().lazyPut<TitledController>([] { return new TitledController; }); },
                   QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/RoutePage.qml"))});
  router.addRoute({QStringLiteral("/empty"), {}, {}});

  TitledController::readyCalls = 0;
  router.push(QStringLiteral("/empty"));
  router.push(QStringLiteral("/titled"));
  QPointer<TitledController> controller = Dependencies::instance().find<TitledController>();
  ASSERT_TRUE(controller);
  EXPECT_EQ(TitledController::readyCalls, 0) << "onReady waits for the page's first frame";

  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return TitledController::readyCalls == 1; }, 15000));
  EXPECT_NE(ui.findText(QStringLiteral("Route page")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("Vantora Store")), nullptr) << "the placeholder hides under a route";

  controller->setTitle(QStringLiteral("Rebound title"));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_NE(ui.findText(QStringLiteral("Rebound title")), nullptr) << "the view follows the property";
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("route-page"))));

  router.back();
  EXPECT_TRUE(controller->isClosed());
  ASSERT_TRUE(ui.waitUntilSettled());
  // The page went first, then the controller it showed: no binding ever saw a deleted controller.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isNull(); }, 15000));
  EXPECT_EQ(router.currentRoute(), QStringLiteral("/empty"));
  EXPECT_EQ(ui.findText(QStringLiteral("Rebound title")), nullptr);
  EXPECT_EQ(TitledController::readyCalls, 1);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// A page is completed inside the root view: its text is laid out once, in the root view's font. Completed
// without a parent, it was laid out in the style's default font (and a fallback for its Thai) and again when
// the stack took it.
TEST(RootView, CompletesAPageInTheRootViewsFont) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-page-font")));
  ASSERT_TRUE(ui.waitUntilSettled());
  Router& router = Router::instance();
  router.addRoute({QStringLiteral("/font-probe"), {}, QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/FontProbePage.qml"))});
  router.push(QStringLiteral("/font-probe"));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* page = ui.findObject(QStringLiteral("fontProbe"));
  ASSERT_NE(page, nullptr);
  QQuickItem* root = page;  // the root view: the item right under the window's content item
  while (root->parentItem() && root->parentItem()->parentItem()) root = root->parentItem();
  const QFont rootFont = root->property("font").value<QFont>();
  EXPECT_EQ(rootFont.family().toStdString(), "K2D");
  EXPECT_EQ(page->property("familyAtCompletion").toString().toStdString(), rootFont.family().toStdString());
  EXPECT_EQ(page->property("pixelSizeAtCompletion").toInt(), rootFont.pixelSize());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

class FadedController : public TitledController {
  Q_OBJECT

 public:
  FadedController() { setTitle(QStringLiteral("Faded page")); }
};

// The opacity the item is drawn with: its own times its ancestors'.
double drawnOpacity(const QQuickItem* item) {
  double opacity = 1.0;
  for (; item; item = item->parentItem()) opacity *= item->opacity();
  return opacity;
}

TEST(RootView, AFadingRouteFadesInInPlaceOverThePageItCovers) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-before-fade")));
  Router& router = Router::instance();
  const QUrl page = QUrl::fromLocalFile(QStringLiteral(VANTORA_UI_TEST_DIR "/RoutePage.qml"));
  router.addRoute({QStringLiteral("/titled"),
                   [] { Dependencies::instance().lazyPut<TitledController>([] { return new TitledController; }); }, page});
  router.addRoute({QStringLiteral("/faded"),
                   [] { Dependencies::instance().lazyPut<FadedController>([] { return new FadedController; }); }, page,
                   Route::Transition::FadeIn});
  router.push(QStringLiteral("/titled"));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* below = ui.findText(QStringLiteral("Route page"));
  ASSERT_NE(below, nullptr);

  router.push(QStringLiteral("/faded"));
  QQuickItem* faded = nullptr;
  // Caught half-way: the new page half drawn, in its place, the page below still there.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    faded = ui.findText(QStringLiteral("Faded page"));
    if (!faded) return false;
    const double opacity = drawnOpacity(faded);
    return opacity > 0.3 && opacity < 0.7;
  }, 15000));
  const QPointF midway = faded->mapToScene(QPointF(0, 0));
  EXPECT_GT(drawnOpacity(below), 0.99) << "the covered page stays until the fade has ended";
  EXPECT_TRUE(hasContent(ui.capture(QStringLiteral("root-view-fade-in"))));

  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_DOUBLE_EQ(drawnOpacity(faded), 1.0);
  EXPECT_EQ(faded->mapToScene(QPointF(0, 0)), midway) << "a fade, not a slide";

  // Every other route keeps the style's slide.
  router.back();
  ASSERT_TRUE(ui.waitUntilSettled());
  router.addRoute({QStringLiteral("/sliding"),
                   [] { Dependencies::instance().lazyPut<FadedController>([] { return new FadedController; }); }, page});
  router.push(QStringLiteral("/sliding"));
  QPointF slidStart;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    QQuickItem* sliding = ui.findText(QStringLiteral("Faded page"));
    if (!sliding || drawnOpacity(sliding) >= 0.9) return false;
    slidStart = sliding->mapToScene(QPointF(0, 0));
    return true;
  }, 15000));
  EXPECT_NE(slidStart.x(), midway.x());
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// The style's BusyIndicator animates on the render thread, which under software GL (no swap that waits for the
// screen) drew its frames back to back: several hundred a second. The window keeps to its screen's rate.
TEST(RootView, ASpinnerDrawsNoMoreFramesThanTheScreenShows) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("root-view-spinner")));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQmlComponent component(ui.view().engine());
  component.setData("import QtQuick\nimport QtQuick.Controls\nBusyIndicator { running: true; z: 1000 }", QUrl());
  std::unique_ptr<QQuickItem> spinner(qobject_cast<QQuickItem*>(component.create()));
  ASSERT_NE(spinner, nullptr) << component.errorString().toStdString();
  spinner->setParentItem(ui.view().contentItem());
  QTest::qWait(300);
  QSignalSpy frames(&ui.view(), &QQuickWindow::frameSwapped);
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(1000);
  const double seconds = clock.elapsed() / 1000.0;
  const qreal hz = ui.view().screen()->refreshRate() >= 20 ? ui.view().screen()->refreshRate() : 60;
  EXPECT_GT(frames.count(), 0) << "the spinner is drawn";
  EXPECT_LE(frames.count(), hz * seconds * 1.25 + 2) << "frames in " << seconds << " s at " << hz << " Hz";
  spinner.reset();
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

}  // namespace
}  // namespace vantora::test::root_view_test

#include "root_view_test.moc"
