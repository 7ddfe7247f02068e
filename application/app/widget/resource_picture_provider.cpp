#include "resource_picture_provider.h"

#include <QFileInfo>
#include <QImageReader>

namespace vantora {

ResourcePictureProvider::ResourcePictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QSize ResourcePictureProvider::readSize(const QSize& natural, const QSize& requested) {
  const bool width = requested.width() > 0;
  const bool height = requested.height() > 0;
  if (!natural.isValid() || natural.isEmpty() || (!width && !height)) return natural;
  if (width && height) return requested;
  if (width) return {requested.width(), qMax(1, qRound(double(natural.height()) * requested.width() / natural.width()))};
  return {qMax(1, qRound(double(natural.width()) * requested.height() / natural.height())), requested.height()};
}

QImage ResourcePictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  // The format named by the suffix, without guessing: a PNG is read by Qt's own reader, an SVG opens the one
  // plugin for it. A guessing reader asks every plugin for a format Qt reads itself.
  QImageReader reader(QStringLiteral(":/") + id, QFileInfo(id).suffix().toLower().toLatin1());
  reader.setAutoDetectImageFormat(false);
  const QSize natural = reader.size();
  if (size) *size = natural;
  const QSize wanted = readSize(natural, requestedSize);
  if (wanted.isValid() && wanted != natural) reader.setScaledSize(wanted);
  return reader.read();
}

}  // namespace vantora
