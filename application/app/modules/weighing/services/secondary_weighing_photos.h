#pragma once
// The photo of a weighing taken through the extra-camera service: the screen's main picture with the
// extras photographed at the same moment, the collage for the upload, and the queued line's image
// replaced by the collage once it is ready.
#include "app/modules/weighing/services/i_weighing_photos.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace vantora {

class OfflineFunctionalitiesRepository;
class SecondaryCameraService;

class SecondaryWeighingPhotos final : public IWeighingPhotos {
 public:
  // The main picture's file, or none (the weighing controller's camera takes it).
  using MainPicture = std::function<QCoro::Task<std::optional<QString>>()>;
  using OfflineStore = std::function<std::shared_ptr<OfflineFunctionalitiesRepository>()>;

  // `offline` gives the queue whose line takes the collage; empty: the current offline repository.
  SecondaryWeighingPhotos(SecondaryCameraService& service, MainPicture mainPicture, OfflineStore offline = {});

  QCoro::Task<std::optional<WeighingPhoto>> takePictures() override;
  void replaceOfflineImageLater(const WeighingPhoto& photo, bool weighOut, qint64 rowId) override;
  QCoro::Task<QString> collageFor(const WeighingPhoto& photo) override;

 private:
  QPointer<SecondaryCameraService> service_;
  MainPicture mainPicture_;
  OfflineStore offline_;
};

}  // namespace vantora
