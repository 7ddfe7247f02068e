/*
 * Takes a weighing's photo through the extra-camera service and later swaps the queued line's
 * image for the collage. The service is watched through a QPointer, so once it is destroyed the
 * main picture is still taken alone, the replacement is left out and the upload uses the photo's
 * own file.
 */
#include "app/modules/weighing/services/secondary_weighing_photos.h"

#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/secondary_camera_service.h"

#include <QFile>

#include <QCoro/QCoroTask>

namespace vantora {

namespace {

// A free coroutine with its parameters by value: the store lookup and the bytes live in its own
// frame, whatever becomes of the callback that started it. The shared pointer keeps the repository
// alive across the wait.
QCoro::Task<> replaceQueuedImage(SecondaryWeighingPhotos::OfflineStore offline, qint64 itemId, QByteArray bytes,
                                 bool forWeighingOut) {
  const std::shared_ptr<OfflineFunctionalitiesRepository> store = offline();
  if (!store) co_return;
  auto replacing = store->replaceWeighingImage(std::move(bytes), forWeighingOut, itemId);
  co_await replacing;  // the line may be gone already: nothing to do then
}

}  // namespace

SecondaryWeighingPhotos::SecondaryWeighingPhotos(SecondaryCameraService& service, MainPicture mainPicture,
                                                 OfflineStore offline)
    : service_(&service), mainPicture_(std::move(mainPicture)), offline_(std::move(offline)) {
  // Stored as a function, so the current repository is looked up when a collage arrives, not when
  // this object is built.
  if (!offline_) offline_ = &OfflineFunctionalitiesRepository::getCurrentRepository;
}

QCoro::Task<std::optional<WeighingPhoto>> SecondaryWeighingPhotos::takePictures() {
  std::optional<QString> file;
  if (service_) {
    auto taking = service_->takePictures(mainPicture_);
    file = co_await taking;
  } else {
    auto taking = mainPicture_();
    file = co_await taking;
  }
  if (!file) co_return std::nullopt;
  QFile picture(*file);
  // A file that cannot be opened counts as no picture, so a returned photo has always had its file
  // opened for reading.
  if (!picture.open(QIODevice::ReadOnly)) co_return std::nullopt;
  co_return WeighingPhoto{*file, picture.readAll()};
}

void SecondaryWeighingPhotos::replaceOfflineImageLater(const WeighingPhoto& photo, bool weighOut, qint64 rowId) {
  if (!service_) return;
  // A line that was never queued has no id: its collage is dropped.
  const std::optional<qint64> itemId = rowId > 0 ? std::optional<qint64>(rowId) : std::nullopt;
  service_->replaceOfflineImageLater(photo.filePath, weighOut, itemId,
                                     [offline = offline_](qint64 itemId, QByteArray bytes, bool forWeighingOut) {
                                       return replaceQueuedImage(offline, itemId, std::move(bytes), forWeighingOut);
                                     });
}

QCoro::Task<QString> SecondaryWeighingPhotos::collageFor(const WeighingPhoto& photo) {
  if (!service_) co_return photo.filePath;
  auto waiting = service_->collageFor(photo.filePath);
  co_return co_await waiting;
}

}  // namespace vantora
