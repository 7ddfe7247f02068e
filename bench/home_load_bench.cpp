// The home screen's full start-up load of a shop with 10,000 customers (ten pages) and 2,000 cars against
// the platform simulator on 127.0.0.1 (in process), including the offline snapshot written afterwards,
// and the longest stall of the UI thread while it runs (goal: no stall over one 60 Hz frame, 16.7 ms).
// The stall probe is a 1 ms tick of the clock; a late tick is a stall.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <qcoro/qcorotask.h>

#include "app/core/clock.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include "app/core/dependencies.h"
#include "bench_navigator.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/utils/connectivity.h"
#include "simulator/core/seed_sets.h"
#include "simulator/platform_simulator.h"

#include <algorithm>
#include <memory>

namespace {

// The computer reports a wired network: the home load runs online.
struct EthernetReport final : vantora::INetworkReport {
  vantora::ConnectivityKind currentKind() const override { return vantora::ConnectivityKind::Ethernet; }
};

constexpr int kCustomers = 10000;

class Token : public vantora::ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  QString token;
};

class QuietDialogs : public vantora::IDialogs {
 public:
  QCoro::Task<QVariant> open(const QString&, const QVariantMap& = {}) override { co_return QVariant(); }
  void snack(const QString&) override {}
  void closeAll() override {}
};

// The largest gap between two 1 ms ticks of the clock, in milliseconds.
class StallProbe {
 public:
  void start() {
    running_ = true;
    elapsed_.start();
    last_ = 0;
    arm();
  }
  double stop() {
    running_ = false;
    timer_.reset();
    return worst_;
  }

 private:
  void arm() {
    timer_ = vantora::Clock::instance().startTimer(1, [this] {
      const qint64 now = elapsed_.nsecsElapsed();
      worst_ = std::max(worst_, (now - last_) / 1e6);
      last_ = now;
      if (running_) arm();
    });
  }
  QElapsedTimer elapsed_;
  qint64 last_ = 0;
  double worst_ = 0;
  bool running_ = false;
  std::unique_ptr<vantora::ClockTimer> timer_;
};

void BM_HomeStartLoad10000Customers(benchmark::State& state) {
  QTemporaryDir dir;
  vantora::OfflineFunctionalitiesRepository::Cache offlineStores;  // the stores it makes, disposed at its end
  // The server answers from its own thread, as a real one does from its own machine: its page building
  // is not the client's stall.
  QThread serverThread;
  serverThread.start();
  vantora::sim::PlatformSimulator sim;
  sim.moveToThread(&serverThread);
  QString error;
  bool started = false;
  Token tokens;
  QMetaObject::invokeMethod(&sim, [&] {
    started = sim.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error);
    if (!started) return;
    vantora::sim::seedCustomersAndCars(sim.storage(), vantora::sim::large_shop::kAccountId,
                                       kCustomers - vantora::sim::large_shop::kCustomers, 0);
    tokens.token = sim.createSession(QString::fromLatin1(vantora::sim::large_shop::kUserName));
  }, Qt::BlockingQueuedConnection);
  const auto stopServer = qScopeGuard([&] {
    QMetaObject::invokeMethod(&sim, [&] { sim.stop(); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
  });
  if (!started) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  vantora::ApiClient::instance().setBaseUrl(sim.baseUrl());
  vantora::Dependencies::instance().replace<vantora::INetworkReport>(new EthernetReport, {.permanent = true});
  auto& client = vantora::ApiClient::instance();
  vantora::UserService users(tokens, client);
  vantora::CustomerService customers(tokens, client);
  vantora::CarService cars(tokens, client);
  vantora::ProductService products(tokens, client);
  vantora::DeductWeightService deductions(tokens, client);
  vantora::BillService bills(tokens, client);
  vantora::PaymentService payments(tokens, [] { return std::optional<qint64>(); }, client);
  vantora::KIVRALastSyncService lastSync(tokens, client);
  vantora::PrinterSettingRepository printerSettings;
  QuietDialogs dialogs;

  vantora::bench::StayingNavigator navigator;
  double worstStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vantora::Dependencies registry;
    vantora::MainControllerServices services{users, customers, cars, products, deductions, bills, payments,
                                             lastSync, printerSettings, dialogs};
    services.deviceSerial = []() -> QCoro::Task<QString> { co_return QStringLiteral("BENCH"); };
    services.navigator = &navigator;
    services.hasOfflineCredentials = [] { return true; };
    services.clearSession = []() -> QCoro::Task<> { co_return; };
    StallProbe probe;
    probe.start();
    state.ResumeTiming();

    auto* controller = registry.put<vantora::MainController>(new vantora::MainController(services));
    // The start waits 1 s before it loads (the dialog's first frame); that second is part of the figure,
    // and so is the snapshot written afterwards (its JSON is built off the UI thread).
    bool snapshotStarted = false;
    QElapsedTimer deadline;
    deadline.start();
    while (controller->fetchLoadingProgression() < vantora::MainController::kFetchLoadingTotal ||
           controller->isLoadingGatePending() || !snapshotStarted ||
           vantora::MainController::backgroundWorkInProgress() > 0) {
      if (vantora::MainController::backgroundWorkInProgress() > 0) snapshotStarted = true;
      if (deadline.elapsed() > 60000) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    state.PauseTiming();
    worstStall = std::max(worstStall, probe.stop());
    state.ResumeTiming();
    // The check reads the whole snapshot back, on this thread: outside the stall probe.
    for (;;) {
      auto store = vantora::OfflineFunctionalitiesRepository::getCurrentRepository();
      const auto data = store ? store->getCustomerData() : std::nullopt;
      if (data && data->contains("content") && (*data)["content"].size() == static_cast<size_t>(kCustomers)) break;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }

    state.PauseTiming();
    if (controller->customerList().size() != kCustomers) state.SkipWithError("not every customer arrived");
    registry.reset();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  // The snapshot's store holds a database and its worker: closed before the process ends.
  while (vantora::MainController::backgroundWorkInProgress() > 0)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  for (const auto& store : offlineStores.instances()) {
    auto closing = store->dispose();
    while (!closing.isReady()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  }
  state.counters["customers"] = kCustomers;
  state.counters["longest_ui_stall_ms"] = worstStall;
  state.counters["frame_budget_ms"] = 1000.0 / 60.0;
  vantora::Dependencies::instance().remove<vantora::INetworkReport>({}, true);
}
BENCHMARK(BM_HomeStartLoad10000Customers)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);  // the stores go to the test locations, not the user's
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
