// The home screen after a start against the simulator's demo shop, and the settings, shop and device
// menus and the bill-setting form, in both layouts: a PNG each, no QML warning.
#include <gtest/gtest.h>

#include <QDate>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/json.h"
#include "service/localization_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/connectivity.h"
#include "app/middleware/api/task_runner.h"
#include "service/landscape_image_service.h"
#include "simulator/core/demo_shop.h"
#include "simulator/platform_simulator.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "screen_geometry.h"
#include "support/fake_scale_service.h"
#include "support/fixed_network_report.h"

namespace vantora::test::home_screens_test {
namespace {

class HomeScreens : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shop.start(GetParam().landscape, [](sim::PlatformSimulator& s) {
      // Today's totals of the demo shop's main branch.
      s.storage().execute("INSERT OR REPLACE INTO day_summaries VALUES (1, 1, ?, 12, 1534.5)",
                          {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
    }));
  }
  void TearDown() override { shop.finish(); }

  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }

  SignedInShop shop;
  sim::PlatformSimulator& sim = shop.sim();
};

// A home closed without offline credentials released the account's store with offline mode still on: the
// next home starts online, its snapshot makes that store current again, and from then on the home says
// offline, as the screens that read the current store do.
TEST_P(HomeScreens, TheStoreItsSnapshotMakesCurrentAgainTurnsTheHomeOffline) {
  auto kept = OfflineFunctionalitiesRepository::instance(QStringLiteral("1"));
  QCoro::waitFor(kept->waitUntilDataStoresReady());
  QCoro::waitFor(kept->setOfflineModeEnabled(true));
  ASSERT_EQ(OfflineFunctionalitiesRepository::getCurrentRepository(), nullptr);
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("home-store-kept-offline-start"), GetParam().width, GetParam().height));
  MainController* home = shop.showHome(ui);  // online: through its loading dialog
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(ui.waitUntil([] { return OfflineFunctionalitiesRepository::getCurrentRepository() != nullptr; }));
  ASSERT_TRUE(OfflineFunctionalitiesRepository::getCurrentRepository()->isEnabled());
  EXPECT_TRUE(ui.waitUntil([home] { return home->isOfflineModeEnabled(); })) << "the home stayed online";
  EXPECT_TRUE(require<IShopSession>().isOfflineModeEnabled());
  EXPECT_NE(ui.waitShown(QStringLiteral("offlineBadge")), nullptr);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

