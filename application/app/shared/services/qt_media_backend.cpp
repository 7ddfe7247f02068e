// Qt Multimedia's part of the application, a module beside app.so (media_qt.so) opened at the first camera,
// video frame or save sound (media_backend.cpp), so that the start does not load Qt Multimedia and its audio
// stack. The temporary pictures' paths it takes from the application library already in the process.
#include "app/shared/services/media_backend.h"

#include "app/shared/utils/shared_completion.h"
#include "app/shared/utils/temporary_pictures.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QSoundEffect>
#include <QVideoFrame>
#include <QVideoSink>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace vantora {
namespace {

// The camera's formats ordered by size; the preset takes the smallest, a middle, the one of a common HD
// size, or the largest.
QCameraFormat formatFor(const QCameraDevice& device, CameraResolution resolution) {
  // A device that lists no formats yields a null format, which the constructor below takes as
  // "leave the camera's own choice".
  QList<QCameraFormat> formats = device.videoFormats();
  if (formats.isEmpty()) return {};
  std::sort(formats.begin(), formats.end(), [](const QCameraFormat& a, const QCameraFormat& b) {
    // Widened to qint64 before multiplying, so the product is not computed in int.
    const auto area = [](const QCameraFormat& f) { return qint64(f.resolution().width()) * f.resolution().height(); };
    return area(a) < area(b);
  });
  // Picks by height alone. min_element keeps the first of equal distances, and the list is sorted
  // by area, so the smaller format wins a tie: for 480, heights 360 and 600 are both 120 away and
  // the smaller area is taken. A camera whose lowest height is 480 gives that one for Low as well.
  const auto nearest = [&](int height) {
    return *std::min_element(formats.begin(), formats.end(), [height](const QCameraFormat& a, const QCameraFormat& b) {
      return std::abs(a.resolution().height() - height) < std::abs(b.resolution().height() - height);
    });
  };
  switch (resolution) {
    case CameraResolution::Low:
      return nearest(240);
    case CameraResolution::Medium:
      return nearest(480);
    case CameraResolution::High:
      return nearest(720);
    case CameraResolution::Higher:
      return nearest(1080);
  }
  // A preset without a case above gets the largest area.
  return formats.last();
}

// Drives one camera through a capture session that feeds both the still capture and the preview
// sink. Call initialize() before takePicture(), and neither of them after dispose(), which deletes
// the camera and the capture. Both waits can outlive those objects: dispose() may run while they
// are suspended, so they hold QPointers and also wake on destroyed.
class QtCameraController final : public IDeviceCameraController {
 public:
  QtCameraController(DeviceCameraDescription description, const QCameraDevice& device, CameraResolution resolution)
      : description_(std::move(description)), camera_(new QCamera(device)), capture_(new QImageCapture),
        sink_(new QVideoSink) {
    const QCameraFormat format = formatFor(device, resolution);
    if (!format.isNull()) camera_->setCameraFormat(format);
    // No audio input is set on the session: audio stays off.
    session_.setCamera(camera_.get());
    session_.setImageCapture(capture_.get());
    session_.setVideoSink(sink_.get());
  }

  const DeviceCameraDescription& description() const override { return description_; }
  bool isInitialized() const override { return camera_ && camera_->isActive(); }

  QCoro::Task<> initialize() override {
    QPointer<QCamera> camera = camera_.get();
    // Either it becomes active or it reports an error (in use, blocked by privacy settings); both end the wait.
    auto settled = std::make_shared<SharedCompletion>();
    // Receiver of the connections below; it lives in the coroutine's frame, so they end with the
    // call however it is left.
    QObject context;
    QObject::connect(camera, &QCamera::activeChanged, &context, [settled](bool active) {
      if (active) settled->complete();
    });
    QObject::connect(camera, &QCamera::errorOccurred, &context, [settled] { settled->complete(); });
    QObject::connect(camera, &QObject::destroyed, &context, [settled] { settled->complete(); });
    // Started only after the signals are connected, as a change reported during start() would
    // otherwise be missed.
    camera->start();
    // Waits only while neither result is there yet; a camera that became active or failed inside
    // start() needs no wait.
    if (!camera->isActive() && camera->error() == QCamera::NoError) co_await *settled;
    // Has to come before the next line, which reads the camera.
    if (!camera) throw std::runtime_error("the camera was released while starting");
    if (!camera->isActive()) throw std::runtime_error(camera->errorString().toStdString());
  }

