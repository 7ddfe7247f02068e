// The RTSP camera played by libmpv for real, against the RTSP stand-in on 127.0.0.1: the main stream
// opens, a refused main stream falls back to the sub-stream, a stream without frames fails after the time
// limit, a parked stream resumes once frames flow and not while they stall, the end of the stream is
// reported, snapshots have the stream's size, and no log line shows a password.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <QCoro/QCoroTask>

#include <memory>

#include "app/shared/utils/rtsp_player_config.h"
#include "app/shared/utils/windows_rtsp_camera.h"
#include "app/widget/rtsp_video_view.h"
#include "support/log_capture.h"
#include "support/rtsp_sim.h"

namespace vantora::test {
namespace {

class RtspCamera : public ::testing::Test {
 protected:
  void SetUp() override {
    captureLog([this](Logger::Level, const QString& text) { lines << text; });
  }
  void TearDown() override {
    if (camera) QCoro::waitFor(camera->dispose());
    camera.reset();
    releaseLog();
  }
  std::shared_ptr<WindowsRtspCamera> connectTo(const QString& url, std::function<bool()> wanted = [] { return true; }) {
    return QCoro::waitFor(WindowsRtspCamera::connect(RtspPlayerConfig::candidateUrlsPreferMainStream(url),
                                                     std::move(wanted), [this] { ++disconnects; }));
  }
  QStringList lines;
  int disconnects = 0;
  std::shared_ptr<WindowsRtspCamera> camera;
};

TEST_F(RtspCamera, TheMainStreamOpensWithAFrameAndSnapshotsAtTheStreamsSize) {
  RtspSim sim({QStringLiteral("--size"), QStringLiteral("320x240")});
  ASSERT_TRUE(sim.started());
  camera = connectTo(sim.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->url(), sim.url(QStringLiteral("/stream1")));
  const std::optional<QByteArray> snapshot = camera->takeSnapshot();
  ASSERT_TRUE(snapshot.has_value());
  ASSERT_TRUE(snapshot->startsWith("\xff\xd8"));
  const QImage decoded = QImage::fromData(*snapshot, "JPEG");
  EXPECT_EQ(decoded.size(), QSize(320, 240));
  // The test pattern's colour bars, not a black frame: the top left bar is light grey.
  EXPECT_GT(qGray(decoded.pixel(10, 10)), 120);

  // The preview item paints the player's frames.
  RtspVideoView view;
  view.setSize(QSizeF(160, 120));
  view.setPlayer(camera->videoController());
  EXPECT_TRUE(view.hasFrame());
  QImage painted(160, 120, QImage::Format_RGB32);
  painted.fill(Qt::black);
  QPainter painter(&painted);
  view.paint(&painter);
  painter.end();
  EXPECT_GT(qGray(painted.pixel(5, 5)), 120) << "the frame is drawn, not left black";
}

TEST_F(RtspCamera, ARefusedMainStreamFallsBackToTheSubStream) {
  RtspSim sim({QStringLiteral("--refuse"), QStringLiteral("/stream1")});
  ASSERT_TRUE(sim.started());
  camera = connectTo(sim.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->url(), sim.url(QStringLiteral("/stream2")));
  EXPECT_TRUE(lines.filter(QStringLiteral("[RTSP][windows] cannot open ") + sim.url(QStringLiteral("/stream1"))).size() == 1)
      << lines.join('\n').toStdString();
}

TEST_F(RtspCamera, AStreamWithoutFramesFailsAfterTheTimeLimit) {
  RtspSim sim({QStringLiteral("--never"), QStringLiteral("--refuse"), QStringLiteral("/stream2")});
  ASSERT_TRUE(sim.started());
  QElapsedTimer elapsed;
  elapsed.start();
  const QStringList candidates{sim.url(QStringLiteral("/stream1"))};
  camera = QCoro::waitFor(WindowsRtspCamera::connect(candidates, [] { return true; }, [] {}));
  EXPECT_FALSE(camera);
  EXPECT_GE(elapsed.elapsed(), WindowsRtspCamera::kOpenLimitMs - 50);
  EXPECT_LT(elapsed.elapsed(), WindowsRtspCamera::kOpenLimitMs + 4000);
}

TEST_F(RtspCamera, AHeldBackFirstFrameWithinTheLimitOpens) {
  RtspSim sim({QStringLiteral("--first-frame-ms"), QStringLiteral("2000")});
  ASSERT_TRUE(sim.started());
  QElapsedTimer elapsed;
  elapsed.start();
  camera = connectTo(sim.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(camera);
  EXPECT_GE(elapsed.elapsed(), 1900);
}

// The player reports an error for every frame while the stand-in sends them without their tables; good
// frames follow after the time given. An attempt ends 3 s after its first error unless a frame came
// meanwhile. The player needs about 1.5 s after the first good packets to show a frame: here the first frame
// shows about 2 s, or (without the limit) about 4 s, after the first error.
struct ErrorCase {
  const char* name;
  int garbageMs;
  bool opens;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
class RtspErrors : public RtspCamera, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RtspErrors, AFrameWithinThreeSecondsOfTheFirstErrorOpens) {
  const ErrorCase& c = GetParam();
  RtspSim sim({QStringLiteral("--garbage-ms"), QString::number(c.garbageMs), QStringLiteral("--refuse"), QStringLiteral("/stream2")});
  ASSERT_TRUE(sim.started());
  QElapsedTimer elapsed;
  elapsed.start();
  qint64 firstError = -1;
  captureLog([&](Logger::Level, const QString& text) {
    if (firstError < 0 && text.contains(QStringLiteral("[RTSP][windows] error: "))) firstError = elapsed.elapsed();
    lines << text;
  });
  camera = QCoro::waitFor(WindowsRtspCamera::connect({sim.url(QStringLiteral("/stream1"))}, [] { return true; }, [] {}));
  const qint64 ended = elapsed.elapsed();
  EXPECT_EQ(bool(camera), c.opens);
  ASSERT_GE(firstError, 0) << "the player's errors are logged";
  if (c.opens) {
    EXPECT_GE(ended - firstError, 1500) << "the frame came well after the error";
  } else {
    EXPECT_NEAR(double(ended - firstError), double(WindowsRtspCamera::kAfterErrorMs), 500.0) << "3 s after the error";
  }
  std::fprintf(stderr, "first error at %lld ms, ended at %lld ms\n", static_cast<long long>(firstError), static_cast<long long>(ended));
}

INSTANTIATE_TEST_SUITE_P(Cases, RtspErrors,
                         ::testing::Values(ErrorCase{"FrameTwoSecondsAfterTheErrorOpens", 500, true},
                                           ErrorCase{"FrameFourSecondsAfterTheErrorFails", 2500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RtspCamera, AParkedStreamResumesOnlyWhenFramesFlow) {
  RtspSim sim({});
  ASSERT_TRUE(sim.started());
  camera = connectTo(sim.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(camera);
  QCoro::waitFor(camera->park());
  // Parked means the stream is closed: its frame count is gone, so a resume counts only frames of its own.
  EXPECT_FALSE(camera->videoController()->propertyText("estimated-frame-number").has_value());
  ASSERT_TRUE(sim.command("stall"));
  QElapsedTimer elapsed;
  elapsed.start();
  EXPECT_FALSE(QCoro::waitFor(camera->resume())) << "no frame while the stream stalls";
  EXPECT_GE(elapsed.elapsed(), WindowsRtspCamera::kResumeLimitMs - 50);
  QCoro::waitFor(camera->park());
  EXPECT_FALSE(camera->videoController()->propertyText("estimated-frame-number").has_value());
  ASSERT_TRUE(sim.command("flow"));
  EXPECT_TRUE(QCoro::waitFor(camera->resume()));
  EXPECT_EQ(disconnects, 0) << "parking is no lost stream";
}

TEST_F(RtspCamera, TheEndOfTheStreamIsReported) {
  RtspSim sim({});
  ASSERT_TRUE(sim.started());
  camera = connectTo(sim.url(QStringLiteral("/stream1")));
  ASSERT_TRUE(camera);
  ASSERT_TRUE(sim.command("end"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return disconnects == 1; }, 15000));
}

TEST_F(RtspCamera, AnOwnerThatNoLongerWantsTheCameraGetsNoneAndNothingKeepsRunning) {
  RtspSim sim({});
  ASSERT_TRUE(sim.started());
  int asked = 0;
  camera = connectTo(sim.url(QStringLiteral("/stream1")), [&] { return ++asked < 2; });
  EXPECT_FALSE(camera);
  EXPECT_EQ(asked, 2) << "asked before the candidate and after it opened";
}

TEST_F(RtspCamera, AWrongPasswordFailsAndNoLogLineShowsAPassword) {
  RtspSim sim({QStringLiteral("--user"), QStringLiteral("admin"), QStringLiteral("--password"), QStringLiteral("Right-Pass1")});
  ASSERT_TRUE(sim.started());
  camera = connectTo(sim.url(QStringLiteral("/stream1"), QStringLiteral("admin:Wrong-Pass9")));
  EXPECT_FALSE(camera);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.filter(QStringLiteral("Wrong-Pass9")).isEmpty()) << lines.join('\n').toStdString();
  EXPECT_TRUE(lines.filter(QStringLiteral("admin:")).isEmpty()) << lines.join('\n').toStdString();
  EXPECT_FALSE(lines.filter(QStringLiteral("***:***")).isEmpty());
  lines.clear();
  camera = connectTo(sim.url(QStringLiteral("/stream1"), QStringLiteral("admin:Right-Pass1")));
  ASSERT_TRUE(camera) << "the right password opens";
  EXPECT_TRUE(lines.filter(QStringLiteral("Right-Pass1")).isEmpty()) << lines.join('\n').toStdString();
}

}  // namespace
}  // namespace vantora::test
