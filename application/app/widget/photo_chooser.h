#pragma once
// One photo a screen asks the user for: the local path of the picture taken or chosen, none when the user
// chose nothing. The app registers the image picker's (`PickerPhotoChooser`); the null chooser never obtains one.
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class IPhotoChooser {
 public:
  virtual ~IPhotoChooser() = default;
  virtual QCoro::Task<std::optional<QString>> choosePhoto() = 0;
};

class NullPhotoChooser final : public IPhotoChooser {
 public:
  QCoro::Task<std::optional<QString>> choosePhoto() override { co_return std::nullopt; }
};

}  // namespace vantora
