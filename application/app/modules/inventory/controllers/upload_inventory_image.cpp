/*
 * Asks the photo chooser for a path and emits it once the file is found on disk. pick starts the
 * work and returns at once, while pickNow does it and can be awaited. A cancelled choice, an empty
 * path and a missing file end without a signal.
 */
#include "app/modules/inventory/controllers/upload_inventory_image.h"

#include "app/core/async.h"
#include "app/widget/photo_chooser.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

namespace vantora {

Q_LOGGING_CATEGORY(lcStockImage, "vantora.inventory.image")

UploadInventoryImage::UploadInventoryImage(IPhotoChooser& chooser, QObject* parent) : QObject(parent), chooser_(chooser) {}

void UploadInventoryImage::pick() { launch(pickNow(), "UploadInventoryImage"); }

QCoro::Task<> UploadInventoryImage::pickNow() {
  // Becomes null when the object is destroyed, so after the wait the object may be used only
  // through self.
  QPointer<UploadInventoryImage> self(this);
  auto choosing = chooser_.choosePhoto();
  const std::optional<QString> path = co_await choosing;
  // The tile may be gone by the time the chooser answers.
  if (!self || !path || path->isEmpty()) co_return;
  if (!QFileInfo::exists(*path)) {
    qCWarning(lcStockImage).noquote() << "File does not exist path: " + *path;
    co_return;
  }
  emit self->picked(*path);
}

}  // namespace vantora
