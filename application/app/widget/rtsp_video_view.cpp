/*
 * Paints a player's current frame centred in the item and asks for a repaint whenever the player
 * reports a new one. The player is held through a QPointer, so the view does not own it and a
 * deleted player reads as null.
 */
#include "app/widget/rtsp_video_view.h"

#include <QPainter>

namespace vantora {

RtspVideoView::RtspVideoView(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void RtspVideoView::setPlayer(RtspMediaPlayer* player) {
  if (player_ == player) return;
  // Without this, the former player's frames would go on triggering repaints here.
  QObject::disconnect(frames_);
  player_ = player;
  if (player_) {
    frames_ = connect(player_, &RtspMediaPlayer::frameRendered, this, [this] {
      update();
      emit frameChanged();
    });
  }
  update();
  emit playerChanged();
  emit frameChanged();
}

void RtspVideoView::paint(QPainter* painter) {
  if (!player_) return;
  const QImage frame = player_->currentFrame();
  if (frame.isNull()) return;
  // A 1920x1080 frame in a 400x400 item becomes 400x225 and starts at y = 87.5.
  const QSizeF fitted = QSizeF(frame.size()).scaled(size(), Qt::KeepAspectRatio);
  const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(target, frame);
}

}  // namespace vantora
