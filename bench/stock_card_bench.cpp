// The stock card of a transform, two cards of 30 lines each (60 lines) at font scale 1.5, painted as the
// preview repaints it and as printing captures it, against a one-time weighing receipt of the same 60
// lines at the same scale through the same painter. Goal: the cards within 1.2× of the receipt, and under
// one 60 Hz frame (16.7 ms). BM_StockCardAgainstReceipt alternates both in one loop and reports the ratio.
#include "app/modules/inventory/views/inventory_bill_layout.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/utils/receipt_paint.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace vantora;

constexpr double kScale = 1.5;
constexpr int kLines = 60;

std::shared_ptr<Weighing> line(int i) {
  auto w = std::make_shared<Weighing>();
  w->materialName = i % 2 ? QStringLiteral("ทองแดงปอกสายไฟ") : QStringLiteral("ขวดพลาสติกใส PET");
  w->materialId = i;
  w->weighingIn = 10.25 + i;
  w->price = 8.5 + i % 7;
  w->unit = i % 3 ? QStringLiteral("KG") : QStringLiteral("PIECE");
  w->calculateWeightAndPrice();
  return w;
}

Branch branch() {
  Branch b;
  b.billName = QStringLiteral("ร้านรับซื้อของเก่า");
  b.address = QStringLiteral("99 ถนนบางนา-ตราด กรุงเทพฯ");
  b.taxId = QStringLiteral("0105561234567");
  return b;
}

std::vector<ReceiptLayout> stockCards() {
  std::vector<ReceiptLayout> cards;
  for (int card = 0; card < 2; ++card) {
    InventoryBillInput in;
    in.outCard = card == 0;
    in.forPrint = true;
    in.fontScale = kScale;
    in.branch = branch();
    in.transactionPage = QStringLiteral("https://www.example.test/transaction");
    in.record.id = 40 + card;
    in.record.code = QStringLiteral("INV-00%1").arg(40 + card);
    in.record.staff = QStringLiteral("สมชาย");
    in.record.weighing = std::make_shared<WeighingList>();
    for (int i = 0; i < kLines / 2; ++i) in.record.weighing->push_back(line(card * kLines / 2 + i));
    cards.push_back(layoutInventoryBill(in));
  }
  return cards;
}

ReceiptLayout weighingReceipt() {
  ReceiptInput input;
  input.bill.weighingType = QStringLiteral("ONE_TIME");
  input.bill.code = QStringLiteral("KVRBK20240105A123XYZ");
  input.bill.weighing = std::make_shared<WeighingList>();
  double total = 0;
  for (int i = 0; i < kLines; ++i) {
    auto w = line(i);
    total += *w->totalPrice;
    input.bill.weighing->push_back(w);
  }
  input.bill.totalPrice = total;
  input.branch = branch();
  input.fontScale = kScale;
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  return layoutReceipt(input);
}

void paintAll(const std::vector<ReceiptLayout>& cards) {
  for (const ReceiptLayout& card : cards) benchmark::DoNotOptimize(paintReceipt(card).constBits());
}

void BM_PaintStockCard(benchmark::State& state) {
  const std::vector<ReceiptLayout> cards = stockCards();
  for (auto _ : state) paintAll(cards);
  state.counters["height_units"] = cards[0].height + cards[1].height;
}
BENCHMARK(BM_PaintStockCard)->Unit(benchmark::kMillisecond);

void BM_PaintWeighingReceipt(benchmark::State& state) {
  const ReceiptLayout receipt = weighingReceipt();
  for (auto _ : state) benchmark::DoNotOptimize(paintReceipt(receipt).constBits());
  state.counters["height_units"] = receipt.height;
}
BENCHMARK(BM_PaintWeighingReceipt)->Unit(benchmark::kMillisecond);

// Both in one loop, so that the machine's load falls on both alike.
void BM_StockCardAgainstReceipt(benchmark::State& state) {
  const std::vector<ReceiptLayout> cards = stockCards();
  const ReceiptLayout receipt = weighingReceipt();
  qint64 stockNs = 0;
  qint64 receiptNs = 0;
  QElapsedTimer timer;
  for (auto _ : state) {
    timer.start();
    paintAll(cards);
    stockNs += timer.nsecsElapsed();
    timer.start();
    benchmark::DoNotOptimize(paintReceipt(receipt).constBits());
    receiptNs += timer.nsecsElapsed();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["stock_ms"] = stockNs / n / 1e6;
  state.counters["receipt_ms"] = receiptNs / n / 1e6;
  state.counters["ratio"] = receiptNs > 0 ? static_cast<double>(stockNs) / static_cast<double>(receiptNs) : 0;
}
BENCHMARK(BM_StockCardAgainstReceipt)->Unit(benchmark::kMillisecond);

void BM_LayOutStockCard(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(stockCards().size());
}
BENCHMARK(BM_LayOutStockCard)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
