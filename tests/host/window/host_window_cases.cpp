// The host program in real windows under Xvfb: single instance across processes, recovery after
// kill -9, the scaled geometry and the title bar's theme property.
#include "host_process.h"
#include "platform/window_geometry.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace vantora::test {
namespace {

void useDisplay(HostProcess& host) { host.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")); }

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs these under xvfb-run; without a display they cannot show anything.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run (ctest does)";
  }
};

TEST_F(HostWindowTest, SecondStartRaisesTheFirstAndKillNineIsRecovered) {
  auto first = std::make_unique<HostProcess>();
  useDisplay(*first);
  first->start();
  ASSERT_FALSE(first->waitForLine("first-frame").isEmpty()) << first->output().toStdString()
                                                            << first->errors().toStdString();
  EXPECT_FALSE(first->waitForLine("plugins audio_player,").isEmpty());

  // The second start comes from a folder without app.so and with a platform that does not exist: it
  // would fail if it loaded the application or created a GUI object.
  ProgramCopy copy;
  HostProcess second(copy.program());
  second.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
  second.start();
  ASSERT_TRUE(second.process().waitForFinished(2000));
  EXPECT_EQ(second.process().exitCode(), 0) << second.errors().toStdString();
  EXPECT_TRUE(second.output().contains("secondary raise-sent=1")) << second.output().toStdString();
  EXPECT_FALSE(first->waitForLine("raise-request").isEmpty()) << first->output().toStdString();
  EXPECT_TRUE(first->waitForLine("raise-request").contains("visible=1"));

  ::kill(static_cast<pid_t>(first->process().processId()), SIGKILL);
  ASSERT_TRUE(first->process().waitForFinished(10000));
  first.reset();

  HostProcess next;
  useDisplay(next);
  next.start();
  EXPECT_FALSE(next.waitForLine("vantora_store: primary").isEmpty()) << next.output().toStdString();
  EXPECT_FALSE(next.waitForLine("first-frame").isEmpty()) << next.output().toStdString() << next.errors().toStdString();
}

TEST_F(HostWindowTest, WindowGeometryIsScaledByTheScreen) {
  for (const char* factor : {"1", "1.5", "2"}) {
    HostProcess host;
    useDisplay(host);
    host.env().insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(factor));
    host.start();
    const QString line = host.waitForLine("window id=");
    ASSERT_FALSE(line.isEmpty()) << host.output().toStdString() << host.errors().toStdString();
    const auto g = host::scaledWindowGeometry(std::atof(factor));
    const QString expected = QStringLiteral("origin=%1,%2 size=%3x%4 minimum=%5x%6")
                                 .arg(g.x).arg(g.y).arg(g.width).arg(g.height).arg(g.minimumWidth).arg(g.minimumHeight);
    EXPECT_TRUE(line.contains(expected)) << factor << ": " << line.toStdString() << " want " << expected.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("dpr=%1").arg(std::atof(factor)))) << line.toStdString();
  }
}

std::string readWindowProperty(unsigned window, const char* name) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return "<no connection>";
  auto* atomReply = xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
  std::string value = "<none>";
  if (atomReply && atomReply->atom != XCB_ATOM_NONE) {
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atomReply->atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr);
    if (reply && xcb_get_property_value_length(reply) > 0)
      value.assign(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
  }
  std::free(atomReply);
  xcb_disconnect(connection);
  return value;
}

