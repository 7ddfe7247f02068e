// The manual bill in landscape driven the way a new cashier does it, in a real 1280 x 720 window from the
// app's own start over the simulator's demo shop: the home's manual tile, two materials picked from the
// material menu with their weights typed on the pad (the second with the shop's moisture deduction), the
// footer's "Generate bill", the confirmation, and a payment split between cash and transfer before the
// summary; the platform then holds one issued bill whose two payments make its total, rounded down to whole
// baht as the shop's bill setting comes. Offline, the bill shows the red banner over both panels, its price
// box is grey and takes no taps, and a line goes to the queue.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/report/models/report.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/widget/dialog_host.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/dialog_waits.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test::manual_bill_drive_test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

// The demo shop's main branch: the first material is in its popular list, the second is not.
constexpr const char* kCopper = "ทองแดงเส้นใหญ่";  // 285.00 a kilo
constexpr const char* kBrass = "ทองเหลือง";        // 180.00 a kilo
constexpr const char* kMoisture = "ความชื้น";      // 5 % of the weight

// The bill `id` in an answer of the platform: the object of that id that carries a "sumPrice".
const Json* findBill(const Json& json, qint64 id) {
  if (json.is_object()) {
    const auto found = json.find("id");
    if (found != json.end() && found->is_number_integer() && found->get<qint64>() == id && json.contains("sumPrice"))
      return &json;
  }
  if (json.is_object() || json.is_array())
    for (const Json& child : json)
      if (const Json* bill = findBill(child, id)) return bill;
  return nullptr;
}

double amountOf(const Json& text) { return QString::fromStdString(text.get<std::string>()).toDouble(); }

using Screen = WeighingManualProductSearchLandscapeController;

