// A grid of 200 image tiles coming into view at once: every picture is in the disk cache and is read and
// decoded at tile size. The GUI thread keeps ticking meanwhile; its longest gap between two ticks is the
// longest frame a scrolling grid would see. The peer decodes the same pictures on the GUI thread.
// The URLs are loopback ones: a cache miss would never leave the machine.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "app/core/clock.h"
#include "app/shared/services/network_image_cache.h"

namespace {

constexpr int kTiles = 200;
constexpr double kTileSide = 120;  // physical pixels

QByteArray photo(int i) {
  QImage image(1024, 768, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(image.rect(), QColor::fromHsv((i * 37) % 360, 160, 200));
  painter.setPen(Qt::black);
  for (int y = 0; y < image.height(); y += 16) painter.drawLine(0, y, image.width(), (y * 7 + i) % image.height());
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter(&buffer, "JPEG").write(image);
  return bytes;
}

struct Grid {
  QTemporaryDir dir;
  std::unique_ptr<vantora::NetworkImageCache> cache;
  QStringList urls;
  QList<QByteArray> bytes;

  Grid() : cache(std::make_unique<vantora::NetworkImageCache>(dir.path())) {
    for (int i = 0; i < kTiles; ++i) {
      urls << QStringLiteral("http://127.0.0.1:9/material/%1.jpg").arg(i);
      bytes << photo(i % 20);
      vantora::NetworkImageCache::writeEntry(cache->cacheFilePath(urls.back()), bytes.back(),
                                             vantora::Clock::instance().now());
    }
  }
};

Grid& grid() {
  static Grid g;
  return g;
}

// Records the longest gap between ticks of a zero-interval timer on the GUI thread.
class FrameWatch {
 public:
  FrameWatch() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longest_ = std::max(longest_, now - last_);
      last_ = now;
    });
    clock_.start();
    timer_.start();
  }
  double longestMs() {
    const qint64 now = clock_.nsecsElapsed();
    return double(std::max(longest_, now - last_)) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
};

QCoro::Task<int> loadAll(vantora::NetworkImageCache& cache, const QStringList& urls) {
  std::vector<QCoro::Task<QImage>> loads;
  for (const QString& url : urls) {
    vantora::NetworkImageRequest request;
    request.url = url;
    request.cacheWidth = kTileSide;
    request.cacheHeight = kTileSide;
    loads.push_back(cache.load(request));
  }
  int decoded = 0;
  for (auto& load : loads) {
    const QImage image = co_await std::move(load);
    if (!image.isNull()) ++decoded;
  }
  co_return decoded;
}

void BM_GridFromCacheOffGuiThread(benchmark::State& state) {
  Grid& g = grid();
  double longest = 0;
  const int guiDecodesBefore = vantora::NetworkImageCache::decodesOnGuiThread();
  for (auto _ : state) {
    FrameWatch watch;
    const int decoded = QCoro::waitFor(loadAll(*g.cache, g.urls));
    if (decoded != kTiles) state.SkipWithError("not every tile decoded");
    longest = std::max(longest, watch.longestMs());
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["gui_thread_decodes"] = vantora::NetworkImageCache::decodesOnGuiThread() - guiDecodesBefore;
  state.counters["tiles"] = kTiles;
}
BENCHMARK(BM_GridFromCacheOffGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the same decodes on the GUI thread, one after the other.
void BM_GridDecodedOnGuiThread(benchmark::State& state) {
  Grid& g = grid();
  double longest = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    for (const QByteArray& bytes : g.bytes) benchmark::DoNotOptimize(vantora::NetworkImageCache::decode(bytes, kTileSide, kTileSide));
    longest = std::max(longest, double(timer.nsecsElapsed()) / 1e6);
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["tiles"] = kTiles;
}
BENCHMARK(BM_GridDecodedOnGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
