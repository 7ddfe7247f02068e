// The evidence watermark and the JPEG reduction of a 12-Mpx photo on their workers, and the GUI thread
// meanwhile: the wall time of each call and the longest gap between two turns of the GUI thread's event
// loop (a 1 ms timer), which must stay within one 60 Hz frame (16.7 ms).
//   build/bench_photo_work --benchmark_counters_tabular=true
#include "app/shared/utils/evidence_watermark_util.h"
#include "app/shared/utils/image_compress_util.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace vantora;

QByteArray photo12Mpx() {
  static const QByteArray bytes = [] {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(200, 170, 90));
    painter.fillRect(image.rect(), gradient);
    for (int i = 0; i < 400; ++i) painter.fillRect((i * 97) % 3900, (i * 53) % 2900, 80, 60, QColor::fromHsv(i % 360, 200, 220));
    painter.end();
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return out;
  }();
  return bytes;
}

// Runs `work` to its end on the GUI thread's event loop; the longest gap between two timer turns meanwhile.
template <typename T>
double longestGuiGapMs(const std::function<QCoro::Task<T>()>& work, double* wallMs) {
  QTimer tick;
  tick.setInterval(1);
  QElapsedTimer since;
  qint64 longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, since.nsecsElapsed());
    since.restart();
  });
  QElapsedTimer wall;
  wall.start();
  since.start();
  tick.start();
  (void)QCoro::waitFor(work());
  *wallMs = wall.nsecsElapsed() / 1e6;
  tick.stop();
  return longest / 1e6;
}

void report(benchmark::State& state, double wall, double gap, double worstWall, double worstGap) {
  state.counters["wall_ms"] = wall;
  state.counters["worst_wall_ms"] = worstWall;
  state.counters["gui_longest_gap_ms"] = worstGap;
  (void)gap;
  std::fprintf(stderr, "worst wall %.1f ms, longest GUI gap %.1f ms\n", worstWall, worstGap);
  if (worstWall > 2000.0) state.SkipWithError("a call took longer than 2 s");
  else if (worstGap > 16.7) state.SkipWithError("the GUI thread stalled longer than one 60 Hz frame");
}

void BM_EmbedWatermark12Mpx(benchmark::State& state) {
  const QByteArray bytes = photo12Mpx();
  (void)EvidenceWatermarkUtil::font(12);  // the app's fonts are loaded at start-up, not during a save
  double worstWall = 0, worstGap = 0, wall = 0, gap = 0;
  for (auto _ : state) {
    gap = longestGuiGapMs<QByteArray>(
        [&] { return EvidenceWatermarkUtil::embedWatermark(bytes, QStringLiteral("บันทึกข้อมูลโดย ร้านสมใจรีไซเคิล")); },
        &wall);
    worstWall = std::max(worstWall, wall);
    worstGap = std::max(worstGap, gap);
  }
  report(state, wall, gap, worstWall, worstGap);
}
BENCHMARK(BM_EmbedWatermark12Mpx)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CompressJpeg12Mpx(benchmark::State& state) {
  const QByteArray bytes = photo12Mpx();
  double worstWall = 0, worstGap = 0, wall = 0, gap = 0;
  for (auto _ : state) {
    gap = longestGuiGapMs<std::optional<QByteArray>>(
        [&] { return ImageCompressUtil::compressJpeg(bytes, 1024, 1024, 80); }, &wall);
    worstWall = std::max(worstWall, wall);
    worstGap = std::max(worstGap, gap);
  }
  report(state, wall, gap, worstWall, worstGap);
}
BENCHMARK(BM_CompressJpeg12Mpx)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
