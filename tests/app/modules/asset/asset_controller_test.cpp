// The fixed-asset list's controller: the branch it asks for, the rows it shows, the search (name in any
// case and trimmed, an amount as its plain decimal), and every failure of the real call to the simulator
// ending in an empty list that the page tells as "nothing found".
#include "app/modules/asset/controllers/asset_controller.h"

#include "app/middleware/api/api_client.h"
#include "app/modules/asset/services/asset_service.h"
#include "app/middleware/api/task_runner.h"
#include "support/controller_run.h"
#include "support/fake_shop_session.h"
#include "support/simulator_controller_fixture.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <memory>

namespace vantora::test {
namespace {

using sim::Fault;
// Used both to place the fault and to search the simulator's journal, so it must equal the path
// the service calls. With another path the fault would not be met and the demo assets would load
// instead.
const QString kListPath = QStringLiteral("/kivra/expenseDocument/assetHistory");

// The name is read as UTF-8 because the tests use Thai names. With the default empty picture the
// row has nothing to preview.
AssetModel asset(qint64 id, const char* name, double purchase, double accumulated, double remaining, double salvage,
                 qint64 months, const char* picture = "") {
  AssetModel m;
  m.id = id;
  m.name = QString::fromUtf8(name);
  m.purchaseValue = purchase;
  m.accumulated = accumulated;
  m.remaining = remaining;
  m.salvageValue = salvage;
  m.remainingUsefulLife = months;
  m.picture = QString::fromLatin1(picture);
  return m;
}

// Answers every call with `assets` at once and keeps the branches asked for.
class ListedAssets final : public IAssetService {
 public:
  // Noting the branch before answering lets a test check both which branch was asked for and how
  // many calls were made.
  QCoro::Task<QList<AssetModel>> getAllAsset(qint64 branchId) override {
    asked << branchId;
    QList<AssetModel> answer = assets;  // a copy: co_return of a member would move it out
    co_return answer;
  }
  QList<AssetModel> assets;
  QList<qint64> asked;
};

// Reads the filtered list in its order, so comparisons check what the search left and its
// sequence, not what was fetched.
QStringList names(const AssetController& c) {
  QStringList list;
  for (const AssetModel& a : c.filteredAssetList()) list << a.name;
  return list;
}

class AssetList : public ::testing::Test {
 protected:
  void SetUp() override {
    // The amounts are picked so that a search for one finds a single asset: 30000 occurs only in
    // the car, 700.0 only in the scale. Only the car has a picture.
    service.assets = {asset(1, "Company car", 480000, 97500, 382500, 30000, 47, "http://127.0.0.1:9/images/car.png"),
                      asset(2, "ตาชั่งดิจิทัล", 1500, 700, 800, 100, 6),
                      asset(3, "เครื่องอัดก้อน", 1234567.89, 296141.97, 938425.92, 50000, 90)};
  }
  // The controller is closed before the fixture's members go. It is null if a test never called
  // open().
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
  }
  // Set the branch on shop before calling this, because starting the controller sends the request.
  // The wait runs the event loop until loading ends, for at most five seconds.
  AssetController& open() {
    controller = std::make_unique<AssetController>(service, shop);
    LifecycleAccess::start(*controller);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller->isLoadingAssets(); }, 5000));
    return *controller;
  }

  // The controller is built on shop and service, so it is declared after them and is destroyed
  // first.
  FakeShopSession shop;
  ListedAssets service;
  std::unique_ptr<AssetController> controller;
};

TEST_F(AssetList, OpensWithEveryAssetOfTheBranchAsRows) {
  shop.branchId = 2;
  AssetController& c = open();
  // Comparing the whole list also proves that opening makes exactly one call.
  EXPECT_EQ(service.asked, QList<qint64>{2});
  EXPECT_EQ(c.assetList().size(), 3);
  EXPECT_EQ(names(c), (QStringList{QStringLiteral("Company car"), QStringLiteral("ตาชั่งดิจิทัล"), QStringLiteral("เครื่องอัดก้อน")}));
  EXPECT_FALSE(c.empty());
  ASSERT_EQ(c.rows()->rowCount(), 3);
  const AssetRow& car = c.shownRows()[0];
  EXPECT_EQ(car.purchaseValueText, QStringLiteral("480,000.00บาท"));
  EXPECT_EQ(car.accumulatedText, QStringLiteral("97,500.00บาท"));
  EXPECT_EQ(car.remainingText, QStringLiteral("382,500.00บาท"));
  EXPECT_EQ(car.salvageValueText, QStringLiteral("30,000.00บาท"));
  // 47 months are 3 × 12 + 11, so three years and eleven months.
  EXPECT_EQ(car.remainingLifeText, QStringLiteral("3 ปี 11 เดือน"));
  EXPECT_TRUE(car.previewable);
  EXPECT_FALSE(c.shownRows()[1].previewable) << "no picture, nothing to open";
  EXPECT_EQ(c.shownRows()[2].purchaseValueText, QStringLiteral("1,234,567.89บาท"));
}

