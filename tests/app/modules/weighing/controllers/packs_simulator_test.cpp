// Pack loads over real HTTP against the simulator: the sellable packs of two materials, a load whose answer
// is held back past the time-out, and a quick second material while the first answer is held back.
#include "app/modules/inventory/services/inventory_service.h"
#include "support/simulator_controller_fixture.h"
#include "weighing_fixture.h"

#include <QTest>

namespace vantora::test {
namespace {

// Loads packs through the real service and HTTP client, with the simulator's database seeded so
// that each material's answer can be recognised by its volumes. A test opens a controller on one
// material, starts a load with fetch() and waits for the packs and the loading flag to change.
// holdBack() has to come before fetch(), since it delays the answer for one material. The
// fixture's clock is then moved forward to make that load time out. The branch id is set on the
// shared ApiClient, so it is set and unset around each test.
class PacksOverHttp : public SimulatorControllerFixture {
 protected:
  void SetUp() override {
    SimulatorControllerFixture::SetUp();
    ApiClient::instance().setBranchId(1);  // the signed-in branch
    container = &KeyValueContainer::open(QStringLiteral("weighing-prices"), dir.path());
    const Json ids = sim().storage().queryRows("SELECT id FROM catalogue_materials WHERE branch_id = 1 ORDER BY id LIMIT 2");
    ASSERT_EQ(ids.size(), 2u);
    first = ids[0]["id"].get<qint64>();
    second = ids[1]["id"].get<qint64>();
    // The first material gets one sellable pack (5.0). The second gets two (7.0 and 8.0) and a
    // sold one (9.0) that must not be offered. All volumes differ, so a pack in the wrong list is
    // noticed.
    for (const auto& [material, status, volume] : std::initializer_list<std::tuple<qint64, const char*, double>>{
             {first, "ACTIVE", 5.0}, {second, "ACTIVE", 7.0}, {second, "PENDING", 8.0}, {second, "SOLD", 9.0}})
      ASSERT_EQ(sim().storage().execute("INSERT INTO sim_stock_packs (branch_id, material_id, type, volume, status, created_at)"
                                        " VALUES (1, ?, 'SACK', ?, ?, 1715000000000)",
                                        {material, volume, QString::fromLatin1(status)}),
                1);
  }
  // The services point at members of this fixture, so the controller must not outlive them. The
  // material is set only after start(), and selling mode comes last, once there is a current item.
  WeighingController& open(qint64 materialId) {
    home.weighType = ReportWeighType::IN;
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.dialogs = &dialogs;
    s.prices = std::make_shared<PricePerUnitModificationRepository>(*container);
    s.connectivity = []() -> QCoro::Task<ConnectivityKind> { co_return ConnectivityKind::Ethernet; };
    s.languageCode = [] { return QStringLiteral("th"); };
    s.navigator = &navigator;
    s.inventoryService = [this] { return &service; };
    controller = std::make_unique<WeighingController>(s);
    LifecycleAccess::start(*controller);
    setMaterial(materialId);
    controller->setIsSellingMode(true);
    return *controller;
  }
  // Replaces the whole bill with a single item of this material and makes it current. It starts no
  // load; the test calls fetch() afterwards.
  void setMaterial(qint64 materialId) {
    auto line = std::make_shared<Weighing>();
    Product p = material(materialId);
    p.id = materialId;
    line->product = p;
    line->materialId = materialId;
    Report bill = controller->currentReport();
    bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
    controller->setCurrentReport(bill);
    controller->setCurrentWeighingItemIndex(1);
  }
  // The task is dropped without being awaited, so the load is still running when this returns.
  // That lets a test change the material or move the clock meanwhile.
  void fetch() { auto task = controller->fetchPackIfSellingEnabled(); }
  void holdBack(qint64 materialId) {
    sim::Fault fault;
    fault.kind = sim::Fault::Kind::Delay;
    fault.path = QStringLiteral("/kivra/inventory/packProduct/%1").arg(materialId);
    // One hour, far beyond the 60001 ms by which the tests move the clock, so the time-out always
    // comes before the answer.
    fault.ms = 3600 * 1000;
    sim().addFault(fault);
  }
  void TearDown() override {
    // The controller is closed and destroyed before the base fixture is torn down, as it still
    // uses the simulator connection and the members here.
    if (controller && !controller->isClosed()) LifecycleAccess::close(*controller);
    controller.reset();
    ApiClient::instance().unsetBranchId();
    SimulatorControllerFixture::TearDown();
  }

