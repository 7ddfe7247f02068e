// The steadiness countdown and the confirmation with activities as they open over the weighing screen
// itself, in the portrait layout and in landscape at the two shop sizes: each texts inside its card, the
// screen behind it, a PNG of each.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QUuid>

#include <optional>

#include <memory>

#include "app/core/clock.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weighing_fixture.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/widget/dialog_host.h"
#include "activities_controller.h"
#include "screen_geometry.h"
#include "dialog_waits.h"
#include "support/ui_harness.h"

namespace vantora::test::weighing_screen_dialogs_test {
namespace {

// The Thai texts are stored as UTF-8 and have to be decoded as such to match the labels on screen.
QString u8(const char* text) { return QString::fromUtf8(text); }


// Runs a dialog's task and stores its answer. The optional stays empty while the dialog is open,
// so a test can tell "not answered yet" from "answered no". The target must outlive the returned
// task.
QCoro::Task<> keep(QCoro::Task<bool> task, std::optional<bool>* out) { *out = co_await std::move(task); }
// The same for a dialog without an answer: the flag turns true only after the task has finished.
QCoro::Task<> track(QCoro::Task<> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

// Opens the real screen over a test controller and holds what that controller refers to. The
// services keep pointers into this fixture, so it must outlive their use.
class WeighingScreenDialogs : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void TearDown() override {
    // Taken down in the reverse order of creation: the test's settings go first, pending writes
    // are flushed next, and the cache behind them is dropped last.
    settings.reset();
    KeyValueContainer::flushAllNow();
    settingsStores.reset();
  }

  // The real weighing screen frame over the controller above, with the countdown set to three seconds.
  ActivitiesController* show(UiHarness& ui, const char* what) {
    // Returns null when the window does not open, the page does not settle or the controller is of
    // another type, so callers must check it before going on.
    const ScreenLayout& layout = GetParam();
    if (!ui.open(QStringLiteral("weighing-%1-start-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout.name)),
                 layout.width, layout.height))
      return nullptr;
    // A random id gives each test its own settings, so nothing carries over from the other layouts
    // or tests.
    settings = SettingsRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
    // The stores load asynchronously; the values are set only after that has finished.
    await(settings->waitUntilDataStoresReady());
    await(settings->setCustomWeighingCountdowngMode(true));
    // The countdown test counts its clock steps against these three seconds, so the two have to be
    // changed together.
    await(settings->setCustomWeighingCountdowngTime(3));
    // No photos at weighing: with them on and no camera saved the first-use camera dialog would open too.
    await(settings->setCameraEnabledOnWeigh(false));
    // The session tells the screen which layout to use, so it is set before the page is opened.
    home.landscape = layout.landscape;
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &Dependencies::instance().require<IDialogs>();
    s.settings = [this] { return settings; };
    // Supplies one saved scale, so the screen opens with a scale to work with and does not depend
    // on the store.
    s.savedScales = [] { return std::optional<std::vector<Json>>(std::vector<Json>{scaleMap("เครื่องชั่ง 1", true)}); };
    // Answers at once with a wired connection, so the test does not depend on the network of the
    // machine.
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    s.languageCode = [] { return QStringLiteral("th"); };
    s.navigator = &navigation;
    // The router is shared by all tests in the process, so test name and layout go into the route
    // to keep each registration separate.
    const QString route = QStringLiteral("/weighing-dialogs-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(layout.name));
    Router::instance().addRoute({route,
                                 [s] {
                                   // Registered under the base type, which is what the view asks
                                   // for, but the factory builds the test's subclass. Capturing
                                   // the services by value keeps them valid after show has
                                   // returned.
                                   Dependencies::instance().lazyPut<WeighingController>(
                                       [s] { return new ActivitiesController(s); });
                                 },
                                 QUrl(QStringLiteral("qrc:/Vantora/app/modules/weighing/views/WeighingView.qml"))});
    Router::instance().push(route);
    if (!ui.waitUntilSettled()) return nullptr;
    // Gets the controller back as the subclass, whose extra methods the tests need.
    return dynamic_cast<ActivitiesController*>(Dependencies::instance().find<WeighingController>());
  }

  QString shot(const char* what) const {
    return QStringLiteral("weighing-%1-%2").arg(QString::fromLatin1(what), QString::fromLatin1(GetParam().name));
  }

  // The weighing screen is open behind the dialog, in the layout of the test.
  void expectScreenBehind(UiHarness& ui, QQuickItem* card) {
    // The assertions in this helper end only the helper and not the calling test, because they
    // merely return from the current function.
    const ScreenLayout& layout = GetParam();
    QQuickItem* screen = ui.findObject(QStringLiteral("weighingView"));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    // The two layouts are built from different items, so finding the right one visible also proves
    // that the intended layout is in use.
    QQuickItem* body = ui.findObject(layout.landscape ? QStringLiteral("leftPanel") : QStringLiteral("weighingPortraitView"));
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isVisible());
    EXPECT_TRUE(inside(card, screen)) << "the dialog lies over the screen";
    // This dialog takes half the width in landscape and all of it in portrait: a window 1280 wide
    // gives a card of 640. One pixel is allowed for rounding.
    EXPECT_NEAR(card->width(), layout.landscape ? layout.width / 2.0 : layout.width, 1.0);
  }

  // Being found is not enough: the label's area has to lie within the card, which catches long
  // Thai texts that run over the edge.
  void expectInCard(QQuickItem* card, const QString& text) {
    QQuickItem* label = findTextBelow(card, text);
    EXPECT_NE(label, nullptr) << text.toStdString();
    EXPECT_TRUE(inside(label, card)) << text.toStdString();
  }

  // The services hand out the addresses of this member and the next, so neither may be replaced
  // while a screen is open.
  FakeShopSession home;
  RecordingNavigator navigation = weighingNavigation();
  // An optional, so that TearDown can end the cache at a chosen moment. It is declared before the
  // settings so that it would also outlive them without TearDown.
  std::optional<SettingsRepository::Cache> settingsStores{std::in_place};
  std::shared_ptr<SettingsRepository> settings;
};

TEST_P(WeighingScreenDialogs, TheCountdownCountsOverTheScreenAndClosesAtItsEnd) {
  UiHarness ui;
  ActivitiesController* w = show(ui, "countdown");
  ASSERT_NE(w, nullptr);
  // Confirms that the saved setting reached the controller, since the clock steps below rest on
  // it.
  ASSERT_EQ(w->countdownSeconds(), 3);
  // Created only after the screen has opened, so the opening runs on real time and the countdown
  // on a clock that moves when the test says so.
  ScopedFakeClock clock;
  std::optional<bool> accepted;
  // The task is held in a variable while the dialog is open; its answer arrives in accepted when
  // the countdown ends.
  auto task = keep(w->showCountdownWeighing(nullptr), &accepted);
  QQuickItem* ring = waitForOpenDialog(ui, QStringLiteral("countdownRing"));
  ASSERT_NE(ring, nullptr);
  QQuickItem* card = popupCardOf(ring);
  expectScreenBehind(ui, card);
  expectInCard(card, u8("กำลังบันทึก"));
  expectInCard(card, u8("กรุณาอย่าขยับตราชั่ง"));
  EXPECT_TRUE(inside(ring, card));
  QQuickItem* seconds = ui.findObject(QStringLiteral("countdownSeconds"));
  ASSERT_NE(seconds, nullptr);
  // The number counts up from 1, so it names the second in progress and not the time left.
  EXPECT_EQ(seconds->property("text").toString(), QStringLiteral("1"));
  EXPECT_TRUE(inside(seconds, ring));

  clock->advance(1000);
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(seconds->property("text").toString(), QStringLiteral("2"));
  // One of three seconds has passed, so there must be no answer yet.
  EXPECT_FALSE(accepted.has_value());
  EXPECT_TRUE(hasContent(ui.capture(shot("countdown"))));

  // Completes 1000 + 2000 = 3000 ms, the full countdown. The waits that follow use real time, as
  // the closing still needs the event loop.
  clock->advance(2000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return accepted.has_value(); }, 15000));
  EXPECT_TRUE(*accepted) << "the weight did not move";
  // The answer may come before the dialog has gone, so this waits for the host to be empty before
  // the window is torn down.
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

TEST_P(WeighingScreenDialogs, TheConfirmationListsTheActivitiesOverTheScreen) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ActivitiesController* w = show(ui, "confirmation-activities");
  ASSERT_NE(w, nullptr);
  w->joinActivities(true, 41);
  // With the index at 3 the confirmation below speaks of 2 items, one fewer than the index.
  w->setCurrentWeighingItemIndex(3);
  ASSERT_TRUE(ui.waitForFrame());
  bool done = false;
  // Only its end matters here, so a flag is enough; it stays false until the dialog has been
  // dismissed.
  auto task = track(w->_showConfirmationDialog(false), &done);
  QQuickItem* row = waitForOpenDialog(ui, QStringLiteral("activityRow0"));
  ASSERT_NE(row, nullptr);
  QQuickItem* card = popupCardOf(row);
  ASSERT_NE(card, nullptr);
  QQuickItem* screen = ui.findObject(QStringLiteral("weighingView"));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->isVisible());
  EXPECT_TRUE(inside(card, screen));
  // Landscape takes 0.8 of the screen's height as its width; portrait the full width.
  EXPECT_NEAR(card->width(), layout.landscape ? std::round(layout.height * 0.8) : layout.width, 1.0);

