// The offline queue at its full size: 100 queued bills of 20 lines each, written and listed the way the
// weighing screens and the synchronisation do it. Writing is compared with plain SQLite on the same disk
// (WAL, synchronous FULL, statements prepared once): rates are wall-clock, since the queue works on its
// database thread while the caller waits, and the ratio is printed at the end of the run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/shared/repositories/offline_queue.h"

namespace {

constexpr int kBills = vantora::OfflineQueue::maximumQueuedTransactions;
constexpr int kLinesPerBill = 20;

// The photos of a bill's lines, made once: both sides write the same bytes, and the figures measure the
// writing rather than the making of test data.
const QByteArray& photo(int line) {
  static const std::vector<QByteArray> photos = [] {
    std::vector<QByteArray> made;
    for (int l = 0; l < kLinesPerBill; ++l) made.emplace_back(16 * 1024, l == 0 ? 'p' : char(l));
    return made;
  }();
  return photos[static_cast<size_t>(line)];
}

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
  b.weighingInImage = photo(0);
  return b;
}

vantora::_CreatedOfflineWeighingTransactionItem line(int l) {
  vantora::_CreatedOfflineWeighingTransactionItem item;
  item.materialId = l;
  item.materialName = QStringLiteral("เหล็ก %1").arg(l);
  item.price = 7.5;
  item.weighingIn = 40 + l;
  item.inputType = QStringLiteral("manual");
  item.weighingInImage = photo(l);
  return item;
}

// Queues the bills with their lines. One commit per bill: the creation carries all lines, as a bill
// weighed with its lines is queued. Two: the first line creates the bill and the others come in one edit,
// as a bill is queued line by line.
void fill(vantora::OfflineQueue& queue, int commitsPerBill = 1) {
  for (int i = 0; i < kBills; ++i) {
    vantora::OfflineNewTransaction b = bill(i);
    if (commitsPerBill == 1) {
      for (int l = 1; l < kLinesPerBill; ++l) b.furtherLines.push_back(line(l));
      const auto created = QCoro::waitFor(queue.createTransaction(std::move(b)));
      if (!created || created->furtherTransactionItemIds.size() != kLinesPerBill - 1) {
        throw std::runtime_error("create refused");
      }
      continue;
    }
    auto created = QCoro::waitFor(queue.createTransaction(std::move(b)));
    if (!created) throw std::runtime_error("create refused");
    vantora::OfflineTransactionEdit edit;
    edit.transactionId = created->transactionId;
    edit.forceNullable = false;
    edit.uploadingStatus = 0;
    for (int l = 1; l < kLinesPerBill; ++l) {
      edit.items.push_back(vantora::OfflineWeighingTransactionItem::created(line(l)));
    }
    if (!QCoro::waitFor(queue.editTransaction(edit))) throw std::runtime_error("edit failed");
  }
}

// Both sides write to the same disk: the build folder (a temporary folder may be a RAM disk where fsync
// costs nothing), or $VANTORA_BENCH_FOLDER to measure another disk.
QString benchFolder() {
  const QString chosen = qEnvironmentVariable("VANTORA_BENCH_FOLDER");
  return chosen.isEmpty() ? QStringLiteral(VANTORA_BUILD_DIR) : chosen;
}

void BM_CreateFullQueue(benchmark::State& state) {
  const int commits = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder(benchFolder() + QStringLiteral("/bench-queue-XXXXXX"));
    vantora::OfflineQueue queue;
    QCoro::waitFor(queue.open(QStringLiteral("bench"), folder.path()));
    state.ResumeTiming();
    fill(queue, commits);
    state.PauseTiming();
    QCoro::waitFor(queue.close());
    state.ResumeTiming();
  }
  state.counters["bills"] = benchmark::Counter(kBills, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CreateFullQueue)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("commitsPerBill")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Plain SQLite on the queue's own tables: one transaction per bill of 20 lines, statements prepared once.