  QTemporaryDir dir;
  KeyValueContainer* container = nullptr;
  WeighingMain home;
  RecordingNavigator navigator = weighingNavigation();
  InventoryService service{tokens, ApiClient::instance()};
  std::unique_ptr<WeighingController> controller;
  qint64 first = 0;
  qint64 second = 0;
};

TEST_F(PacksOverHttp, TheMaterialsSellablePacksArriveAndSoldOnesStayAway) {
  WeighingController& w = open(second);
  fetch();
  // Despite its name, the flag is true while a load is running and false once it has ended, so the
  // wait asks for both the packs and a cleared flag.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.packProducts().size() == 2 && !w.isInventoryPackLoaded(); }, 10000));
  EXPECT_EQ(w.packProducts()[0].volume, 7.0);
  EXPECT_EQ(w.packProducts()[1].status, QStringLiteral("PENDING"));
  setMaterial(first);
  fetch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.packProducts().size() == 1 && !w.isInventoryPackLoaded(); }, 10000));
  EXPECT_EQ(w.packProducts()[0].volume, 5.0);
}

TEST_F(PacksOverHttp, ALoadThatTimesOutOffersNoPacksAndClearsTheFlag) {
  holdBack(second);
  WeighingController& w = open(second);
  fetch();
  // Waits until the request has reached the simulator before moving the clock, so that the load
  // under test is truly in flight when its time runs out.
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(QStringLiteral("/kivra/inventory/packProduct/%1").arg(second)).size() == 1; }, 10000));
  EXPECT_TRUE(w.isInventoryPackLoaded());
  clock->advance(60001);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isInventoryPackLoaded(); }, 10000));
  EXPECT_TRUE(w.packProducts().empty());
  EXPECT_TRUE(w.packTotalText().isEmpty());
  EXPECT_TRUE(w.getCheckedPackProductIds().isEmpty());
}

TEST_F(PacksOverHttp, AQuickSecondMaterialWinsOverTheFirstsLateAnswer) {
  holdBack(first);
  WeighingController& w = open(first);
  // The spy is created after open(), so it counts only the changes caused by the two loads.
  QSignalSpy flag(&w, &WeighingController::isInventoryPackLoadedChanged);
  fetch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return sim().journalFor(QStringLiteral("/kivra/inventory/packProduct/%1").arg(first)).size() == 1; }, 10000));
  // The second load starts while the first still waits. Its answer is not delayed, so it arrives
  // first.
  setMaterial(second);
  fetch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.packProducts().size() == 2; }, 10000));
  // The newest load has ended: the flag was set once and cleared once.
  EXPECT_FALSE(w.isInventoryPackLoaded());
  EXPECT_EQ(flag.count(), 2);
  // The held-back first load ends by its time-out; its empty answer is dropped.
  clock->advance(60001);
  // A dropped answer changes nothing that could be waited for, so the event loop is run a few
  // times to give the late result its chance to do harm before the checks.
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w.packProducts().size(), 2u);
  EXPECT_EQ(w.packProducts()[0].volume, 7.0);
  EXPECT_FALSE(w.isInventoryPackLoaded());
  EXPECT_EQ(flag.count(), 2);
  // The time-out of a load that has been overtaken is not shown to the user.
  EXPECT_TRUE(dialogs.opened().empty());
}

}  // namespace
}  // namespace vantora::test
