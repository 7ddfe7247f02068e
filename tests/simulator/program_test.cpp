// The vantora-platform-sim program: first stdout line is its base URL, it answers there, it ends on SIGTERM.
#include "http_client.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/vantora-platform-sim"); }

TEST(SimulatorProgram, PrintsItsBaseUrlFirstAndServesIt) {
  ASSERT_TRUE(QFileInfo::exists(programPath())) << programPath().toStdString();
  // Declared before the process, so it is destroyed after it and the database file's directory
  // outlives the program using it.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QProcess process;
  // Port 0 lets the system pick a free port, so test runs cannot collide. The real port is known
  // just from the printed URL.
  process.start(programPath(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"),
                                dir.filePath(QStringLiteral("platform.sqlite"))});
  ASSERT_TRUE(process.waitForStarted());
  while (!process.canReadLine() && process.state() == QProcess::Running) process.waitForReadyRead(20000);
  // Takes one line and leaves later output alone. If the program ended without printing, the line
  // is empty and the scheme check below fails.
  const QString firstLine = QString::fromUtf8(process.readLine()).trimmed();
  const QUrl base(firstLine);
  ASSERT_EQ(base.scheme(), QStringLiteral("http")) << firstLine.toStdString();
  EXPECT_EQ(base.host(), QStringLiteral("127.0.0.1"));
  EXPECT_GT(base.port(), 0);
  // The base must have no trailing slash, because the paths below are appended to it as text.
  EXPECT_TRUE(base.path().isEmpty());

  QNetworkAccessManager network;
  const HttpResult login = httpSend(network, "POST", QUrl(firstLine + QStringLiteral("/kivra/users/login")),
                                    {{"Content-Type", "application/json"}}, R"({"username":"DEMO","pin":"246810"})");
  ASSERT_EQ(login.status, 200) << login.body.toStdString();
  // The token comes from the program's own login answer, as this test has no simulator object to
  // create a session with.
  const QByteArray token = QByteArray::fromStdString((*login.json())["data"]["token"].get<std::string>());
  EXPECT_EQ(httpSend(network, "GET", QUrl(firstLine + QStringLiteral("/kivra/users/me")), {{"Authorization", token}}).status,
            200);
  EXPECT_EQ(httpSend(network, "GET", QUrl(firstLine + QStringLiteral("/kivra/users/me"))).status, 401);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("platform.sqlite"))));

  process.terminate();  // SIGTERM
  ASSERT_TRUE(process.waitForFinished(20000));
  // A normal exit shows that the program handled the signal and left by itself; being killed by it
  // would be reported as a crash.
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}

TEST(SimulatorProgram, RefusesABadPort) {
  QProcess process;
  // 70000 is above 65535, the highest TCP port.
  process.start(programPath(), {QStringLiteral("--port"), QStringLiteral("70000")});
  ASSERT_TRUE(process.waitForFinished(20000));
  EXPECT_NE(process.exitCode(), 0);
  // Standard output stays empty on failure, so a caller reading the first line cannot mistake an
  // error text for the base URL.
  EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
}

}  // namespace
}  // namespace vantora::test
