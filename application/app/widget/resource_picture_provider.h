#pragma once
// Pictures of the program's own resources for the first screen: `source: "image://resource/" + the path
// after "qrc:/"`. Qt Quick's first picture read from a file or a resource lists every image format it
// knows, which opens every image plugin with the libraries they need (Qt Pdf among them, some 9 MB at its
// peak); a picture through this provider is read in the format its file's suffix names, by Qt's own reader or
// the one plugin for it.
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

namespace vantora {

class ResourcePictureProvider : public QQuickImageProvider {
 public:
  static inline const QString providerName = QStringLiteral("resource");

  ResourcePictureProvider();

  // `id` is the resource's path without ":/"; a requested side of 0 or less follows the other one in the
  // picture's proportions (both unset: its own size). `size` receives the picture's own size.
  QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

  // The size a picture of `natural` size is read at for `requested`, as Qt reads a sourceSize.
  static QSize readSize(const QSize& natural, const QSize& requested);
};

}  // namespace vantora
