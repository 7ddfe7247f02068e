#include "app/widget/video_sink_relay.h"

namespace vantora {

void VideoSinkRelay::setSource(QObject* source) {
  QVideoSink* sink = qobject_cast<QVideoSink*>(source);
  if (sink == source_) return;
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = sink;
  if (sink) {
    connect(sink, &QVideoSink::videoFrameChanged, this, &VideoSinkRelay::forward);
    forward(sink->videoFrame());
  }
  emit sourceChanged();
}

void VideoSinkRelay::setTarget(QObject* target) {
  QVideoSink* sink = qobject_cast<QVideoSink*>(target);
  if (sink == target_) return;
  target_ = sink;
  if (source_) forward(source_->videoFrame());
  emit targetChanged();
}

void VideoSinkRelay::forward(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  if (target_) target_->setVideoFrame(frame);
  if (!hasFrame_) {
    hasFrame_ = true;
    emit hasFrameChanged();
  }
}

}  // namespace vantora
