/*
 * Answers Qt Quick's asynchronous image requests by loading through NetworkImageCache on the GUI
 * thread. A provider id is decoded into an OptimizedNetworkImage, a response object is returned at
 * once, and a queued call starts the coroutine that loads the image. The two sides meet only in a
 * Shared block, whose mutex and owner pointer let either end first. The value type also builds the
 * ids, so providerId() and fromProviderId() must stay inverse to each other.
 */
#include "app/widget/optimized_network_image.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQuickTextureFactory>
#include <QUrl>

#include <cmath>
#include <mutex>

namespace vantora {
namespace {

const QString kNoCachePrefix = QStringLiteral("nocache/");

// What a load and its response share. The response may be deleted (cancelled) while the load runs on
// the GUI thread; the load then finds no owner and drops its image.
class NetworkImageResponse;
struct Shared {
  std::mutex mutex;
  NetworkImageResponse* owner = nullptr;
};

class NetworkImageResponse : public QQuickImageResponse {
 public:
  explicit NetworkImageResponse(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = this;
  }
  // Waits for a finish() in progress on another thread, then clears the owner so that a later load
  // result is dropped.
  ~NetworkImageResponse() override {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
  }

  QQuickTextureFactory* textureFactory() const override {
    std::lock_guard lock(imageMutex_);
    return QQuickTextureFactory::textureFactoryForImage(image_);
  }
  // A null image is the only sign of failure that reaches the response.
  QString errorString() const override {
    std::lock_guard lock(imageMutex_);
    return image_.isNull() ? QStringLiteral("the image could not be loaded") : QString();
  }

  // Called with the shared mutex held, so the response cannot go away meanwhile.
  void finish(QImage image) {
    {
      // The inner scope releases this mutex before the signal: a directly connected slot that
      // calls textureFactory() or errorString() would otherwise lock it twice on one thread.
      std::lock_guard lock(imageMutex_);
      image_ = std::move(image);
    }
    emit finished();
  }

 private:
  std::shared_ptr<Shared> shared_;
  mutable std::mutex imageMutex_;
  QImage image_;
};

// The parameters are taken by value so that they live in the coroutine frame, which keeps the
// cache alive even if the provider goes first.
QCoro::Task<> run(std::shared_ptr<NetworkImageCache> cache, OptimizedNetworkImage image, std::shared_ptr<Shared> shared) {
  QImage decoded = co_await cache->load(image.request());
  // Locked only after the wait, so the destructor of the response is not held up while the image
  // loads.
  std::lock_guard lock(shared->mutex);
  if (shared->owner) shared->owner->finish(std::move(decoded));
}

}  // namespace

// A width of 33 at ratio 1.5 is 49.5 and becomes 50, so the decode is not smaller than the box.
OptimizedNetworkImage OptimizedNetworkImage::dependsOnDisplaySize(const QString& url, double devicePixelRatio, double width,
                                                                  std::optional<double> height) {
  return OptimizedNetworkImage(url, std::ceil(width * devicePixelRatio), std::ceil(height.value_or(width) * devicePixelRatio));
}

OptimizedNetworkImage OptimizedNetworkImage::dependsOnScreenSize(const QString& url, const QSizeF& screenSize,
                                                                 double devicePixelRatio, bool cached) {
  return OptimizedNetworkImage(url, screenSize.width() * devicePixelRatio, screenSize.height() * devicePixelRatio, cached);
}

NetworkImageRequest OptimizedNetworkImage::request() const {
  NetworkImageRequest r;
  r.url = url;
  r.cached = cached;
  r.cacheWidth = cacheWidth;
  r.cacheHeight = cacheHeight;
  return r;
}

// Encoding turns "/" into "%2F", so an encoded URL cannot itself begin with the "nocache/" prefix.
QString OptimizedNetworkImage::providerId() const {
  const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(url));
  return cached ? encoded : kNoCachePrefix + encoded;
}

OptimizedNetworkImage OptimizedNetworkImage::fromProviderId(const QString& id, const QSize& requestedSize) {
  OptimizedNetworkImage image;
  QString rest = id;
  if (rest.startsWith(kNoCachePrefix)) {
    image.cached = false;
    rest = rest.mid(kNoCachePrefix.size());
  }
  image.url = QUrl::fromPercentEncoding(rest.toUtf8());
  // Both sides must be positive: 200 x 0 sets neither, which leaves the decode at full size.
  if (requestedSize.width() > 0 && requestedSize.height() > 0) {
    image.cacheWidth = requestedSize.width();
    image.cacheHeight = requestedSize.height();
  }
  return image;
}

QString OptimizedNetworkImage::toString() const {
  return QStringLiteral("OptimizedNetworkImage(\"%1\")").arg(url);
}

// Absent sides hash as -1. A real -1 would merely collide, since operator== still tells them
// apart.
size_t qHash(const OptimizedNetworkImage& image, size_t seed) {
  return qHashMulti(seed, image.url, image.cacheWidth.value_or(-1.0), image.cacheHeight.value_or(-1.0), image.cached);
}

OptimizedNetworkImageProvider::OptimizedNetworkImageProvider(std::shared_ptr<NetworkImageCache> cache)
    : cache_(cache ? std::move(cache) : std::make_shared<NetworkImageCache>()), guiContext_(std::make_unique<QObject>()) {
  // Without an application object the context stays on the thread that created the provider.
  if (QCoreApplication::instance()) guiContext_->moveToThread(QCoreApplication::instance()->thread());
}

OptimizedNetworkImageProvider::~OptimizedNetworkImageProvider() = default;

QQuickImageResponse* OptimizedNetworkImageProvider::requestImageResponse(const QString& id, const QSize& requestedSize) {
  // The queued call captures this block and not the response, which Qt may delete before the load
  // starts.
  auto shared = std::make_shared<Shared>();
  auto* response = new NetworkImageResponse(shared);
  const OptimizedNetworkImage image = OptimizedNetworkImage::fromProviderId(id, requestedSize);
  // Qt asks from its image-reader thread; the cache belongs to the GUI thread.
  QMetaObject::invokeMethod(
      guiContext_.get(), [cache = cache_, image, shared] { run(cache, image, shared); }, Qt::QueuedConnection);
  return response;
}

}  // namespace vantora