TEST_F(AssetList, WithoutABranchItAsksForBranchZero) {
  shop.branchId = std::nullopt;
  open();
  EXPECT_EQ(service.asked, QList<qint64>{0});
}

TEST_F(AssetList, SearchesNamesInAnyCaseAndAmountsAsPlainDecimals) {
  AssetController& c = open();
  const QString car = QStringLiteral("Company car"), scale = QStringLiteral("ตาชั่งดิจิทัล"), baler = QStringLiteral("เครื่องอัดก้อน");
  // An amount is compared as its plain decimal, in which a whole value ends in .0: 1500 is found
  // inside "1500.0", but "1,500" is not, since there is no grouping. Text that is empty or only
  // spaces finds everything.
  const struct {
    const char* text;
    QStringList found;
  } cases[] = {
      {" CAR ", {car}},
      {"company", {car}},
      {"ตาชั่ง", {scale}},
      {"1500", {scale}},          // purchase 1500.0
      {"1500.0", {scale}},
      {"1,500", {}},              // the grouped text is not what is compared
      {"700.0", {scale}},         // accumulated
      {"938425.92", {baler}},     // remaining
      {"30000", {car}},           // salvage
      {"1234567.89", {baler}},
      {"0.0", {car, scale, baler}},  // every amount with a whole value ends so: 480000.0, 700.0 ...
      {"nothing like it", {}},
      {"", {car, scale, baler}},
      {"   ", {car, scale, baler}},
  };
  // All cases run on one controller in turn, so each search must start from the full list.
  // Filtering the previous result would find nothing for "700.0" after "1,500" had emptied it.
  for (const auto& s : cases) {
    c.setSearchText(QString::fromUtf8(s.text));
    EXPECT_EQ(names(c), s.found) << "search '" << s.text << "'";
    EXPECT_EQ(c.rows()->rowCount(), s.found.size());
    // Emptiness follows the search result, though three assets are still held.
    EXPECT_EQ(c.empty(), s.found.isEmpty());
  }
  EXPECT_EQ(c.assetList().size(), 3) << "the search never changes what was fetched";
}

TEST_F(AssetList, AFetchShowsEveryAssetWhateverTheSearchHolds) {
  AssetController& c = open();
  c.setSearchText(QStringLiteral("car"));
  ASSERT_EQ(names(c).size(), 1);
  // The asset the search had found is taken away, so a list that was still filtered would now come
  // out empty. Both remaining assets showing means the fetch ignored the search text, which itself
  // stays as typed.
  service.assets.removeFirst();
  runTask(c, c.fetchAsset());
  EXPECT_EQ(names(c), (QStringList{QStringLiteral("ตาชั่งดิจิทัล"), QStringLiteral("เครื่องอัดก้อน")}));
  EXPECT_EQ(c.searchText(), QStringLiteral("car"));
}

// ---- over the simulator: every failure is an empty list ----------------------------------------------------

struct FaultCase {
  const char* name;
  Fault::Kind kind;
  int status = 0;
  // How many requests the fault applies to. A dropped connection needs 2, because the client's
  // second attempt would otherwise succeed.
  int count = 1;
  const char* body = "";
  bool pastTimeOut = false;
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failing case
// would be shown as raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class AssetListOverSimulator : public SimulatorControllerFixture {
 protected:
  // The controller goes before the base class tears down, so no controller is left using the
  // service while the simulator side is dismantled.
  void TearDown() override {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    SimulatorControllerFixture::TearDown();
  }
  FakeShopSession shop;
  AssetService service{tokens, ApiClient::instance()};
  std::unique_ptr<AssetController> controller;
};