// The home replaced by a fresh copy of itself starts the scale service before the old one closes: the
// service keeps running for the new home, and stops once the last home has gone.
TEST_P(HomeScreens, AHomeReplacedByItselfLeavesTheScaleServiceRunning) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("main-replaced-start"), layout.width, layout.height));
  auto* scale = new FakeScaleService;
  Dependencies::instance().replace<IDigitalWeightScaleUtils>(scale, {.permanent = true});
  const auto loaded = [] {
    auto* main = Dependencies::instance().find<MainController>();
    return main && main->fetchLoadingProgression() >= MainController::kFetchLoadingTotal && !main->loadingDialogVisible() &&
           !main->isLoadingGatePending();
  };
  Router::instance().replaceAll(QStringLiteral("/main"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(QTest::qWaitFor(loaded, 20000));
  EXPECT_TRUE(scale->isActive());

  Router::instance().replace(QStringLiteral("/main"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(QTest::qWaitFor(loaded, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณารอสักครู่")) == nullptr; }, 10000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/main"));
  EXPECT_TRUE(scale->isActive()) << "the old home closed the service the new one had started";
  ui.capture(png("main-replaced"));

  Router::instance().replaceAll(QStringLiteral("/language_config"));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_TRUE(QTest::qWaitFor([scale] { return !scale->isActive(); }, 5000)) << "the last home left it running";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

// Every tile in one row from the left, each at least 100 px wide (they once lay piled in the corner).
void expectTilesInOneRow(UiHarness& ui, const QStringList& tiles) {
  qreal right = 0;
  qreal top = -1;
  for (const QString& name : tiles) {
    QQuickItem* tile = ui.findObject(name);
    ASSERT_NE(tile, nullptr) << name.toStdString();
    const QRectF r = tile->mapRectToScene(QRectF(0, 0, tile->width(), tile->height()));
    EXPECT_GE(r.width(), 100) << name.toStdString();
    EXPECT_GT(r.left(), right) << name.toStdString() << " lies on the tile before it";
    if (top < 0) top = r.top();
    EXPECT_EQ(r.top(), top) << name.toStdString() << " is not in the first row";
    right = r.right();
  }
}

// The first visible item of that objectName, once there.
QQuickItem* waitShown(UiHarness& ui, const QString& name) {
  QQuickItem* item = nullptr;
  QTest::qWaitFor([&] { return (item = ui.findObject(name)) != nullptr && item->isVisible() && item->width() > 0; }, 15000);
  return item;
}

// The saved scales are reached by taps alone: home, settings, the device menu, its scale tile and the
// manager's PIN.
TEST_P(HomeScreens, TheSavedScalesOpenFromTheDeviceMenuByTaps) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("tool-route-start"), layout.width, layout.height));
  Router::instance().replaceAll(QStringLiteral("/main"));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* main = Dependencies::instance().find<MainController>();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([main] { return !main->loadingDialogVisible() && !main->isLoadingGatePending(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณารอสักครู่")) == nullptr; }, 10000));

  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("menu_/setting"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(Router::instance().currentRoute(), QStringLiteral("/setting"));
  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("tile_/tool"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(Router::instance().currentRoute(), QStringLiteral("/tool"));
  if (layout.landscape) expectTilesInOneRow(ui, {"tile_/weighing-add", "tile_/printer-add", "tile_/camera-add"});
  ui.capture(png("tool"));

  ASSERT_TRUE(ui.click(waitShown(ui, QStringLiteral("tile_/weighing-add"))));
  QQuickItem* pin = waitShown(ui, QStringLiteral("managerPinEntry"));
  ASSERT_NE(pin, nullptr);
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(QTest::qWaitFor([] { return Router::instance().currentRoute() == QStringLiteral("/weighing-add"); }, 15000))
      << Router::instance().currentRoute().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  // No scale saved yet: the two ways to add one, with "or" between them.
  EXPECT_NE(ui.findText(QStringLiteral("หัวเครื่องชั่ง")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เชื่อมต่อหัวเครื่องชั่งแบบ Serial")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("หรือ")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("เชื่อมต่อหัวเครื่องชั่งแบบ Bluetooth")), nullptr);
  ui.capture(png("tool-saved-scales"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(HomeScreens, HomeAndEveryMenuScreen) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("main-start"), layout.width, layout.height));
  Router::instance().replaceAll(QStringLiteral("/main"));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* main = Dependencies::instance().find<MainController>();
  ASSERT_NE(main, nullptr);
  // The loading dialog, then the loaded shop.
  ASSERT_TRUE(QTest::qWaitFor([main] { return main->loadingDialogVisible(); }, 10000));
  ASSERT_TRUE(QTest::qWaitFor([main] { return main->fetchLoadingProgression() > 0; }, 10000));
  ui.capture(png("main-loading"));
  ASSERT_TRUE(QTest::qWaitFor([main] { return !main->loadingDialogVisible() && !main->isLoadingGatePending(); }, 20000));
  // The dialog's closing transition ends before the shot.
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("กรุณารอสักครู่")) == nullptr; }, 10000));
  ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(main->isLandscapeImageEnabled(), layout.landscape);
  EXPECT_NE(ui.findText(QStringLiteral("วันทองรีไซเคิล")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("สาขา สาขาหลัก")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("1,534.50")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("12")), nullptr);
  EXPECT_EQ(main->menuEntries().size(), layout.landscape ? 10u : 9u);
  ui.capture(png("main"));

  // A tile whose screen is not in this build answers with the notice.
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("menu_/report"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("main-not-available"));
  QQuickItem* ok = ui.findText(QStringLiteral("ตกลง"));
  if (ok) ASSERT_TRUE(ui.click(ok));

  for (const char* route : {"/setting", "/store", "/store-setting"}) {
    SCOPED_TRACE(route);
    Router::instance().push(QString::fromLatin1(route));
    ASSERT_TRUE(ui.waitUntilSettled());
    EXPECT_EQ(Router::instance().currentRoute(), QString::fromLatin1(route));
    QTest::qWait(300);  // the bill setting's answer
    ASSERT_TRUE(ui.waitForFrame());
    ui.capture(png(route + 1));
    if (layout.landscape && QByteArray(route) == "/store") {
      expectTilesInOneRow(ui, {"tile_/bill", "tile_/bill-detail", "tile_/deduct-weight-add", "tile_/print-helper",
                               "tile_/payment"});
    }
    if (QByteArray(route) == "/setting") {
      EXPECT_NE(ui.findText(QStringLiteral("สาขาหลัก")), nullptr);
      EXPECT_NE(ui.findText(QStringLiteral("ออกจากระบบ")), nullptr);
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("branchCard"))));
      ASSERT_TRUE(ui.waitUntilSettled());
      ui.capture(png("setting-branch-dialog"));
      ASSERT_TRUE(ui.click(ui.findText(QStringLiteral("ยกเลิก"))));
      ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("tile_logout"))));
      ASSERT_TRUE(ui.waitUntilSettled());
      ui.capture(png("setting-logout-dialog"));
      ASSERT_TRUE(ui.click(ui.findText(QStringLiteral("ยกเลิก"))));
    }
    if (QByteArray(route) == "/store-setting") {
      QQuickItem* field = ui.findObject(QStringLiteral("topBillOneTime"));
      ASSERT_NE(field, nullptr);
      EXPECT_EQ(field->property("text").toString(), QStringLiteral("ร้านวันทองรีไซเคิล รับซื้อของเก่าทุกชนิด"));
    }
    Router::instance().back();
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
}

TEST_P(HomeScreens, AfterASwitchToMyanmar) {
  const ScreenLayout& layout = GetParam();
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(LocalizationService::storageKey, toJson(QStringLiteral("my"))));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("main-my-start"), layout.width, layout.height));
  Router::instance().replaceAll(QStringLiteral("/main"));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* main = Dependencies::instance().find<MainController>();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([main] { return !main->loadingDialogVisible() && !main->isLoadingGatePending(); }, 20000));
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(QStringLiteral("Please wait a moment")) == nullptr; }, 10000));
  ASSERT_TRUE(ui.waitForFrame());
  // The home texts without a Myanmar wording show the English one; the Thai ones are gone.
  EXPECT_NE(ui.findText(QStringLiteral("Total purchase weight")), nullptr);
  EXPECT_EQ(ui.findText(QStringLiteral("น้ำหนักซื้อรวม")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("1,534.50")), nullptr);
  EXPECT_TRUE(hasContent(ui.capture(png("main-my"))));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty());
  auto removed = KeyValueContainer::defaultContainer().remove(LocalizationService::storageKey);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HomeScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::home_screens_test
