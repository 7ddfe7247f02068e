// The manual bill and its item page reached from the home's tile on the real routes, with the app's own
// registrations and the simulator's demo shop: the grid, the search, the item page with its keypad, the
// deduction tiles and their detail, and the way back that keeps the bill.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <cmath>
#include <QQuickView>
#include <QScopeGuard>
#include <QTest>
#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/modules/report/services/i_manual_bill_link.h"
#include "app/modules/report/models/report.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/payment_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/widget/dialog_host.h"
#include "simulator/core/demo_shop.h"
#include "simulator/platform_simulator.h"
#include "support/rtsp_sim.h"
#include "support/signed_in_shop.h"
#include "support/ui_harness.h"
#include "ui/screen_geometry.h"
#include "ui/signed_in_screens.h"

namespace vantora::test {
namespace {

QString u8(const char* text) { return QString::fromUtf8(text); }

class ManualScreens : public SignedInScreens {
 protected:
  // The home's manual tile leads to the bill; the bill's controller once its grid is there.
  WeighingManualProductSearchController* openBill(UiHarness& ui) {
    if (!ui.click(ui.waitShown(QStringLiteral("menu_/weighing-manual-product-search")))) return nullptr;
    if (!openedRoute(QStringLiteral("/weighing-manual-product-search"))) return nullptr;
    auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
    if (!bill) return nullptr;
    if (!QTest::qWaitFor([bill] { return !bill->isLoading() && !bill->productCategories().isEmpty(); }, 10000))
      return nullptr;
    if (!ui.waitUntilSettled()) return nullptr;
    return bill;
  }
  // The bill's grid in its all view (not only the bookmarked materials).
  WeighingManualProductSearchController* openAllView(UiHarness& ui) {
    WeighingManualProductSearchController* bill = openBill(ui);
    if (!bill) return nullptr;
    if (bill->isPopularMode() && !ui.click(ui.waitShown(QStringLiteral("popularSwitch")))) return nullptr;
    if (!QTest::qWaitFor([bill] { return !bill->isPopularMode(); }, 5000)) return nullptr;
    if (!ui.waitUntilSettled()) return nullptr;
    return bill;
  }
  // The first material of the all view: its tile opens the item page.
  static Product firstMaterial(WeighingManualProductSearchController& bill) {
    return bill.productCategories().front().materialList.value_or(QList<Product>{}).front();
  }
  // Types the keys on the item page and saves; the page leaves for the bill again.
  void typeAndSave(UiHarness& ui, WeighingManualController& item, const std::vector<const char*>& keys) {
    for (const char* key : keys) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
    // The page's camera panel is not built yet: the test stands in for a connected camera.
    item.setCameraStatus(QStringLiteral("Connected"));
    ASSERT_TRUE(QTest::qWaitFor([&item] { return item.isManualWeighingSaveButtonEnabled(); }, 5000));
    ASSERT_TRUE(ui.waitUntilSettled());
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("saveButton"))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual-product-search")));
    ASSERT_TRUE(ui.waitUntilSettled());
  }
};

TEST_P(ManualScreens, TheHomeTileLeadsToTheBillAndAMaterialToItsItemPage) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("menu_/weighing-manual-product-search"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual-product-search")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* bill = Dependencies::instance().find<WeighingManualProductSearchController>();
  ASSERT_NE(bill, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isLoading() && !bill->productCategories().isEmpty(); }, 10000));
  EXPECT_NE(ui.findText(QStringLiteral("จดน้ำหนัก")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("ไม่ระบุลูกค้า")), nullptr);
  ui.capture(png("weighing-manual-product-search-new"));

  // An empty bill flips to selling: the light colour and the truck box; then back to buying.
  ASSERT_TRUE(bill->isSellModeEnable()) << "the demo's device user sells";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("sellModeSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isSellingMode(); }, 5000));
  EXPECT_EQ(bill->primaryColor().rgba(), 0xFF77A1C7u);
  ASSERT_NE(ui.waitShown(QStringLiteral("truckBox")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เลือกรถบรรทุก*")), nullptr);
  ui.capture(png("weighing-manual-product-search-sell"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("sellModeSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isSellingMode(); }, 5000));

  // The popular view holds only bookmarked materials; the switch then leads to the all view.
  if (!bill->isPopularMode()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("popularSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isPopularMode(); }, 5000));
  ASSERT_FALSE(bill->productCategories().isEmpty()) << "the demo shop bookmarks materials";
  for (const ProductCategory& c : bill->productCategories())
    for (const Product& p : c.materialList.value_or(QList<Product>{}))
      EXPECT_TRUE(p.bookmark) << p.name.value_or(QString()).toStdString();
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-popular"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("popularSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isPopularMode(); }, 5000));

  // The all view, then a search for the first material of the first category.
  ASSERT_TRUE(ui.waitUntilSettled());
  const Product first = bill->productCategories().front().materialList.value_or(QList<Product>{}).front();
  ASSERT_TRUE(first.materialId.has_value());
  const QString name = first.name.value_or(QString());
  auto* field = qobject_cast<QQuickItem*>(ui.findObject(QStringLiteral("materialSearchField")));
  ASSERT_NE(field, nullptr);
  field->setProperty("text", name);
  ASSERT_TRUE(QTest::qWaitFor([bill, &name] { return bill->searchText() == name; }, 5000));
  for (const ProductCategory& c : bill->productCategories())
    for (const Product& p : c.materialList.value_or(QList<Product>{}))
      EXPECT_TRUE(p.name.value_or(QString()).contains(name, Qt::CaseInsensitive)) << p.name->toStdString();
  ASSERT_NE(ui.waitShown(QStringLiteral("searchClear")), nullptr) << "the clear icon of a search with text";
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-search"));
  // The clear icon empties the search and brings back the whole view; the same search again for the tile.
  const qsizetype found = bill->productCategories().size();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("searchClear"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->searchText().isEmpty(); }, 5000));
  EXPECT_GT(bill->productCategories().size(), found);
  field->setProperty("text", name);
  ASSERT_TRUE(QTest::qWaitFor([bill, &name] { return bill->searchText() == name; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The tile opens the item page once the last-sync check has answered.
  const QString tile = QStringLiteral("manualMaterial_%1").arg(*first.materialId);
  ASSERT_TRUE(ui.click(ui.waitShown(tile)));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->product().has_value());
  EXPECT_EQ(item->product()->materialId, first.materialId);
  EXPECT_FALSE(item->isManualWeighingSaveButtonEnabled());
  EXPECT_NE(ui.findText(QStringLiteral("บันทึกรายการ")), nullptr);
  ui.capture(png("weighing-manual-new"));

  // The price box asks the manager's PIN, then the price; closing the dialog keeps the rule's price.
  const QString rulePrice = item->pricePerUnitText();
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("priceBox"))));
  QQuickItem* pin = ui.waitShown(QStringLiteral("managerPinEntry"));
  ASSERT_NE(pin, nullptr);
  pin->forceActiveFocus();
  for (const char c : std::string(sim::demo::kManagerPin)) QTest::keyClick(&ui.view(), c);
  ASSERT_NE(ui.waitShown(QStringLiteral("priceField")), nullptr);
  ASSERT_NE(ui.waitShown(QStringLiteral("priceSave")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-dialog-price"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("dialogClose"))));
  ASSERT_TRUE(QTest::qWaitFor([] { return DialogHost::instance().openDialogs() == 0; }, 15000));
  EXPECT_FALSE(item->isPriceOverridden());
  EXPECT_EQ(item->pricePerUnitText(), rulePrice);
  ASSERT_TRUE(ui.waitUntilSettled());

  // Keys act as the finger goes down: 1, 2, "+", 5 sum to 17.
  for (const char* key : {"key_1", "key_2"}) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("plusKey"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("key_5"))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->userInputWeight() == 17.0; }, 5000));
  EXPECT_EQ(item->weightDisplayText(), QStringLiteral("12.00+5"));
  // With photos at weighing the camera must be connected; the page's camera panel is not built yet, so the
  // test stands in for it.
  EXPECT_EQ(item->isManualWeighingSaveButtonEnabled(), !item->isCameraEnabledOnWeigh());
  item->setCameraStatus(QStringLiteral("Connected"));
  EXPECT_TRUE(item->isManualWeighingSaveButtonEnabled());
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("12.00+5")), nullptr);
  ui.capture(png("weighing-manual-keypad-sum"));

  // The deduction tiles, one tapped twice, and their detail.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionField"))));
  ASSERT_TRUE(ui.waitUntilSettled());
  const QVariantList tiles = item->deductionTiles();
  ASSERT_GE(tiles.size(), 2) << "the demo shop has deductions";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionTile_1"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionTile_1"))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->deductionCount() == 1; }, 5000));
  EXPECT_EQ(item->deductWeightList().front().count, 2);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("deductionDetailLink"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("deductionDetailContent")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  // The pop-up lies on the window's overlay: its rows are read from what it shows.
  const QVariantMap detail = item->deductionDetail();
  EXPECT_EQ(detail.value(QStringLiteral("weighed")).toString(), QStringLiteral("17.00 กก."));
  ASSERT_EQ(detail.value(QStringLiteral("rows")).toList().size(), 1);
  EXPECT_TRUE(detail.value(QStringLiteral("rows")).toList()[0].toMap().value(QStringLiteral("amount")).toString().startsWith(
      QStringLiteral("= ")));
  ui.capture(png("weighing-manual-deduction-popup"));
}

