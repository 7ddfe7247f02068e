#pragma once
// The photo source chooser ("Camera" or "Photo Library") as the stock screens see it: the local path of the
// photo obtained, or none when the choice was cancelled. The null chooser stands in until the device's
// chooser is registered: it never obtains a photo.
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
