// The program's own picture of its window: the sign-in screen of the real program, started as scripts/run
// starts it (its setting pointed at the simulator, then vantora_store) under this Xvfb, saved by the program
// when its development setting asks, with the Material controls drawn as on screen.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QProcess>
#include <QTest>

#include <cstdlib>

#include "app/shared/repositories/api_base_url_setting.h"
#include "support/simulator_fixture.h"
#include "support/ui_harness.h"
#include "window_picture.h"

namespace vantora::test {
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

class AppPicture : public SimulatorFixture {};

TEST_F(AppPicture, TheProgramSavesItsOwnSignInPictureWithItsMaterialControls) {
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run (ctest does)";
  {
    Program settings(QStringLiteral(VANTORA_SETTINGS_PROGRAM));
    ASSERT_TRUE(settings.run({QStringLiteral("set"), QString::fromLatin1(ApiBaseUrlSetting::kKey), baseUrl().toString()}));
    ASSERT_EQ(settings.finish(), 0) << settings.log().toStdString();
  }

  // The program saves its own window once the sign-in route held still for three frames.
  const QString programPicture = UiHarness().screenshotPath(QStringLiteral("app-picture-sign-in-program"));
  QFile::remove(programPicture);
  QImage program;
  {
    Program store(QStringLiteral(VANTORA_STORE_PROGRAM));
    store.setEnvironment(QString::fromLatin1(kWindowPictureVariable), programPicture);
    store.setEnvironment(QString::fromLatin1(kWindowPictureRouteVariable), QStringLiteral("/login"));
    ASSERT_TRUE(store.run({}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(programPicture) || !store.running(); }, kSafetyLimitMs));
    ASSERT_TRUE(program.load(programPicture)) << store.log().toStdString();
  }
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

}  // namespace
}  // namespace vantora::test
