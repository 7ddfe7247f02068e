#pragma once
// The photo of a weighing: the main camera's picture (with the extra cameras' collage made later). The
// camera feature serves it; without cameras nothing is registered and no photo is taken.
#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

struct WeighingPhoto {
  QString filePath;  // the JPEG in the temporary folder
  QByteArray bytes;  // its content, for the offline queue
};

class IWeighingPhotos {
 public:
  virtual ~IWeighingPhotos() = default;
  // None when no picture came back.
  virtual QCoro::Task<std::optional<WeighingPhoto>> takePictures() = 0;
  // A queued line's image is replaced by the photo's collage once that is ready.
  virtual void replaceOfflineImageLater(const WeighingPhoto& photo, bool weighOut, qint64 rowId) = 0;
  // The file to upload for the photo: its collage when one was made, else the photo itself.
  virtual QCoro::Task<QString> collageFor(const WeighingPhoto& photo) = 0;
};

}  // namespace vantora
