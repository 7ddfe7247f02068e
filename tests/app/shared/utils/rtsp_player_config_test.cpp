// The stream URLs an IP camera is tried with (main stream first) and how URLs show in logs.
#include <gtest/gtest.h>

#include "app/shared/utils/rtsp_player_config.h"

namespace vantora {
namespace {

struct CandidateCase {
  const char* name;
  QString url;
  QStringList candidates;
};
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }
class StreamCandidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(StreamCandidates, MainStreamFirstOtherAsFallback) {
  EXPECT_EQ(RtspPlayerConfig::candidateUrlsPreferMainStream(GetParam().url), GetParam().candidates);
}

const QString kHost = QStringLiteral("rtsp://admin:pw@192.168.1.30:554");

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamCandidates,
    ::testing::Values(
        CandidateCase{"MainThenSub", kHost + "/stream1", {kHost + "/stream1", kHost + "/stream2"}},
        CandidateCase{"SubInCapitalsGivesMainFirst", kHost + "/live/Stream2", {kHost + "/live/stream1", kHost + "/live/Stream2"}},
        CandidateCase{"TrimmedFirst", "  " + kHost + "/stream1 ", {kHost + "/stream1", kHost + "/stream2"}},
        CandidateCase{"SubtypeOneAmongOthers",
                      kHost + "/cam/realmonitor?channel=1&subtype=1&unicast=true",
                      {kHost + "/cam/realmonitor?channel=1&subtype=0&unicast=true",
                       kHost + "/cam/realmonitor?channel=1&subtype=1&unicast=true"}},
        CandidateCase{"SubtypeZeroAlone", kHost + "/cam/realmonitor?channel=1&subtype=0",
                      {kHost + "/cam/realmonitor?channel=1&subtype=0"}},
        CandidateCase{"OtherSchemeAlone", "http://192.168.1.30/stream1", {"http://192.168.1.30/stream1"}},
        CandidateCase{"OtherPathAlone", kHost + "/h264", {kHost + "/h264"}},
        CandidateCase{"Blanks", "   ", {}}, CandidateCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct MaskCase {
  const char* name;
  QString url;
  QString masked;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
class UrlMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(UrlMask, HidesTheUserInformationOnly) { EXPECT_EQ(RtspPlayerConfig::maskUrl(GetParam().url), GetParam().masked); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlMask,
    ::testing::Values(MaskCase{"UserAndPassword", "rtsp://admin:S3cret@10.0.0.5:554/stream1", "rtsp://***:***@10.0.0.5:554/stream1"},
                      MaskCase{"UserOnly", "rtsp://admin@10.0.0.5/stream1", "rtsp://***:***@10.0.0.5/stream1"},
                      MaskCase{"BareAtInThePassword", "rtsp://admin:p@ss@10.0.0.5/s?x=1", "rtsp://***:***@10.0.0.5/s?x=1"},
                      MaskCase{"NoUserInformation", "rtsp://10.0.0.5:554/stream1?subtype=0", "rtsp://10.0.0.5:554/stream1?subtype=0"},
                      MaskCase{"AtInThePathOnly", "rtsp://10.0.0.5/a@b", "rtsp://10.0.0.5/a@b"},
                      MaskCase{"NoUrl", "not a url", "not a url"}, MaskCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlMaskInText, EveryUrlQuotedInAPlayerMessageIsMasked) {
  const QString message = QStringLiteral(
      "[ffmpeg] rtsp: method DESCRIBE failed: 401 Unauthorized for 'rtsp://admin:S3cret@127.0.0.1:8554/stream1' "
      "(also rtsp://u:p@h/x)");
  const QString masked = RtspPlayerConfig::maskUrlsIn(message);
  EXPECT_FALSE(masked.contains(QStringLiteral("S3cret")));
  EXPECT_FALSE(masked.contains(QStringLiteral("u:p@")));
  EXPECT_TRUE(masked.contains(QStringLiteral("'rtsp://***:***@127.0.0.1:8554/stream1'")));
  EXPECT_TRUE(masked.contains(QStringLiteral("rtsp://***:***@h/x")));
  EXPECT_EQ(RtspPlayerConfig::maskUrlsIn(QStringLiteral("no url here")), QStringLiteral("no url here"));
}

}  // namespace
}  // namespace vantora
