// Test entry: a private home for every process (no test sees another's files or the user's), then a
// GUI application object so that timers, sockets and QML work. A wiring fault (a required service that is
// not registered) or an exception caught at a controller's edge fails the running test; a test that expects
// one installs its own reporter.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/core/failures.h"

int main(int argc, char** argv) {
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vantora-test-XXXXXX"));
  if (!home.isValid()) return 2;
  const QByteArray root = home.path().toUtf8();
  for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
    const QByteArray dir = root + "/" + var;
    QDir().mkpath(QString::fromUtf8(dir));
    QFile::setPermissions(QString::fromUtf8(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv(var, dir);
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Moravel"));
  QCoreApplication::setApplicationName(QStringLiteral("vantora_store"));
  vantora::setFailureReporter([](vantora::FailureKind, const QString& text) {
    ADD_FAILURE() << "reported failure: " << text.toStdString();
  });
  return RUN_ALL_TESTS();
}
