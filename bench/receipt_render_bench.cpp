// A one-time bill of 50 lines on 80 mm paper, the whole way the print engine takes it: lay out, paint at
// 2.5× (573 px wide), nearest-neighbour to 576 dots, threshold, ESC/POS bands. Goal: under 30 ms for
// paint + threshold + encode; the layout (done once when the summary opens) is measured beside it.
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "fifty_line_receipt.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_LayoutReceipt(benchmark::State& state) {
  const vantora::ReceiptInput input = vantora::bench::fiftyLineReceipt();
  for (auto _ : state) benchmark::DoNotOptimize(vantora::layoutReceipt(input).items.size());
}
BENCHMARK(BM_LayoutReceipt)->Unit(benchmark::kMillisecond);

void BM_PaintThresholdEncode(benchmark::State& state) {
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(vantora::bench::fiftyLineReceipt());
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
  const vantora::ReceiptLayout layout = vantora::layoutReceipt(vantora::bench::fiftyLineReceipt());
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