class PlainSqlite {
 public:
  explicit PlainSqlite(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open the plain database");
    exec("PRAGMA journal_mode = WAL");
    exec("PRAGMA synchronous = FULL");
    bill_ = prepare(
        "INSERT INTO weighingTransaction (carNumber, customerDetail, weightType, type, createdAt, uploadingStatus) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    line_ = prepare(
        "INSERT INTO weighingTransactionItem (transactionId, materialId, materialName, vantoMaterialId, price, "
        "deductName, deductVolume, weighingIn, weighingInImage, weighingInAt, inputType) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  }
  ~PlainSqlite() {
    sqlite3_finalize(bill_);
    sqlite3_finalize(line_);
    sqlite3_close_v2(db_);
  }

  // `split`: as the queue writes a bill, the first line with the bill, the other lines in a second
  // transaction.
  void writeBill(int i, bool split) {
    const vantora::OfflineNewTransaction b = bill(i);
    exec("BEGIN IMMEDIATE");
    text(bill_, 1, b.carNumber);
    text(bill_, 2, b.customerDetail);
    text(bill_, 3, b.weightType);
    text(bill_, 4, b.type);
    sqlite3_bind_int64(bill_, 5, 1700000000000 + i);
    // The queue's edit writes a status (it needs one bill value); its creation leaves it NULL.
    if (split) {
      sqlite3_bind_int64(bill_, 6, 0);
    } else {
      sqlite3_bind_null(bill_, 6);
    }
    step(bill_);
    const sqlite3_int64 billId = sqlite3_last_insert_rowid(db_);
    for (int line = 0; line < kLinesPerBill; ++line) {
      if (split && line == 1) {
        exec("COMMIT");
        exec("BEGIN IMMEDIATE");
      }
      const QByteArray& image = photo(line);
      sqlite3_bind_int64(line_, 1, billId);
      sqlite3_bind_int64(line_, 2, line);
      text(line_, 3, line == 0 ? b.materialName : QStringLiteral("เหล็ก %1").arg(line));
      sqlite3_bind_int64(line_, 4, 0);
      sqlite3_bind_double(line_, 5, line == 0 ? b.price : 7.5);
      text(line_, 6, QString());
      sqlite3_bind_double(line_, 7, 0);
      sqlite3_bind_double(line_, 8, line == 0 ? b.weighingIn : 40 + line);
      sqlite3_bind_blob64(line_, 9, image.constData(), static_cast<sqlite3_uint64>(image.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(line_, 10, 1700000000000 + i);
      text(line_, 11, line == 0 ? b.inputType : QStringLiteral("manual"));
      step(line_);
    }
    exec("COMMIT");
  }

 private:
  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    return s;
  }
  static void text(sqlite3_stmt* s, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    sqlite3_bind_text64(s, index, utf8.constData(), static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
  }
  void step(sqlite3_stmt* s) {
    if (sqlite3_step(s) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db_));
    sqlite3_reset(s);
  }

  sqlite3* db_ = nullptr;
  sqlite3_stmt* bill_ = nullptr;
  sqlite3_stmt* line_ = nullptr;
};

void BM_PlainSqliteFullQueue(benchmark::State& state) {
  const bool split = state.range(0) == 2;
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir folder(benchFolder() + QStringLiteral("/bench-plain-XXXXXX"));
    {  // the same tables as the queue's, made by the queue itself
      vantora::OfflineQueue queue;
      QCoro::waitFor(queue.open(QStringLiteral("bench"), folder.path()));
      QCoro::waitFor(queue.close());
    }
    auto plain = std::make_unique<PlainSqlite>(QDir(folder.path()).filePath(QStringLiteral("bench.db")));
    state.ResumeTiming();
    for (int i = 0; i < kBills; ++i) plain->writeBill(i, split);
    state.PauseTiming();
    plain.reset();
    state.ResumeTiming();
  }
  state.counters["bills"] = benchmark::Counter(kBills, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainSqliteFullQueue)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("transactionsPerBill")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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

// The console output, keeping each run's bill rate for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto bills = run.counters.find("bills");
      if (bills == run.counters.end()) continue;
      // With repetitions the median stands for the run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      if (median || !medians.count(name)) rates[name] = bills->second;
      if (median) medians.insert(name);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
  std::set<std::string> medians;
};

}  // namespace

int main(int argc, char** argv) {
  // Results come back through the event loop of the application object.
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each way of queueing against plain SQLite doing the same commits.
  for (const char* transactions : {"1", "2"}) {
    const auto queue = reporter.rates.find(std::string("BM_CreateFullQueue/commitsPerBill:") + transactions);
    const auto plain = reporter.rates.find(std::string("BM_PlainSqliteFullQueue/transactionsPerBill:") + transactions);
    if (queue == reporter.rates.end() || plain == reporter.rates.end() || plain->second <= 0) continue;
    std::printf("bills per second (wall clock), %s commit(s) per bill: queue %.1f, plain SQLite %.1f, ratio %.2f\n",
                transactions, queue->second, plain->second, queue->second / plain->second);
  }
  // A bill queued line by line against plain SQLite writing it whole: what a bill weighed with all its
  // lines would cost without a creation that carries them.
  const auto byLine = reporter.rates.find("BM_CreateFullQueue/commitsPerBill:2");
  const auto whole = reporter.rates.find("BM_PlainSqliteFullQueue/transactionsPerBill:1");
  if (byLine != reporter.rates.end() && whole != reporter.rates.end() && whole->second > 0) {
    std::printf("queue with 2 commits per bill against plain SQLite with 1: ratio %.2f\n", byLine->second / whole->second);
  }
  benchmark::Shutdown();
  return 0;
}