TEST_F(HostWindowTest, TitleBarFollowsTheDesktopTheme) {
  struct Case {
    const char* ini;
    const char* expected;
  } cases[] = {
      {"[Settings]\ngtk-application-prefer-dark-theme=true\n", "dark"},
      {"[Settings]\ngtk-application-prefer-dark-theme=false\n", "light"},
      {nullptr, "<none>"},
  };
  for (const auto& c : cases) {
    QTemporaryDir config;
    if (c.ini) {
      QDir(config.path()).mkpath("gtk-3.0");
      QFile ini(config.path() + "/gtk-3.0/settings.ini");
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(c.ini);
    }
    HostProcess host;
    useDisplay(host);
    host.env().insert("XDG_CONFIG_HOME", config.path());
    host.env().remove("GTK_THEME");
    host.start();
    const QString line = host.waitForLine("window id=");
    const auto match = QRegularExpression("id=0x([0-9a-f]+)").match(line);
    ASSERT_TRUE(match.hasMatch()) << host.output().toStdString();
    ASSERT_FALSE(host.waitForLine("first-frame").isEmpty());
    EXPECT_EQ(readWindowProperty(match.captured(1).toUInt(nullptr, 16), "_GTK_THEME_VARIANT"), c.expected)
        << (c.ini ? c.ini : "no settings");
  }
}

// What the started host has mapped once its first frame is out; empty, with the failure told, when it drew none.
QString mapsAtTheFirstFrame(HostProcess& host) {
  if (host.waitForLine("first-frame").isEmpty()) {
    ADD_FAILURE() << "no first frame: " << host.output().toStdString() << host.errors().toStdString();
    return {};
  }
  QFile maps(QStringLiteral("/proc/%1/maps").arg(host.process().processId()));
  if (!maps.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "cannot read " << maps.fileName().toStdString();
    return {};
  }
  return QString::fromUtf8(maps.readAll());
}

// The sign-in screen is the first frame of a start without a session: the libraries of the later screens
// (the BLE scale, the code scanner, the printed QR codes, the certificate, workbook, keyring and network
// camera libraries, Qt Multimedia for the device cameras and the save sound) are opened when those are first
// used, not before it. (Qt Quick's first picture loads every image plugin, Qt's own "imageformats/libqpdf.so"
// among them: qpdf is looked for by its folder.)
TEST_F(HostWindowTest, TheSignInScreenLoadsNoLibraryOfTheLaterScreens) {
  HostProcess host;
  useDisplay(host);
  host.start();
  const QString mapped = mapsAtTheFirstFrame(host);
  ASSERT_FALSE(mapped.isEmpty());
  ASSERT_TRUE(mapped.contains(QStringLiteral("/app.so"))) << "the application library is mapped";
  for (const char* library : {"libQt6Bluetooth.so", "libZXing.so", "libqrencode.so", "x86_64-linux-gnu/libqpdf.so",
                              "libxlsxwriter.so", "libsecret-1.so", "libmpv.so", "ble_central_qt.so",
                              "code_reader_zxing.so", "withholding_form_qpdf.so", "libQt6Multimedia.so",
                              "media_qt.so", "libcrypto.so", "crypto_openssl.so"})
    EXPECT_FALSE(mapped.contains(QString::fromLatin1(library))) << library << " is loaded at the sign-in screen";
}

// The sign-in screen's pictures (the SVG logo, the language box's arrow) are read in their own formats: the
// SVG plugin is the only image plugin opened before its first frame. A picture that Qt Quick reads from a
// file or a resource lists every image format first, which opens every plugin (Qt Pdf, JPEG 2000, ...).
TEST_F(HostWindowTest, TheSignInScreenOpensOnlyTheImagePluginOfItsLogo) {
  HostProcess host;
  useDisplay(host);
  host.start();
  const QString mapped = mapsAtTheFirstFrame(host);
  ASSERT_FALSE(mapped.isEmpty());
  QStringList plugins;
  for (const QString& line : mapped.split(QLatin1Char('\n'))) {
    const qsizetype at = line.indexOf(QStringLiteral("/imageformats/"));
    if (at >= 0 && !plugins.contains(line.mid(at))) plugins << line.mid(at);
  }
  EXPECT_EQ(plugins, QStringList{QStringLiteral("/imageformats/libqsvg.so")});
}

}  // namespace
}  // namespace vantora::test
