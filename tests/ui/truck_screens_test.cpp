// The truck list and the truck form in a real window, from the app's own routes over the simulator's
// demo shop, in both layouts: the rows with their missing texts, the search down to the empty view, the
// form's red messages on an empty save, an existing truck in the form, and a pick that returns the truck;
// then the weighing screen's truck box on the same routes.
#include <gtest/gtest.h>

#include <QDate>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTest>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/truck/controllers/truck_controller.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/utils/connectivity.h"
#include "service/landscape_image_service.h"
#include "simulator/platform_simulator.h"
#include "support/fixed_network_report.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"

namespace vantora::test::truck_screens_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class TruckScreens : public ::testing::TestWithParam<ScreenLayout> {
 protected:
  void SetUp() override { ASSERT_TRUE(shop.start(GetParam().landscape)); }
  void TearDown() override { shop.finish(); }
  QString png(const char* screen) const {
    return QString::fromLatin1(screen) + QLatin1Char('-') + QString::fromLatin1(GetParam().name);
  }
  // The signed-in start, settled on the loaded home screen.
  void openHome(UiHarness& ui) {
    const ScreenLayout& layout = GetParam();
    ASSERT_TRUE(ui.open(png("truck-start"), layout.width, layout.height));
    ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/main"); }));
    auto* home = Dependencies::instance().find<MainController>();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([home] { return !home->loadingDialogVisible() && !home->isLoadingGatePending(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.findText(u8("กรุณารอสักครู่")) == nullptr; }, 10000));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
  static bool onRoute(UiHarness& ui, const char* route) {
    return ui.waitUntil([route] { return Router::instance().currentRoute() == QLatin1String(route); }) &&
           ui.waitUntilSettled();
  }
  static QString textOf(UiHarness& ui, const QString& name) {
    QQuickItem* item = ui.lastShown(name);
    return item ? item->property("text").toString() : QStringLiteral("<none>");
  }
  static bool type(UiHarness& ui, const char* field, const QString& text) {
    QQuickItem* input = ui.lastShown(QString::fromLatin1(field));
    if (!input || !ui.click(input)) return false;
    for (const QChar c : text) QTest::keyClick(&ui.view(), c.toLatin1());
    return ui.waitForFrame();
  }

  SignedInShop shop;
  sim::PlatformSimulator& sim = shop.sim();
};

TEST_P(TruckScreens, ListShowsTheRowsSearchesToEmptyAndOpensTheFormForAddAndEdit) {
  UiHarness ui;
  openHome(ui);
  Router::instance().push(QStringLiteral("/truck-list"));
  ASSERT_TRUE(onRoute(ui, "/truck-list"));
  ASSERT_TRUE(ui.waitShown(QStringLiteral("truckCard_2")));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("รถบรรทุก")), nullptr) << "the title";
  EXPECT_NE(ui.findText(u8("รายชื่อรถ")), nullptr) << "the heading over a list";
  EXPECT_NE(ui.findText(u8("70-1234")), nullptr);
  EXPECT_NE(ui.findText(u8("000-000-00000")), nullptr) << "the truck without a telephone";
  EXPECT_NE(ui.findText(u8("-")), nullptr) << "the truck without a type";
  QQuickItem* add = ui.lastShown(QStringLiteral("truckAddButton"));
  ASSERT_NE(add, nullptr) << "online: the add button";
  EXPECT_EQ(ui.lastShown(QStringLiteral("offlineBanner")), nullptr);
  ui.capture(png("truck-list-manage"));

  // A search that matches nothing: the empty view without the heading.
  ASSERT_TRUE(type(ui, "truckSearch", QStringLiteral("NONE")));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("ไม่มีข้อมูล")) != nullptr; }));
  EXPECT_EQ(ui.findText(u8("รายชื่อรถ")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("truckCard_0")), nullptr);
  ui.capture(png("truck-list-empty"));

  // "+": the empty form; an empty save shows every red message and sends nothing.
  const qsizetype creates = sim.journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).size();
  ASSERT_TRUE(ui.click(add));
  ASSERT_TRUE(onRoute(ui, "/truck-add"));
  EXPECT_NE(ui.findText(u8("เพิ่มรถบรรทุก")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("truckWeightField")), QStringLiteral("0.0"));
  ui.capture(png("truck-add-empty"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("truckSaveButton"))));
  const struct {
    const char* name;
    const char* text;
  } messages[] = {{"plateMessage", "กรุณากรอกเลขทะเบียนรถ (ทั้งสองช่อง)"},
                  {"provinceMessage", "กรุณาเลือกจังหวัด"},
                  {"truckTypeMessage", "กรุณาเลือกประเภทรถ"},
                  {"driverNameMessage", "กรุณากรอกชื่อคนขับรถ"},
                  {"driverTelMessage", "กรุณากรอกเบอร์ติดต่อคนขับ"}};
  for (const auto& m : messages) {
    SCOPED_TRACE(m.name);
    ASSERT_TRUE(ui.waitUntil([&] { return textOf(ui, QString::fromLatin1(m.name)) == u8(m.text); }))
        << textOf(ui, QString::fromLatin1(m.name)).toStdString();
  }
  // The plate's borders turn red; typing a plate number alone leaves the first part's message.
  QQuickItem* first = ui.lastShown(QStringLiteral("firstLicenseField"));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->property("missing").toBool());
  ASSERT_TRUE(type(ui, "lastLicenseField", QStringLiteral("12a34")));
  EXPECT_EQ(textOf(ui, QStringLiteral("lastLicenseField")), QStringLiteral("1234")) << "digits only";
  EXPECT_EQ(textOf(ui, QStringLiteral("plateMessage")), u8("กรุณากรอกเลขทะเบียนรถ (ช่องแรก)"));
  EXPECT_FALSE(ui.lastShown(QStringLiteral("lastLicenseField"))->property("missing").toBool());
  ui.capture(png("truck-add-errors"));
  EXPECT_EQ(sim.journalFor(QStringLiteral("/v1/truck/kivra/createTruck")).size(), creates);

  // Back to the list (it reloads with the search emptied), then the first truck opens in the form.
  Router::instance().back();
  ASSERT_TRUE(onRoute(ui, "/truck-list"));
  ASSERT_TRUE(ui.waitShown(QStringLiteral("truckCard_2")));
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* card = ui.lastShown(QStringLiteral("truckCard_0"));
  ASSERT_NE(card, nullptr);
  // The card's left part: the photo at the right opens the viewer instead.
  ASSERT_TRUE(ui.click(card->findChild<QQuickItem*>(QStringLiteral("truckLicence"))));
  ASSERT_TRUE(onRoute(ui, "/truck-add"));
  EXPECT_NE(ui.findText(u8("แก้ไขรถบรรทุก")), nullptr);
  EXPECT_EQ(textOf(ui, QStringLiteral("firstLicenseField")), QStringLiteral("70"));
  EXPECT_EQ(textOf(ui, QStringLiteral("lastLicenseField")), QStringLiteral("1234"));
  EXPECT_EQ(textOf(ui, QStringLiteral("driverTelField")), QStringLiteral("0812345678"));
  EXPECT_EQ(textOf(ui, QStringLiteral("truckWeightField")), QStringLiteral("5200.0"));
  EXPECT_EQ(ui.lastShown(QStringLiteral("truckSaveButton"))->property("color").value<QColor>(), QColor(0x32, 0x4C, 0x7B))
      << "every required field filled: the navy button";
  ui.capture(png("truck-add-edit"));
  Router::instance().back();
  ASSERT_TRUE(onRoute(ui, "/truck-list"));
}

