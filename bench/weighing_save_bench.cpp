// Saving one item of a one-time bill, as the cashier feels it after the countdown: the first item (the
// bill is created) and the 30th (the whole bill is sent again with the new line last), to the local
// simulator over HTTP on 127.0.0.1 and to the offline queue. Each iteration starts from the same bill:
// the line or bill it added is removed again outside the timing.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#include "app/core/controller.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "support/fake_shop_session.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "simulator/platform_simulator.h"
#include "bench_navigator.h"

namespace {

using namespace vantora;

class Tokens : public ITokenSource {
 public:
  std::optional<QString> sessionToken() const override { return token; }
  std::optional<QString> token;
};

// Branch 1 and account 1, online, landscape, no device user, no customers.
class Home : public FakeShopSession {
 public:
  Home() { branch = Branch{}; }
};

// Gives the bench the controller's offline bookkeeping to put back between iterations.
class BenchController : public WeighingController {
 public:
  using WeighingController::WeighingController;
  struct Snapshot {
    Report bill;
    int index;
    std::optional<qint64> offlineId;
    QList<qint64> offlineItems;
  };
  Snapshot snapshot() const {
    Snapshot s{currentReport_.copyWith(), currentWeighingItemIndex_, offlineWeighingTransactionId_,
               offlineWeighingTransactionItemIds_};
    s.bill.weighing = std::make_shared<WeighingList>();
    for (const auto& item : *currentReport_.weighing) s.bill.weighing->append(std::make_shared<Weighing>(item->copyWith()));
    return s;
  }
  void restore(const Snapshot& s) {
    Report bill = s.bill.copyWith();
    bill.weighing = std::make_shared<WeighingList>();
    for (const auto& item : *s.bill.weighing) bill.weighing->append(std::make_shared<Weighing>(item->copyWith()));
    // The item on the scale is a new one each time, as after a real save.
    bill.weighing->last() = std::make_shared<Weighing>();
    setCurrentReport(std::move(bill));
    currentWeighingItemIndex_ = s.index;
    offlineWeighingTransactionId_ = s.offlineId;
    offlineWeighingTransactionItemIds_ = s.offlineItems;
  }
};

template <typename T>
T run(QCoro::Task<T> task) {
  std::optional<T> value;
  auto wrapper = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<> { out->emplace(co_await std::move(inner)); };
  auto running = wrapper(std::move(task), &value);
  QTest::qWaitFor([&] { return value.has_value(); }, 60000);
  if (!value) throw std::runtime_error("the save did not finish");
  return *value;
}

void run(QCoro::Task<> task) {
  auto flag = [](QCoro::Task<> inner) -> QCoro::Task<bool> {
    co_await std::move(inner);
    co_return true;
  };
  run(flag(std::move(task)));
}

Product metal(int n) {
  Product p;
  p.id = 501 + (n % 2);
  p.materialId = 1 + (n % 2);
  p.name = QStringLiteral("โลหะ %1").arg(n);
  p.unit = QStringLiteral("KG");
  p.price = 10.0;
  p.normalPrice = 10.0;
  return p;
}

struct Bench {
  QTemporaryDir dir;
  sim::PlatformSimulator simulator;
  Tokens tokens;
  Home home;
  WeighingService service{tokens, [] { return static_cast<IShopSession*>(nullptr); }};
  std::shared_ptr<OfflineFunctionalitiesRepository> offline;
  bench::StayingNavigator navigator{QVariant(QVariantMap{{"isCarNumberRequire", false}})};
  std::unique_ptr<BenchController> controller;

  explicit Bench(bool queued) {
    QString error;
    if (!simulator.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error)) throw std::runtime_error(error.toStdString());
    ApiClient::instance().setBaseUrl(simulator.baseUrl());
    tokens.token = simulator.createSession(sim::PlatformSimulator::demoUserName());
    if (queued) {
      offline = OfflineFunctionalitiesRepository::instance(QUuid::createUuid().toString(QUuid::Id128));
      run(offline->waitUntilDataStoresReady());
      run(offline->setOfflineModeEnabledAndWait());
    }
    WeighingControllerServices s;
    s.main = [this]() -> IShopSession* { return &home; };
    s.weighingService = [this]() -> IWeighingService* { return &service; };
    s.offlineStore = [this]() -> std::shared_ptr<IOfflineFunctionalitiesRepository> { return offline; };
    s.navigator = &navigator;
    controller = std::make_unique<BenchController>(s);
    WeighingController::SavingServices saving;
    saving.roundedTotal = [] { return std::optional<bool>(false); };
    controller->setSavingServices(saving);
    LifecycleAccess::start(*controller);
  }
  ~Bench() {
    if (controller) LifecycleAccess::close(*controller);
    controller.reset();
    if (offline) run(offline->dispose());
    simulator.stop();
  }
  bool save(int n) {
    controller->setSelectedMaterialForCurrentWeighingItem(metal(n));
    const double kg = 10.0 + n;
    if (controller->weighingItemCount() == 1) return run(controller->_createWeighingTransaction(kg));
    return run(controller->_editWeighingTransaction(kg));
  }
};

void firstItem(benchmark::State& state, bool queued) {
  Bench bench(queued);
  const auto empty = bench.controller->snapshot();
  for (auto _ : state) {
    if (!bench.save(0)) {
      state.SkipWithError("the save failed");
      break;
    }
    state.PauseTiming();
    if (queued) run(bench.offline->removeTransaction(*bench.controller->offlineWeighingTransactionId()));
    bench.controller->restore(empty);
    state.ResumeTiming();
  }
}

void thirtiethItem(benchmark::State& state, bool queued) {
  Bench bench(queued);
  for (int n = 0; n < 29; ++n)
    if (!bench.save(n)) {
      state.SkipWithError("preparing the bill failed");
      return;
    }
  const auto prepared = bench.controller->snapshot();
  for (auto _ : state) {
    if (!bench.save(29)) {
      state.SkipWithError("the save failed");
      break;
    }
    state.PauseTiming();
    const qint64 added = bench.controller->currentReport().weighing->at(29)->transactionItemId.value_or(0);
    if (queued) {
      run(bench.offline->removeTransactionItem(*bench.controller->offlineWeighingTransactionId(), added));
    } else {
      run(bench.service.deleteTransactionItem(added, true));
    }
    bench.controller->restore(prepared);
    state.ResumeTiming();
  }
}

BENCHMARK_CAPTURE(firstItem, simulator, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(thirtiethItem, simulator, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(firstItem, offline_queue, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(thirtiethItem, offline_queue, true)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("vantora-weighing-save-bench"));
  const QTemporaryDir home;
  qputenv("XDG_DATA_HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
