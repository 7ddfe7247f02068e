#pragma once
// A photo taken now with a camera of the computer: a modal dialog with the live preview of a device
// camera, a drop-down of the cameras when there are two or more, and a button that takes the photo. The
// last camera chosen wins; the controllers of abandoned choices are disposed, and closing disposes the key.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

#include "app/core/i_dialogs.h"
#include "app/shared/services/camera_modules_utils.h"

namespace vantora {

class IVideoFrameRelay;

class WebcamCaptureDialog : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Opened by WebcamCaptureDialog::show")
  Q_PROPERTY(QString status READ statusName NOTIFY changed)
  Q_PROPERTY(QStringList cameraNames READ cameraNames NOTIFY changed)
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
  Q_PROPERTY(bool isCapturing READ isCapturing NOTIFY changed)
  Q_PROPERTY(bool showsCameraChoice READ showsCameraChoice NOTIFY changed)
  Q_PROPERTY(bool canTakePhoto READ canTakePhoto NOTIFY changed)
  Q_PROPERTY(bool showsPreview READ showsPreview NOTIFY changed)

 public:
  enum class Status { opening, ready, failed, notFound };
  static constexpr const char* kDialog = "WebcamCapture";

  // The taken photo's file (a JPEG in the temporary folder, not reduced), none when the user cancelled.
  static QCoro::Task<std::optional<QString>> show(IDialogs& dialogs);

  explicit WebcamCaptureDialog(QObject* parent = nullptr);
  ~WebcamCaptureDialog() override;

  Status status() const { return status_; }
  QString statusName() const;
  QStringList cameraNames() const;
  int selectedIndex() const;
  bool isCapturing() const { return isCapturing_; }
  bool showsCameraChoice() const { return cameras_.size() > 1; }
  bool canTakePhoto() const { return status_ == Status::ready && !isCapturing_ && controller_ != nullptr; }
  bool showsPreview() const { return status_ == Status::ready && controller_ != nullptr; }
  std::optional<CameraControllerKey> controllerKey() const { return controllerKey_; }

  // Starts the camera list; the view calls it once it shows.
  Q_INVOKABLE void load();
  // Another camera of the list opens; the current one again does nothing.
  Q_INVOKABLE void selectCamera(int index);
  Q_INVOKABLE void takePhoto();
  // The view's video output: the live frames of the ready camera go to its sink.
  Q_INVOKABLE void attachPreview(QObject* videoSink);
  // The dialog has gone: nothing more is shown, the key is disposed without waiting.
  void close();

 signals:
  void changed();
  // The photo was taken: the view closes with this file.
  void photoTaken(const QString& path);

 private:
  QCoro::Task<> loadCameras();
  QCoro::Task<> openCamera(DeviceCameraDescription camera);
  QCoro::Task<> capture();
  void setStatus(Status status);
  void connectPreview();

  QList<DeviceCameraDescription> cameras_;
  std::optional<DeviceCameraDescription> selectedCamera_;
  std::optional<CameraControllerKey> controllerKey_;
  IDeviceCameraController* controller_ = nullptr;
  Status status_ = Status::opening;
  bool isCapturing_ = false;
  bool closed_ = false;
  bool loading_ = false;
  QPointer<QObject> previewTarget_;
  // The ready camera's frames to the view's sink; made with the first camera to show (the media module).
  std::unique_ptr<IVideoFrameRelay> preview_;
};

}  // namespace vantora
