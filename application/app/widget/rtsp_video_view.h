#pragma once
// The preview of a network camera: the frames its player renders in software, scaled to fit the item.
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include "app/shared/utils/windows_rtsp_camera.h"

namespace vantora {

class RtspVideoView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(vantora::RtspMediaPlayer* player READ player WRITE setPlayer NOTIFY playerChanged)
  Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY frameChanged)

 public:
  explicit RtspVideoView(QQuickItem* parent = nullptr);

  RtspMediaPlayer* player() const { return player_; }
  void setPlayer(RtspMediaPlayer* player);
  bool hasFrame() const { return player_ && !player_->currentFrame().isNull(); }
  void paint(QPainter* painter) override;

 signals:
  void playerChanged();
  void frameChanged();

 private:
  QPointer<RtspMediaPlayer> player_;
  QMetaObject::Connection frames_;
};

}  // namespace vantora
