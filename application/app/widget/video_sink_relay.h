#pragma once
// Hands the frames of a device camera's preview sink to a VideoOutput's own sink, so that several views
// (the camera box, an extra camera's tile) show one controller's preview.
#include <QObject>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class VideoSinkRelay : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(QObject* target READ target WRITE setTarget NOTIFY targetChanged)
  Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)

 public:
  using QObject::QObject;
  QObject* source() const { return source_; }
  QObject* target() const { return target_; }
  void setSource(QObject* source);
  void setTarget(QObject* target);
  bool hasFrame() const { return hasFrame_; }

 signals:
  void sourceChanged();
  void targetChanged();
  void hasFrameChanged();

 private:
  void forward(const QVideoFrame& frame);
  QPointer<QVideoSink> source_;
  QPointer<QVideoSink> target_;
  bool hasFrame_ = false;
};

}  // namespace vantora
