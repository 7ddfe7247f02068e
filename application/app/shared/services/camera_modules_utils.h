#pragma once
// The one place that talks to the device cameras: the last list read, controllers handed out under opaque
// keys, their disposal (one per key, however many callers ask), and stills as bytes. All on the UI thread;
// the state lives for the whole run.
#include "app/shared/services/device_cameras.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <optional>

namespace vantora {

// A controller's key: made fresh for each controller, compared by identity, never reused.
class CameraControllerKey {
 public:
  CameraControllerKey() = default;
  bool isNull() const { return serial_ == 0; }
  QString text() const { return QStringLiteral("cam#") + QString::number(serial_); }
  friend bool operator==(const CameraControllerKey& a, const CameraControllerKey& b) { return a.serial_ == b.serial_; }
  friend bool operator<(const CameraControllerKey& a, const CameraControllerKey& b) { return a.serial_ < b.serial_; }

 private:
  friend class CameraModulesUtils;
  explicit CameraControllerKey(quint64 serial) : serial_(serial) {}
  quint64 serial_ = 0;
};

class CameraModulesUtils {
 public:
  static constexpr int kReads = 3;
  static constexpr qint64 kReadGapMs = 350;

  // The backend (not owned); null: Qt Multimedia's cameras. Tests install a fake.
  static void install(IDeviceCameras* backend);
  // Forgets the list and every controller (tests, between cases).
  static void resetForTests();

  // Reads the list: up to three reads 350 ms apart (Clock) until one lists a camera, one read without
  // `waitForExternal`. A failed read keeps the list before it. None while no read has succeeded.
  static QCoro::Task<std::optional<QList<DeviceCameraDescription>>> obtainCameras(bool forceRefresh = false,
                                                                                 bool waitForExternal = true);
  static std::optional<QList<DeviceCameraDescription>> cameras();
  static QList<DeviceCameraDescription> externalCameras();
  static std::optional<DeviceCameraDescription> firstBackCamera();
  static std::optional<DeviceCameraDescription> firstFrontCamera();
  static bool hasBuiltInCamera();
  // A stored device id: the camera of that exact name, else the one camera of its display name.
  static std::optional<DeviceCameraDescription> findCameraByDeviceId(const std::optional<QString>& deviceId);
  // The name without a trailing " <...>" part.
  static QString displayNameOf(const QString& name);

  // A controller for `camera` (else the first back, front, or any camera), audio off, under a new key; none
  // without cameras. Not initialised yet.
  static std::optional<CameraControllerKey> instantiateNewCameraController(
      std::optional<DeviceCameraDescription> camera = std::nullopt, CameraResolution resolution = CameraResolution::High);
  using ErrorCallback = std::function<void(const std::exception_ptr& error, const QString& stackTrace)>;
  // No time limit here. Errors go to `onError`, never to the caller; the key stays registered.
  static QCoro::Task<> initializeCameraController(CameraControllerKey key, std::function<void()> onInitialized,
                                                  ErrorCallback onError = {});
  // Null for an unknown key and for one being disposed.
  static IDeviceCameraController* getCameraController(const CameraControllerKey& key);
  static QCoro::Task<> setProperties(CameraControllerKey key);
  // One disposal per key: a second caller waits for the first. A failure reaches the first caller only.
  static QCoro::Task<> disposeCameraController(CameraControllerKey key);
  // Completes once no disposal is under way; `onPending` sees each unfinished one.
  static QCoro::Task<> waitUntilDisposingProcessesDone(
      std::function<void(const CameraControllerKey&, IDeviceCameraController*)> onPending);
  // A still as bytes; its temporary file is read and deleted (a failed delete is only logged).
  static QCoro::Task<QByteArray> takePictureBytes(IDeviceCameraController& controller);
  static QCoro::Task<> logCameraDebugSnapshot(QString tag);
  static int disposingCount();
};

}  // namespace vantora