TEST_P(ManualScreens, TheBillsRouteRegistersOneWeighingSideUnderBothTypesThatFollowsIt) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-weighing-side"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openBill(ui);
  ASSERT_NE(bill, nullptr);
  Dependencies& registry = Dependencies::instance();
  auto* side = registry.find<WeighingManualProductSearchLandscapeController>();
  ASSERT_NE(side, nullptr) << "built in either layout";
  EXPECT_EQ(static_cast<WeighingController*>(side), registry.find<WeighingController>()) << "one object for both";
  EXPECT_EQ(static_cast<IManualBillLink*>(bill), registry.find<IManualBillLink>());
  EXPECT_EQ(side->weighingItemCount(), 1);
  EXPECT_EQ(side->currentWeighingItemIndex(), 1);
  EXPECT_EQ(side->isSellingMode(), bill->isSellingMode());

  // The weighing side's buy/sell toggle reaches the bill and its page's colour.
  side->toggleBuyingAndSellingModeOfCurrentReport();
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isSellingMode(); }, 5000));
  EXPECT_EQ(bill->primaryColor().rgba(), 0xFF77A1C7u);
  EXPECT_EQ(bill->currentReport().reportType, QStringLiteral("SELL"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-weighing-side-sell"));
  side->toggleBuyingAndSellingModeOfCurrentReport();
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isSellingMode(); }, 5000));

  // An empty bill leaves at once; both lookups and the link go with the route.
  bill->tapBack();
  ASSERT_TRUE(QTest::qWaitFor([&registry] { return !registry.isRegistered<WeighingManualProductSearchController>(); }, 10000));
  EXPECT_FALSE(registry.isRegistered<WeighingController>());
  EXPECT_FALSE(registry.isRegistered<WeighingManualProductSearchLandscapeController>());
  EXPECT_FALSE(registry.isRegistered<IManualBillLink>());
}