class ManualDrive : public SignedInScreens {
 protected:
  void TearDown() override {
    auto payments = PaymentRepository::instance(QStringLiteral("1"));
    for (qint64 id : {1, 2}) QCoro::waitFor(payments->setPaymentMethodEnabled(id, false));
    SignedInScreens::TearDown();
  }
  QString shot(const char* step) const {
    return QStringLiteral("weighing-manual-drive-%1-%2").arg(QString::fromLatin1(step), QString::fromLatin1(GetParam().name));
  }
  // The home's manual tile; the weighing side of the route once the landscape body is on screen.
  Screen* openBill(UiHarness& ui) {
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/weighing-manual-product-search")))) return nullptr;
    if (!openedRoute(QStringLiteral("/weighing-manual-product-search"))) return nullptr;
    if (!ui.waitShown(QStringLiteral("manualLandscapeView"))) return nullptr;
    auto* side = Dependencies::instance().find<Screen>();
    if (!side || !ui.waitUntilSettled()) return nullptr;
    return side;
  }
  // The material from the open material menu, by its tile; the popular list first, as the menu opens.
  void pickMaterial(UiHarness& ui, Screen& side, const char* name) {
    if (!ui.lastShown(QStringLiteral("productHotMenu"))) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("productField"))));
    ASSERT_NE(ui.waitShown(QStringLiteral("productHotMenu")), nullptr);
    const QString tile = QStringLiteral("materialTile_") + u8(name);
    if (!ui.lastShown(tile)) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("materialPopularSwitch"))));
    ASSERT_TRUE(ui.click(ui.waitShown(tile))) << name;
    ASSERT_TRUE(ui.waitUntil([&] { return side.productNameText() == u8(name); })) << side.productNameText().toStdString();
    // Picking a material moves on to the weight: the pad takes the material menu's place.
    ASSERT_NE(ui.waitShown(QStringLiteral("weightHotMenu")), nullptr);
  }
  static void press(UiHarness& ui, const std::vector<const char*>& keys) {
    for (const char* key : keys) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key)))) << key;
  }
  // The footer's save once it may be pressed; the bill holds `lines` saved lines afterwards.
  void save(UiHarness& ui, Screen& side, WeighingManualProductSearchController& bill, const char* button, int lines) {
    QQuickItem* saving = ui.waitShown(QString::fromLatin1(button));
    ASSERT_NE(saving, nullptr) << button;
    ASSERT_TRUE(ui.waitUntil([&] { return saving->property("active").toBool(); })) << button;
    ASSERT_TRUE(ui.click(saving));
    ASSERT_TRUE(ui.waitUntil([&] { return bill.itemCount() == lines && side.weighingItemCount() == lines + 1; }, 20000))
        << bill.itemCount();
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

constexpr ScreenLayout kLandscape{"landscape", 1280, 720, true};

TEST_P(ManualDrive, TwoTypedItemsIssuedFromTheFooterArePaidInCashAndByTransfer) {
  auto payments = PaymentRepository::instance(QStringLiteral("1"));
  for (qint64 id : {1, 2}) QCoro::waitFor(payments->setPaymentMethodEnabled(id, true));
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("start"), GetParam().width, GetParam().height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr);
  auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("offlineBanner")), nullptr) << "online: no banner";
  ui.capture(shot("opened"));

  // Copper, 12.5 kg typed on the pad: the weight box and the quantity line follow each key.
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, *side, kCopper));
  // Online the price box is live: a tap asks for the manager's PIN, which the cashier closes.
  QQuickItem* priceBox = ui.waitShown(QStringLiteral("priceBox"));
  ASSERT_NE(priceBox, nullptr);
  EXPECT_NE(ui.lastShown(QStringLiteral("priceBadgeEdit")), nullptr) << "the pencil of a price not edited";
  ASSERT_TRUE(ui.click(priceBox));
  ASSERT_NE(waitForOpenDialog(ui, QStringLiteral("managerPinPrompt")), nullptr) << "the manager's PIN is asked";
  ASSERT_TRUE(ui.click(ui.findObject(QStringLiteral("dialogClose"))));
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  ASSERT_TRUE(QTest::qWaitFor([side] { return !side->unitPrices()->isPinCheckInProgress(); }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  if (!side->highlightScaleSection()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualWeighingButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("weightHotMenu")), nullptr);
  ASSERT_NO_FATAL_FAILURE(press(ui, {"weightKey_1", "weightKey_2", "weightKeyPoint", "weightKey_5"}));
  EXPECT_DOUBLE_EQ(side->userInputWeight(), 12.5);
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("12.50"));
  EXPECT_EQ(textOf(ui, QStringLiteral("weightQuantityLine")), QStringLiteral("12.5 x 285 = 3562.5"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("copper-typed"));
  ASSERT_NO_FATAL_FAILURE(save(ui, *side, *bill, "manualFooterSave", 1));
  EXPECT_EQ(sim.storage().queryInteger("SELECT count(*) FROM sim_bills WHERE deleted = 0"), 1) << "the first line made the bill";

  // Brass, 20 kg, with the shop's moisture deduction from the deduction card's menu.
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, *side, kBrass));
  ASSERT_NO_FATAL_FAILURE(press(ui, {"weightKey_2", "weightKey_0"}));
  EXPECT_DOUBLE_EQ(side->userInputWeight(), 20.0);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionCard"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("deductionHotMenu")), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deduction_") + u8(kMoisture))));
  ASSERT_TRUE(ui.waitUntil([side] { return side->deductionText().contains(u8(kMoisture)); }))
      << side->deductionText().toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("brass-deduction"));
  EXPECT_DOUBLE_EQ(side->userInputWeight(), 20.0) << "the typed weight stays while another menu is open";
  ASSERT_NO_FATAL_FAILURE(save(ui, *side, *bill, "manualFooterSaveAt", 2));
  const Json lines = sim.storage().queryRows(
      "SELECT weight_in, deduct_volume, price FROM sim_bill_lines WHERE deleted = 0 ORDER BY position, id");
  ASSERT_EQ(lines.size(), 2u) << lines.dump();
  EXPECT_DOUBLE_EQ(lines[0].at("weight_in").get<double>(), 12.5);
  EXPECT_DOUBLE_EQ(lines[0].at("deduct_volume").get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(lines[1].at("weight_in").get<double>(), 20.0);
  EXPECT_DOUBLE_EQ(lines[1].at("deduct_volume").get<double>(), 1.0) << "5 % of 20 kg";

  // The footer's "Generate bill (2)", its confirmation and, for the demo's activity, the last question.
  QQuickItem* generate = ui.waitShown(QStringLiteral("manualFooterGenerateBill"));
  ASSERT_NE(generate, nullptr);
  EXPECT_NE(ui.findText(u8("ออกบิล (2)")), nullptr);
  ui.capture(shot("two-items"));
  ASSERT_TRUE(ui.click(generate));
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }, 20000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ยืนยันออกบิล 2 รายการ ?")), nullptr);
  ui.capture(shot("confirm"));
  ASSERT_TRUE(ui.click(ui.findText(u8("ยืนยัน"))));
  ASSERT_TRUE(ui.waitUntil([&] {
    return ui.lastShown(QStringLiteral("doubleCheckQuestion")) || ui.lastShown(QStringLiteral("paymentRow0"));
  }, 30000));
  if (ui.lastShown(QStringLiteral("doubleCheckQuestion"))) {
    QQuickItem* sure = nullptr;
    ASSERT_TRUE(ui.waitUntil([&] { return (sure = ui.findText(u8("ยืนยัน"))) != nullptr && sure->isVisible(); }));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.findText(u8("ยืนยัน"))));
  }

  // The payment: the shop rounds its totals down to whole baht (its bill setting as it comes); cash 1,000,
  // the rest by transfer.
  ASSERT_NE(ui.waitShown(QStringLiteral("paymentRow1"), 30000), nullptr) << "the payment dialog with both methods";
  ASSERT_TRUE(ui.waitUntilSettled());
  const double total = 12.5 * 285.0 + (20.0 - 1.0) * 180.0;  // 3,562.50 + 3,420.00
  EXPECT_EQ(textOf(ui, QStringLiteral("paymentConfirm")), u8("ยืนยันจ่ายเงิน 6,982.00 บาท"));
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("paymentTick1"))));
  QQuickItem* cash = ui.waitShown(QStringLiteral("paymentAmount0"));
  QQuickItem* transfer = ui.waitShown(QStringLiteral("paymentAmount1"));
  ASSERT_TRUE(cash && transfer);
  ASSERT_TRUE(ui.click(cash));
  for (const char c : std::string("1000")) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(ui.waitUntil([&] { return cash->property("text").toString() == QStringLiteral("1000"); }))
      << cash->property("text").toString().toStdString();
  ASSERT_TRUE(ui.click(transfer));
  for (const char c : std::string("5982")) QTest::keyClick(&ui.view(), c);
  ASSERT_TRUE(ui.waitUntil([&] { return transfer->property("text").toString() == QStringLiteral("5982"); }))
      << transfer->property("text").toString().toStdString();
  ui.capture(shot("payment-split"));
  Router& router = Router::instance();
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentConfirm"))));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(1), qint64(2)}));
  const Report shown = args.value(QStringLiteral("report")).value<Report>();
  ASSERT_TRUE(shown.id.has_value());
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(shot("summary"));

  // Over HTTP: the bill is issued with its total rounded down, its total is the two lines', and its two
  // payments make the rounded total.
  const HttpAnswer page = QCoro::waitFor(ApiClient::instance().get(QStringLiteral("/kivra/weighing/getAllTransactionPage"),
                                                                   {{QStringLiteral("size"), QStringLiteral("20")}}));
  ASSERT_EQ(page.statusCode, 200);
  ASSERT_TRUE(page.body);
  const Json* issued = findBill(*page.body, *shown.id);
  ASSERT_NE(issued, nullptr) << page.body->dump();
  EXPECT_EQ(issued->value("status", Json()), Json("SUCCESS"));
  ASSERT_TRUE(issued->at("sumPrice").is_number());
  const double sumPrice = issued->at("sumPrice").get<double>();
  EXPECT_DOUBLE_EQ(sumPrice, total);
  EXPECT_EQ(issued->value("roundOff", Json()), Json(true));
  ASSERT_TRUE(issued->contains("paymentList")) << issued->dump();
  const Json& paid = issued->at("paymentList");
  ASSERT_EQ(paid.size(), 2u) << paid.dump();
  EXPECT_NEAR(paid[0].at("amount").get<double>() + paid[1].at("amount").get<double>(), std::floor(sumPrice), 0.005);
  const HttpAnswer held = QCoro::waitFor(ApiClient::instance().get(QStringLiteral("/kivra/weighing/getHoldBill")));
  ASSERT_EQ(held.statusCode, 200);
  ASSERT_TRUE(held.body && issued->at("code").is_string());
  EXPECT_EQ(held.body->dump().find(issued->at("code").get<std::string>()), std::string::npos) << "no longer held";

  // And in the simulator's own store: one issued bill, two payments of 1,000.00 and 5,982.00.
  const Json bills = sim.storage().queryRows("SELECT id, success FROM sim_bills WHERE deleted = 0");
  ASSERT_EQ(bills.size(), 1u) << bills.dump();
  EXPECT_EQ(bills[0].at("success").get<qint64>(), 1);
  const Json stored = sim.storage().queryRows("SELECT payment_type_id, amount FROM sim_payments ORDER BY id");
  ASSERT_EQ(stored.size(), 2u) << stored.dump();
  EXPECT_EQ(stored[0].at("payment_type_id").get<qint64>(), 1);
  EXPECT_EQ(stored[0].at("amount").get<std::string>(), "1000.00");
  EXPECT_EQ(stored[1].at("payment_type_id").get<qint64>(), 2);
  EXPECT_EQ(stored[1].at("amount").get<std::string>(), "5982.00");
  EXPECT_NEAR(amountOf(stored[0].at("amount")) + amountOf(stored[1].at("amount")), std::floor(sumPrice), 0.005);
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