  QQuickItem* activities = ui.findObject(QStringLiteral("activityCard"));
  ASSERT_NE(activities, nullptr);
  EXPECT_TRUE(inside(activities, card));
  expectInCard(activities, u8("กิจกรรมที่ผู้ขายเข้าร่วม"));
  expectInCard(activities, u8("ขวดแลกแต้ม รักษ์โลก"));
  expectInCard(activities, u8("กระป๋องอะลูมิเนียม"));
  EXPECT_TRUE(inside(row, activities));
  // On a short screen the list scrolls so that the buttons stay on it.
  if (layout.height >= 690) EXPECT_TRUE(inside(ui.findObject(QStringLiteral("activityRow1")), activities));
  // The buttons are measured against the whole screen, because they must be reachable however long
  // the list of activities is.
  EXPECT_TRUE(inside(ui.findObject(QStringLiteral("dialogOk")), screen));
  EXPECT_TRUE(inside(ui.findObject(QStringLiteral("dialogCancel")), screen));
  EXPECT_TRUE(ui.findObject(QStringLiteral("activityCheck0"))->isVisible()) << "a member starts on the first activity";
  expectInCard(card, u8("ยืนยันออกบิล 2 รายการ"));
  EXPECT_TRUE(hasContent(ui.capture(shot("confirmation-activities"))));

  // Cancelling ends the task too, so the test can finish without a bill being confirmed.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogCancel"))));
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, WeighingScreenDialogs, ::testing::ValuesIn(kScreenLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::weighing_screen_dialogs_test
