// The RTSP address of a saved network camera: one builder for every screen that plays one.
#include <gtest/gtest.h>

#include "app/shared/models/camera.h"
#include "app/shared/utils/camera_network_url.h"

#include <optional>

namespace vantora {
namespace {

struct CameraUrlCase {
  const char* what;
  std::optional<QString> fullPath, ip, protocal, port, path, username, password;
  QString expected;
};

class CameraNetworkUrlTable : public ::testing::TestWithParam<CameraUrlCase> {};

TEST_P(CameraNetworkUrlTable, BuildsTheAddress) {
  const CameraUrlCase& c = GetParam();
  Camera camera;
  camera.fullPath = c.fullPath;
  camera.ip = c.ip;
  camera.protocal = c.protocal;
  camera.port = c.port;
  camera.path = c.path;
  camera.username = c.username;
  camera.password = c.password;
  EXPECT_EQ(CameraNetworkUrl::of(camera).toStdString(), c.expected.toStdString()) << c.what;
}

const QString ip = QStringLiteral("192.168.1.30");

INSTANTIATE_TEST_SUITE_P(
    Cases, CameraNetworkUrlTable,
    ::testing::Values(
        CameraUrlCase{"user and password with @ are encoded", {}, ip, QStringLiteral("rtsp"), QStringLiteral("554"),
                QStringLiteral("/Streaming/101"), QStringLiteral("ad@min"), QStringLiteral("p@ss"),
                QStringLiteral("rtsp://ad%40min:p%40ss@192.168.1.30:554/Streaming/101")},
        CameraUrlCase{"an encoded user name is not encoded twice", {}, ip, {}, {}, QStringLiteral("/s"),
                QStringLiteral("a%40b c"), QStringLiteral("x"), QStringLiteral("rtsp://a%40b%20c:x@192.168.1.30:554/s")},
        CameraUrlCase{"a % without two hex digits is encoded", {}, ip, {}, {}, {}, QStringLiteral("a%4"), QStringLiteral(""),
                QStringLiteral("rtsp://a%254:@192.168.1.30:554/")},
        CameraUrlCase{"the password is a URI component", {}, ip, {}, {}, {}, QStringLiteral("u"),
                QStringLiteral("a/b:c%d!*'()"), QStringLiteral("rtsp://u:a%2Fb%3Ac%25d!*'()@192.168.1.30:554/")},
        CameraUrlCase{"a path without / gets one", {}, ip, {}, QStringLiteral("8554"), QStringLiteral("live"), {}, {},
                QStringLiteral("rtsp://192.168.1.30:8554/live")},
        CameraUrlCase{"a port present but empty gives no colon", {}, ip, {}, QStringLiteral(" "), QStringLiteral("/live"), {},
                {}, QStringLiteral("rtsp://192.168.1.30/live")},
        CameraUrlCase{"a missing port is 554", {}, ip, {}, {}, QStringLiteral("/live"), {}, {},
                QStringLiteral("rtsp://192.168.1.30:554/live")},
        CameraUrlCase{"fields are trimmed, the scheme is kept", {}, QStringLiteral(" 10.0.0.2 "), QStringLiteral("rtsps"),
                QStringLiteral(" 322 "), QStringLiteral(" a/b "), {}, {}, QStringLiteral("rtsps://10.0.0.2:322/a/b")},
        CameraUrlCase{"no user name: no user part, even with a password", {}, ip, {}, {}, {}, QStringLiteral(" "),
                QStringLiteral("secret"), QStringLiteral("rtsp://192.168.1.30:554/")},
        CameraUrlCase{"no host: no URL", {}, QStringLiteral("  "), {}, QStringLiteral("554"), QStringLiteral("/x"),
                QStringLiteral("u"), QStringLiteral("p"), QString()},
        CameraUrlCase{"absent host: no URL", {}, {}, {}, {}, {}, {}, {}, QString()},
        CameraUrlCase{"a full path is taken as it is, trimmed", QStringLiteral(" rtsp://u:p@cam.local/stream1 "), ip, {},
                QStringLiteral("1"), QStringLiteral("/x"), QStringLiteral("other"), {},
                QStringLiteral("rtsp://u:p@cam.local/stream1")}));

}  // namespace
}  // namespace vantora
