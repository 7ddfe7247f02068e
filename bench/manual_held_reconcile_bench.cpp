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

namespace {

constexpr int kManual = 10;
constexpr int kOther = 20;
constexpr int kLines = 50;

vantora::ReportVault heldBill(qint64 key, const char* weighType, int lines) {
  vantora::ReportVault r;
  r.id = key;
  r.code = QStringLiteral("MB-%1").arg(key);
  r.reportType = QStringLiteral("BUY");
  r.weighingType = QString::fromLatin1(weighType);
  vantora::CustomerVault c;
  c.id = 5;
  c.name = QStringLiteral("นาย ก");
  r.customerVault = c;
  r.weighingVault.emplace();
  for (int i = 0; i < lines; ++i) {
    vantora::WeighingVault w;
    w.id = i;
    w.transactionItemId = key * 1000 + i;
    w.materialName = QStringLiteral("กระป๋องอะลูมิเนียม");
    w.price = 52.5;
    w.weighingIn = 3.25 + i;
    w.totalPrice = 170.6;
    vantora::ProductVault p;
    p.id = 104;
    p.name = QStringLiteral("กระป๋องอะลูมิเนียม");
    p.price = 52.5;
    w.productVault = p;
    vantora::DeductWeightVault d;
    d.id = 1;
    d.volume = 0.5;
    d.count = 1;
    w.deductListVault = std::vector<vantora::DeductWeightVault>{d};
    r.weighingVault->push_back(w);
  }
  return r;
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
  for (auto _ : state) {
    seed(vault);  // every iteration starts from the same store (not timed: manual time)
    QElapsedTimer ticks;
    qint64 lastTick = 0, gap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
      const qint64 now = ticks.nsecsElapsed();
      gap = std::max(gap, now - lastTick);
      lastTick = now;
    });
    bool done = false;
    qsizetype listed = -1;
    auto reloading = [](vantora::IVaultService& v, QList<QString> codes, bool* finished, qsizetype* count) -> QCoro::Task<> {
      const QList<vantora::ReportVault> kept = co_await vantora::reconcileHeldManualBills(v, codes);
      *count = kept.size();
      *finished = true;
    }(vault, open, &done, &listed);
    ticks.start();
    ticker.start(1);
    QElapsedTimer wall;
    wall.start();
    while (!done) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.SetIterationTime(wall.nsecsElapsed() / 1e9);
    ticker.stop();
    longestStall = std::max(longestStall, gap / 1e6);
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