TEST_P(ManualScreens, ASavedLineIsCountedOnItsTileAndOpensAgainForEditing) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-save"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  const Product first = firstMaterial(*bill);
  ASSERT_TRUE(first.materialId.has_value());
  const QString tile = QStringLiteral("manualMaterial_%1").arg(*first.materialId);
  ASSERT_TRUE(ui.click(ui.waitShown(tile)));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  const qsizetype before = sim.journalFor(QStringLiteral("/kivra/weighing")).size();
  typeAndSave(ui, *item, {"key_1", "key_2"});

  // Back on the bill: the line is on the platform and counted on its tile.
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->itemCount() == 1; }, 10000));
  EXPECT_EQ(bill->getCurrentMaterialCount(*first.materialId), 1);
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing")).size(), before + 1);
  const Json lines = sim.storage().queryRows("SELECT weight_in FROM sim_bill_lines");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0]["weight_in"].get<double>(), 12.0);
  QQuickItem* badge = ui.waitShown(QStringLiteral("lineCount_%1").arg(*first.materialId));
  ASSERT_NE(badge, nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-saved"));

  // The saved line opens on the item page in edit mode (the bill's list of lines will open it so).
  const std::shared_ptr<Weighing> saved = bill->currentReport().weighing->first();
  QVariantMap arguments{{QStringLiteral("isEdit"), true},
                        {QStringLiteral("currentWeighingItem"), QVariant::fromValue(*saved)},
                        {QStringLiteral("isEditPrice"), saved->isEditPrice.value_or(false)},
                        {QStringLiteral("price"), saved->price.value_or(0.0)}};
  if (saved->product) arguments.insert(QStringLiteral("product"), QVariant::fromValue(*saved->product));
  Router::instance().push(QStringLiteral("/weighing-manual"), arguments);
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* edit = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isEditMode());
  EXPECT_EQ(edit->userInputWeight(), 12.0);
  EXPECT_FALSE(edit->isManualWeighingSaveButtonEnabled()) << "nothing changed yet";
  EXPECT_NE(ui.findText(edit->saveButtonText()), nullptr);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("key_5"))));
  EXPECT_EQ(edit->userInputWeight(), 12.0) << "the keys are inert in edit mode";
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-edit"));
}

TEST_P(ManualScreens, OfflineTheHomeTileOpensTheBillAndALineGoesToTheQueue) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-offline-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  ASSERT_NE(store, nullptr);
  QCoro::waitFor(store->setOfflineModeEnabled(true));
  // The home reads the store's switch again, as after its own offline-mode change.
  IShopSession& session = require<IShopSession>();
  session.prepareOfflineModeListener(store);
  ASSERT_TRUE(ui.waitUntil([&session] { return session.isOfflineModeEnabled(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  const int queued = store->transactionCount();
  const qsizetype posted = sim.journalFor(QStringLiteral("/kivra/weighing")).size();
  WeighingManualProductSearchController* bill = openBill(ui);
  ASSERT_NE(bill, nullptr) << "offline, the manual tile opens the bill";
  EXPECT_TRUE(bill->isOfflineMode());
  EXPECT_NE(ui.lastShown(QStringLiteral("offlineStrip")), nullptr);
  ui.capture(png("weighing-manual-product-search-offline"));

  const Product first = firstMaterial(*bill);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*first.materialId))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual"))) << "offline the page opens at once";
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(item->priceIcon().isEmpty()) << "no price icon offline";
  typeAndSave(ui, *item, {"key_3"});
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->itemCount() == 1; }, 10000));
  EXPECT_EQ(sim.journalFor(QStringLiteral("/kivra/weighing")).size(), posted) << "nothing sent to the platform";
  EXPECT_EQ(OfflineFunctionalitiesRepository::getCurrentRepository(), store);
  EXPECT_EQ(store->transactionCount(), queued + 1);
  EXPECT_EQ(bill->getCurrentMaterialCount(*first.materialId), 1);
  QCoro::waitFor(store->setOfflineModeEnabled(false));
}

