// Both photo pipelines of one weighing save, as the weighing screen and the manual item page run them: the
// device picture cropped to its square and compressed to 1024 at quality 80; the network frame letterboxed to
// a square and made 800 at quality 85; each written to its file. At 1920x1080 the goal is the photo ready
// within 1 s; at 2560x1440 (one manual line's photo) under 150 ms on the workers. Both: the GUI thread's
// longest gap between two turns of its event loop (a 1 ms timer) within one 60 Hz frame. The 2560x1440 cases
// print their figure beside an anchor in the same run, pairs A B A B: plain Qt doing the same picture in one
// step on a pool thread (decode, crop or letterbox, scale, encode once, write).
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
#include <QThreadPool>
#include <QTimer>

#include <QCoro/QCoroTask>

#include "gui_stall_meter.h"
#include "synthetic_photo.h"

#include <algorithm>
#include <atomic>
#include <vector>
#include <cstdio>
#include <functional>

namespace {

using namespace vantora;
using vantora::bench::GuiStall;

QByteArray frame1080p() {
  static const QByteArray bytes = vantora::bench::syntheticPhotoJpeg(
      {QSize(1920, 1080), QColor(30, 80, 150), QColor(210, 160, 80), 300, QSize(60, 40), QSize(1860, 1040)});
  return bytes;
}

QByteArray frame1440p() {
  static const QByteArray bytes = vantora::bench::syntheticPhotoJpeg(
      {QSize(2560, 1440), QColor(30, 80, 150), QColor(210, 160, 80), 400, QSize(80, 50), QSize(2480, 1390)});
  return bytes;
}

double longestGuiGapMs(const std::function<QCoro::Task<bool>()>& work, double* wallMs) {
  bool made = false;
  const vantora::bench::GuiStall run = vantora::bench::measureGuiStallOf(work, &made);
  *wallMs = made ? run.wallMs : 1e9;
  return run.longestMs;
}

QCoro::Task<bool> devicePhotoOf(QByteArray frame) {
  const std::optional<QByteArray> photo = co_await WeighingCameras::deviceCameraPhoto(std::move(frame));
  if (!photo) co_return false;
  const std::optional<QString> file = WeighingCameras::writePhotoFile(*photo, QDateTime::currentDateTime());
  if (file) QFile::remove(*file);
  co_return file.has_value();
}

QCoro::Task<bool> networkPhotoOf(QByteArray frame) {
  const std::optional<QByteArray> square = co_await ImageCompressUtil::letterboxToSquare(std::move(frame));
  if (!square) co_return false;
  Worker<std::optional<QByteArray>, QByteArray> shrinking(&WeighingCameras::networkCameraPhoto, *square);
  const std::optional<QByteArray> photo = co_await shrinking.run();
  if (!photo) co_return false;
  const std::optional<QString> file = WeighingCameras::writePhotoFile(*photo, QDateTime::currentDateTime());
  if (file) QFile::remove(*file);
  co_return file.has_value();
}

QCoro::Task<bool> devicePhoto() { return devicePhotoOf(frame1080p()); }
QCoro::Task<bool> networkPhoto() { return networkPhotoOf(frame1080p()); }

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

// ---- one manual line's photo from a 2560x1440 frame, beside plain Qt ----------------------------------

// The anchor: the same picture made by plain Qt in one step on a pool thread, awaited on the event loop.
// A picture it could not make counts as a wall time of 1e9 ms.
GuiStall plainPhoto(const QByteArray& frame, bool device) {
  std::atomic<bool> made{false};
  bool done = false;
  GuiStall stall = vantora::bench::measureGuiStall(
      [&] {
        QThreadPool::globalInstance()->start([&frame, device, &made, &done] {
          QImage image = QImage::fromData(frame, "JPEG");
          if (device) {
            const int side = std::min(image.width(), image.height());
            image = image.copy((image.width() - side) / 2, (image.height() - side) / 2, side, side)
                        .scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
          } else {
            const int side = std::max(image.width(), image.height());
            QImage canvas(side, side, QImage::Format_RGB32);
            canvas.fill(Qt::black);
            QPainter(&canvas).drawImage(QPoint((side - image.width()) / 2, (side - image.height()) / 2), image);
            image = canvas.scaled(800, 800, Qt::IgnoreAspectRatio, Qt::FastTransformation);
          }
          QByteArray out;
          QBuffer buffer(&out);
          buffer.open(QIODevice::WriteOnly);
          QImageWriter writer(&buffer, "jpeg");
          writer.setQuality(device ? 80 : 85);
          bool ok = writer.write(image);
          const std::optional<QString> file = WeighingCameras::writePhotoFile(out, QDateTime::currentDateTime());
          ok = ok && file.has_value();
          if (file) QFile::remove(*file);
          made = ok;
          // The GUI thread's loop learns of the end through an event, as a worker's answer reaches it.
          QMetaObject::invokeMethod(QCoreApplication::instance(), [&done] { done = true; }, Qt::QueuedConnection);
        });
      },
      [&] { return done; });
  if (!made) stall.wallMs = 1e9;
  return stall;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void pairs1440p(benchmark::State& state, bool device) {
  const QByteArray frame = frame1440p();
  std::vector<double> app, plain, ratios;
  double worstGap = 0, worstApp = 0, plainGap = 0;
  for (auto _ : state) {
    double wall = 0;
    const double gap = longestGuiGapMs([&] { return device ? devicePhotoOf(frame) : networkPhotoOf(frame); }, &wall);
    const GuiStall anchor = plainPhoto(frame, device);
    app.push_back(wall);
    plain.push_back(anchor.wallMs);
    ratios.push_back(wall / std::max(anchor.wallMs, 1e-3));
    worstApp = std::max(worstApp, wall);
    worstGap = std::max(worstGap, gap);
    plainGap = std::max(plainGap, anchor.longestMs);
  }
  state.counters["app_median_ms"] = median(app);
  state.counters["plain_median_ms"] = median(plain);
  state.counters["ratio_median"] = median(ratios);
  state.counters["app_worst_ms"] = worstApp;
  state.counters["gui_longest_gap_ms"] = worstGap;
  state.counters["plain_gui_gap_ms"] = plainGap;
  std::fprintf(stderr, "%s 2560x1440: app median %.1f ms (worst %.1f), plain Qt %.1f ms, ratio %.2f; longest GUI gap %.1f ms (plain %.1f)\n",
               device ? "device" : "network", median(app), worstApp, median(plain), median(ratios), worstGap, plainGap);
  if (median(app) >= 150.0) state.SkipWithError("the photo took 150 ms or more on the workers");
  else if (worstGap > 16.7) state.SkipWithError("the GUI thread stalled longer than one 60 Hz frame");
}

void BM_DevicePhoto1440pBesidePlainQt(benchmark::State& state) { pairs1440p(state, true); }
BENCHMARK(BM_DevicePhoto1440pBesidePlainQt)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_NetworkPhoto1440pBesidePlainQt(benchmark::State& state) { pairs1440p(state, false); }
BENCHMARK(BM_NetworkPhoto1440pBesidePlainQt)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
