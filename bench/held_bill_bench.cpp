// Holding bills: saving 10 held bills of 30 lines each and listing them back, as the weighing screen does
// when the cashier parks bills and opens the list of held ones.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "app/modules/report/services/vault_service/vault_service.h"

namespace {

constexpr int kBills = 10;
constexpr int kLines = 30;

vantora::ReportVault heldBill(qint64 key) {
  vantora::ReportVault r;
  r.id = key;
  r.code = QStringLiteral("WB-%1").arg(key);
  r.reportType = QStringLiteral("BUY");
  r.weighingType = QStringLiteral("ONE_TIME");
  vantora::CustomerVault c;
  c.id = 5;
  c.name = QStringLiteral("นาย ก");
  r.customerVault = c;
  r.weighingVault.emplace();
  for (int i = 0; i < kLines; ++i) {
    vantora::WeighingVault w;
    w.id = i;
    w.transactionItemId = key * 100 + i;
    w.materialName = QStringLiteral("ทองแดง");
    w.price = 250.5;
    w.weighingIn = 10.25 + i;
    w.totalPrice = 2567.6;
    vantora::ProductVault p;
    p.id = 11;
    p.name = QStringLiteral("ทองแดง");
    p.price = 250.5;
    p.requireQC = false;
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

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
