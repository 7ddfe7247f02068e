/*
 * Downloads a picture and decodes it away from the calling coroutine, giving none at the first
 * step that fails.
 */
#include "app/shared/pdf/pdf_images.h"

#include "app/middleware/log/logger.h"
#include "app/middleware/network/network.h"
#include "app/middleware/worker/background_call.h"

#include <QThreadPool>
#include <QUrl>

namespace vantora::pdf {

// The address is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<std::optional<QImage>> fetchNetworkImage(QString url, qint64 timeoutMs) {
  if (url.trimmed().isEmpty()) co_return std::nullopt;
  auto downloading = Network::instance().obtainBytesFromUrl(QUrl(url.trimmed()), timeoutMs);
  const std::optional<QByteArray> bytes = co_await downloading;
  if (!bytes) {
    logger().d(QStringLiteral("Error loading image: no picture from the host"));
    co_return std::nullopt;
  }
  // The lambda holds its own QByteArray, which shares the buffer instead of copying it. QImage,
  // unlike QPixmap, may be built outside the GUI thread.
  BackgroundCall<QImage> decoding([](std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); },
                                  [data = *bytes] { return QImage::fromData(data); });
  QImage image = co_await decoding;
  if (image.isNull()) {
    logger().d(QStringLiteral("Error loading image: the answer is no picture"));
    co_return std::nullopt;
  }
  co_return image;
}

}  // namespace vantora::pdf
