/*
 * Hands camera calls on to the one camera object made by the media backend, and supplies helpers
 * for the side a camera faces. Without a backend the list is empty and no controller is made,
 * while readCameras throws with the backend's error.
 */
#include "app/shared/services/device_cameras.h"

#include "app/shared/services/media_backend.h"

#include <stdexcept>

namespace vantora {

namespace {

// The module's cameras, made once; never freed, as the module is never unloaded.
IDeviceCameras* moduleCameras() {
  // A null result is kept too: if the backend is absent at the first call, later calls do not try
  // again.
  static IDeviceCameras* const cameras = [] {
    MediaBackend* media = mediaBackend();
    return media ? media->createDeviceCameras().release() : nullptr;
  }();
  return cameras;
}

}  // namespace

QList<DeviceCameraDescription> QtDeviceCameras::obtainCameras() {
  IDeviceCameras* cameras = moduleCameras();
  return cameras ? cameras->obtainCameras() : QList<DeviceCameraDescription>();
}

QList<DeviceCameraDescription> QtDeviceCameras::readCameras() {
  IDeviceCameras* cameras = moduleCameras();
  if (!cameras) throw std::runtime_error("the cameras cannot be listed: " + mediaBackendError().toStdString());
  return cameras->readCameras();
}

QString lensDirectionText(DeviceCameraDescription::Facing facing) {
  switch (facing) {
    case DeviceCameraDescription::Facing::Back:
      return QStringLiteral("back");
    case DeviceCameraDescription::Facing::Front:
      return QStringLiteral("front");
    // Unspecified ends here, so a camera that reports no side reads "external".
    default:
      return QStringLiteral("external");
  }
}

std::unique_ptr<IDeviceCameraController> QtDeviceCameras::createController(const DeviceCameraDescription& camera,
                                                                            CameraResolution resolution, bool audio) {
  IDeviceCameras* cameras = moduleCameras();
  return cameras ? cameras->createController(camera, resolution, audio) : nullptr;
}

const DeviceCameraDescription* firstCameraFacing(const QList<DeviceCameraDescription>& cameras,
                                                 DeviceCameraDescription::Facing facing) {
  for (const DeviceCameraDescription& d : cameras) {
    // Points into the caller's list, so it holds only while that list lives unchanged; do not pass
    // a temporary list and keep the result.
    if (d.facing == facing) return &d;
  }
  return nullptr;
}

}  // namespace vantora
