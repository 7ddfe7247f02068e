// Saving one item of a one-time bill, as the cashier feels it after the countdown: the first item (the
// bill is created) and the 30th (the whole bill is sent again with the new line last), to the local
// simulator over HTTP on 127.0.0.1 and to the offline queue. Each iteration starts from the same bill:
// the line or bill it added is removed again outside the timing.
// In the same run, the manual item page's save of line 1, 30 and 60 of a manual bill to the simulator.
// Goal: the manual save within 1.2 times the one-time save at the same line count.
// And the final save of a 100-line bill, pairs A B A B in one run: the manual bill's (its QC read by code,
// then the whole bill sent as issued) beside the one-time bill's (the same two calls from the weighing
// screen's final save). Goal: the manual one within 1.2 times the one-time one (median of the pairs' ratios).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/core/controller.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "support/fake_shop_session.h"
#include "support/memory_price_overrides.h"
#include "support/pin_answers.h"
#include "app/middleware/api/token_source.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "support/fake_dialogs.h"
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
    Snapshot s{currentReport_.copyWith(), currentWeighingItemIndex_, offlineWeighingTransactionId(),
               offlineWeighingTransactionItemIds()};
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
    billSaving()->adoptQueuedBill(s.offlineId, offlineWeighingTransactionCreatedAt(), s.offlineItems);
  }
};

// Waits on the event loop itself: QTest::qWaitFor sleeps 10 ms between its checks, longer than most saves.
bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(timeoutMs);  // its firing wakes the wait below
  while (!done() && deadline.isActive()) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return done();
}

