/*
 * Converts a photo from a variant and turns it into an address an image element can load: inline
 * data, the network image provider or a local file.
 */
#include "app/modules/photo_fullscreen/models/photo_full_screen.h"

#include <QFileInfo>
#include <QUrl>
#include <QVariantMap>

#include <nlohmann/json.hpp>

namespace vantora {

PhotoFullScreen PhotoFullScreen::fromVariant(const QVariant& value) {
  // The exact type is required besides convertibility, so other values take the map path. A value
  // that is no map gives a photo with neither address nor bytes.
  if (value.canConvert<PhotoFullScreen>() && value.metaType() == QMetaType::fromType<PhotoFullScreen>()) {
    return value.value<PhotoFullScreen>();
  }
  PhotoFullScreen photo;
  const QVariantMap map = value.toMap();
  const QVariant url = map.value(QStringLiteral("imageUrl"));
  if (!url.isNull() && url.isValid()) photo.imageUrl = url.toString();
  const QVariant bytes = map.value(QStringLiteral("bytes"));
  if (!bytes.isNull() && bytes.isValid()) photo.bytes = bytes.toByteArray();
  return photo;
}

Json PhotoFullScreen::toJson() const { return Json::object(); }

QString PhotoFullScreen::source() const {
  // Bytes win over the address; empty bytes count as none.
  if (bytes && !bytes->isEmpty()) {
    return QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(bytes->toBase64());
  }
  const QString text = imageUrl.value_or(QStringLiteral("-"));
  const QUrl url(text, QUrl::StrictMode);
  // Text that fails strict parsing has no scheme here and is tried as a file path below.
  const QString scheme = url.isValid() ? url.scheme().toLower() : QString();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    // The address is encoded whole so that its own separators do not split the provider's id:
    // "a/b?c=1" becomes "a%2Fb%3Fc%3D1".
    return QStringLiteral("image://network/") + QString::fromLatin1(QUrl::toPercentEncoding(text));
  }
  // A missing file shows the error icon without a load that fails.
  if (!QFileInfo(text).isFile()) return {};
  return QUrl::fromLocalFile(text).toString();
}

}  // namespace vantora
