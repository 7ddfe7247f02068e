/*
 * Gives each test an offline store of its own, connected to the simulator through the shared API
 * client, and the means to compare both ends. A test queues or edits bills in the store, calls
 * run(), and then reads what the server holds, what is still queued and which calls were made.
 * Store calls are awaited to their end, so each helper returns with its work done. The fake clock,
 * the home controller and the token are plain members that a test may change before it runs
 * anything.
 */
#pragma once
// An offline store with queued bills, the offline bill service and the simulator, for the synchronisation.
#include "app/core/clock.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/task_runner.h"
#include "app/middleware/log/logger.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"
#include "app/middleware/api/token_source.h"
#include "support/fixed_token_source.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "support/fake_shop_session.h"
#include "support/simulator_fixture.h"

#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora::test {

using FixedTokens = FixedTokenSource;

// The home controller as the synchronisation sees it: a branch, internet, a staff name.
class FakeMain : public FakeShopSession {
 public:
  FakeMain() { staff = QStringLiteral("สมชาย ใจดี"); }
};

// A photo of `size` bytes whose content names it.
inline QByteArray photo(const QString& name, int size = 2048) {
  QByteArray bytes = name.toUtf8();
  // The name comes first and the filler is added after it, so photos with different names differ
  // in content and can be told apart on the server.
  bytes.append(QByteArray(size, 'x'));
  return bytes;
}

class SyncFixture : public SimulatorFixture {
 protected:
  void SetUp() override {
    // The base comes first because the lines below already need baseUrl() and demoToken(). The API
    // client is shared by the whole process, so authorisation and branch left by an earlier test
    // are cleared.
    SimulatorFixture::SetUp();
    ApiClient::instance().setBaseUrl(baseUrl());
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    tokens.token = demoToken();
    // A random scope keeps the stores of different tests apart. It is kept in a field so that a
    // test can close the store and open the same one again, even from another process.
    scope = QUuid::createUuid().toString(QUuid::Id128);
    store = OfflineFunctionalitiesRepository::instance(scope);
    await(store->waitUntilDataStoresReady());
  }
  void TearDown() override {
    // A test may have let go of the store itself, so it can be null here. Disposal is awaited
    // before the simulator is torn down.
    if (store) await(store->dispose());
    store.reset();
    ApiClient::instance().unsetAuthorization();
    ApiClient::instance().unsetBranchId();
    SimulatorFixture::TearDown();
  }

  ShopSessionLookup lookup() {
    // Hands out the address of a member, so whatever keeps this lookup must not outlive the
    // fixture.
    return [this]() -> IShopSession* { return &main; };
  }

  // A bill with one line of `weightIn` kg and an in-photo; returns its queue id and line id.
  std::pair<qint64, qint64> queueBill(const QString& car, const QString& weightType = QStringLiteral("ONE_TIME"),
                                      bool withPhoto = true) {
    OfflineNewTransaction bill;
    bill.carNumber = car;
    bill.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
    bill.weightType = weightType;
    bill.type = QStringLiteral("BUY");
    bill.customerId = 7;
    bill.materialId = 11;
    bill.vantoMaterialId = 501;
    bill.materialName = QStringLiteral("ทองแดง");
    bill.inputType = QStringLiteral("weighing");
    bill.price = 12.5;
    bill.deductVolume = 0.5;
    bill.weighingIn = 100.25;
    if (withPhoto) bill.weighingInImage = photo(car + QStringLiteral(" in"));
    bill.qcStatus = QStringLiteral("PENDING");
    const auto created = await(store->createTransaction(bill));
    EXPECT_TRUE(created.has_value());
    // A failed creation is reported but does not stop the test; the caller then gets -1 for both
    // ids.
    return created ? std::pair{created->transactionId, created->transactionItemId} : std::pair{qint64{-1}, qint64{-1}};
  }
  // Adds a line to a queued bill.
  qint64 addLine(qint64 bill, double weightIn) {
    _CreatedOfflineWeighingTransactionItem line;
    // Material 12 differs from the 11 of the bill's first line, so the two lines can be told
    // apart.
    line.materialId = 12;
    line.materialName = QStringLiteral("เหล็ก");
    line.vantoMaterialId = 502;
    line.price = 7.25;
    line.weighingIn = weightIn;
    line.inputType = QStringLiteral("manual");
    OfflineTransactionEdit edit;
    edit.transactionId = bill;
    edit.forceNullable = false;
    edit.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");  // an edit writes at least one bill value
    edit.items.push_back(OfflineWeighingTransactionItem::created(line));
    const auto result = await(store->editTransaction(edit));
    EXPECT_TRUE(result && result->createdItemIds.size() == 1);
    return result && !result->createdItemIds.empty() ? result->createdItemIds.front().second : -1;
  }
  // Weighs a line out, with an out-photo.
  void weighOut(qint64 bill, qint64 line, double weightOut) {
    _ModifiedOfflineWeighingTransactionItem m;
    m.id = line;
    m.materialId = 11;
    m.materialName = QStringLiteral("ทองแดง");
    m.vantoMaterialId = 501;
    m.price = 12.5;
    m.deductVolume = 0.5;
    m.weighingOut = weightOut;
    m.weighingOutImage = photo(QStringLiteral("out %1").arg(line));
    m.qcStatus = QStringLiteral("PENDING");
    OfflineTransactionEdit edit;
    edit.transactionId = bill;
    edit.forceNullable = false;
    edit.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
    edit.items.push_back(OfflineWeighingTransactionItem::modified(m));
    EXPECT_TRUE(await(store->editTransaction(edit)).has_value());
  }