// Kept apart from its base so that the plain test at the end can use the same setup without a
// parameter.
class AssetListFaults : public AssetListOverSimulator, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AssetListFaults, EndsInAnEmptyListAndTheLoadingGoes) {
  const FaultCase& f = GetParam();
  shop.branchId = 1;
  Fault fault;
  fault.path = kListPath;
  fault.kind = f.kind;
  fault.status = f.status;
  fault.count = f.count;
  fault.body = QByteArray(f.body);
  // An hour's delay means the answer cannot arrive during the test, so only the client's own time
  // limit can end the call.
  if (f.pastTimeOut) fault.ms = 3600 * 1000;
  // The fault has to be in place before the controller starts, because starting sends the request
  // at once.
  sim().addFault(fault);

  controller = std::make_unique<AssetController>(service, shop);
  LifecycleAccess::start(*controller);
  EXPECT_TRUE(controller->isLoadingAssets());
  EXPECT_FALSE(controller->empty()) << "nothing is told while the list loads";
  if (f.pastTimeOut) {
    // The clock may move only once the request is under way; moved earlier, it would pass before
    // there was a call to time out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sim().journalFor(kListPath).isEmpty(); }, 10000));
    Running<bool>::settle();
    // One millisecond past sixty seconds of the test's clock, so the time limit is reached without
    // really waiting.
    clock->advance(60001);
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isLoadingAssets(); }, 15000));
  EXPECT_TRUE(controller->assetList().isEmpty());
  EXPECT_TRUE(controller->filteredAssetList().isEmpty());
  EXPECT_EQ(controller->rows()->rowCount(), 0);
  EXPECT_TRUE(controller->empty());
  // An empty list alone could also come from a call that was never sent, so the journal has to
  // show the request.
  EXPECT_FALSE(sim().journalFor(kListPath).isEmpty()) << "the call reached the server";
}

// Besides failed statuses and connections, these cases cover a 200 answer with the wrong content:
// an object in place of the list, and lists with one bad element, which discard the good element
// too. A truly empty list ends the same way. The case names become part of the test names, so they
// must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, AssetListFaults,
    ::testing::Values(FaultCase{"status500", Fault::Kind::Status, 500},
                      FaultCase{"status401", Fault::Kind::Status, 401},
                      FaultCase{"drop", Fault::Kind::Drop, 0, 2},  // the client resends once
                      FaultCase{"delayPastTheTimeOut", Fault::Kind::Delay, 0, 1, "", true},
                      FaultCase{"malformed", Fault::Kind::Malformed},
                      FaultCase{"anObject", Fault::Kind::Malformed, 200, 1, R"({"message": "OK", "data": []})"},
                      FaultCase{"anEmptyList", Fault::Kind::Malformed, 200, 1, "[]"},
                      FaultCase{"oneTextId", Fault::Kind::Malformed, 200, 1,
                                R"([{"id": 1, "name": "Company car"}, {"id": "2", "name": "ตาชั่ง"}])"},
                      FaultCase{"oneElementNoObject", Fault::Kind::Malformed, 200, 1, R"([{"id": 1}, 5])"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart to the faults: the same service and path do deliver assets when nothing
// interferes, so the empty lists above are the faults' doing. The searches then run on data read
// from the simulator.
TEST_F(AssetListOverSimulator, WithoutAFaultTheDemoShopsAssetsShow) {
  shop.branchId = 1;
  controller = std::make_unique<AssetController>(service, shop);
  LifecycleAccess::start(*controller);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->isLoadingAssets(); }, 15000));
  EXPECT_EQ(names(*controller), (QStringList{QStringLiteral("Company car"), QStringLiteral("ตาชั่งดิจิทัล 60 กก."),
                                             QStringLiteral("เครื่องอัดก้อนกระดาษ"), QStringLiteral("คอมพิวเตอร์หน้าร้าน")}));
  controller->setSearchText(QStringLiteral(" CAR "));
  EXPECT_EQ(names(*controller), QStringList{QStringLiteral("Company car")});
  controller->setSearchText(QStringLiteral("1500"));
  EXPECT_EQ(names(*controller), QStringList{QStringLiteral("ตาชั่งดิจิทัล 60 กก.")});
}

}  // namespace
}  // namespace vantora::test