  QCoro::Task<QString> takePicture() override {
    QPointer<QImageCapture> capture = capture_.get();
    const QString path = TemporaryPictures::newPath(QStringLiteral("capture_"), QStringLiteral(".jpg"));
    capture->setFileFormat(QImageCapture::JPEG);
    // The shared values are held by the lambdas as well as by this frame, and each handler writes
    // its result before it completes the wait.
    auto settled = std::make_shared<SharedCompletion>();
    auto saved = std::make_shared<QString>();
    auto failure = std::make_shared<QString>();
    // Filled in only once captureToFile() has returned, but the handlers need it to tell their own
    // shot from others.
    auto id = std::make_shared<int>(-1);
    QObject context;
    QObject::connect(capture, &QImageCapture::imageSaved, &context, [=](int shot, const QString& file) {
      // Another shot's file must not end this wait: with id 5, a signal for shot 4 is ignored.
      if (shot != *id) return;
      *saved = file;
      settled->complete();
    });
    QObject::connect(capture, &QImageCapture::errorOccurred, &context,
                     [=](int shot, QImageCapture::Error, const QString& message) {
                       // An error numbered -1 belongs to no particular shot and is taken as this
                       // one's.
                       if (shot != *id && shot != -1) return;
                       *failure = message.isEmpty() ? QStringLiteral("the picture could not be taken") : message;
                       settled->complete();
                     });
    // Wakes the wait when dispose() deletes the capture, since no further signal would come from
    // it.
    QObject::connect(capture, &QObject::destroyed, &context, [=] {
      *failure = QStringLiteral("the camera was released while taking a picture");
      settled->complete();
    });
    *id = capture->captureToFile(path);
    // A negative id means that no shot was started, so awaiting one could hang; the capture's own
    // error text is thrown instead.
    if (*id < 0) throw std::runtime_error(capture->errorString().toStdString());
    co_await *settled;
    if (!failure->isEmpty()) throw std::runtime_error(failure->toStdString());
    co_return *saved;
  }

  // Detaches the session from the three objects before two of them are deleted. Deleting them
  // emits destroyed, which ends an initialize() or takePicture() still waiting. A second call
  // finds null pointers and does no harm.
  QCoro::Task<> dispose() override {
    if (camera_) camera_->stop();
    session_.setCamera(nullptr);
    session_.setImageCapture(nullptr);
    session_.setVideoSink(nullptr);
    camera_.reset();
    capture_.reset();
    co_return;
  }

  // Handed out as a QObject, so the caller needs no Qt Multimedia type. The controller keeps
  // ownership, and the sink outlives dispose(), going only with the controller.
  QObject* previewSink() override { return sink_.get(); }

 private:
  DeviceCameraDescription description_;
  std::unique_ptr<QCamera> camera_;
  std::unique_ptr<QImageCapture> capture_;
  std::unique_ptr<QVideoSink> sink_;
  QMediaCaptureSession session_;  // last: it goes first, before the objects it points at
};

// Qt Multimedia's video inputs.
class QtCameras final : public IDeviceCameras {
 public:
  QList<DeviceCameraDescription> obtainCameras() override {
    QList<DeviceCameraDescription> list;
    // Looked up once, before the loop, to compare each camera without a reported side against it.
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

  std::unique_ptr<IDeviceCameraController> createController(const DeviceCameraDescription& camera,
                                                              CameraResolution resolution, bool audio) override {
    (void)audio;  // no microphone is ever attached
    // Lists the devices afresh and matches the id text that obtainCameras() produced with the same
    // UTF-8 conversion.
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
      if (QString::fromUtf8(device.id()) == camera.id)
        return std::make_unique<QtCameraController>(camera, device, resolution);
    }
    // The camera is no longer connected, or the description did not come from this list; callers
    // must check for null.
    return nullptr;
  }
};

// A short notification sound that mixes with other audio.
class EffectPlayer final : public ISoundPlayer {
 public:
  void stop() override { effect_.stop(); }
  void play(const QUrl& source) override {
    // Set only on a change, so repeating the same sound does not load it again.
    if (effect_.source() != source) effect_.setSource(source);
    effect_.play();
  }

