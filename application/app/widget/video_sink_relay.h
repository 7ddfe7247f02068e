#pragma once
// Hands the frames of a device camera's preview sink to a VideoOutput's own sink, so that several views
// (the camera box, an extra camera's tile) show one controller's preview.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vantora {

class IVideoFrameRelay;

class VideoSinkRelay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

 public:
  explicit VideoSinkRelay(QObject* parent = nullptr);
  ~VideoSinkRelay() override;
  // The video sinks set (another object counts as none).
  QObject* source() const;
  QObject* target() const;
  void setSource(QObject* source);
  void setTarget(QObject* target);
  bool hasFrame() const { return hasFrame_; }

 signals:
  void sourceChanged();
  void targetChanged();
  void hasFrameChanged();

 private:
  // The media module's relay, made with the first sink set: a relay with none opens no module.
  IVideoFrameRelay* relay();

  std::unique_ptr<IVideoFrameRelay> relay_;
  bool hasFrame_ = false;
};

}  // namespace vantora
