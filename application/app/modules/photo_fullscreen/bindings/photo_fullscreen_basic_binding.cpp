/*
 * Opens the photo viewer by packing photos and a start index into route arguments and pushing a
 * page whose binding prepares the controller. Views come in through open(), which turns their maps
 * into photos first; other code can call openPhotoFullScreen() directly and await the page's end.
 */
#include "app/modules/photo_fullscreen/bindings/photo_fullscreen_basic_binding.h"

#include <QCoro/QCoroTask>

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/modules/photo_fullscreen/controllers/photo_fullscreen_basic_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

Route photoFullScreenBasicPage() {
  return {QStringLiteral("PhotoFullScreenBasicView"),
          [] {
            auto& navigator = require<INavigator>();
            // Arguments and landscape flag are read when the binding runs and captured by value,
            // so a controller created later still gets this page's values. The navigator is
            // captured by reference and must outlive the registration.
            const QVariant arguments = navigator.arguments();
            const bool landscape = require<IShopSession>().isLandscapeImageEnabled();
            Dependencies::instance().lazyPut<PhotoFullScreenBasicController>([arguments, landscape, &navigator] {
              return new PhotoFullScreenBasicController(arguments, landscape, navigator);
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/photo_fullscreen/views/PhotoFullScreenBasicView.qml")),
          Route::Transition::SlideUp};
}

// The two keys must match those the viewer's controller reads. The index is passed on without a
// check against the number of photos.
QVariantMap photoFullScreenArguments(const std::vector<PhotoFullScreen>& images, int currentIndex) {
  QVariantList list;
  for (const PhotoFullScreen& image : images) list << image.toVariant();
  return {{QStringLiteral("images"), list}, {QStringLiteral("currentIndexPhoto"), currentIndex}};
}

QCoro::Task<QVariant> openPhotoFullScreen(Router& router, std::vector<PhotoFullScreen> images, int currentIndex) {
  return router.toPage(photoFullScreenBasicPage(), photoFullScreenArguments(images, currentIndex));
}

void PhotoFullScreenViewer::open(const QVariantList& images, int currentIndex) {
  std::vector<PhotoFullScreen> photos;
  for (const QVariant& image : images) photos.push_back(PhotoFullScreen::fromVariant(image));
  // The task is launched, not awaited, so the calling view continues at once and learns nothing of
  // the viewer's end.
  launch(openPhotoFullScreen(Router::instance(), std::move(photos), currentIndex), "PhotoFullScreenViewer");
}

}  // namespace vantora