  // A flag stays false and the progress stays null until the matching callback comes, so a test
  // can also check which way the run did not take.
  struct RunResult {
    std::shared_ptr<SyncProgress> progress;
    bool completed = false, noInternet = false, nothingToDo = false;
  };
  CloudSynchronization synchronization(std::shared_ptr<IOfflineFunctionalitiesRepository> over = nullptr) {
    CloudSynchronization::Options options;
    // The pause after the last bill would wait on the fake clock, which nobody moves during run();
    // with zero the run ends by itself.
    options.endPauseMs = 0;
    return CloudSynchronization(over ? over : store, service, lookup(), options);
  }
  RunResult run(std::shared_ptr<IOfflineFunctionalitiesRepository> over = nullptr) {
    RunResult result;
    CloudSynchronization sync = synchronization(over);
    CloudSynchronization::SettingsCallbacks callbacks;
    callbacks.onComplete = [&] { result.completed = true; };
    callbacks.onStart = [&](std::shared_ptr<SyncProgress> p) { result.progress = std::move(p); };
    callbacks.onNoInternet = [&] { result.noInternet = true; };
    callbacks.onDoNothing = [&] { result.nothingToDo = true; };
    // The callbacks write into a local by reference, which holds because the run is awaited here.
    // The count is taken from the fixture's store even when another repository is passed in.
    await(sync.runSettingsEntry(store->transactionCount(), callbacks));
    return result;
  }

  // What the server stored: one row per bill, oldest first.
  Json serverBills() {
    return sim().storage().queryRows(
        "SELECT b.id, b.car_number AS carNumber, b.weight_type AS weightType, b.success, b.completed,"
        " (SELECT COUNT(*) FROM sim_bill_lines l WHERE l.bill_id = b.id) AS lines FROM sim_bills b ORDER BY b.id");
  }
  QStringList serverCars() {
    QStringList cars;
    for (const Json& row : serverBills()) cars << QString::fromStdString(row["carNumber"].get<std::string>());
    return cars;
  }
  QStringList queuedCars() {
    QStringList cars;
    // The listing is grouped by day, oldest first, and is flattened here into one list in queue
    // order. A listing without a result gives an empty list, so check the count as well when an
    // empty queue is expected.
    const auto listed = await(store->listTransaction({.descending = false}));
    if (listed) {
      for (const auto& [day, bills] : *listed) {
        for (const auto& bill : bills) cars << bill.carNumber();
      }
    }
    return cars;
  }
  // Method and path of every bill call, in order.
  QStringList billCalls() {
    QStringList calls;
    for (const sim::Request& r : sim().journal()) {
      // Compares only the start of the path, so calls to paths below it are kept too.
      if (r.path.startsWith(QLatin1String("/kivra/weighing"))) calls << QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
    }
    return calls;
  }

  // Members are destroyed in reverse order, so the fake clock goes last, after the store and the
  // service.
  ScopedFakeClock clock;
  FakeMain main;
  FixedTokens tokens;
  // Built from the tokens, so it has to stay declared after them.
  OfflineModeSettingsService service{tokens};
  QString scope;
  std::shared_ptr<OfflineFunctionalitiesRepository> store;
};

}  // namespace vantora::test
