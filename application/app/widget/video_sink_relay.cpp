/*
 * Passes a source and a target sink to the media backend's frame relay, which is created on first
 * need and owned here. The getters read from that relay, so it holds the only record of both
 * sinks.
 */
#include "app/widget/video_sink_relay.h"

#include "app/shared/services/media_backend.h"

namespace vantora {

VideoSinkRelay::VideoSinkRelay(QObject* parent) : QObject(parent) {}

VideoSinkRelay::~VideoSinkRelay() = default;

QObject* VideoSinkRelay::source() const { return relay_ ? relay_->source() : nullptr; }

QObject* VideoSinkRelay::target() const { return relay_ ? relay_->target() : nullptr; }

IVideoFrameRelay* VideoSinkRelay::relay() {
  if (relay_) return relay_.get();
  MediaBackend* media = mediaBackend();
  if (!media) return nullptr;
  relay_ = media->createFrameRelay([this] {
    // Signals the first frame only; the flag is not reset when the source changes.
    if (hasFrame_) return;
    hasFrame_ = true;
    emit hasFrameChanged();
  });
  return relay_.get();
}

void VideoSinkRelay::setSource(QObject* source) {
  if (!source && !relay_) return;
  IVideoFrameRelay* r = relay();
  if (!r) return;
  QObject* before = r->source();
  r->setSource(source);
  // Compares what the relay holds before and after, so an object it does not take over causes no
  // signal.
  if (r->source() != before) emit sourceChanged();
}

void VideoSinkRelay::setTarget(QObject* target) {
  if (!target && !relay_) return;
  IVideoFrameRelay* r = relay();
  if (!r) return;
  QObject* before = r->target();
  r->setTarget(target);
  if (r->target() != before) emit targetChanged();
}

}  // namespace vantora
