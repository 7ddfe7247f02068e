// The offline store: flag, snapshots through the JSON layer, the bill logo, counts and the limit, dispose.
#include "app/core/clock.h"
#include "app/middleware/api/task_runner.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "support/simulator_fixture.h"

#include <QFile>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

Json parsed(const char* text) { return *parseJson(std::string(text)); }

// Runs the offline store against the simulated server. Tests open the store with ready(), and
// restart() drops what is held in memory so that the next ready() has to read what was stored.
class OfflineRepositoryTest : public SimulatorFixture {
 protected:
  void SetUp() override {
    SimulatorFixture::SetUp();
    // A new random scope for each test keeps one test's stored data out of the next.
    scope = QUuid::createUuid().toString(QUuid::Id128);
  }
  void TearDown() override {
    // Disposal is awaited while the simulator is still up. The store is null when a test ends
    // before opening it.
    if (store) await(store->dispose());
    SimulatorFixture::TearDown();
  }
  std::shared_ptr<OfflineFunctionalitiesRepository> ready() {
    store = OfflineFunctionalitiesRepository::instance(scope);
    await(store->waitUntilDataStoresReady());
    return store;
  }
  // Forgets the open containers and the instance: the next ready() reads from disk as a new run would.
  void restart() {
    // The order matters: the store is closed first, then the fixture's reference to it is dropped,
    // and only then are the cache and the containers replaced. emplace() destroys the old object
    // before it builds the new one.
    await(store->dispose());
    store.reset();
    cache.emplace();
    containers.emplace();
  }
  // Members are destroyed in reverse order of declaration, so the store reference goes before the
  // cache, and the cache before the containers.
  std::optional<KeyValueContainer::Scope> containers{std::in_place};
  std::optional<OfflineFunctionalitiesRepository::Cache> cache{std::in_place};
  OfflineNewTransaction bill() {
    OfflineNewTransaction b;
    b.carNumber = QStringLiteral("1กข 1");
    b.weightType = QStringLiteral("ONE_TIME");
    b.type = QStringLiteral("BUY");
    b.materialName = QStringLiteral("ทองแดง");
    b.inputType = QStringLiteral("weighing");
    return b;
  }

  ScopedFakeClock clock;
  QString scope;
  std::shared_ptr<OfflineFunctionalitiesRepository> store;
};

TEST_F(OfflineRepositoryTest, TheFlagIsOffUntilReadyAndOnlyTheBooleanTrueTurnsItOn) {
  ready();
  await(store->setOfflineModeEnabledAndWait());
  restart();
  // Takes the instance without ready(), because the flag has to be looked at before the stores are
  // prepared.
  store = OfflineFunctionalitiesRepository::instance(scope);
  EXPECT_FALSE(store->isEnabled()) << "still preparing";
  await(store->waitUntilDataStoresReady());
  EXPECT_TRUE(store->isEnabled());
  await(store->setOfflineModeEnabled(false));
  EXPECT_FALSE(store->isEnabled());
  auto write = store->storage()->write(QString::fromLatin1(OfflineFunctionalitiesRepository::kUseOfflineMode), Json("true"));
  EXPECT_FALSE(store->isEnabled()) << "a text is not the flag";
}

TEST_F(OfflineRepositoryTest, SnapshotsComeBackAfterARestartWithRealsAndNullsKept) {
  ready();
  await(store->setUserData(parsed(R"({"id": 1, "allWeight": 12.0, "branch": null})")));
  await(store->setBranchData(parsed(R"({"id": 2, "name": "สาขาหลัก"})"), QStringLiteral("ร้านรับซื้อ")));
  await(store->setCustomerData(parsed(R"({"content": [{"id": 5, "name": "นาย ก", "tax": null}], "totalPages": 1})")));
  await(store->setCarData(parsed(R"({"content": [], "empty": true})")));
  await(store->setBillData(parsed(R"({"id": 3, "countPrint": 2, "nameAndLogo": null})")));
  await(store->setBookmarkedMaterial(parsed(R"([{"categoryName": "โลหะ", "categoryId": 1, "materialList": []}])")));
  await(store->setWeightDeductionData(parsed(R"([{"id": 1, "name": "ถุง", "type": "KG", "volume": 0.5, "count": 0}])")));
  await(store->setAllPaymentMethods(parsed(R"([{"id": 1, "nameEn": "Cash", "status": "active"}])")));
  await(store->setKivraUserPaymentMethods(parsed(R"([{"paymentTypeId": 1, "status": "active"}])")));
  await(store->setKivraUserBasicData(parsed(R"({"id": 1, "username": "DEMO"})")));
  // Writes out what the containers still hold in memory, so that the restarted store finds it on
  // disk.
  KeyValueContainer::flushAllNow();
  restart();
  ready();
  // Comparing the dumped text catches what a comparison of values could miss: 12.0 turning into
  // 12, a dropped null or a changed key order.
  EXPECT_EQ(dumpJson(*store->getUserData()), R"({"id":1,"allWeight":12.0,"branch":null})");
  // The stored branch had no billName; it comes from the second argument of setBranchData().
  EXPECT_EQ((*store->getBranchData())["billName"], "ร้านรับซื้อ");
  EXPECT_EQ(dumpJson(*store->getCustomerData()), R"({"content":[{"id":5,"name":"นาย ก","tax":null}],"totalPages":1})");
  EXPECT_TRUE(store->getCarData().has_value());
  EXPECT_TRUE((*store->getBillData())["nameAndLogo"].is_null());
  EXPECT_EQ(store->getBookmarkedMaterialData()->size(), 1u);
  // 0.5 has to come back as a real number, not as text.
  EXPECT_TRUE((*store->getWeightDeductionData())[0]["volume"].is_number_float());
  EXPECT_EQ(store->getAllPaymentMethods()->size(), 1u);
  EXPECT_EQ(store->getKivraUserPaymentMethods()->size(), 1u);
  EXPECT_EQ((*store->getKivraUserBasicData())["username"], "DEMO");
  EXPECT_FALSE(store->getKivraDeviceUserInfo().has_value()) << "nothing writes it";
}

