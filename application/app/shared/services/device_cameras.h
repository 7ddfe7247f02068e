#pragma once
// The cameras the operating system offers (built-in and USB), as the camera screens and the weighing
// screen list them, and the controllers that preview and photograph them. Behind an interface so that
// tests give a list and scripted frames without any device.
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace vantora {

struct DeviceCameraDescription {
  enum class Facing { Unspecified, Back, Front };
  QString name;  // the device's own description, as the user sees it
  QString id;    // the system's identifier of the device
  Facing facing = Facing::Unspecified;
};

// "back", "front" or "external" (a camera that reports no side).
QString lensDirectionText(DeviceCameraDescription::Facing facing);

enum class CameraResolution { Low, Medium, High, Higher };

// One camera opened for preview and stills. Failures are thrown as std::exception.
class IDeviceCameraController {
 public:
  virtual ~IDeviceCameraController() = default;
  virtual const DeviceCameraDescription& description() const = 0;
  virtual bool isInitialized() const = 0;
  virtual QCoro::Task<> initialize() = 0;
  // A still picture written to a temporary file; its path.
  virtual QCoro::Task<QString> takePicture() = 0;
  virtual QCoro::Task<> dispose() = 0;
  // Where the live frames go for a preview item (a QVideoSink); null when the backend has none.
  virtual QObject* previewSink() { return nullptr; }
};

class IDeviceCameras {
 public:
  virtual ~IDeviceCameras() = default;
  // The current list, read again on every call.
  virtual QList<DeviceCameraDescription> obtainCameras() = 0;
  // As obtainCameras, but a component that cannot list its cameras throws instead of answering none.
  virtual QList<DeviceCameraDescription> readCameras() { return obtainCameras(); }
  // A controller for `camera`, not initialised yet; null when the backend cannot make one.
  virtual std::unique_ptr<IDeviceCameraController> createController(const DeviceCameraDescription& camera,
                                                                      CameraResolution resolution, bool audio) {
    (void)camera;
    (void)resolution;
    (void)audio;
    return nullptr;
  }
};

// Qt Multimedia's video inputs, through the media module (media_backend.h), opened at the first call. Without
// the module there is no camera, and readCameras throws.
class QtDeviceCameras final : public IDeviceCameras {
 public:
  QList<DeviceCameraDescription> obtainCameras() override;
  QList<DeviceCameraDescription> readCameras() override;
  std::unique_ptr<IDeviceCameraController> createController(const DeviceCameraDescription& camera,
                                                              CameraResolution resolution, bool audio) override;
};

// The first description facing back, or front; null when there is none.
const DeviceCameraDescription* firstCameraFacing(const QList<DeviceCameraDescription>& cameras,
                                                 DeviceCameraDescription::Facing facing);

}  // namespace vantora
