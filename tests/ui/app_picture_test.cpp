// The pictures of the window tests show what the program shows: the sign-in screen of the real program,
// started as scripts/run starts it (its setting pointed at the simulator, then vantora_store) under this
// Xvfb, against the same screen opened by the harness at the program's window size.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"

namespace vantora::test {
namespace {

constexpr int kSafetyLimitMs = 60000;

// Pixels that differ by more than anti-aliasing: no pixel within one of the same place in the other picture
// comes within `tolerance` on every channel.
int differingPixels(const QImage& a, const QImage& b, int tolerance = 48) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  auto close = [tolerance](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
  };
  int count = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int r = row + dy;
          const int c = col + dx;
          if (r >= 0 && c >= 0 && r < y.height() && c < y.width()) matched = close(p, y.pixel(c, r));
        }
      }
      if (!matched) ++count;
    }
  }
  return count;
}

// The output lines of a child process, read while the event loop runs (the simulator answers in it).
class Program {
 public:
  explicit Program(const QString& path) : path_(path) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.insert(QStringLiteral("VANTORA_HOST_TRACE"), QStringLiteral("1"));
    process_.setProcessEnvironment(env_);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += QString::fromUtf8(process_.readAllStandardOutput()); });
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
  bool run(const QStringList& arguments) {
    process_.start(path_, arguments);
    return process_.waitForStarted(10000);
  }
  // Runs to its end; its exit code (-1 when it does not end).
  int finish() {
    if (!QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, kSafetyLimitMs)) return -1;
    return process_.exitCode();
  }
  QString waitForLine(const QString& text) {
    QString found;
    QTest::qWaitFor(
        [&] {
          for (const QString& line : output_.split(QLatin1Char('\n')))
            if (line.contains(text)) found = line;
          return !found.isEmpty() || process_.state() == QProcess::NotRunning;
        },
        kSafetyLimitMs);
    return found;
  }
  QString log() { return output_ + QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QString path_;
  QProcessEnvironment env_;
  QProcess process_;
  QString output_;
};

// Pixels that are not exactly equal.
int changedPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height() + 1;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  int count = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) count += x.pixel(col, row) != y.pixel(col, row);
  return count;
}

// Grabs the window until two pictures in a row are the same but for a text cursor's blink: the screen has
// stopped changing. Null when it never does (`last` holds the last picture).
QImage settledPicture(WId window, QImage* lastSeen = nullptr, QRect area = {}) {
  QImage last;
  QImage settled;
  QTest::qWaitFor(
      [&] {
        const QImage now = area.isEmpty() ? QGuiApplication::primaryScreen()->grabWindow(window).toImage()
                                          : QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(area);
        // A window not drawn yet is one plain fill: that is no settled screen.
        if (hasContent(now) && !last.isNull() && changedPixels(now, last) < 100) settled = now;
        last = now;
        return !settled.isNull();
      },
      kSafetyLimitMs);
  if (lastSeen) *lastSeen = last;
  return settled;
}

class AppPicture : public SimulatorFixture {};

TEST_F(AppPicture, HarnessSignInScreenMatchesTheProgramStartedAsScriptsRunStartsIt) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run (ctest does)";
  {
    Program settings(QStringLiteral(VANTORA_SETTINGS_PROGRAM));
    ASSERT_TRUE(settings.run({QStringLiteral("set"), QString::fromLatin1(ApiBaseUrlSetting::kKey), baseUrl().toString()}));
    ASSERT_EQ(settings.finish(), 0) << settings.log().toStdString();
  }

  QImage program;
  int width = 0;
  int height = 0;
  {
    Program store(QStringLiteral(VANTORA_STORE_PROGRAM));
    ASSERT_TRUE(store.run({}));
    const QString line = store.waitForLine(QStringLiteral("window id="));
    const auto match = QRegularExpression(QStringLiteral("id=0x([0-9a-f]+) .*origin=(\\d+),(\\d+) size=(\\d+)x(\\d+)")).match(line);
    ASSERT_TRUE(match.hasMatch()) << store.log().toStdString();
    ASSERT_FALSE(store.waitForLine(QStringLiteral("first-frame")).isEmpty()) << store.log().toStdString();
    width = match.captured(4).toInt();
    height = match.captured(5).toInt();
    // The program's window as the screen shows it (no window manager under Xvfb: it stays where it was made).
    const QRect area(match.captured(2).toInt(), match.captured(3).toInt(), width, height);
    QImage last;
    program = settledPicture(WId(match.captured(1).toULongLong(nullptr, 16)), &last, area);
    if (program.isNull()) last.save(UiHarness().screenshotPath(QStringLiteral("app-picture-sign-in-program-unsettled")));
    ASSERT_FALSE(program.isNull()) << "size " << last.width() << " x " << last.height();
    program.save(UiHarness().screenshotPath(QStringLiteral("app-picture-sign-in-program")));
  }

  // The harness in this process, with the same settings file and the same simulator.
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                             toJson(baseUrl().toString())));
  ApiClient::instance().setBaseUrl(baseUrl());
  UiHarness ui;
  ui.auditEveryPicture();
  ASSERT_TRUE(ui.open(QStringLiteral("app-picture-sign-in-start"), width, height));
  ASSERT_TRUE(QTest::qWaitFor([&] { return ui.findObject(QStringLiteral("loginButton")) != nullptr; }, kSafetyLimitMs));
  ASSERT_TRUE(ui.waitUntilSettled());
  const QImage harness = ui.capture(QStringLiteral("app-picture-sign-in-harness"));
  ASSERT_EQ(harness.size(), program.size());

  const int differing = differingPixels(harness, program);
  EXPECT_LT(differing, harness.width() * harness.height() / 500)
      << differing << " pixels differ beyond anti-aliasing; see app-picture-sign-in-program.png and "
      << "app-picture-sign-in-harness.png (first pixels " << std::hex << harness.pixel(5, 5) << " and "
      << program.pixel(5, 5) << ")";
}

}  // namespace
}  // namespace vantora::test