// The demo's second branch prices by weight, and one of its materials comes without a platform id.
TEST_P(ManualScreens, TheWeightRuleOfTheBranchPricesTheTypedWeightAndAShopOnlyMaterialOpens) {
  const ScreenLayout& layout = GetParam();
  // The stored branch outlives the case in this process: the later cases sign in to the branch stored before.
  const std::optional<qint64> storedBranch = SettingsRepository::instance(QStringLiteral("1"))->getBranchId();
  const auto branchBack = qScopeGuard([storedBranch] {
    QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setBranchId(storedBranch));
  });
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setBranchId(2));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-low-price"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->branchPricingType(), QStringLiteral("LOW_PRICE"));
  WeighingManualProductSearchController* bill = openBill(ui);
  ASSERT_NE(bill, nullptr);
  if (bill->isPopularMode()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("popularSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isPopularMode(); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());

  // "เหล็กรวม": 8.00 under its minimum of 100 kg, 10.00 from 100 kg on.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_211"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  for (const char* key : {"key_9", "key_9", "key_.", "key_9", "key_9"})
    ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->userInputWeight() == 99.99; }, 5000));
  EXPECT_EQ(item->pricePerUnitText(), QStringLiteral("8.00"));
  item->clearText();
  typeAndSave(ui, *item, {"key_1", "key_0", "key_0"});
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->itemCount() == 1; }, 10000));
  const Json lines = sim.storage().queryRows("SELECT vanto_material_id, price FROM sim_bill_lines");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["vanto_material_id"].get<std::int64_t>(), 211);
  EXPECT_DOUBLE_EQ(lines[0]["price"].get<double>(), 10.0);

  // "สายไฟรวม" has no platform id: its tile still opens the page, priced by the rule (30.00 under 10 kg).
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_-1"))));
  ASSERT_TRUE(QTest::qWaitFor([] {
    auto* page = Dependencies::instance().find<WeighingManualController>();
    return Router::instance().currentRoute() == QStringLiteral("/weighing-manual") && page && page->product() &&
           page->product()->id == 212;
  }, 15000));
  auto* shopOnly = Dependencies::instance().find<WeighingManualController>();
  EXPECT_FALSE(shopOnly->product()->materialId.has_value());
  EXPECT_EQ(shopOnly->pricePerUnitText(), QStringLiteral("30.00"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("key_2"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("key_0"))));
  ASSERT_TRUE(QTest::qWaitFor([shopOnly] { return shopOnly->userInputWeight() == 20.0; }, 5000))
      << shopOnly->userInputWeight();
  EXPECT_EQ(shopOnly->pricePerUnitText(), QStringLiteral("35.00"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-shop-only-material"));
}


TEST_P(ManualScreens, TheFooterListsTheLinesShowsADeductionAndDeletesALine) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-product-search-lines"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openBill(ui);
  ASSERT_NE(bill, nullptr);
  EXPECT_EQ(ui.findObject(QStringLiteral("viewItemsButton"))->isVisible(), false) << "no footer without lines";
  if (bill->isPopularMode()) ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("popularSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isPopularMode(); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  const QList<Product> materials = bill->productCategories().front().materialList.value_or(QList<Product>{});
  ASSERT_GE(materials.size(), 2);
  const std::vector<std::vector<const char*>> typed{{"key_1", "key_2"}, {"key_3", "key_0"}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*materials[i].materialId))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
    ASSERT_TRUE(ui.waitUntilSettled());
    auto* item = Dependencies::instance().find<WeighingManualController>();
    ASSERT_NE(item, nullptr);
    typeAndSave(ui, *item, typed[i]);
    ASSERT_TRUE(QTest::qWaitFor([bill, i] { return bill->itemCount() == i + 1; }, 10000));
  }
  // The deduction the item page would have sent, on the first line as the bill holds it.
  DeductWeight bag;
  bag.name = u8("ถุง");
  bag.type = QStringLiteral("VOLUME");
  bag.volume = 0.5;
  bag.count = 2;
  bill->currentReport().weighing->first()->deductList = std::make_shared<QList<DeductWeight>>(QList<DeductWeight>{bag});
  bill->forceRefreshCurrentReport();

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("viewItemsButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("billLine_1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("-1.00")), nullptr) << "the deduction badge";
  EXPECT_NE(ui.findText(QStringLiteral("12.00")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("30.00")), nullptr);
  ui.capture(png("weighing-manual-product-search-material-list"));

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("billLine_0"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("deductionAmount")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("หัก ถุง * 2")), nullptr);
  EXPECT_NE(ui.findText(QStringLiteral("11.00")), nullptr) << "12 less 2 × 0.5";
  ui.capture(png("weighing-manual-product-search-deduction-popup"));
  QQuickItem* amount = ui.findObject(QStringLiteral("deductionAmount"));
  QTest::keyClick(amount->window(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&ui] { return ui.lastShown(QStringLiteral("deductionAmount")) == nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());

  // The delete icon opens the row's actions; "ลบรายการ" asks, "ยืนยัน" deletes it on the platform.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("billLineDeleteIcon_1"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isSlidableOpen() && bill->openedSlidableIndex() == 1; }, 5000));
  // The face slides over 150 ms and a loaded machine may not move it on the first frames: wait for its
  // open place (half the row to the left), then for it to stay there.
  QQuickItem* face = ui.waitShown(QStringLiteral("billLineFace_1"));
  ASSERT_NE(face, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([face] { return face->width() > 0 && std::abs(face->x() + face->width() / 2) < 0.5; }, 5000))
      << "the face stayed at x " << face->x();
  ASSERT_TRUE(ui.waitUntilStill(face));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-line-actions"));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("billLineDelete_1"))));
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&ui, &confirm] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.findText(u8("ยืนยัน"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->itemCount() == 1 && !bill->isDeletingLine(); }, 10000));
  EXPECT_EQ(sim.storage().queryRows("SELECT id FROM sim_bill_lines WHERE deleted = 0").size(), 1u);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_EQ(ui.findText(QStringLiteral("30.00")), nullptr) << "the deleted row is gone";
}

