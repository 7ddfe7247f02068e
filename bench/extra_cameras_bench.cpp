// The evidence collage of four 1920 x 1080 pictures (wall time, the GUI thread's longest gap meanwhile),
// and three extra cameras playing from the RTSP stand-in for a few seconds: the GUI thread's longest gap
// between two turns of its event loop must stay within one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTimer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/utils/collage_composer.h"
#include "support/rtsp_sim.h"

namespace vantora {
namespace {

// The 48 darker stripes, 20 pixels wide and 40 apart, give the JPEG coder edges to work on, where
// a flat colour would be almost free to code and decode.
QByteArray picture(QColor colour) {
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(colour);
  QPainter painter(&image);
  for (int x = 0; x < 1920; x += 40) painter.fillRect(x, 0, 20, 1080, colour.darker(150));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// The longest gap between two turns of a 1 ms timer while `running` holds.
template <typename Until>
double longestGuiGapMs(Until done) {
  QTimer tick;
  tick.setInterval(1);
  QElapsedTimer since;
  qint64 longest = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    longest = std::max(longest, since.nsecsElapsed());
    since.restart();
  });
  // Started before the timer, so the wait for the first tick counts as a gap too.
  since.start();
  tick.start();
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  tick.stop();
  return longest / 1e6;
}

// The pictures are taken by value so the coroutine owns them while suspended; `out` and `done` are
// bare pointers whose targets must outlive the task. The flag is set after the result is stored,
// so a caller that sees it can read the bytes.
QCoro::Task<> collageInto(std::vector<std::optional<QByteArray>> pictures, QByteArray* out, bool* done) {
  auto composing = CollageComposer::composeCollageJpeg(std::move(pictures), {false, false, true, false});
  *out = co_await composing;
  *done = true;
}

void BM_CollageOfFour1080p(benchmark::State& state) {
  const std::vector<std::optional<QByteArray>> pictures = {picture(Qt::red), picture(Qt::green), picture(Qt::blue),
                                                           picture(Qt::yellow)};
  double worstWall = 0, worstGap = 0;
  for (auto _ : state) {
    QByteArray jpeg;
    bool done = false;
    QElapsedTimer wall;
    // Started before the task is created, so work done ahead of its first suspension counts in the
    // wall time.
    wall.start();
    auto task = collageInto(pictures, &jpeg, &done);
    // Turning the event loop here is also what lets the task resume on this thread and set the
    // flag.
    const double gap = longestGuiGapMs([&] { return done; });
    worstWall = std::max(worstWall, wall.nsecsElapsed() / 1e6);
    worstGap = std::max(worstGap, gap);
    benchmark::DoNotOptimize(jpeg);
  }
  state.counters["worst_wall_ms"] = worstWall;
  state.counters["gui_longest_gap_ms"] = worstGap;
  std::fprintf(stderr, "collage: worst wall %.1f ms, longest GUI gap %.1f ms\n", worstWall, worstGap);
  // The limit applies to the slowest of the five collages, not to their average.
  if (worstWall > 1000.0) state.SkipWithError("a collage took longer than 1 s");
}
BENCHMARK(BM_CollageOfFour1080p)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ThreeExtraCamerasPlaying(benchmark::State& state) {
  KeyValueContainer::Scope containers;
  test::RtspSim sim({QStringLiteral("--size"), QStringLiteral("1280x720")});
  if (!sim.started()) {
    state.SkipWithError("the RTSP stand-in did not start");
    return;
  }
  QList<Camera> cameras;
  for (int i = 0; i < 3; ++i) {
    Camera c;
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The first six characters of the fresh id keep the name distinct between runs as well as
    // between the three cameras.
    c.name = QStringLiteral("bench-extra-%1-").arg(i) + c.id->left(6);
    c.fullPath = sim.url(QStringLiteral("/stream1"));
    cameras << c;
  }
  double worstGap = 0;
  for (auto _ : state) {
    SecondaryCameraService::Options options;
    options.tag = QStringLiteral("bench");
    options.keepOpen = [] { return true; };
    SecondaryCameraService service(std::move(options));
    // The end of connecting is not taken as playing: the slots are polled below until each reports
    // ready, for at most 20 seconds.
    QCoro::waitFor(service.connect(cameras));
    QElapsedTimer ready;
    ready.start();
    const auto allReady = [&] {
      for (const auto& slot : service.cameraSlots()) {
        if (slot->status() != SecondaryCameraSlot::Status::ready) return false;
      }
      return true;
    };
    while (!allReady() && ready.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked again because the wait also ends on the time limit.
    if (!allReady()) {
      state.SkipWithError("the extra cameras did not play");
      return;
    }
    QElapsedTimer playing;
    playing.start();
    // Measured over 4 seconds, and only once the three cameras are ready, so stalls while
    // connecting stay out of the figure.
    worstGap = std::max(worstGap, longestGuiGapMs([&] { return playing.elapsed() > 4000; }));
    // Waited for inside the iteration, so the service has disconnected before it is destroyed and
    // the next one connects.
    QCoro::waitFor(service.disconnect());
  }
  state.counters["gui_longest_gap_ms"] = worstGap;
  std::fprintf(stderr, "three extras: longest GUI gap %.1f ms\n", worstGap);
  // One frame at 60 Hz is 1000 / 60, about 16.7 ms; a longer gap in either round marks the
  // benchmark as failed.
  if (worstGap > 16.7) state.SkipWithError("the GUI thread stalled longer than one 60 Hz frame");
}
BENCHMARK(BM_ThreeExtraCamerasPlaying)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace vantora

int main(int argc, char** argv) {
  // The timers and the event loops turned above need an application object, so it is made before
  // any benchmark runs.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
