// A one-time bill of 50 lines on 80 mm paper, the whole way the print engine takes it: lay out, paint at
// 2.5× (573 px wide), nearest-neighbour to 576 dots, threshold, ESC/POS bands. Goal: under 30 ms for
// paint + threshold + encode; the layout (done once when the summary opens) is measured beside it.
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

vantora::ReceiptInput fiftyLines() {
  using namespace vantora;
  ReceiptInput input;
  input.bill.weighingType = QStringLiteral("ONE_TIME");
  input.bill.code = QStringLiteral("KVRBK20240105A123XYZ");
  input.bill.weighing = std::make_shared<WeighingList>();
  double total = 0;
  for (int i = 0; i < 50; ++i) {
    auto w = std::make_shared<Weighing>();
    w->materialName = i % 2 ? QStringLiteral("ทองแดงปอกสายไฟ") : QStringLiteral("ขวดพลาสติกใส PET");
    w->materialId = i;
    w->weighingIn = 10.25 + i;
    w->price = 8.5 + i % 7;
    if (i % 5 == 0) {
      w->deductVolume = 0.5;
      w->deductName = QStringLiteral("ความชื้น");
    }
    w->calculateWeightAndPrice();
    total += *w->totalPrice;
    input.bill.weighing->push_back(w);
  }
  input.bill.totalPrice = total;
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("99 ถนนบางนา-ตราด กรุงเทพฯ");
  input.settings.totalWeight = true;
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  return input;
}

void BM_LayoutReceipt(benchmark::State& state) {
  const vantora::ReceiptInput input = fiftyLines();
  for (auto _ : state) benchmark::DoNotOptimize(vantora::layoutReceipt(input).items.size());
}
BENCHMARK(BM_LayoutReceipt)->Unit(benchmark::kMillisecond);

void BM_PaintThresholdEncode(benchmark::State& state) {
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(fiftyLines());
  qint64 bytes = 0;
  int rows = 0;
  for (auto _ : state) {
    const QImage raster = vantora::PrinterUtil::toRaster(vantora::paintReceipt(layout), 576);
    vantora::escpos::JobBuilder job;
    job.appendImage(raster);
    const QByteArray out = job.withFinalCut();
    bytes = out.size();
    rows = raster.height();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["raster_rows"] = rows;
}
BENCHMARK(BM_PaintThresholdEncode)->Unit(benchmark::kMillisecond);

void BM_PaintOnly(benchmark::State& state) {
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(fiftyLines());
  for (auto _ : state) benchmark::DoNotOptimize(vantora::paintReceipt(layout).constBits());
}
BENCHMARK(BM_PaintOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
