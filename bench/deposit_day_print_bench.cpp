// The approval queue's day print of 50 withdrawal slips at 576 dots (80 mm), the whole way the print takes
// it: each slip laid out, painted at 2.5x, scaled, thresholded and stacked, then ESC/POS bands and one cut.
// Measured beside one 50-line weighing receipt taken the same way (bench_receipt_render's), in the same run.
// Goals: the day print under 50 x that receipt's time ("day_over_receipt" < 50), and no frame of the user
// interface thread above 16.7 ms while the day print runs on the worker ("longest_gui_block_ms": the
// longest time the thread's event loop could not run, measured with a 1 ms timer).
#include "app/middleware/worker/worker.h"
#include "app/modules/deposit/controllers/partials/printing.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"
#include "fifty_line_receipt.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

QByteArray signature() {
  QImage image(400, 160, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 8));
  p.drawLine(20, 120, 380, 30);
  p.drawLine(60, 40, 300, 140);
  p.end();
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

vantora::DepositSlipPrintJob fiftySlips() {
  vantora::DepositSlipPrintJob job;
  job.widthDots = 576;
  const QByteArray png = signature();
  for (int i = 0; i < 50; ++i) {
    vantora::DepositSlipReceipt slip;
    slip.storeName = QStringLiteral("วานโต สาขาบ้านทอง");
    slip.customerName = i % 2 ? QStringLiteral("บริษัท รีไซเคิลไทย จำกัด") : QStringLiteral("นางมาลี ใจดี");
    slip.amount = 100.5 + i * 37.25;
    slip.refNum = QStringLiteral("WD%1").arg(i + 1, 6, 10, QLatin1Char('0'));
    slip.date = QDateTime(QDate(2025, 3, 9), QTime(7, 5).addSecs(60 * i));
    slip.signature = png;
    job.slips.push_back(std::move(slip));
  }
  return job;
}

QByteArray weighingReceiptJob(const vantora::ReceiptInput& input) {
  const QImage raster = vantora::PrinterUtil::toRaster(vantora::paintReceipt(vantora::layoutReceipt(input)), 576);
  vantora::escpos::JobBuilder job;
  job.appendImage(raster);
  return job.withFinalCut();
}

void BM_DayPrintAgainstOneReceipt(benchmark::State& state) {
  const vantora::ReceiptInput receipt = vantora::bench::fiftyLineReceipt();
  const vantora::DepositSlipPrintJob slips = fiftySlips();
  double receiptMs = 0;
  double dayMs = 0;
  qint64 bytes = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    const QByteArray one = weighingReceiptJob(receipt);
    receiptMs += timer.nsecsElapsed() / 1e6;
    timer.restart();
    const QByteArray day = vantora::encodeDepositSlips(slips);
    dayMs += timer.nsecsElapsed() / 1e6;
    bytes = day.size();
    benchmark::DoNotOptimize(one.data());
    benchmark::DoNotOptimize(day.data());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["receipt_ms"] = receiptMs / n;
  state.counters["day_ms"] = dayMs / n;
  state.counters["day_over_receipt"] = dayMs / receiptMs;
  state.counters["job_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DayPrintAgainstOneReceipt)->Unit(benchmark::kMillisecond)->Iterations(5);

// The day print on the worker while the user interface thread ticks every millisecond: the longest gap
// between two ticks is the longest a frame could have waited.
void BM_FramesWhileTheDayPrints(benchmark::State& state) {
  const vantora::DepositSlipPrintJob slips = fiftySlips();
  double longest = 0;
  for (auto _ : state) {
    QElapsedTimer sinceFrame;
    double worst = 0;
    QTimer frames;
    frames.setTimerType(Qt::PreciseTimer);
    frames.setInterval(1);
    QObject::connect(&frames, &QTimer::timeout, [&] {
      worst = std::max(worst, sinceFrame.nsecsElapsed() / 1e6);
      sinceFrame.restart();
    });
    sinceFrame.start();
    frames.start();
    vantora::Worker<QByteArray, vantora::DepositSlipPrintJob> worker(&vantora::encodeDepositSlips, slips);
    auto running = worker.run();
    const QByteArray job = QCoro::waitFor(running);
    frames.stop();
    benchmark::DoNotOptimize(job.data());
    longest = std::max(longest, worst);
  }
  state.counters["longest_gui_block_ms"] = longest;
}
BENCHMARK(BM_FramesWhileTheDayPrints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // text needs the font database
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
