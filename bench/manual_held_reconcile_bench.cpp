// The manual bill's held-bill reload after a fresh list of open bills: 10 held manual bills of 50 lines
// beside 20 held bills of other weigh types in the store, the list naming half of the manual ones, so the
// other half is deleted one after the other before the rest is listed. On the GUI thread.
// Goals: the whole reload under 50 ms ("ms" per iteration) and no stall of the GUI thread longer than one
// 60 Hz frame, 16.7 ms ("longest_stall_ms").
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing_manual_product_search/controllers/manual_held_bills.h"
#include "gui_stall_meter.h"
#include "held_bill_fixture.h"

namespace {

constexpr int kManual = 10;
constexpr int kOther = 20;
constexpr int kLines = 50;

vantora::ReportVault heldBill(qint64 key, const char* weighType, int lines) {
  vantora::bench::HeldBillMaterial cans;
  cans.productId = 104;
  cans.name = QStringLiteral("กระป๋องอะลูมิเนียม");
  cans.price = 52.5;
  cans.firstWeight = 3.25;
  cans.lineTotal = 170.6;
  cans.lineIdsPerBill = 1000;
  return vantora::bench::heldBill(key, QStringLiteral("MB-%1").arg(key), QString::fromLatin1(weighType), lines, cans);
}

void seed(vantora::VaultService& vault) {
  for (int i = 1; i <= kManual; ++i) QCoro::waitFor(vault.saveReport(heldBill(i, "MANUAL", kLines)));
  for (int i = 1; i <= kOther; ++i) QCoro::waitFor(vault.saveReport(heldBill(100 + i, i % 2 ? "ONE_TIME" : "IN_OUT", 5)));
}

void BM_ReconcileHeldManualBills(benchmark::State& state) {
  QTemporaryDir dir;
  vantora::VaultService vault(dir.path());
  QList<QString> open;
  for (int i = 1; i <= kManual; i += 2) open << QStringLiteral("MB-%1").arg(i);
  double longestStall = 0.0;
  const QObject screen;  // the bill screen that stays open meanwhile
  for (auto _ : state) {
    seed(vault);  // every iteration starts from the same store (not timed: manual time)
    bool done = false;
    qsizetype listed = -1;
    std::optional<QCoro::Task<>> reloading;
    const vantora::bench::GuiStall run = vantora::bench::measureGuiStall(
        [&] {
          reloading = [](vantora::IVaultService& v, const QObject* screen, QList<QString> codes, bool* finished,
                         qsizetype* count) -> QCoro::Task<> {
            const QList<vantora::ReportVault> kept =
                co_await vantora::reconcileHeldManualBills(v, vantora::LifetimeGuard(screen), codes);
            *count = kept.size();
            *finished = true;
          }(vault, &screen, open, &done, &listed);
        },
        [&] { return done; });
    state.SetIterationTime(run.wallMs / 1000.0);
    longestStall = std::max(longestStall, run.longestMs);
    if (listed != open.size()) {
      state.SkipWithError("the reload did not keep the listed bills");
      break;
    }
    const auto left = QCoro::waitFor(vault.getAllReport());
    if (left.size() != std::size_t(open.size() + kOther)) {
      state.SkipWithError("the reload did not delete the bills no longer open, or touched others");
      break;
    }
  }
  state.counters["longest_stall_ms"] = longestStall;
  state.counters["lines"] = kManual * kLines;
}
BENCHMARK(BM_ReconcileHeldManualBills)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
