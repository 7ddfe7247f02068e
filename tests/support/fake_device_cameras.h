#pragma once
// Device cameras without a device: scripted lists (a read may fail), controllers whose start, stills and
// release a test scripts or holds, and JPEG frames for stills.
#include "app/shared/services/device_cameras.h"
#include "app/shared/utils/shared_completion.h"

#include <QSize>
#include <QVideoSink>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace vantora::test {

struct FakeCameraScript {
  enum class Start { Ready, InUse, Held };
  Start start = Start::Ready;
  bool failCapture = false;
  bool holdDispose = false;
  QSize frame{640, 480};
};

class FakeDeviceCameras;

class FakeCameraController final : public IDeviceCameraController {
 public:
  FakeCameraController(FakeDeviceCameras& owner, DeviceCameraDescription description, FakeCameraScript script);
  ~FakeCameraController() override;
  const DeviceCameraDescription& description() const override { return description_; }
  bool isInitialized() const override { return initialized_; }
  QCoro::Task<> initialize() override;
  QCoro::Task<QString> takePicture() override;
  QCoro::Task<> dispose() override;
  // Once started: one still frame of the script's size, the camera's name written on it.
  QVideoSink* previewSink() override;

  // A held start or release goes on.
  void releaseStart() { started_->complete(); }
  void releaseDispose() { disposed_->complete(); }
  int initializeCalls = 0;
  int disposeCalls = 0;

 private:
  FakeDeviceCameras& owner_;
  DeviceCameraDescription description_;
  FakeCameraScript script_;
  bool initialized_ = false;
  std::shared_ptr<SharedCompletion> started_ = std::make_shared<SharedCompletion>();
  std::shared_ptr<SharedCompletion> disposed_ = std::make_shared<SharedCompletion>();
  std::unique_ptr<QVideoSink> preview_;
};

class FakeDeviceCameras final : public IDeviceCameras {
 public:
  static DeviceCameraDescription camera(const QString& name, DeviceCameraDescription::Facing facing =
                                                                 DeviceCameraDescription::Facing::Unspecified);

  // Each read takes the next entry; the last one repeats. None: that read fails.
  void script(std::vector<std::optional<QList<DeviceCameraDescription>>> reads);
  // The script every new controller of that camera name gets (else the default one).
  void scriptCamera(const QString& name, FakeCameraScript script);

  QList<DeviceCameraDescription> obtainCameras() override;
  QList<DeviceCameraDescription> readCameras() override;
  std::unique_ptr<IDeviceCameraController> createController(const DeviceCameraDescription& camera,
                                                              CameraResolution resolution, bool audio) override;

  int reads = 0;
  struct Made {
    QString name;
    CameraResolution resolution;
    bool audio;
    FakeCameraController* controller;  // valid until disposed and released by its owner
  };
  std::vector<Made> made;
  std::vector<QString> disposedNames;
  std::vector<QString> destroyedNames;  // controllers freed, in order
  std::vector<QString> capturedFiles;

 private:
  friend class FakeCameraController;
  std::deque<std::optional<QList<DeviceCameraDescription>>> reads_;
  std::optional<QList<DeviceCameraDescription>> last_{QList<DeviceCameraDescription>()};
  std::vector<std::pair<QString, FakeCameraScript>> scripts_;
};

}  // namespace vantora::test