TEST_P(ManualDrive, OfflineTheBannerIsOverBothPanelsAndThePriceBoxIsGreyAndInert) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(shot("offline-start"), GetParam().width, GetParam().height));
  ASSERT_NE(shop.showHomeOffline(ui), nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  Screen* side = openBill(ui);
  ASSERT_NE(side, nullptr) << "offline, the manual tile opens the bill";
  // The queue as the bill found it (bills an earlier case of this process queued stay in it).
  QCoro::waitFor(store->waitUntilDataStoresReady());
  const int queued = store->transactionCount();
  const qsizetype posted = sim.journalFor(QStringLiteral("/kivra/weighing")).size();
  ASSERT_TRUE(side->property("isOfflineModeEnabled").toBool());
  auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
  ASSERT_NE(bill, nullptr);

  // The red banner across the top, the two panels below it.
  QQuickItem* banner = ui.waitShown(QStringLiteral("offlineBanner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_NE(findTextBelow(banner, u8("โหมดออฟไลน์")), nullptr);
  const QRectF bannerRect = banner->mapRectToScene(QRectF(0, 0, banner->width(), banner->height()));
  EXPECT_NEAR(bannerRect.width(), GetParam().width, 1.0);
  for (const char* panel : {"leftPanel", "rightPanel"}) {
    QQuickItem* item = ui.waitShown(QString::fromLatin1(panel));
    ASSERT_NE(item, nullptr) << panel;
    EXPECT_GE(item->mapToScene(QPointF(0, 0)).y() + 0.5, bannerRect.bottom()) << panel << " under the banner";
  }

  // A material: its price box shows, grey and without its pencil or lock, and a tap on it asks nothing.
  ASSERT_NO_FATAL_FAILURE(pickMaterial(ui, *side, kCopper));
  QQuickItem* priceBox = ui.waitShown(QStringLiteral("priceBox"));
  ASSERT_NE(priceBox, nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("priceBadgeEdit")), nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("priceBadgeLock")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  const QImage picture = ui.capture(shot("offline"));
  // Sampled just inside the box's top-left corner, clear of its centred text: grey, not white.
  const QPointF corner = priceBox->mapToScene(QPointF(priceBox->width() * 0.12, priceBox->height() * 0.2));
  const QColor fill = picture.pixelColor((corner * picture.devicePixelRatio()).toPoint());
  EXPECT_LT(qGray(fill.rgb()), 235) << fill.name().toStdString();
  EXPECT_GT(qGray(fill.rgb()), 150) << fill.name().toStdString();
  ASSERT_TRUE(ui.click(priceBox));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(ui.waitForFrame());
  EXPECT_EQ(DialogHost::instance().openDialogs(), 0) << "no manager PIN offline";
  EXPECT_FALSE(side->unitPrices()->isPinCheckInProgress());
  EXPECT_EQ(ui.findObject(QStringLiteral("managerPinPrompt")), nullptr);

  // A typed line goes to the queue, not to the platform; a digit taken back first shows zero again.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualWeighingButton"))));
  ASSERT_NO_FATAL_FAILURE(press(ui, {"weightKey_5", "weightKeyDelete"}));
  EXPECT_EQ(textOf(ui, QStringLiteral("weightDisplay")), QStringLiteral("0.00"));
  EXPECT_EQ(textOf(ui, QStringLiteral("manualWeightValue")), QStringLiteral("0"));
  ASSERT_NO_FATAL_FAILURE(press(ui, {"weightKey_3"}));
  EXPECT_EQ(textOf(ui, QStringLiteral("weightDisplay")), QStringLiteral("3.00"));
  ASSERT_NO_FATAL_FAILURE(save(ui, *side, *bill, "manualFooterSave", 1));
  EXPECT_EQ(store->transactionCount(), queued + 1);
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing")).size(), posted) << "nothing sent to the platform";
  ASSERT_NE(ui.waitShown(QStringLiteral("offlineBanner")), nullptr) << "the banner stays";
  QCoro::waitFor(store->setOfflineModeEnabled(false));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ManualDrive, ::testing::Values(kLandscape),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test::manual_bill_drive_test
