/*
 * Opens the two controllers of a manual bill as a linked pair and feeds them from the simulator's
 * storage. The manual bill is registered under its link first, and the landscape controller is
 * then built and started, so that what happens on the landscape side can reach the bill. A test
 * that needs a special bill calls openBill and changes it before openLandscape, which opens a bill
 * itself only when there is none. Both sides work with the same session object, dialogs and
 * held-bill store. Closing runs the other way round: landscape controller, link, bill.
 */
#pragma once
// The manual bill's landscape weighing controller against the simulator on 127.0.0.1, with the manual bill's
// own controller registered under its link as the route's binding does.
#include "app/core/dependencies.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/report/services/i_manual_bill_link.h"
#include "app/modules/weighing/controllers/saving_fixture.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "support/memory_price_overrides.h"

#include <QTest>

namespace vantora::test {

class LandscapeManual : public SavingFixture {
 protected:
  void SetUp() override {
    SavingFixture::SetUp();
    // The landscape controller gets this session by pointer, so tests also change the weigh type
    // or offline mode after opening.
    saving.weighType = ReportWeighType::MANUAL;
    saving.landscape = true;
    // Branch 1 has to match the branch in the SQL of pack and catalogueMaterials, or the packs
    // would belong to another branch.
    ApiClient::instance().setBranchId(1);
    navigation.route = QStringLiteral("/weighing-manual-product-search");
  }
  // The landscape controller closes first, while the bill still exists. The link goes before
  // bill.reset(), because it holds the address of the object inside the optional and would dangle
  // afterwards.
  void TearDown() override {
    close();
    Dependencies::instance().remove<IManualBillLink>(QString(), true);
    if (bill && !bill->isClosed()) LifecycleAccess::close(*bill);
    bill.reset();
    SavingFixture::TearDown();
  }

  // The manual bill, started and linked (as its route's binding registers it).
  WeighingManualProductSearchController& openBill() {
    bill.emplace(saving, search, overrides, billNavigation);
    ManualBillSavingServices s{&service, &vault, &dialogs};
    s.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    s.roundedTotal = [] { return std::optional<bool>(false); };
    // The services are handed over before the start, so that start-up work already finds them.
    bill->setSavingServices(std::move(s));
    LifecycleAccess::start(*bill);
    Dependencies::instance().putBorrowed<IManualBillLink>(&*bill);
    return *bill;
  }

  WeighingManualProductSearchLandscapeController& openLandscape() {
    if (!bill) openBill();
    WeighingControllerServices s = services();
    s.main = [this]() -> IShopSession* { return &saving; };
    s.settings = [this] { return settings; };
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    s.inventoryService = [this]() -> IInventoryService* { return &inventory; };
    auto* made = new WeighingManualProductSearchLandscapeController(s);
    // The base fixture's controller pointer owns the object from here on; made only keeps the
    // derived type within reach.
    controller.reset(made);
    WeighingController::SavingServices extra;
    extra.vault = &vault;
    extra.playSaveSuccess = [this] { ++sounds; };
    extra.roundedTotal = [] { return std::optional<bool>(false); };
    made->setSavingServices(extra);
    // The reply is queued before the start, so a camera set-up dialog opened by it finds its
    // answer.
    dialogs.answer(QStringLiteral("CameraInitialSetup"), QVariant());
    LifecycleAccess::start(*made);
    Running<bool>::settle();
    return *made;
  }
  WeighingManualProductSearchLandscapeController& landscape() {
    // The cast holds only after openLandscape has filled controller with this type.
    return static_cast<WeighingManualProductSearchLandscapeController&>(*controller);
  }

  // A stock pack of `materialId` in the simulator; its id.
  qint64 pack(qint64 materialId, double volume, const char* status) {
    EXPECT_EQ(simulator->storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, created_at)"
                                           " VALUES (1, ?, 'SACK', ?, ?, 1715000000000)",
                                           {materialId, volume, QString::fromLatin1(status)}),
              1);
    // Takes the highest id as that of the row just inserted, which relies on ids growing with each
    // insert.
    return rows("SELECT MAX(id) AS id FROM sim_stock_packs")[0]["id"].get<qint64>();
  }
  // The ids of the first `n` catalogue materials of the signed-in branch (the stock packs belong to them).
  std::vector<qint64> catalogueMaterials(int n) {
    const Json ids = simulator->storage().queryRows(
        QStringLiteral("SELECT id FROM catalogue_materials WHERE branch_id = 1 ORDER BY id LIMIT %1").arg(n).toUtf8().constData());
    std::vector<qint64> out;
    for (const auto& row : ids) out.push_back(row["id"].get<qint64>());
    return out;
  }
  // A line of `materialId` to sell, current.
  void sellLineOf(qint64 materialId) {
    auto line = std::make_shared<Weighing>();
    Product p = metal(materialId);
    p.id = materialId;
    line->product = p;
    line->materialId = materialId;
    Report r = controller->currentReport();
    r.weighing = std::make_shared<WeighingList>(WeighingList{line});
    controller->setCurrentReport(r);
    controller->setCurrentWeighingItemIndex(1);
    controller->setIsSellingMode(true);
  }
  void settle(int rounds = 20) {
    for (int i = 0; i < rounds; ++i) Running<bool>::settle();
  }
  // The limit of ten seconds is real time, while delays in the simulator follow the fake clock. A
  // test must advance that clock itself or this wait runs out.
  bool waitFor(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 10000); }

  ProductCategoryService search;
  MemoryOverrides overrides;
  RecordingNavigator billNavigation;
  InventoryService inventory{tokens, ApiClient::instance()};
  // Declared last, so it is destroyed before the services it was built with.
  std::optional<WeighingManualProductSearchController> bill;
};

}  // namespace vantora::test