TEST_F(OfflineRepositoryTest, BranchDataReplacesTheBillName) {
  ready();
  // The object already carries a billName, and the separate argument must win over it.
  await(store->setBranchData(parsed(R"({"id": 2, "billName": "เก่า"})"), QStringLiteral("ใหม่")));
  EXPECT_EQ((*store->getBranchData())["billName"], "ใหม่");
}

TEST_F(OfflineRepositoryTest, TheLogoIsDownloadedWithoutHeadersAndAFailedDownloadKeepsTheFormerFile) {
  ready();
  sim().routes().get(QStringLiteral("/files/logo.png"), [](const sim::Call&) {
    return sim::textResponse(200, QByteArray("PNG-1"), "image/png");
  }, sim::RouteOptions{true, false});
  await(store->setBillLogoImage(url(QStringLiteral("/files/logo.png"))));
  EXPECT_EQ(await(store->getBillLogoImage()), QByteArray("PNG-1"));
  const auto sent = sim().journalFor(QStringLiteral("/files/logo.png"));
  // The journal is read after both the download and getBillLogoImage(), so a single entry shows
  // that reading the logo made no request of its own. The ASSERT also guards the sent[0] accesses
  // below.
  ASSERT_EQ(sent.size(), 1);
  EXPECT_FALSE(sent[0].hasHeader("Authorization"));
  EXPECT_FALSE(sent[0].hasHeader("branchId"));

  sim::Fault down;
  down.path = QStringLiteral("/files/logo.png");
  down.status = 500;
  // From here the same path answers 500. The second download must leave the bytes of the first in
  // place, so PNG-1 is still expected.
  sim().addFault(down);
  await(store->setBillLogoImage(url(QStringLiteral("/files/logo.png"))));
  EXPECT_EQ(await(store->getBillLogoImage()), QByteArray("PNG-1"));
  EXPECT_TRUE(QFile::exists(store->billLogoPath()));
}

TEST_F(OfflineRepositoryTest, CountsTheQueueRefusesTheHundredAndFirstAndDisposesCleanly) {
  ready();
  int notified = 0;
  store->addListener([&] { ++notified; });
  for (int i = 0; i < OfflineFunctionalitiesRepository::maximumQueuedTransactions; ++i) {
    // Stops at the first refusal, since the counts below mean nothing unless the queue was filled
    // up to its limit.
    ASSERT_TRUE(await(store->createTransaction(bill())).has_value()) << i;
  }
  EXPECT_EQ(store->transactionCount(), 100);
  EXPECT_GT(store->databaseFileSize(), 0);
  // A lower bound: at least one notification for each stored transaction, while extra ones are
  // allowed.
  EXPECT_GE(notified, 100);
  // With 100 transactions queued, the next one is refused with an empty result rather than an
  // exception, and the count stays at 100.
  EXPECT_FALSE(await(store->createTransaction(bill())).has_value());
  EXPECT_EQ(store->transactionCount(), 100);

  await(store->dispose());
  // The fixture still holds the disposed store, so its address cannot be reused and a different
  // pointer really means a new instance.
  EXPECT_NE(OfflineFunctionalitiesRepository::instance(scope), store) << "disposal leaves the cache";
  store = OfflineFunctionalitiesRepository::instance(scope);
  await(store->waitUntilDataStoresReady());
  // This instance was created after the disposal, so its count can only come from what was stored.
  EXPECT_EQ(store->transactionCount(), 100) << "the queue stays on disk";
}

TEST_F(OfflineRepositoryTest, TheLastSyncTimeIsStoredAfterTheCallReturns) {
  ready();
  const QDateTime now = store->saveLatestSyncDateTime();
  EXPECT_EQ(now, clock->now());
  EXPECT_FALSE(store->getLatestSyncDateTime().has_value()) << "stored in a later step";
  // Lets the pending write run; before this the getter has no value, although the time was already
  // returned.
  Running<bool>::settle();
  EXPECT_EQ(store->getLatestSyncDateTime(), now);
  // The write is not awaited, yet the next line expects its effect, so the value must be readable
  // as soon as write() has been called. A text that is no date reads as no sync time.
  auto write = store->storage()->write(QString::fromLatin1(OfflineFunctionalitiesRepository::kLatestSyncTimeStamp), Json("x"));
  EXPECT_FALSE(store->getLatestSyncDateTime().has_value());
}

}  // namespace
}  // namespace vantora::test
