// The extra cameras played by libmpv for real, against the RTSP stand-in: a playing stream's picture is
// fresh and captured at the stream's size, a stalled one turns stale after 3000 ms and gives no picture,
// the service's health check recreates its player, and stop/start keeps the player.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QTest>
#include <QUuid>

#include <QCoro/QCoroTask>

#include "app/core/clock.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/secondary_camera_service.h"
#include "app/shared/services/secondary_camera_stream.h"
#include "support/log_capture.h"
#include "support/rtsp_sim.h"

namespace vantora::test {
namespace {

// Real time passes for libmpv while the fake clock moves in steps of `stepMs`.
template <typename Predicate>
bool runUntil(FakeClock& clock, Predicate done, qint64 fakeLimitMs, qint64 stepMs = 100) {
  for (qint64 t = 0; t <= fakeLimitMs; t += stepMs) {
    if (done()) return true;
    QDeadlineTimer slice(20);
    while (!slice.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    clock.advance(stepMs);
  }
  return done();
}

QCoro::Task<> markDone(QCoro::Task<> task, bool* done) {
  co_await std::move(task);
  *done = true;
}

void pass(FakeClock& clock, qint64 fakeMs) { (void)runUntil(clock, [] { return false; }, fakeMs); }

class ExtraStream : public ::testing::Test {
 protected:
  void SetUp() override {
    captureLog([this](Logger::Level, const QString& text) { lines << text; });
  }
  void TearDown() override { releaseLog(); }
  bool logged(const char* part) const {
    for (const QString& line : lines) {
      if (line.contains(QLatin1String(part))) return true;
    }
    return false;
  }
  ScopedFakeClock clock;
  QStringList lines;
};

TEST_F(ExtraStream, APlayingPictureIsFreshAndAStalledOneStaleAfter3000Ms) {
  RtspSim sim({QStringLiteral("--size"), QStringLiteral("320x240")});
  ASSERT_TRUE(sim.started());
  bool ready = false;
  auto stream = SecondaryCameraStream::create(sim.url(QStringLiteral("/stream1")), QStringLiteral("[CAM-SECONDARY][t] yard"),
                                              [&] { ready = true; });
  ASSERT_TRUE(runUntil(*clock, [&] { return ready; }, 2000));
  const auto before = stream->stats();
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ(before->pictureAgeMs, -1) << "no frame yet";
  EXPECT_FALSE(QCoro::waitFor(stream->capture()).has_value());

  QCoro::waitFor(stream->start());
  ASSERT_TRUE(runUntil(*clock, [&] { return stream->stats()->frameNumber >= 3; }, 60000));
  pass(*clock, 1500);  // a few samples
  const auto playing = stream->stats();
  EXPECT_GE(playing->pictureAgeMs, 0);
  EXPECT_LE(playing->pictureAgeMs, SecondaryCameraStream::kMaxPictureAgeMs);
  const std::optional<QByteArray> jpeg = QCoro::waitFor(stream->capture());
  ASSERT_TRUE(jpeg.has_value());
  EXPECT_EQ(QImage::fromData(*jpeg, "JPEG").size(), QSize(320, 240));
  EXPECT_TRUE(logged(" captured grab ")) << "the raw frame was not used: " << lines.join(QLatin1Char('\n')).toStdString();

  ASSERT_TRUE(sim.command("stall"));
  ASSERT_TRUE(runUntil(*clock, [&] { return stream->stats()->pictureAgeMs > SecondaryCameraStream::kMaxPictureAgeMs; }, 8000));
  EXPECT_FALSE(QCoro::waitFor(stream->capture()).has_value());
  EXPECT_TRUE(logged(" stale picture "));

  // Stopped and started again on the same player: the age starts again from the start.
  QCoro::waitFor(stream->stop());
  ASSERT_TRUE(sim.command("flow"));
  QCoro::waitFor(stream->start());
  EXPECT_LE(stream->stats()->pictureAgeMs, 0);
  QCoro::waitFor(stream->dispose());
}

TEST_F(ExtraStream, AStreamDisposedBeforeItWasConfiguredNeverReportsReady) {
  bool ready = false;
  auto stream = SecondaryCameraStream::create(QStringLiteral("rtsp://127.0.0.1:9/none"), QStringLiteral("[t]"), [&] { ready = true; });
  QCoro::waitFor(stream->dispose());
  pass(*clock, 500);
  EXPECT_FALSE(ready);
}

TEST_F(ExtraStream, TheHealthCheckRecreatesAStalledExtraCamera) {
  QCoro::waitFor(KeyValueContainer::defaultContainer().remove(SecondaryCameraService::kSavedKey));
  RtspSim sim({QStringLiteral("--size"), QStringLiteral("320x180")});
  ASSERT_TRUE(sim.started());
  Camera yard;
  yard.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  yard.name = QStringLiteral("yard-") + yard.id->left(8);
  yard.fullPath = sim.url(QStringLiteral("/stream1"));
  SecondaryCameraService::Options options;
  options.tag = QStringLiteral("weighing");
  options.keepOpen = [] { return true; };
  SecondaryCameraService service(std::move(options));
  QCoro::waitFor(service.connect({yard}));
  using Status = SecondaryCameraSlot::Status;
  ASSERT_TRUE(runUntil(*clock, [&] { return service.cameraSlots()[0]->status() == Status::ready; }, 60000));
  SecondaryCameraStream* first = service.cameraSlots()[0]->stream().get();
  ASSERT_TRUE(sim.command("stall"));
  ASSERT_TRUE(runUntil(*clock, [&] { return service.cameraSlots()[0]->stream().get() != first; }, 40000));
  EXPECT_TRUE(logged(" stalled, picture age "));
  ASSERT_TRUE(sim.command("flow"));
  ASSERT_TRUE(runUntil(*clock, [&] { return service.cameraSlots()[0]->status() == Status::ready; }, 60000));
  // The disposal waits 50 ms of the clock.
  bool disconnected = false;
  auto disconnecting = markDone(service.disconnect(), &disconnected);
  EXPECT_TRUE(runUntil(*clock, [&] { return disconnected; }, 2000));
}

}  // namespace
}  // namespace vantora::test
