// A grid view of 200 image tiles in a real Qt Quick window, scrolled from top to bottom one step per frame
// while its pictures load through the "network" image provider: every picture sits in the disk cache and
// is decoded at tile size on the worker pool. The figure is the longest frame of the scroll (the gap
// between two frames shown) and how many decodes ran on the GUI thread (0 is the rule). The peer scrolls
// the same grid over pictures decoded on the GUI thread by the toolkit's synchronous loader.
// The URLs are loopback ones: a cache miss would never leave the machine.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "app/core/clock.h"
#include "app/shared/services/network_image_cache.h"
#include "app/widget/optimized_network_image.h"

namespace {

constexpr int kTiles = 200;
constexpr int kTileSide = 120;
constexpr int kRounds = 4;  // every round shows new URLs, so nothing comes from the in-memory image cache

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

const char kGrid[] = R"(
import QtQuick
GridView {
    id: grid
    property var sources: []
    property bool asynchronousImages: true
    property int ready: 0
    cellWidth: 128
    cellHeight: 128
    cacheBuffer: 0
    model: grid.sources.length
    delegate: Image {
        required property int index
        width: 120
        height: 120
        asynchronous: grid.asynchronousImages
        sourceSize.width: 120
        sourceSize.height: 120
        source: grid.sources[index]
        onStatusChanged: if (status === Image.Ready) grid.ready++
    }
}
)";

struct Scene {
  QTemporaryDir dir;
  std::shared_ptr<vantora::NetworkImageCache> cache;
  QQuickView view;
  QList<QStringList> networkRounds;  // image://network/... per round
  QList<QStringList> fileRounds;     // file:// of the same pictures per round, for the peer
  int round = 0;
  int fileRound = 0;

  Scene() : cache(std::make_shared<vantora::NetworkImageCache>(dir.path() + QStringLiteral("/cache"))) {
    QList<QByteArray> pictures;
    for (int i = 0; i < 20; ++i) pictures << photo(i);
    for (int r = 0; r < kRounds; ++r) {
      QStringList network;
      QStringList files;
      for (int i = 0; i < kTiles; ++i) {
        const QString url = QStringLiteral("http://127.0.0.1:9/grid/%1/%2.jpg").arg(r).arg(i);
        vantora::NetworkImageCache::writeEntry(cache->cacheFilePath(url), pictures[i % 20], vantora::Clock::instance().now());
        const vantora::OptimizedNetworkImage image(url, kTileSide, kTileSide);
        network << QStringLiteral("image://network/") + image.providerId();
        const QString file = dir.path() + QStringLiteral("/p%1_%2.jpg").arg(r).arg(i);
        QFile out(file);
        if (out.open(QIODevice::WriteOnly)) out.write(pictures[i % 20]);
        files << QUrl::fromLocalFile(file).toString();
      }
      networkRounds << network;
      fileRounds << files;
    }
    view.engine()->addImageProvider(vantora::OptimizedNetworkImageProvider::providerName,
                                    new vantora::OptimizedNetworkImageProvider(cache));
    QFile qml(dir.path() + QStringLiteral("/Grid.qml"));
    if (qml.open(QIODevice::WriteOnly)) qml.write(kGrid);
    qml.close();
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 720);
    view.setSource(QUrl::fromLocalFile(qml.fileName()));
    view.show();
  }

  // Scrolls the grid over `sources` one step per frame until the end and every tile has loaded; the
  // longest gap between two frames, in ms.
  double scroll(const QStringList& sources, bool asynchronous) {
    QQuickItem* grid = view.rootObject();
    grid->setProperty("contentY", 0);
    grid->setProperty("ready", 0);
    grid->setProperty("asynchronousImages", asynchronous);
    grid->setProperty("sources", sources);
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    const double end = grid->property("contentHeight").toDouble() - grid->height();
    QEventLoop loop;
    QTimer guard;  // a safety limit, not a measurement
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto connection = QObject::connect(&view, &QQuickWindow::frameSwapped, &loop, [&] {
      const qint64 now = clock.nsecsElapsed();
      longest = std::max(longest, now - last);
      last = now;
      const double y = grid->property("contentY").toDouble();
      const bool atEnd = y >= end;
      if (atEnd && grid->property("ready").toInt() >= kTiles) {
        loop.quit();
        return;
      }
      if (!atEnd) grid->setProperty("contentY", std::min(end, y + 24));
      view.update();
    });
    guard.start(120'000);
    view.update();
    loop.exec();
    QObject::disconnect(connection);
    return double(longest) / 1e6;
  }
};

// Owned by main(), so that its window and images go before the application object does.
std::unique_ptr<Scene> sceneInstance;

Scene& scene() {
  if (!sceneInstance) sceneInstance = std::make_unique<Scene>();
  return *sceneInstance;
}

void BM_GridScrollDecodedOnWorkers(benchmark::State& state) {
  Scene& s = scene();
  double longest = 0;
  const int guiDecodesBefore = vantora::NetworkImageCache::decodesOnGuiThread();
  for (auto _ : state) {
    longest = std::max(longest, s.scroll(s.networkRounds[s.round++ % s.networkRounds.size()], true));
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["gui_thread_decodes"] = vantora::NetworkImageCache::decodesOnGuiThread() - guiDecodesBefore;
  state.counters["tiles"] = kTiles;
  if (vantora::NetworkImageCache::decodesOnGuiThread() != guiDecodesBefore) state.SkipWithError("a decode ran on the GUI thread");
}
BENCHMARK(BM_GridScrollDecodedOnWorkers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

// The peer: the same scroll with the toolkit's synchronous file loading, which decodes on the GUI thread.
void BM_GridScrollDecodedOnGuiThread(benchmark::State& state) {
  Scene& s = scene();
  double longest = 0;
  for (auto _ : state) {
    longest = std::max(longest, s.scroll(s.fileRounds[s.fileRound++ % s.fileRounds.size()], false));
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["tiles"] = kTiles;
}
BENCHMARK(BM_GridScrollDecodedOnGuiThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kRounds);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sceneInstance.reset();
  return 0;
}
