/*
 * Unpacks the route's arguments into a photo list and a current index, then follows the gallery as
 * it is swiped. The setters signal only when assign() reports a change, so a page index echoed
 * back by the view causes no further signal.
 */
#include "app/modules/photo_fullscreen/controllers/photo_fullscreen_basic_controller.h"

#include <QVariantList>
#include <QVariantMap>

#include "app/core/i_navigator.h"

namespace vantora {

PhotoFullScreenBasicController::PhotoFullScreenBasicController(QVariant arguments, bool landscapeImageEnabled,
                                                               INavigator& navigator, QObject* parent)
    : Controller(parent), arguments_(std::move(arguments)), landscape_(landscapeImageEnabled), navigator_(navigator) {}

void PhotoFullScreenBasicController::onInit() { initData(); }

void PhotoFullScreenBasicController::initData() {
  setLoading(true);
  // The destructor lowers the loading flag however the method is left, by its end or by an
  // exception.
  struct Done {
    PhotoFullScreenBasicController* self;
    ~Done() { self->setLoading(false); }
  } done{this};
  const QVariantMap map = arguments_.toMap();
  const QVariant images = map.value(QStringLiteral("images"));
  // Absent or null images leave the list as it is, without a signal; an empty list replaces it and
  // signals.
  if (images.isValid() && !images.isNull()) {
    std::vector<PhotoFullScreen> read;
    for (const QVariant& image : images.toList()) read.push_back(PhotoFullScreen::fromVariant(image));
    images_ = std::move(read);
    emit imagesChanged();
  }
  const QVariant index = map.value(QStringLiteral("currentIndexPhoto"));
  // Set after the photos, so views have their pages before the index moves. A value that is no
  // number becomes 0, and the range is not checked.
  if (index.isValid() && !index.isNull()) setCurrentIndex(index.toInt());
}

QStringList PhotoFullScreenBasicController::sources() const {
  QStringList out;
  // A photo with nothing to show still adds an empty entry, which keeps the positions in line with
  // currentIndex.
  for (const PhotoFullScreen& image : images_) out << image.source();
  return out;
}

void PhotoFullScreenBasicController::pageChanged(int index) { setCurrentIndex(index); }

void PhotoFullScreenBasicController::close() { navigator_.back(); }

void PhotoFullScreenBasicController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void PhotoFullScreenBasicController::setCurrentIndex(int index) {
  if (assign(currentIndex_, index)) emit currentIndexChanged();
}

}  // namespace vantora