 private:
  QSoundEffect effect_;
};

// Copies frames from one video sink to another and reports each valid one through onFrame. Source
// and target can be set in either order, and each change passes on the source's current frame, so
// the picture need not wait for the next one. Both sinks belong to others.
class FrameRelay final : public IVideoFrameRelay {
 public:
  explicit FrameRelay(std::function<void()> onFrame) : onFrame_(std::move(onFrame)) {}

  void setSource(QObject* object) override {
    QVideoSink* sink = qobject_cast<QVideoSink*>(object);
    // An object that is no QVideoSink has become null here, so passing one clears the source.
    if (sink == source_) return;
    // Naming context_ as receiver removes only this relay's connections; other listeners of the
    // sink keep theirs.
    if (source_) QObject::disconnect(source_, nullptr, &context_, nullptr);
    source_ = sink;
    if (!sink) return;
    QObject::connect(sink, &QVideoSink::videoFrameChanged, &context_, [this](const QVideoFrame& frame) { forward(frame); });
    forward(sink->videoFrame());
  }

  void setTarget(QObject* object) override {
    QVideoSink* sink = qobject_cast<QVideoSink*>(object);
    if (sink == target_) return;
    target_ = sink;
    // This also runs onFrame_, even when the target was just cleared.
    if (source_) forward(source_->videoFrame());
  }

  QObject* source() const override { return source_; }
  QObject* target() const override { return target_; }

 private:
  // The callback does not depend on a target: without one, valid frames are still reported.
  void forward(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    if (target_) target_->setVideoFrame(frame);
    if (onFrame_) onFrame_();
  }

  std::function<void()> onFrame_;
  QObject context_;  // the connections' receiver: they end with the relay
  // QPointers turn null when a sink is deleted elsewhere, which the checks above rely on.
  QPointer<QVideoSink> source_;
  QPointer<QVideoSink> target_;
};

class QtMediaBackend final : public MediaBackend {
 public:
  std::unique_ptr<IDeviceCameras> createDeviceCameras() override { return std::make_unique<QtCameras>(); }
  std::unique_ptr<ISoundPlayer> createSoundPlayer() override { return std::make_unique<EffectPlayer>(); }
  std::unique_ptr<IVideoFrameRelay> createFrameRelay(std::function<void()> onFrame) override {
    return std::make_unique<FrameRelay>(std::move(onFrame));
  }
  QMetaObject::Connection readFrames(QObject* object, QObject* receiver, FrameReader onFrame) override {
    QVideoSink* sink = qobject_cast<QVideoSink*>(object);
    // Returns an empty connection, which tests false, when the object is no video sink.
    if (!sink) return {};
    // The receiver bounds the connection: once it is destroyed, the reader is not called again.
    // The reader gets a function and the size, and the function holds its own copy of the frame,
    // so it can still be called after the sink has moved on.
    return QObject::connect(sink, &QVideoSink::videoFrameChanged, receiver,
                            [onFrame = std::move(onFrame)](const QVideoFrame& frame) {
                              if (!frame.isValid()) return;
                              // The conversion of the camera's pixel format runs where the picture is asked for.
                              onFrame([frame] { return frame.toImage(); }, frame.size());
                            });
  }
};

}  // namespace
}  // namespace vantora

// C linkage keeps the symbol's name unmangled, so it can be looked up by that name once the module
// is opened. The backend is a function-local static: it is built on the first call, later calls
// return the same object, and the caller must not delete it.
extern "C" Q_DECL_EXPORT vantora::MediaBackend* vantora_media_backend() {
  static vantora::QtMediaBackend backend;
  return &backend;
}
