#pragma once
// The weighing photos while this computer has no camera feature: no picture comes back, nothing is
// collaged or replaced, and the file to upload is the photo's own.
#include "app/modules/weighing/services/i_weighing_photos.h"

namespace vantora {

class NullWeighingPhotos final : public IWeighingPhotos {
 public:
  QCoro::Task<std::optional<WeighingPhoto>> takePictures() override { co_return std::nullopt; }
  void replaceOfflineImageLater(const WeighingPhoto&, bool, qint64) override {}
  QCoro::Task<QString> collageFor(const WeighingPhoto& photo) override {
    const QString file = photo.filePath;
    co_return file;
  }
};

}  // namespace vantora