// The drive as a new cashier tries it: two typed items (one with a deduction), "ออกบิล", the confirmation
// with the activity the first material joins, cash and the transfer sharing the total, and the summary;
// leaving the summary opens a fresh manual bill.
TEST_P(ManualScreens, TheBillIsIssuedPaidInCashAndByTransferAndTheSummaryOpens) {
  const ScreenLayout& layout = GetParam();
  auto payments = PaymentRepository::instance(QStringLiteral("1"));
  QCoro::waitFor(payments->setPaymentMethodEnabled(1, true));
  QCoro::waitFor(payments->setPaymentMethodEnabled(2, true));
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-issue"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  const QList<Product> materials = bill->productCategories().front().materialList.value_or(QList<Product>{});
  ASSERT_GE(materials.size(), 2);
  const std::vector<std::vector<const char*>> typed{{"key_1", "key_2"}, {"key_3", "key_0"}};
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*materials[i].materialId))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
    ASSERT_TRUE(ui.waitUntilSettled());
    auto* item = Dependencies::instance().find<WeighingManualController>();
    ASSERT_NE(item, nullptr);
    typeAndSave(ui, *item, typed[i]);
    ASSERT_TRUE(QTest::qWaitFor([bill, i] { return bill->itemCount() == i + 1; }, 10000));
  }
  // The deduction the item page would have sent, on the first line as the bill holds it.
  DeductWeight bag;
  bag.name = u8("ถุง");
  bag.type = QStringLiteral("VOLUME");
  bag.volume = 0.5;
  bag.count = 2;
  bill->currentReport().weighing->first()->deductList = std::make_shared<QList<DeductWeight>>(QList<DeductWeight>{bag});
  bill->forceRefreshCurrentReport();
  ASSERT_TRUE(ui.waitUntilSettled());

  // The bill on screen is held as it is saved: the app bar's button lists it as the current one.
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isHoldBillButtonVisible(); }, 10000));
  {
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("holdThisBillButton")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(bill->heldBills()->currentBillPillText()), nullptr);
  ui.capture(png("weighing-manual-product-search-held-sheet"));
  // A tap on the bill's own row only closes the sheet.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillEntry_0"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("holdThisBillButton")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntil([bill] { return !bill->isClosingPagePrevented(); })) << "closing the sheet frees the page";
  ASSERT_TRUE(ui.waitUntilSettled());
  }

  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("issueBillButton"))));
  QQuickItem* confirm = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (confirm = ui.findText(u8("ยืนยัน"))) != nullptr && confirm->isVisible(); }, 20000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_FALSE(bill->activities().isEmpty()) << "the demo's first material joins an activity";
  ui.capture(png("weighing-manual-product-search-confirm-activities"));
  ASSERT_TRUE(ui.click(confirm));
  QQuickItem* sure = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("doubleCheckQuestion")) != nullptr; }, 20000));
  ASSERT_TRUE(ui.waitUntil([&] { return (sure = ui.findText(u8("ยืนยัน"))) != nullptr && sure->isVisible(); }));
  ASSERT_TRUE(ui.click(sure));

  ASSERT_NE(ui.waitShown(QStringLiteral("paymentRow1"), 30000), nullptr) << "the payment dialog";
  ASSERT_TRUE(ui.click(ui.lastShown(QStringLiteral("paymentTick0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("paymentTick1"))));
  QQuickItem* cash = ui.waitShown(QStringLiteral("paymentAmount0"));
  QQuickItem* transfer = ui.waitShown(QStringLiteral("paymentAmount1"));
  ASSERT_TRUE(cash && transfer);
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-payment-split"));
  QQuickItem* pay = ui.lastShown(QStringLiteral("paymentConfirm"));
  ASSERT_NE(pay, nullptr);
  Router& router = Router::instance();
  ASSERT_TRUE(ui.click(pay));
  ASSERT_TRUE(ui.waitUntil([&] { return router.currentRoute() == QStringLiteral("/weighing-summary"); }, 30000))
      << router.currentRoute().toStdString();
  const QVariantMap args = router.arguments().toMap();
  EXPECT_EQ(args.value(QStringLiteral("openFromPageWithWeighingMode")).value<ReportWeighType>(), ReportWeighType::MANUAL);
  EXPECT_EQ(args.value(QStringLiteral("paymentMethodIds")).toList(), (QVariantList{qint64(1), qint64(2)}));
  const Json issued = sim.storage().queryRows("SELECT code FROM sim_bills WHERE success = 1 AND deleted = 0");
  ASSERT_EQ(issued.size(), 1u) << "one issued bill";
  const Json paid = sim.storage().queryRows("SELECT amount FROM sim_payments ORDER BY id");
  ASSERT_EQ(paid.size(), 2u);
  double sum = 0;
  for (const Json& p : paid) sum += QString::fromStdString(p.at("amount").get<std::string>()).toDouble();
  const Report shown = args.value(QStringLiteral("report")).value<Report>();
  double total = 0;
  for (const auto& line : *shown.weighing) total += line->totalPrice.value_or(0.0);
  EXPECT_NEAR(sum, std::floor(total * 100 + 0.5) / 100, 0.005) << "the two payments make the bill's total";
  ASSERT_TRUE(ui.waitUntilSettled());
  QCoro::waitFor(payments->setPaymentMethodEnabled(1, false));
  QCoro::waitFor(payments->setPaymentMethodEnabled(2, false));

  // Leaving the summary opens a fresh manual bill.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual-product-search")));
  auto* fresh = Dependencies::instance().find<WeighingManualProductSearchController>();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->itemCount(), 0);
}

// A bill held from the sheet, a second bill weighed, then the first taken up again from the sheet; back on
// a bill with lines asks first, and "ยืนยัน" leaves for the home.
TEST_P(ManualScreens, AHeldBillIsTakenUpFromTheSheetAndBackAsksBeforeLeaving) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-held-switch"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  const QList<Product> materials = bill->productCategories().front().materialList.value_or(QList<Product>{});
  ASSERT_GE(materials.size(), 2);
  auto weigh = [&](int index, const std::vector<const char*>& keys) {
    ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*materials[index].materialId))));
    ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
    ASSERT_TRUE(ui.waitUntilSettled());
    auto* item = Dependencies::instance().find<WeighingManualController>();
    ASSERT_NE(item, nullptr);
    typeAndSave(ui, *item, keys);
  };

  // Bill A of one line, held from the sheet: the page moves on to an empty bill.
  ASSERT_NO_FATAL_FAILURE(weigh(0, {"key_1", "key_2"}));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->itemCount() == 1 && bill->isHoldBillButtonVisible(); }, 10000));
  const qint64 a = bill->currentReport().id.value_or(-1);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillButton"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdThisBillButton"))));
  QQuickItem* hold = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (hold = ui.findText(u8("พักบิล"))) != nullptr && hold->isVisible(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(hold));
  ASSERT_TRUE(ui.waitUntil([bill] { return bill->itemCount() == 0 && !bill->isLoading(); }, 20000));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("holdThisBillButton")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntil([bill] { return !bill->isClosingPagePrevented(); }));

  // Bill B of one line; the sheet lists both, B as the current one.
  ASSERT_NO_FATAL_FAILURE(weigh(1, {"key_3"}));
  ASSERT_TRUE(QTest::qWaitFor([bill, a] { return bill->itemCount() == 1 && bill->currentReport().id != a; }, 10000));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("holdBillEntry_1")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_EQ(bill->heldBills()->rows().count(), 2);
  ui.capture(png("weighing-manual-product-search-held-sheet-two"));
  int rowOfA = -1;
  for (int i = 0; i < bill->heldBills()->rows().count(); ++i)
    if (bill->heldBills()->rows().at(i).billId == a) rowOfA = i;
  ASSERT_GE(rowOfA, 0);
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("holdBillEntry_%1").arg(rowOfA))));
  ASSERT_TRUE(ui.waitUntil([bill, a] { return bill->currentReport().id == a && !bill->isClosingPagePrevented(); }, 20000));
  EXPECT_EQ(bill->itemCount(), 1);
  EXPECT_EQ(bill->getCurrentMaterialCount(*materials[0].materialId), 1) << "A's line on its tile";
  const Json held = sim.storage().queryRows("SELECT id FROM sim_bills WHERE deleted = 0 ORDER BY id");
  EXPECT_EQ(held.size(), 2u) << "both bills stay open on the platform";
  ASSERT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("switchingBillTitle")) == nullptr; }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-switched"));

  // Back asks; "ยกเลิก" stays, "ยืนยัน" leaves for the home.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  QQuickItem* question = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] {
    return (question = ui.findText(u8("คุณต้องการออกจากหน้าจดน้ำหนักใช่หรือไม่ ?"))) != nullptr && question->isVisible();
  }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-product-search-exit-question"));
  ASSERT_TRUE(ui.click(ui.findText(u8("ยกเลิก"))));
  ASSERT_TRUE(ui.waitUntil([&] { return ui.findText(u8("คุณต้องการออกจากหน้าจดน้ำหนักใช่หรือไม่ ?")) == nullptr; }));
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing-manual-product-search"));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  QQuickItem* yes = nullptr;
  ASSERT_TRUE(ui.waitUntil([&] { return (yes = ui.findText(u8("ยืนยัน"))) != nullptr && yes->isVisible(); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(yes));
  ASSERT_TRUE(openedRoute(QStringLiteral("/main")));
}

// The demo shop's first branch with QC switched on.
class ManualQcScreens : public ManualScreens {
 protected:
  std::function<void(sim::PlatformSimulator&)> seed() const override {
    return [](sim::PlatformSimulator& s) { s.storage().execute("UPDATE branches SET enable_qc = 1 WHERE id = 1"); };
  }
};

TEST_P(ManualQcScreens, ASaleOffersTheMaterialsPacksAndABuyLineAsksTheQcReason) {
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-packs-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  const Product first = firstMaterial(*bill);
  ASSERT_TRUE(first.id.has_value() && first.materialId.has_value());
  // Two packs in stock and one sold, as the stock screens would have made them.
  for (const auto& [volume, status] : {std::pair{10.25, "ACTIVE"}, std::pair{2.5, "ACTIVE"}, std::pair{4.0, "SOLD"}})
    sim.storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, image, remark, created_at)"
                          " VALUES (1, ?, 'SACK', ?, ?, NULL, ?, 1765929600000)",
                          {*first.id, volume, QString::fromLatin1(status), u8("กองหลังร้าน")});

  // Selling: the footer's switch shows the packs; two ticked make the weight.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("sellModeSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return bill->isSellingMode(); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*first.materialId))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->packs()->hasPacks() && !item->packs()->isPackLoading(); }, 10000));
  // The page slides in: a tap before it settles may land beside the switch.
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("packSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return !item->isNumpadMode(); }, 5000));
  ASSERT_NE(ui.waitShown(QStringLiteral("packRow_1")), nullptr);
  EXPECT_EQ(item->packs()->packProductList().size(), 2u) << "only packs in stock";
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("packRow_0"))));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("packRow_1"))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->userInputWeight() == 12.75; }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("12.75")), nullptr);
  EXPECT_NE(ui.findText(u8("เลือกแพ็ค") + first.name.value_or(QString())), nullptr);
  ui.capture(png("weighing-manual-packs"));
  // Back to the keypad: the packs are let go and the weight starts again.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("packSwitch"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("numberPad")), nullptr);
  EXPECT_EQ(item->userInputWeight(), 0.0);
  EXPECT_TRUE(item->packs()->getCheckedPackProductIds().isEmpty());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("backButton"))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual-product-search")));
  ASSERT_TRUE(ui.waitUntilSettled());

  // Buying on a branch with QC: the flag asks for QC, and the save asks for the reason first.
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("sellModeSwitch"))));
  ASSERT_TRUE(QTest::qWaitFor([bill] { return !bill->isSellingMode(); }, 5000));
  ASSERT_TRUE(ui.waitUntilSettled());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*first.materialId))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* buy = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(buy, nullptr);
  ASSERT_TRUE(buy->isQcFlagShown());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("qcFlag"))));
  ASSERT_EQ(buy->qcFlagImage(), QStringLiteral("flag_blue.svg"));
  for (const char* key : {"key_2", "key_0"}) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
  buy->setCameraStatus(QStringLiteral("Connected"));
  ASSERT_TRUE(QTest::qWaitFor([buy] { return buy->isManualWeighingSaveButtonEnabled(); }, 5000));
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("saveButton"))));
  ASSERT_NE(ui.waitShown(QStringLiteral("qcReasonTitle")), nullptr);
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(u8("ใส่หมายเหตุการร้องขอ QC")), nullptr);
  ui.capture(png("weighing-manual-qc-request"));
}