TEST_P(TruckScreens, PickingModeReturnsTheTappedTruckToItsCaller) {
  UiHarness ui;
  openHome(ui);
  QVariantMap arguments;
  arguments.insert(QStringLiteral("fromSetting"), false);
  arguments.insert(QStringLiteral("pendingTruckNumbers"), QStringList{});
  QVariant picked;
  bool returned = false;
  // The closure outlives its coroutine: it is named, not a temporary.
  auto caller = [&]() -> QCoro::Task<> {
    picked = co_await Router::instance().toNamed(QStringLiteral("/truck-list"), arguments);
    returned = true;
  };
  QCoro::Task<> opening = caller();
  ASSERT_TRUE(onRoute(ui, "/truck-list"));
  ASSERT_TRUE(ui.waitShown(QStringLiteral("truckCard_2")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* controller = Dependencies::instance().find<TruckController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FALSE(controller->fromSetting());
  ui.capture(png("truck-list-pick"));
  ASSERT_TRUE(ui.click(ui.findText(u8("ผข-99"))));
  ASSERT_TRUE(ui.waitUntil([&] { return returned; }));
  const QVariantMap result = picked.toMap();
  EXPECT_EQ(result.value(QStringLiteral("fullLicense")).toString(), u8("ผข-99"));
  EXPECT_EQ(result.value(QStringLiteral("id")).toLongLong(), 3);
  EXPECT_EQ(result.value(QStringLiteral("truckData")).value<TruckResultModel>().name, u8("ประยุทธ ขยัน"));
}

// The weighing screen's contract with the truck list, on the app's routes: in sell mode its truck box
// opens the list for picking, and the picked truck's licence shows in the box.
class WeighingTruckPick : public TruckScreens {};

TEST_P(WeighingTruckPick, SellModesTruckBoxOpensTheListAndThePickedLicenceShows) {
  UiHarness ui;
  openHome(ui);
  // A weigh-in as the in/out list's add button opens it: weighing type IN, then "/weighing".
  Dependencies::instance().require<IShopSession>().setWeighingType(ReportWeighType::IN);
  Router::instance().push(QStringLiteral("/weighing"), QVariantMap{{QStringLiteral("isDeductRequire"), true}});
  ASSERT_TRUE(onRoute(ui, "/weighing"));
  auto* w = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(w, nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("carNumberSection")), nullptr) << "buying: the car plate";
  EXPECT_EQ(ui.lastShown(QStringLiteral("truckSection")), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("buySellSwitch"))));
  ASSERT_TRUE(ui.waitUntil([w] { return w->isSellingMode(); }));
  QQuickItem* box = ui.waitShown(QStringLiteral("truckSection"));
  ASSERT_NE(box, nullptr) << "selling: the truck box";
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(box->findChild<QQuickItem*>(QStringLiteral("sectionField"))));

  ASSERT_TRUE(onRoute(ui, "/truck-list"));
  auto* list = Dependencies::instance().find<TruckController>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->fromSetting()) << "opened for picking";
  ASSERT_TRUE(ui.waitShown(QStringLiteral("truckCard_2")));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.findText(u8("ผข-99"))));

  ASSERT_TRUE(onRoute(ui, "/weighing"));
  EXPECT_EQ(w->truckId(), 3);
  box = ui.lastShown(QStringLiteral("truckSection"));
  ASSERT_NE(box, nullptr) << "the truck box shows again after the list";
  auto* licence = box->findChild<QQuickItem*>(QStringLiteral("sectionText"));
  ASSERT_NE(licence, nullptr);
  EXPECT_TRUE(licence->isVisible());
  EXPECT_EQ(licence->property("text").toString(), u8("ผข-99"));
  ui.capture(png("weighing-truck-picked"));
}

INSTANTIATE_TEST_SUITE_P(Portrait, WeighingTruckPick, ::testing::Values(kPortraitAndLandscape[0]),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Layouts, TruckScreens, ::testing::ValuesIn(kPortraitAndLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::truck_screens_test