template <typename T>
T run(QCoro::Task<T> task) {
  std::optional<T> value;
  auto wrapper = [](QCoro::Task<T> inner, std::optional<T>* out) -> QCoro::Task<> { out->emplace(co_await std::move(inner)); };
  auto running = wrapper(std::move(task), &value);
  waitUntil([&] { return value.has_value(); }, 60000);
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

// ---- the manual item page

using NoOverrides = vantora::test::MemoryOverrides;

class NoPins final : public IManagerPinCheck {
 public:
  QCoro::Task<Result<ApiResponse>> checkManagerPin(QString) override { co_return vantora::test::pinAnswer(403); }
};

// A free coroutine on the page's lifetime (its first parameter), so that the bench may start it.
ControllerTask<> saveManual(WeighingManualController& page, bool* done) {
  auto saving = page.newWeighing();
  co_await saving;
  *done = true;
}

struct ManualBench {
  QTemporaryDir dir;
  sim::PlatformSimulator simulator;
  Tokens tokens;
  Home home;
  WeighingService service{tokens, [this]() -> IShopSession* { return &home; }};
  ProductCategoryService search;
  NoOverrides overrides;
  NoPins pins;
  vantora::test::FakeDialogs dialogs;
  bench::StayingNavigator navigator;
  WeighingManualProductSearchController bill{home, search, overrides, navigator};

  ManualBench() {
    QString error;
    if (!simulator.start(0, dir.filePath(QStringLiteral("platform.sqlite")), &error)) throw std::runtime_error(error.toStdString());
    ApiClient::instance().setBaseUrl(simulator.baseUrl());
    tokens.token = simulator.createSession(sim::PlatformSimulator::demoUserName());
    bill.setSavingServices({&service, nullptr});
    LifecycleAccess::start(bill);
  }
  ~ManualBench() {
    LifecycleAccess::close(bill);
    simulator.stop();
  }
  // One page opened on material n, its weight typed and saved; true when the bill holds one line more.
  bool save(int n) {
    const int before = bill.itemCount();
    WeighingManualArguments arguments;
    arguments.product = metal(n);
    WeighingManualServices services{home, bill, overrides, pins, dialogs, navigator, {}};
    WeighingManualController page(std::move(services), std::move(arguments));
    ManualSavingServices saving;
    saving.weighing = &service;
    saving.roundedTotal = [] { return std::optional<bool>(false); };
    page.setSavingServices(std::move(saving));
    LifecycleAccess::start(page);
    for (const QChar key : QString::number(10 + n)) page.appendNumber(QString(key));
    bool ended = false;
    vantora::launch(saveManual(page, &ended));
    waitUntil([&] { return ended; }, 60000);
    LifecycleAccess::close(page);
    return ended && bill.itemCount() == before + 1;
  }
  Report snapshot() const {
    Report copy = bill.currentReport().copyWith();
    copy.weighing = std::make_shared<WeighingList>();
    if (bill.currentReport().weighing)
      for (const auto& line : *bill.currentReport().weighing) copy.weighing->append(std::make_shared<Weighing>(line->copyWith()));
    return copy;
  }
};

void manualLine(benchmark::State& state) {
  const int line = static_cast<int>(state.range(0));
  ManualBench bench;
  for (int n = 0; n + 1 < line; ++n)
    if (!bench.save(n)) {
      state.SkipWithError("preparing the bill failed");
      return;
    }
  const Report prepared = bench.snapshot();
  for (auto _ : state) {
    if (!bench.save(line - 1)) {
      state.SkipWithError("the save failed");
      break;
    }
    state.PauseTiming();
    if (line > 1) {
      const qint64 added = bench.bill.currentReport().weighing->last()->transactionItemId.value_or(0);
      run(bench.service.deleteTransactionItem(added, true));
      Report again = prepared.copyWith();
      again.weighing = std::make_shared<WeighingList>();
      for (const auto& l : *prepared.weighing) again.weighing->append(std::make_shared<Weighing>(l->copyWith()));
      bench.bill.setCurrentReport(std::move(again));
    } else {
      bench.bill.setCurrentReport(Report());  // a new bill each time, as the one-time first item
    }
    state.ResumeTiming();
  }
}

// ---- the final save of a 100-line bill, manual beside one-time

double medianOf(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

template <typename Task>
double timedMs(Task task) {
  QElapsedTimer timer;
  timer.start();
  run(std::move(task));
  return timer.nsecsElapsed() / 1e6;
}

void BM_FinalSave100LinesManualBesideOneTime(benchmark::State& state) {
  constexpr int kLines = 100;
  // Each side on its own simulator; the client is pointed at the side's one before its call.
  Bench oneTime(false);
  for (int n = 0; n < kLines; ++n)
    if (!oneTime.save(n)) {
      state.SkipWithError("preparing the one-time bill failed");
      return;
    }
  const auto prepared = oneTime.controller->snapshot();
  ManualBench manual;
  for (int n = 0; n < kLines; ++n)
    if (!manual.save(n)) {
      state.SkipWithError("preparing the manual bill failed");
      return;
    }
  if (manual.bill.itemCount() != kLines || oneTime.controller->weighingItemCount() != kLines + 1) {
    state.SkipWithError("the bills do not hold 100 lines");
    return;
  }
  std::vector<double> manualMs, oneTimeMs, ratios;
  const QString code = manual.bill.currentReport().code.value_or(QString());
  for (auto _ : state) {
    ApiClient::instance().setBaseUrl(manual.simulator.baseUrl());
    const qsizetype sentBefore = manual.simulator.journalFor(QStringLiteral("/kivra/weighing/transaction")).size();
    const double a = timedMs([](ManualBench& m, QString c) -> QCoro::Task<> {
      auto reading = m.bill.getQcTransactionByCode(c);
      co_await reading;
      auto saving = m.bill._submitWeighingProcess(false);
      co_await saving;
    }(manual, code));
    ApiClient::instance().setBaseUrl(oneTime.simulator.baseUrl());
    const double b = timedMs(oneTime.controller->_editWeighingTransaction(0.0, true, false));
    const bool sent = manual.simulator.journalFor(QStringLiteral("/kivra/weighing/transaction")).size() == sentBefore + 1;
    if (!sent || !oneTime.controller->currentReport().success.value_or(false)) {
      state.SkipWithError("a final save did not reach the platform");
      break;
    }
    state.PauseTiming();
    oneTime.controller->restore(prepared);
    state.ResumeTiming();
    manualMs.push_back(a);
    oneTimeMs.push_back(b);
    ratios.push_back(a / std::max(b, 1e-3));
  }
  state.counters["manual_median_ms"] = medianOf(manualMs);
  state.counters["one_time_median_ms"] = medianOf(oneTimeMs);
  state.counters["ratio_median"] = medianOf(ratios);
  std::fprintf(stderr, "final save of 100 lines: manual %.1f ms beside one-time %.1f ms (medians), ratio %.2f\n",
               medianOf(manualMs), medianOf(oneTimeMs), medianOf(ratios));
  if (!ratios.empty() && medianOf(ratios) > 1.2) state.SkipWithError("the manual final save is over 1.2 times the one-time one");
}
BENCHMARK(BM_FinalSave100LinesManualBesideOneTime)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

BENCHMARK(manualLine)->Arg(1)->Arg(30)->Arg(60)->ArgNames({"line"})->Unit(benchmark::kMillisecond)->UseRealTime();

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
