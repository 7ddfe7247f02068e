// The RTSP address of a saved network camera: one builder for every screen that plays one.
#include <gtest/gtest.h>

#include "app/shared/models/camera.h"
#include "app/shared/utils/camera_network_url.h"

#include <optional>

namespace vantora {
namespace {

struct UrlCase {
  const char* what;
  std::optional<QString> fullPath, ip, protocal, port, path, username, password;
  QString expected;
};

class CameraNetworkUrlTable : public ::testing::TestWithParam<UrlCase> {};

TEST_P(CameraNetworkUrlTable, BuildsTheAddress) {
  const UrlCase& c = GetParam();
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
        UrlCase{"user and password with @ are encoded", {}, ip, QStringLiteral("rtsp"), QStringLiteral("554"),
                QStringLiteral("/Streaming/101"), QStringLiteral("ad@min"), QStringLiteral("p@ss"),
                QStringLiteral("rtsp://ad%40min:p%40ss@192.168.1.30:554/Streaming/101")},
        UrlCase{"an encoded user name is not encoded twice", {}, ip, {}, {}, QStringLiteral("/s"),
                QStringLiteral("a%40b c"), QStringLiteral("x"), QStringLiteral("rtsp://a%40b%20c:x@192.168.1.30:554/s")},
        UrlCase{"a % without two hex digits is encoded", {}, ip, {}, {}, {}, QStringLiteral("a%4"), QStringLiteral(""),
                QStringLiteral("rtsp://a%254:@192.168.1.30:554/")},
        UrlCase{"the password is a URI component", {}, ip, {}, {}, {}, QStringLiteral("u"),
                QStringLiteral("a/b:c%d!*'()"), QStringLiteral("rtsp://u:a%2Fb%3Ac%25d!*'()@192.168.1.30:554/")},
        UrlCase{"a path without / gets one", {}, ip, {}, QStringLiteral("8554"), QStringLiteral("live"), {}, {},
                QStringLiteral("rtsp://192.168.1.30:8554/live")},
        UrlCase{"a port present but empty gives no colon", {}, ip, {}, QStringLiteral(" "), QStringLiteral("/live"), {},
                {}, QStringLiteral("rtsp://192.168.1.30/live")},
        UrlCase{"a missing port is 554", {}, ip, {}, {}, QStringLiteral("/live"), {}, {},
                QStringLiteral("rtsp://192.168.1.30:554/live")},
        UrlCase{"fields are trimmed, the scheme is kept", {}, QStringLiteral(" 10.0.0.2 "), QStringLiteral("rtsps"),
                QStringLiteral(" 322 "), QStringLiteral(" a/b "), {}, {}, QStringLiteral("rtsps://10.0.0.2:322/a/b")},
        UrlCase{"no user name: no user part, even with a password", {}, ip, {}, {}, {}, QStringLiteral(" "),
                QStringLiteral("secret"), QStringLiteral("rtsp://192.168.1.30:554/")},
        UrlCase{"no host: no URL", {}, QStringLiteral("  "), {}, QStringLiteral("554"), QStringLiteral("/x"),
                QStringLiteral("u"), QStringLiteral("p"), QString()},
        UrlCase{"absent host: no URL", {}, {}, {}, {}, {}, {}, {}, QString()},
        UrlCase{"a full path is taken as it is, trimmed", QStringLiteral(" rtsp://u:p@cam.local/stream1 "), ip, {},
                QStringLiteral("1"), QStringLiteral("/x"), QStringLiteral("other"), {},
                QStringLiteral("rtsp://u:p@cam.local/stream1")}));

}  // namespace
}  // namespace vantora