// Photos at weighing with the shop's network camera, the RTSP stand-in on 127.0.0.1: the item page reached
// from the home's tile connects it through the weighing screen's camera object, shows its picture in the
// camera box, and only then lets the line be saved.
TEST_P(ManualScreens, TheItemPageConnectsTheShopsRtspCameraAndShowsItsPicture) {
  RtspSim camera(QStringList{QStringLiteral("--size"), QStringLiteral("1280x720")});
  ASSERT_TRUE(camera.started());
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(true));
  const Json gate = {{"id", "gate"}, {"name", "Gate"}, {"fullPath", camera.url(QStringLiteral("/stream1")).toStdString()},
                     {"sourceType", "ip"}, {"setDefault", true}};
  QCoro::waitFor(CameraToolsRepository().saveCameras({gate}));
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-camera-rtsp-start"), layout.width, layout.height));
  ASSERT_NE(shop.showHome(ui), nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  const Product first = firstMaterial(*bill);
  ASSERT_TRUE(first.materialId.has_value());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*first.materialId))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  WeighingCameras* cameras = item->cameras();
  ASSERT_TRUE(ui.waitUntilSettled());
  for (const char* key : {"key_1", "key_2"}) ASSERT_TRUE(ui.click(ui.waitShown(QString::fromLatin1(key))));
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->userInputWeight() == 12.0; }, 5000));
  ASSERT_TRUE(ui.waitUntil([&] {
    return cameras->cameraConnectionStatus() == QStringLiteral("Connected") && cameras->rtspPlayer() &&
           !cameras->rtspPlayer()->currentFrame().isNull();
  }, 30000)) << cameras->cameraConnectionStatus().toStdString();
  EXPECT_EQ(cameras->selectedCamera().id, std::optional<QString>(QStringLiteral("gate")));
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraBoxRtspVideo")), nullptr);
  ASSERT_TRUE(QTest::qWaitFor([item] { return item->isManualWeighingSaveButtonEnabled(); }, 5000))
      << "a connected camera lets the line be saved";
  ASSERT_TRUE(ui.waitUntilSettled());
  ui.capture(png("weighing-manual-camera-rtsp"));
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
  QCoro::waitFor(CameraToolsRepository().saveCameras({}));
  QCoro::waitFor(SettingsRepository::instance(QStringLiteral("1"))->setCameraEnabledOnWeigh(false));
}

