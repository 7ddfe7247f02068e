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

#include "gui_stall_meter.h"
#include "synthetic_photo.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace vantora;

QByteArray photo12Mpx() {
  static const QByteArray bytes = vantora::bench::syntheticPhotoJpeg(
      {QSize(4000, 3000), QColor(40, 90, 160), QColor(200, 170, 90), 400, QSize(80, 60), QSize(3900, 2900)});
  return bytes;
}

// Runs `work` to its end on the GUI thread's event loop; the longest gap between two timer turns meanwhile.
template <typename T>
double longestGuiGapMs(const std::function<QCoro::Task<T>()>& work, double* wallMs) {
  T value{};
  const vantora::bench::GuiStall run = vantora::bench::measureGuiStallOf(work, &value);
  *wallMs = run.wallMs;
  return run.longestMs;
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
