// Both photo pipelines of one weighing save at 1920x1080, as the weighing screen runs them: the device
// picture cropped to its square and compressed to 1024 at quality 80; the network frame letterboxed to a
// square and made 800 at quality 85; each written to its file. Goals: the photo ready within 1 s, and the
// GUI thread's longest gap between two turns of its event loop (a 1 ms timer) within one 60 Hz frame.
//   build/bench_weighing_photo --benchmark_counters_tabular=true
#include "app/middleware/worker/worker.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/image_compress_util.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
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

QByteArray frame1080p() {
  static const QByteArray bytes = vantora::bench::syntheticPhotoJpeg(
      {QSize(1920, 1080), QColor(30, 80, 150), QColor(210, 160, 80), 300, QSize(60, 40), QSize(1860, 1040)});
  return bytes;
}

double longestGuiGapMs(const std::function<QCoro::Task<bool>()>& work, double* wallMs) {
  bool made = false;
  const vantora::bench::GuiStall run = vantora::bench::measureGuiStallOf(work, &made);
  *wallMs = made ? run.wallMs : 1e9;
  return run.longestMs;
}

QCoro::Task<bool> devicePhoto() {
  const std::optional<QByteArray> photo = co_await WeighingCameras::deviceCameraPhoto(frame1080p());
  if (!photo) co_return false;
  const std::optional<QString> file = WeighingCameras::writePhotoFile(*photo, QDateTime::currentDateTime());
  if (file) QFile::remove(*file);
  co_return file.has_value();
}

QCoro::Task<bool> networkPhoto() {
  const std::optional<QByteArray> square = co_await ImageCompressUtil::letterboxToSquare(frame1080p());
  if (!square) co_return false;
  Worker<std::optional<QByteArray>, QByteArray> shrinking(&WeighingCameras::networkCameraPhoto, *square);
  const std::optional<QByteArray> photo = co_await shrinking.run();
  if (!photo) co_return false;
  const std::optional<QString> file = WeighingCameras::writePhotoFile(*photo, QDateTime::currentDateTime());
  if (file) QFile::remove(*file);
  co_return file.has_value();
}

void run(benchmark::State& state, const std::function<QCoro::Task<bool>()>& work) {
  (void)frame1080p();  // the camera's frame exists before the save
  double worstWall = 0, worstGap = 0, wall = 0;
  for (auto _ : state) {
    const double gap = longestGuiGapMs(work, &wall);
    worstWall = std::max(worstWall, wall);
    worstGap = std::max(worstGap, gap);
  }
  state.counters["worst_wall_ms"] = worstWall;
  state.counters["gui_longest_gap_ms"] = worstGap;
  std::fprintf(stderr, "worst wall %.1f ms, longest GUI gap %.1f ms\n", worstWall, worstGap);
  if (worstWall > 1000.0) state.SkipWithError("the photo took longer than 1 s");
  else if (worstGap > 16.7) state.SkipWithError("the GUI thread stalled longer than one 60 Hz frame");
}

void BM_DeviceCameraPhoto1080p(benchmark::State& state) { run(state, devicePhoto); }
BENCHMARK(BM_DeviceCameraPhoto1080p)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_NetworkCameraPhoto1080p(benchmark::State& state) { run(state, networkPhoto); }
BENCHMARK(BM_NetworkCameraPhoto1080p)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
