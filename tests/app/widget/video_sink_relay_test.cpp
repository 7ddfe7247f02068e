// The camera box's and the extra cameras' relay of a camera's preview sink to a view's sink, through the media
// module as the application opens it.
#include "app/widget/video_sink_relay.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

namespace vantora {
namespace {

// Gives an invalid frame if the memory cannot be mapped. QVideoFrame equality asks whether two
// objects are the same frame, not whether their pixels match, so the comparisons below show that
// the very frame was handed on.
QVideoFrame frameOfShade(int shade) {
  QVideoFrame frame(QVideoFrameFormat(QSize(8, 8), QVideoFrameFormat::Format_BGRX8888));
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  std::memset(frame.bits(0), shade, size_t(frame.mappedBytes(0)));
  frame.unmap();
  return frame;
}

TEST(VideoSinkRelay, HandsTheSourcesFramesToTheTargetTheLatestAtOnce) {
  QVideoSink camera;
  QVideoSink view;
  const QVideoFrame first = frameOfShade(10);
  // Set before the relay exists, so the relay has to read the sink's current frame; no change
  // signal will come for it.
  camera.setVideoFrame(first);
  VideoSinkRelay relay;
  QSignalSpy shown(&relay, &VideoSinkRelay::hasFrameChanged);
  relay.setSource(&camera);
  EXPECT_TRUE(relay.hasFrame()) << "the source's latest frame counts";
  relay.setTarget(&view);
  EXPECT_EQ(view.videoFrame(), first) << "a target set later gets the latest frame at once";

  const QVideoFrame second = frameOfShade(20);
  camera.setVideoFrame(second);
  EXPECT_EQ(view.videoFrame(), second);
  EXPECT_EQ(relay.source(), &camera);
  EXPECT_EQ(relay.target(), &view);
  // The second frame leaves hasFrame true, and the signal marks only a change of that value.
  EXPECT_EQ(shown.count(), 1) << "told once";
}

TEST(VideoSinkRelay, AnInvalidFrameIsNotShown) {
  QVideoSink camera;
  QVideoSink view;
  VideoSinkRelay relay;
  relay.setTarget(&view);
  relay.setSource(&camera);
  camera.setVideoFrame(QVideoFrame());
  EXPECT_FALSE(relay.hasFrame());
  EXPECT_FALSE(view.videoFrame().isValid());
}

// A source replaced, or set to an object that is no video sink, hands on nothing more.
TEST(VideoSinkRelay, OnlyTheCurrentSinkIsRelayed) {
  QVideoSink firstCamera;
  QVideoSink secondCamera;
  QObject notASink;
  QVideoSink view;
  VideoSinkRelay relay;
  QSignalSpy sources(&relay, &VideoSinkRelay::sourceChanged);
  relay.setTarget(&view);
  relay.setSource(&notASink);
  EXPECT_EQ(relay.source(), nullptr);
  EXPECT_EQ(sources.count(), 0) << "no sink before, none after";

  relay.setSource(&firstCamera);
  relay.setSource(&secondCamera);
  const QVideoFrame fromSecond = frameOfShade(30);
  secondCamera.setVideoFrame(fromSecond);
  // Sent after the second camera's frame, so a connection left over from the first camera would
  // replace shade 30 with shade 40 in the view.
  firstCamera.setVideoFrame(frameOfShade(40));
  EXPECT_EQ(view.videoFrame(), fromSecond) << "the replaced camera's frame is not shown";

  relay.setSource(&notASink);
  EXPECT_EQ(relay.source(), nullptr);
  secondCamera.setVideoFrame(frameOfShade(50));
  EXPECT_EQ(view.videoFrame(), fromSecond);
  // Counts the first camera, the second camera and the return to null. The first attempt with a
  // plain object left the source null and so added nothing.
  EXPECT_EQ(sources.count(), 3);
}

}  // namespace
}  // namespace vantora
