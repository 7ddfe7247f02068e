#pragma once
// What needs Qt Multimedia: the device cameras, the save sound's player and the passing of video frames from
// a camera's sink to a view's. They live in a module beside app.so (media_qt.so, qt_media_backend.cpp) opened
// at their first use, so that no start loads Qt Multimedia with its audio stack; the rest of the application
// holds a video sink as a plain QObject.
#include "app/shared/services/device_cameras.h"
#include "app/shared/services/sound_service.h"

#include <QImage>
#include <QMetaObject>
#include <QSize>

#include <functional>
#include <memory>

namespace vantora {

// Hands each frame of one video sink to another, and the latest one at once when either end is set.
class IVideoFrameRelay {
 public:
  virtual ~IVideoFrameRelay() = default;
  // A video sink or null; any other object counts as null.
  virtual void setSource(QObject* sink) = 0;
  virtual void setTarget(QObject* sink) = 0;
  virtual QObject* source() const = 0;
  virtual QObject* target() const = 0;
};

class MediaBackend {
 public:
  // One frame of a sink: its size and how to make a picture of it (on any thread, as often as wanted).
  using FrameReader = std::function<void(std::function<QImage()> picture, QSize size)>;

  virtual ~MediaBackend() = default;
  virtual std::unique_ptr<IDeviceCameras> createDeviceCameras() = 0;
  virtual std::unique_ptr<ISoundPlayer> createSoundPlayer() = 0;
  // `onFrame` runs for each frame handed on.
  virtual std::unique_ptr<IVideoFrameRelay> createFrameRelay(std::function<void()> onFrame) = 0;
  // Each valid frame of `sink` goes to `onFrame` while `receiver` lives; nothing when `sink` is no video sink.
  virtual QMetaObject::Connection readFrames(QObject* sink, QObject* receiver, FrameReader onFrame) = 0;
};

// The module's backend, opened at the first call; null when it cannot be opened (then logged once, and
// mediaBackendError() says why).
MediaBackend* mediaBackend();
QString mediaBackendError();

}  // namespace vantora
