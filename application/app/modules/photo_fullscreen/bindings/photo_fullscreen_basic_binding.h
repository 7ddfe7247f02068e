#pragma once
// The full-screen photo viewer as a page pushed over its caller: it slides up from the bottom edge and is
// no named route. Callers give the photos in display order and the index of the first one shown.
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroFwd>

#include "app/core/router.h"
#include "app/modules/photo_fullscreen/models/photo_full_screen.h"

#include <vector>

namespace vantora {

// The page: its binding registers the controller lazily, built with the page's arguments.
Route photoFullScreenBasicPage();
// The route arguments of the viewer ("images", "currentIndexPhoto").
QVariantMap photoFullScreenArguments(const std::vector<PhotoFullScreen>& images, int currentIndex = 0);
// Opens the viewer; completes when it has left.
QCoro::Task<QVariant> openPhotoFullScreen(Router& router, std::vector<PhotoFullScreen> images,
                                          int currentIndex = 0);

// For views: `PhotoFullScreenViewer.open([{imageUrl: url}], 0)` on a thumbnail's tap.
class PhotoFullScreenViewer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  // Each entry a map {imageUrl, bytes}.
  Q_INVOKABLE void open(const QVariantList& images, int currentIndex = 0);
};

}  // namespace vantora
