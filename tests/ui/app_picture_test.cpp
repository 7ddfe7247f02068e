// The program's own picture of its window: the sign-in screen of the real program, started as scripts/run
// starts it (its setting pointed at the simulator, then vantora_store) under this Xvfb, saved by the program
// when its development setting asks, with the Material controls drawn as on screen; and the window tests'
// picture of the same screen, which must show what the program shows.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QProcess>
#include <QTest>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "app/core/json.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"
#include "window_picture.h"

namespace vantora::test::app_picture_test {
namespace {

constexpr int kSafetyLimitMs = 60000;

// The output lines of a child process, read while the event loop runs (the simulator answers in it).
class Program {
 public:
  explicit Program(const QString& path) : path_(path) {
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env_.insert(QStringLiteral("VANTORA_HOST_TRACE"), QStringLiteral("1"));
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += QString::fromUtf8(process_.readAllStandardOutput()); });
  }
  ~Program() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(10000)) process_.kill();
    process_.waitForFinished(10000);
  }
  void setEnvironment(const QString& name, const QString& value) { env_.insert(name, value); }
  bool running() const { return process_.state() != QProcess::NotRunning; }
  bool run(const QStringList& arguments) {
    process_.setProcessEnvironment(env_);
    process_.start(path_, arguments);
    return process_.waitForStarted(10000);
  }
  // Runs to its end; its exit code (-1 when it does not end).
  int finish() {
    if (!QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, kSafetyLimitMs)) return -1;
    return process_.exitCode();
  }
  QString log() { return output_ + QString::fromUtf8(process_.readAllStandardError()); }

 private:
  QString path_;
  QProcessEnvironment env_;
  QProcess process_;
  QString output_;
};

class AppPicture : public SimulatorFixture {
 protected:
  // The sign-in screen as the program draws it, saved as `name`.png.
  QImage programPicture(const QString& name) {
    QImage program;
    [&] {
      ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run (ctest does)";
      {
        Program settings(QStringLiteral(VANTORA_SETTINGS_PROGRAM));
        ASSERT_TRUE(settings.run({QStringLiteral("set"), QString::fromLatin1(ApiBaseUrlSetting::kKey), baseUrl().toString()}));
        ASSERT_EQ(settings.finish(), 0) << settings.log().toStdString();
      }

      // The program saves its own window once the sign-in route held still for three frames.
      const QString path = UiHarness().screenshotPath(name);
      QFile::remove(path);
      {
        Program store(QStringLiteral(VANTORA_STORE_PROGRAM));
        store.setEnvironment(QString::fromLatin1(kWindowPictureVariable), path);
        store.setEnvironment(QString::fromLatin1(kWindowPictureRouteVariable), QStringLiteral("/login"));
        ASSERT_TRUE(store.run({}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path) || !store.running(); }, kSafetyLimitMs));
        ASSERT_TRUE(program.load(path)) << store.log().toStdString();
      }
    }();
    return program;
  }
};

// Pixels of `a` that no pixel of `b` at most one pixel away matches within `tolerance` per channel:
// anti-aliased edges land a pixel apart or a few shades off, a control that is drawn differently does not.
int pixelsBeyondAntiAliasing(const QImage& a, const QImage& b, int tolerance, QImage* marked) {
  int count = 0;
  *marked = a.convertToFormat(QImage::Format_RGB32);
  auto close = [tolerance](QRgb p, QRgb q) {
    return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
           std::abs(qBlue(p) - qBlue(q)) <= tolerance;
  };
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      bool matched = false;
      for (int dy = -1; dy <= 1 && !matched; ++dy) {
        for (int dx = -1; dx <= 1 && !matched; ++dx) {
          const int bx = x + dx;
          const int by = y + dy;
          matched = bx >= 0 && by >= 0 && bx < b.width() && by < b.height() && close(p, b.pixel(bx, by));
        }
      }
      if (!matched) {
        ++count;
        marked->setPixel(x, y, qRgb(255, 0, 255));
      }
    }
  }
  return count;
}

TEST_F(AppPicture, TheProgramSavesItsOwnSignInPictureWithItsMaterialControls) {
  const QImage program = programPicture(QStringLiteral("app-picture-sign-in-program"));
  ASSERT_FALSE(program.isNull());
  ASSERT_TRUE(hasContent(program)) << "the program's picture is one plain fill";
  const int width = program.width();
  const int height = program.height();

  // The Material controls are drawn through their elevation layer: the sign-in button is a filled bar of the
  // primary colour across its row (not bare white text), in the middle of a 1280 x 720 window.
  ASSERT_EQ(program.size(), QSize(1280, 720));
  const QRgb primary = qRgb(0x32, 0x4C, 0x7B);
  int filled = 0;
  for (int x = 430; x < 850; ++x) {
    const QRgb p = program.pixel(x, 510);
    filled += std::abs(qRed(p) - qRed(primary)) < 8 && std::abs(qGreen(p) - qGreen(primary)) < 8 &&
              std::abs(qBlue(p) - qBlue(primary)) < 8;
  }
  EXPECT_GT(filled, 380) << "the sign-in button's bar; see app-picture-sign-in-program.png";
}

TEST_F(AppPicture, TheWindowTestsDrawTheSignInScreenAsTheProgramDoes) {
  const QImage program = programPicture(QStringLiteral("app-picture-compare-program"));
  ASSERT_FALSE(program.isNull());

  // The same settings in this process's store, then the harness's window of the program's size.
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(QString::fromLatin1(ApiBaseUrlSetting::kKey),
                                                             toJson(baseUrl().toString())));
  ApiClient::instance().setBaseUrl(baseUrl());
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("app-picture-compare-harness-start"), program.width(), program.height()));
  ASSERT_TRUE(ui.waitUntil([] { return Router::instance().currentRoute() == QStringLiteral("/login"); }));
  ASSERT_TRUE(ui.waitUntilSettled());
  const QImage harness = ui.capture(QStringLiteral("app-picture-compare-harness"));
  ASSERT_EQ(harness.size(), program.size());

  QImage marked;
  const int onlyInHarness = pixelsBeyondAntiAliasing(harness, program, 40, &marked);
  marked.save(ui.screenshotPath(QStringLiteral("app-picture-compare-harness-differences")));
  const int onlyInProgram = pixelsBeyondAntiAliasing(program, harness, 40, &marked);
  marked.save(ui.screenshotPath(QStringLiteral("app-picture-compare-program-differences")));
  EXPECT_EQ(onlyInHarness, 0) << "see app-picture-compare-harness-differences.png (magenta)";
  EXPECT_EQ(onlyInProgram, 0) << "see app-picture-compare-program-differences.png (magenta)";
}

}  // namespace
}  // namespace vantora::test::app_picture_test
