#pragma once
// Network images for QML: `Image { source: OptimizedNetworkImage.source(url); sourceSize: ... }` loads
// through the image provider "network", which takes its bytes from the disk cache or the server and
// decodes them on the Worker pool at the size that covers the requested box.
#include "app/shared/services/network_image_cache.h"

#include <QHash>
#include <QQuickAsyncImageProvider>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

// One image to show: its URL, the box its decode must cover (physical pixels) and whether the disk cache
// is used. Equal values share the toolkit's in-memory image.
struct OptimizedNetworkImage {
  OptimizedNetworkImage() = default;
  // Decoded at full size, with the disk cache.
  explicit OptimizedNetworkImage(QString url, std::optional<double> cacheWidth = std::nullopt,
                                 std::optional<double> cacheHeight = std::nullopt, bool cached = true)
      : url(std::move(url)), cacheWidth(cacheWidth), cacheHeight(cacheHeight), cached(cached) {}

  QString url;
  std::optional<double> cacheWidth;
  std::optional<double> cacheHeight;
  bool cached = true;

  // For an image shown at width x height logical pixels (height = width when absent): each side times
  // the device pixel ratio, rounded up.
  static OptimizedNetworkImage dependsOnDisplaySize(const QString& url, double devicePixelRatio, double width,
                                                    std::optional<double> height = std::nullopt);
  // For an image shown full screen: the screen's logical size times the device pixel ratio, not rounded.
  static OptimizedNetworkImage dependsOnScreenSize(const QString& url, const QSizeF& screenSize,
                                                   double devicePixelRatio, bool cached = true);

  NetworkImageRequest request() const;
  // The provider's id for this image: the URL, percent-encoded, behind "nocache/" when not cached.
  QString providerId() const;
  // The image of a provider id and a requested size (none for an empty size).
  static OptimizedNetworkImage fromProviderId(const QString& id, const QSize& requestedSize);
  QString toString() const;

  bool operator==(const OptimizedNetworkImage& other) const {
    return url == other.url && cacheWidth == other.cacheWidth && cacheHeight == other.cacheHeight &&
           cached == other.cached;
  }
};
size_t qHash(const OptimizedNetworkImage& image, size_t seed = 0);

// The QML image provider. Loads start on the GUI thread wherever Qt asks for them.
class OptimizedNetworkImageProvider : public QQuickAsyncImageProvider {
 public:
  static inline const QString providerName = QStringLiteral("network");

  explicit OptimizedNetworkImageProvider(std::shared_ptr<NetworkImageCache> cache = {});
  ~OptimizedNetworkImageProvider() override;

  QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

 private:
  std::shared_ptr<NetworkImageCache> cache_;
  std::unique_ptr<QObject> guiContext_;  // lives on the GUI thread; loads are started in its thread
};

}  // namespace vantora
