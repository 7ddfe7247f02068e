// The offline queue at its full size: 100 queued bills of 20 lines each, written and listed the way the
// weighing screens and the synchronisation do it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include "app/shared/repositories/offline_queue.h"

namespace {

constexpr int kBills = vantora::OfflineQueue::maximumQueuedTransactions;
constexpr int kLinesPerBill = 20;

vantora::OfflineNewTransaction bill(int i) {
  vantora::OfflineNewTransaction b;
  b.carNumber = QStringLiteral("1กข %1").arg(i);
  b.customerDetail = QStringLiteral("12 ถนนสุขุมวิท");
  b.weightType = QStringLiteral("ONE_TIME");
  b.type = QStringLiteral("BUY");
  b.materialName = QStringLiteral("ทองแดง");
  b.inputType = QStringLiteral("weighing");
  b.price = 250.5;
  b.weighingIn = 120.25;
  b.weighingInImage = QByteArray(16 * 1024, 'p');
  return b;
}

// Queues the bills with their lines: the first line creates the bill, the others come in one edit.
void fill(vantora::OfflineQueue& queue) {
  for (int i = 0; i < kBills; ++i) {
    auto created = QCoro::waitFor(queue.createTransaction(bill(i)));
    if (!created) throw std::runtime_error("create refused");
    vantora::OfflineTransactionEdit edit;
    edit.transactionId = created->transactionId;
    edit.forceNullable = false;
    edit.uploadingStatus = 0;
    for (int line = 1; line < kLinesPerBill; ++line) {
      vantora::_CreatedOfflineWeighingTransactionItem item;
      item.materialId = line;
      item.materialName = QStringLiteral("เหล็ก %1").arg(line);
      item.price = 7.5;
      item.weighingIn = 40 + line;
      item.inputType = QStringLiteral("manual");
      item.weighingInImage = QByteArray(16 * 1024, char(line));
      edit.items.push_back(vantora::OfflineWeighingTransactionItem::created(item));
    }
    if (!QCoro::waitFor(queue.editTransaction(edit))) throw std::runtime_error("edit failed");
  }
}

void BM_CreateFullQueue(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder;
    vantora::OfflineQueue queue;
    QCoro::waitFor(queue.open(QStringLiteral("bench"), folder.path()));
    state.ResumeTiming();
    fill(queue);
    state.PauseTiming();
    QCoro::waitFor(queue.close());
    state.ResumeTiming();
  }
  state.counters["bills"] = benchmark::Counter(kBills, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CreateFullQueue)->Unit(benchmark::kMillisecond);

void BM_ListFullQueue(benchmark::State& state) {
  const bool images = state.range(0) != 0;
  QTemporaryDir folder;
  vantora::OfflineQueue queue;
  QCoro::waitFor(queue.open(QStringLiteral("bench"), folder.path()));
  fill(queue);
  vantora::OfflineListOptions options;
  options.imagesIncluded = images;
  options.onlyUploadableTransactions = images;  // as the synchronisation asks
  options.onlyCompletedTransactions = !images;  // as the report list asks
  for (auto _ : state) {
    auto listed = QCoro::waitFor(queue.listTransaction(options));
    if (!listed || listed->empty()) state.SkipWithError("nothing listed");
    benchmark::DoNotOptimize(listed);
  }
  QCoro::waitFor(queue.close());
}
BENCHMARK(BM_ListFullQueue)->Arg(0)->Arg(1)->ArgName("images")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Results come back through the event loop of the application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
