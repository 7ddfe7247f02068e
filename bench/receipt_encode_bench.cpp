// Threshold and ESC/POS encoding of one 80 mm receipt of 50 item lines (576 dots wide), from a capture of the
// size printing takes: 2.5 pixels per unit of the 229-unit strip, 573 px wide. Goal: well under 30 ms
// together with rendering.
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"

#include <cmath>

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

QImage capturedReceipt() {
  // A header of 8 lines and 50 item lines of 2 rows each, 12 strip units a row (about 30 dots once scaled).
  const int rows = 8 + 50 * 2 + 6;
  const double ratio = vantora::kReceiptCaptureRatio;
  const int width = static_cast<int>(std::ceil(229 * ratio));
  const int rowHeight = static_cast<int>(std::lround(12 * ratio));
  QImage image(width, rows * rowHeight, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  QFont font;
  font.setPixelSize(static_cast<int>(std::lround(8 * ratio)));
  p.setFont(font);
  for (int r = 0; r < rows; ++r)
    p.drawText(4, r * rowHeight + rowHeight * 4 / 5, QStringLiteral("PET ใส 12.35 kg @ 8.50 = 104.98  %1").arg(r));
  p.end();
  return image;
}

void BM_ThresholdAndEncode(benchmark::State& state) {
  const QImage captured = capturedReceipt();
  qint64 bytes = 0;
  for (auto _ : state) {
    const QImage raster = vantora::PrinterUtil::toRaster(captured, 576);
    vantora::escpos::JobBuilder job;
    job.appendImage(raster);
    const QByteArray out = job.withFinalCut();
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["captured_px"] = captured.width();
}
BENCHMARK(BM_ThresholdAndEncode)->Unit(benchmark::kMillisecond);

void BM_EncodeOnly(benchmark::State& state) {
  const QImage raster = vantora::PrinterUtil::toRaster(capturedReceipt(), 576);
  for (auto _ : state) {
    vantora::escpos::JobBuilder job;
    job.appendImage(raster);
    benchmark::DoNotOptimize(job.withFinalCut().data());
  }
  state.counters["raster_rows"] = raster.height();
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text drawing needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
