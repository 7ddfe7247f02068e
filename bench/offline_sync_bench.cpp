// The synchronisation of a full offline queue: 100 queued bills of 10 lines, each line with an in-photo,
// sent to the platform simulator on 127.0.0.1 (in process), then the same queue only listed, so that the
// share of the network part shows as a ratio in one run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <qcoro/qcorotask.h>

#include "app/middleware/api/api_client.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"
#include "app/middleware/api/token_source.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "support/fake_shop_session.h"
#include "app/shared/services/offline_functionalities_service.h"
#include "simulator/platform_simulator.h"

namespace {

constexpr int kBills = 100;
// The first line comes with the bill's creation and the other nine with its edit. A full queue is
// then 100 x 10 = 1000 lines with a 16 KiB photo each, about 16 MB to send.
constexpr int kLines = 10;

// The token is a plain public member because the session it belongs to can be made only once the
// simulator runs. An empty string is still returned as a value, not as nullopt.
class Token : public vantora::ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  QString token;
};

// Each call names its store with a new UUID, so it starts empty and shares no bills with an
// earlier one. The caller owns the clean-up: it must wait for dispose() when done.
std::shared_ptr<vantora::OfflineFunctionalitiesRepository> filledStore() {
  auto store = vantora::OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
  QCoro::waitFor(store->waitUntilDataStoresReady());
  for (int i = 0; i < kBills; ++i) {
    vantora::OfflineNewTransaction b;
    b.carNumber = QStringLiteral("1กข %1").arg(i);
    b.weightType = QStringLiteral("ONE_TIME");
    b.type = QStringLiteral("BUY");
    b.materialName = QStringLiteral("ทองแดง");
    b.inputType = QStringLiteral("weighing");
    b.price = 250.5;
    b.weighingIn = 120.25;
    b.weighingInImage = QByteArray(16 * 1024, 'p');
    auto created = QCoro::waitFor(store->createTransaction(b));
    if (!created) throw std::runtime_error("create refused");
    vantora::OfflineTransactionEdit edit;
    edit.transactionId = created->transactionId;
    edit.forceNullable = false;
    // Repeats the plate the bill already has, so the edit carries a bill value beside the new
    // lines without changing the bill.
    edit.carNumber = b.carNumber;
    for (int line = 1; line < kLines; ++line) {
      vantora::_CreatedOfflineWeighingTransactionItem item;
      item.materialId = line;
      // Runs from 501 to 509, apart from materialId's 1 to 9, so the two ids cannot be mistaken
      // for each other in the requests.
      item.vantoMaterialId = 500 + line;
      item.materialName = QStringLiteral("เหล็ก %1").arg(line);
      item.price = 7.5;
      item.weighingIn = 40 + line;
      item.inputType = QStringLiteral("manual");
      item.weighingInImage = QByteArray(16 * 1024, char(line));
      edit.items.push_back(vantora::OfflineWeighingTransactionItem::created(item));
    }
    if (!QCoro::waitFor(store->editTransaction(edit))) throw std::runtime_error("edit failed");
  }
  return store;
}

// The set-up order matters: the base URL and the session token both come from the simulator, so it
// must be started first, and the token is filled in before the service is built on it.
void BM_SynchroniseFullQueue(benchmark::State& state) {
  QTemporaryDir dir;
  vantora::sim::PlatformSimulator sim;
  QString error;
  if (!sim.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error)) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  vantora::ApiClient::instance().setBaseUrl(sim.baseUrl());
  Token token;
  token.token = sim.createSession(vantora::sim::PlatformSimulator::demoUserName());
  // Branch 1 and account 1, online, no device user, no customers.
  vantora::FakeShopSession main;
  vantora::OfflineModeSettingsService service(token);
  // A run empties its queue, so every iteration needs a newly filled store. Filling, checking and
  // disposing happen while the clock is paused; the timed stretch is the run itself.
  for (auto _ : state) {
    state.PauseTiming();
    auto store = filledStore();
    vantora::CloudSynchronization::Options options;
    options.endPauseMs = 0;
    // The lambda hands out the address of `main`, which is declared outside the loop and so
    // outlives each `sync`.
    vantora::CloudSynchronization sync(store, service, [&] { return static_cast<vantora::IShopSession*>(&main); },
                                       options);
    state.ResumeTiming();
    QCoro::waitFor(sync.runSettingsEntry(store->transactionCount(), {}));
    state.PauseTiming();
    // Bills left behind would make the run look faster than it is, so they fail the benchmark.
    // SkipWithError does not leave the loop body, so the store is still disposed.
    if (store->transactionCount() != 0) state.SkipWithError("bills left in the queue");
    QCoro::waitFor(store->dispose());
    state.ResumeTiming();
  }
  state.counters["bills"] = kBills;
  // Computed as 10 + 1 = 11 from the constant, not counted at the simulator; it must be changed by
  // hand if the protocol changes.
  state.counters["requests_per_bill"] = kLines + 1;
}
// The count is fixed because the library would otherwise choose it from the timed part alone, and
// each further iteration also costs an untimed fill of 100 bills.
BENCHMARK(BM_SynchroniseFullQueue)->Unit(benchmark::kMillisecond)->Iterations(3);

// The listing with photos that every run starts with, alone.
void BM_ListFullQueueForSync(benchmark::State& state) {
  // Listing leaves the bills in place, so one filled store serves all iterations.
  auto store = filledStore();
  for (auto _ : state) {
    auto listed = QCoro::waitFor(store->listTransaction({.descending = false, .imagesIncluded = true,
                                                         .onlyUploadableTransactions = true}));
    benchmark::DoNotOptimize(listed);
  }
  QCoro::waitFor(store->dispose());
}
BENCHMARK(BM_ListFullQueueForSync)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);  // the stores go to the test locations, not the user's
  // QCoro::waitFor spins an event loop, so the application object must exist before any benchmark
  // runs.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