// Photos at weighing, no camera saved and the set-up never completed: the portrait bill asks nothing, the
// item page reached from it asks how photos are taken instead of connecting anything; the computer's own camera answers it, and the
// answer is stored so that the question is not asked again.
TEST_P(ManualScreens, WithoutASavedCameraTheItemPageAsksForTheCameraSetUpAndTheDeviceCameraAnswersIt) {
  auto settings = SettingsRepository::instance(QStringLiteral("1"));
  QCoro::waitFor(settings->setCameraEnabledOnWeigh(true));
  QCoro::waitFor(CameraToolsRepository().saveCameras({}));
  ASSERT_FALSE(settings->isCameraSetupCompletedOnWeigh());
  const ScreenLayout& layout = GetParam();
  UiHarness ui;
  ASSERT_TRUE(ui.open(png("weighing-manual-camera-setup-start"), layout.width, layout.height));
  auto* main = shop.showHome(ui);
  ASSERT_NE(main, nullptr);
  WeighingManualProductSearchController* bill = openAllView(ui);
  ASSERT_NE(bill, nullptr);
  // The portrait bill takes no photos itself: its weighing side asks nothing and connects nothing.
  auto* side = Dependencies::instance().find<WeighingController>();
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(ui.lastShown(QStringLiteral("cameraSetupUseDevice")), nullptr) << "no set-up question over the grid";
  EXPECT_EQ(side->cameras()->cameraConnectionRunCount(), 0);
  const Product first = firstMaterial(*bill);
  ASSERT_TRUE(first.materialId.has_value());
  ASSERT_TRUE(ui.click(ui.waitShown(QStringLiteral("manualMaterial_%1").arg(*first.materialId))));
  ASSERT_TRUE(openedRoute(QStringLiteral("/weighing-manual")));
  auto* item = Dependencies::instance().find<WeighingManualController>();
  ASSERT_NE(item, nullptr);
  WeighingCameras* cameras = item->cameras();

  QQuickItem* useDevice = ui.waitShown(QStringLiteral("cameraSetupUseDevice"), 20000);
  ASSERT_NE(useDevice, nullptr) << "the set-up dialog over the item page";
  ASSERT_NE(ui.waitShown(QStringLiteral("cameraSetupAddExternal")), nullptr);
  QQuickItem* permission = ui.findObject(QStringLiteral("cameraSetupPermission"));
  ASSERT_NE(permission, nullptr);
  EXPECT_EQ(permission->isVisible(), !main->isWasteBankShop()) << "the permission choice only outside a waste bank";
  EXPECT_EQ(cameras->cameraConnectionRunCount(), 0) << "nothing is connected while the question is open";
  EXPECT_FALSE(item->isCameraConnectSuccess());
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ตั้งค่ากล้องสำหรับการชั่ง")), nullptr);
  ui.capture(png("weighing-manual-camera-setup"));

  ASSERT_TRUE(ui.click(useDevice));
  ASSERT_TRUE(ui.waitUntil([&] { return settings->isCameraSetupCompletedOnWeigh(); }, 10000)) << "the answer is stored";
  EXPECT_TRUE(ui.waitUntil([&] { return cameras->selectedCamera().id == std::optional<QString>(Camera::kBuiltInId); }, 10000))
      << cameras->selectedCamera().id.value_or(QStringLiteral("(none)")).toStdString();
  EXPECT_TRUE(ui.waitUntil([&] { return cameras->cameraConnectionRunCount() >= 1; }, 10000)) << "the built-in camera is tried";
  EXPECT_TRUE(ui.waitUntil([&] { return ui.lastShown(QStringLiteral("cameraSetupUseDevice")) == nullptr; }, 10000))
      << "the dialog is gone";
  EXPECT_EQ(Router::instance().currentRoute(), QStringLiteral("/weighing-manual")) << "the item page stays";
  EXPECT_TRUE(ui.qmlWarnings().isEmpty()) << ui.qmlWarnings().join(u'\n').toStdString();
  QCoro::waitFor(settings->setCameraEnabledOnWeigh(false));
}

// The material grid and the item page it opens are the portrait layout's: in landscape the bill enters its
// items in place (weighing_manual_landscape/).
constexpr ScreenLayout kGridLayouts[] = {{"portrait", 360, 690, false}};
INSTANTIATE_TEST_SUITE_P(Layouts, ManualScreens, ::testing::ValuesIn(kGridLayouts),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Layouts, ManualQcScreens, ::testing::ValuesIn(kGridLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
