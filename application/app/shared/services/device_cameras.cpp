#include "app/shared/services/device_cameras.h"

#include <QCameraDevice>
#include <QMediaDevices>

namespace vantora {

QList<DeviceCameraDescription> QtDeviceCameras::obtainCameras() {
  QList<DeviceCameraDescription> list;
  const QCameraDevice systemDefault = QMediaDevices::defaultVideoInput();
  for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
    DeviceCameraDescription d;
    d.name = device.description();
    d.id = QString::fromUtf8(device.id());
    switch (device.position()) {
      case QCameraDevice::BackFace:
        d.facing = DeviceCameraDescription::Facing::Back;
        break;
      case QCameraDevice::FrontFace:
        d.facing = DeviceCameraDescription::Facing::Front;
        break;
      default:
        // A desktop's cameras report no side: the system's default one is the computer's own, facing the user.
        d.facing = device == systemDefault ? DeviceCameraDescription::Facing::Front
                                           : DeviceCameraDescription::Facing::Unspecified;
    }
    list << d;
  }
  return list;
}

const DeviceCameraDescription* firstCameraFacing(const QList<DeviceCameraDescription>& cameras,
                                                 DeviceCameraDescription::Facing facing) {
  for (const DeviceCameraDescription& d : cameras) {
    if (d.facing == facing) return &d;
  }
  return nullptr;
}

}  // namespace vantora
