#pragma once
// The cameras the operating system offers (built-in and USB), as the camera screens and the weighing
// screen list them. Behind an interface so that tests give a list without any device.
#include <QList>
#include <QString>

namespace vantora {

struct DeviceCameraDescription {
  enum class Facing { Unspecified, Back, Front };
  QString name;  // the device's own description, as the user sees it
  QString id;    // the system's identifier of the device
  Facing facing = Facing::Unspecified;
};

class IDeviceCameras {
 public:
  virtual ~IDeviceCameras() = default;
  // The current list, read again on every call.
  virtual QList<DeviceCameraDescription> obtainCameras() = 0;
};

// Qt Multimedia's video inputs.
class QtDeviceCameras final : public IDeviceCameras {
 public:
  QList<DeviceCameraDescription> obtainCameras() override;
};

// The first description facing back, or front; null when there is none.
const DeviceCameraDescription* firstCameraFacing(const QList<DeviceCameraDescription>& cameras,
                                                 DeviceCameraDescription::Facing facing);

}  // namespace vantora
