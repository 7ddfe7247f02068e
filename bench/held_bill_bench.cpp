// Holding bills: saving 10 held bills of 30 lines each and listing them back, as the weighing screen does
// when the cashier parks bills and opens the list of held ones; and the switch between two held bills of
// 30 lines on the weighing screen (the bill on screen held, the other rebuilt), on the GUI thread.
// Goals of the switch: the work beyond its fixed 1 s dialog under 100 ms ("beyond_dialog_ms"), and no
// stall of the GUI thread longer than one 60 Hz frame, 16.7 ms ("longest_stall_ms").
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "app/core/controller.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "bench_navigator.h"
#include "gui_stall_meter.h"
#include "held_bill_fixture.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"

namespace {

constexpr int kBills = 10;
constexpr int kLines = 30;

vantora::ReportVault heldBill(qint64 key) {
  vantora::bench::HeldBillMaterial copper;
  copper.name = QStringLiteral("ทองแดง");
  copper.price = 250.5;
  copper.firstWeight = 10.25;
  copper.lineTotal = 2567.6;
  copper.requireQc = false;
  return vantora::bench::heldBill(key, QStringLiteral("WB-%1").arg(key), QStringLiteral("ONE_TIME"), kLines, copper);
}

void BM_SaveTenHeldBills(benchmark::State& state) {
  QTemporaryDir dir;
  vantora::VaultService vault(dir.path());
  for (auto _ : state) {
    for (int i = 1; i <= kBills; ++i) QCoro::waitFor(vault.saveReport(heldBill(i)));
  }
  state.counters["lines"] = kBills * kLines;
}
BENCHMARK(BM_SaveTenHeldBills)->Unit(benchmark::kMillisecond);

void BM_ListTenHeldBills(benchmark::State& state) {
  QTemporaryDir dir;
  vantora::VaultService vault(dir.path());
  for (int i = 1; i <= kBills; ++i) QCoro::waitFor(vault.saveReport(heldBill(i)));
  for (auto _ : state) {
    auto all = QCoro::waitFor(vault.getAllReport());
    if (all.size() != kBills) state.SkipWithError("bills missing");
    benchmark::DoNotOptimize(all);
  }
}
BENCHMARK(BM_ListTenHeldBills)->Unit(benchmark::kMillisecond);

// ---- the switch on the weighing screen ------------------------------------------------------------------

void BM_SwitchBetweenTwoHeldBills(benchmark::State& state) {
  using namespace vantora;
  QTemporaryDir dir;
  VaultService vault(dir.path());
  FakeShopSession home;
  home.branch = Branch{};
  home.holdCodes = QList<QString>{QStringLiteral("WB-1"), QStringLiteral("WB-2")};
  test::FakeDialogs dialogs;
  bench::StayingNavigator navigator{QVariant(QVariantMap{{"isCarNumberRequire", false}})};
  for (int i = 1; i <= 2; ++i) QCoro::waitFor(vault.saveReport(heldBill(i)));
  WeighingControllerServices s;
  s.main = [&home]() -> IShopSession* { return &home; };
  s.dialogs = &dialogs;
  s.navigator = &navigator;
  WeighingController controller(s);
  WeighingController::SavingServices saving;
  saving.vault = &vault;
  controller.setSavingServices(saving);
  LifecycleAccess::start(controller);
  QCoro::waitFor(controller.heldBills()->reload());
  if (controller.heldBills()->records().size() != 2) {
    state.SkipWithError("the held bills are not listed");
    return;
  }
  controller.loadReportFromItem(controller.heldBills()->records().at(0));
  QTest::qWait(10);

  // The GUI thread's longest gap between two ticks of a 1 ms timer while a switch runs.
  double longestStall = 0.0, beyond = 0.0;
  for (auto _ : state) {
    const qint64 target = controller.currentReport().id == 1 ? 2 : 1;
    ReportVault held;
    for (const ReportVault& r : controller.heldBills()->records())
      if (r.id == target) held = r;
    bool done = false;
    std::optional<QCoro::Task<>> switching;
    const vantora::bench::GuiStall run = vantora::bench::measureGuiStall(
        [&] {
          switching = [](WeighingController& c, ReportVault r, bool* finished) -> QCoro::Task<> {
            co_await c.onSelectedBillItem(std::move(r));
            *finished = true;
          }(controller, held, &done);
        },
        [&] { return done; });
    const double ms = run.wallMs;
    state.SetIterationTime(ms / 1000.0);
    beyond = std::max(beyond, ms - double(WeighingController::kSwitchingDialogMs));
    longestStall = std::max(longestStall, run.longestMs);
    if (controller.currentReport().id != target || controller.weighingItemCount() != kLines + 1) {
      state.SkipWithError("the switch did not load the held bill");
      break;
    }
    // The switching dialog waits in the scripted dialogs; it is let go between iterations.
    while (dialogs.finish(QVariant())) {
    }
  }
  state.counters["beyond_dialog_ms"] = beyond;
  state.counters["longest_stall_ms"] = longestStall;
  state.counters["lines"] = kLines;
  LifecycleAccess::close(controller);
}
BENCHMARK(BM_SwitchBetweenTwoHeldBills)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The switch runs a weighing screen's controller, whose parts expect the GUI application.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
