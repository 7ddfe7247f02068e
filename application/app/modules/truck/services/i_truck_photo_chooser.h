#pragma once
// Where the truck form gets a photo of the truck: a file the user picks or a picture taken. Until the
// photo picker is part of this app, the app registers `NullTruckPhotoChooser`: the tap picks nothing.
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class ITruckPhotoChooser {
 public:
  virtual ~ITruckPhotoChooser() = default;
  // The path of the chosen picture on this device, none when the user chose nothing.
  virtual QCoro::Task<std::optional<QString>> choosePhoto() = 0;
};

class NullTruckPhotoChooser final : public ITruckPhotoChooser {
 public:
  QCoro::Task<std::optional<QString>> choosePhoto() override { co_return std::nullopt; }
};

}  // namespace vantora
