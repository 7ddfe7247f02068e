// The home screen's full start-up load of a shop with 10,000 customers (ten pages) and 2,000 cars against
// the platform simulator on 127.0.0.1 (in process), including the offline snapshot written afterwards, and
// the same start in offline mode from that snapshot; the longest stall of the UI thread while each runs
// (goal: no stall over one 60 Hz frame, 16.7 ms).
// The stall probe is a 1 ms tick of the clock; a late tick is a stall.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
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
#include <functional>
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

// The large shop on the simulator (its own thread, as a real server answers from its own machine: its page
// building is not the client's stall) and the services the home is built with.
class HomeLoadShop {
 public:
  HomeLoadShop() {
    serverThread_.start();
    sim_.moveToThread(&serverThread_);
    QMetaObject::invokeMethod(&sim_, [this] {
      started_ = sim_.start(0, dir_.filePath(QStringLiteral("platform.sqlite")), &error_);
      if (!started_) return;
      vantora::sim::seedCustomersAndCars(sim_.storage(), vantora::sim::large_shop::kAccountId,
                                         kCustomers - vantora::sim::large_shop::kCustomers, 0);
      tokens_.token = sim_.createSession(QString::fromLatin1(vantora::sim::large_shop::kUserName));
    }, Qt::BlockingQueuedConnection);
    if (!started_) return;
    vantora::ApiClient::instance().setBaseUrl(sim_.baseUrl());
    vantora::Dependencies::instance().replace<vantora::INetworkReport>(new EthernetReport, {.permanent = true});
  }
  ~HomeLoadShop() {
    // The snapshot's store holds a database and its worker: closed before the server and the process end.
    while (vantora::MainController::backgroundWorkInProgress() > 0)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    for (const auto& store : offlineStores_.instances()) {
      auto closing = store->dispose();
      while (!closing.isReady()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    vantora::Dependencies::instance().remove<vantora::INetworkReport>({}, true);
    QMetaObject::invokeMethod(&sim_, [this] { sim_.stop(); }, Qt::BlockingQueuedConnection);
    serverThread_.quit();
    serverThread_.wait();
  }
  bool started() const { return started_; }
  const QString& error() const { return error_; }

  // A new home on `registry`, started as the app starts it.
  vantora::MainController* startHome(vantora::Dependencies& registry) {
    vantora::MainControllerServices services{users_, customers_, cars_, products_, deductions_, bills_, payments_,
                                             lastSync_, printerSettings_, dialogs_};
    services.deviceSerial = []() -> QCoro::Task<QString> { co_return QStringLiteral("BENCH"); };
    services.navigator = &navigator_;
    services.hasOfflineCredentials = [] { return true; };  // the store stays current across a close
    services.clearSession = []() -> QCoro::Task<> { co_return; };
    return registry.put<vantora::MainController>(new vantora::MainController(services));
  }

  // Turns the event loop until `done` holds (false after a minute).
  static bool turnUntil(const std::function<bool()>& done) {
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
      if (deadline.elapsed() > 60000) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
  }

  // The snapshot of every customer is in the current store.
  static bool snapshotComplete() {
    auto store = vantora::OfflineFunctionalitiesRepository::getCurrentRepository();
    const auto data = store ? store->getCustomerData() : vantora::StoredJson();
    return data && data->contains("content") && (*data)["content"].size() == static_cast<size_t>(kCustomers);
  }

 private:
  QTemporaryDir dir_;
  vantora::OfflineFunctionalitiesRepository::Cache offlineStores_;  // the stores it makes, disposed at its end
  QThread serverThread_;
  vantora::sim::PlatformSimulator sim_;
  QString error_;
  bool started_ = false;
  Token tokens_;
  vantora::ApiClient& client_ = vantora::ApiClient::instance();
  vantora::UserService users_{tokens_, client_};
  vantora::CustomerService customers_{tokens_, client_};
  vantora::CarService cars_{tokens_, client_};
  vantora::ProductService products_{tokens_, client_};
  vantora::DeductWeightService deductions_{tokens_, client_};
  vantora::BillService bills_{tokens_, client_};
  vantora::PaymentService payments_{tokens_, [] { return std::optional<qint64>(); }, client_};
  vantora::KIVRALastSyncService lastSync_{tokens_, client_};
  vantora::PrinterSettingRepository printerSettings_;
  QuietDialogs dialogs_;
  vantora::bench::StayingNavigator navigator_;
};

// The anchor of the same run: the longest gap of the same probe over an idle event loop for `ms`, what the
// machine's load alone costs the UI thread.
double idleStall(qint64 ms) {
  StallProbe probe;
  probe.start();
  QElapsedTimer idle;
  idle.start();
  while (idle.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
  return probe.stop();
}

void reportStall(benchmark::State& state, double worstStall, double worstIdleStall) {
  state.counters["customers"] = kCustomers;
  state.counters["longest_ui_stall_ms"] = worstStall;
  state.counters["idle_loop_stall_ms"] = worstIdleStall;
  state.counters["frame_budget_ms"] = 1000.0 / 60.0;
}

void BM_HomeStartLoad10000Customers(benchmark::State& state) {
  HomeLoadShop shop;
  if (!shop.started()) {
    state.SkipWithError(shop.error().toStdString().c_str());
    return;
  }
  double worstStall = 0, worstIdleStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vantora::Dependencies registry;
    StallProbe probe;
    probe.start();
    state.ResumeTiming();

    QElapsedTimer loading;
    loading.start();
    auto* controller = shop.startHome(registry);
    // The start waits 1 s before it loads (the dialog's first frame); that second is part of the figure,
    // and so is the snapshot written afterwards (its JSON is built off the UI thread).
    bool snapshotStarted = false;
    HomeLoadShop::turnUntil([&] {
      if (vantora::MainController::backgroundWorkInProgress() > 0) snapshotStarted = true;
      return controller->fetchLoadingProgression() >= vantora::MainController::kFetchLoadingTotal &&
             !controller->isLoadingGatePending() && snapshotStarted &&
             vantora::MainController::backgroundWorkInProgress() == 0;
    });
    state.PauseTiming();
    worstStall = std::max(worstStall, probe.stop());
    worstIdleStall = std::max(worstIdleStall, idleStall(loading.elapsed()));
    state.ResumeTiming();
    // The check reads the whole snapshot back, on this thread: outside the stall probe.
    HomeLoadShop::turnUntil(&HomeLoadShop::snapshotComplete);

    state.PauseTiming();
    if (controller->customerList().size() != kCustomers) state.SkipWithError("not every customer arrived");
    registry.reset();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    state.ResumeTiming();
  }
  reportStall(state, worstStall, worstIdleStall);
}
BENCHMARK(BM_HomeStartLoad10000Customers)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same shop started in offline mode: every list comes from the stored snapshot, none from the server.
void BM_HomeOfflineStartLoad10000Customers(benchmark::State& state) {
  HomeLoadShop shop;
  if (!shop.started()) {
    state.SkipWithError(shop.error().toStdString().c_str());
    return;
  }
  {
    // One online start writes the snapshot; then offline mode is switched on in its store.
    vantora::Dependencies registry;
    shop.startHome(registry);
    if (!HomeLoadShop::turnUntil(&HomeLoadShop::snapshotComplete)) {
      state.SkipWithError("the offline snapshot was not written");
      return;
    }
    HomeLoadShop::turnUntil([] { return vantora::MainController::backgroundWorkInProgress() == 0; });
    registry.reset();
    auto store = vantora::OfflineFunctionalitiesRepository::getCurrentRepository();
    auto enabling = store->setOfflineModeEnabledAndWait();
    HomeLoadShop::turnUntil([&] { return enabling.isReady(); });
  }
  double worstStall = 0, worstIdleStall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    vantora::Dependencies registry;
    StallProbe probe;
    probe.start();
    state.ResumeTiming();

    QElapsedTimer loading;
    loading.start();
    auto* controller = shop.startHome(registry);
    HomeLoadShop::turnUntil([&] {
      return controller->fetchLoadingProgression() >= vantora::MainController::kFetchLoadingTotal &&
             controller->customerList().size() == kCustomers;
    });
    state.PauseTiming();
    worstStall = std::max(worstStall, probe.stop());
    const qint64 loadMs = loading.elapsed();
    if (!controller->isOfflineModeEnabled()) state.SkipWithError("the home did not start in offline mode");
    if (controller->customerList().size() != kCustomers || controller->cars().size() != vantora::sim::large_shop::kCars)
      state.SkipWithError("not every customer and car came from the snapshot");
    registry.reset();
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    worstIdleStall = std::max(worstIdleStall, idleStall(loadMs));
    state.ResumeTiming();
  }
  reportStall(state, worstStall, worstIdleStall);
}
BENCHMARK(BM_HomeOfflineStartLoad10000Customers)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The stores go to the test locations of a home of this run's own: an earlier run's offline mode (the
  // offline case leaves it on) must not turn the online case into an offline one.
  QTemporaryDir home;
  qputenv("HOME", QFile::encodeName(home.path()));
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
