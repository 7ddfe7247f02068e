#include "app/core/paths.h"
#include "host_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace vantora::test {
namespace {

QString crashLogText() {
  QString all;
  const QDir logs(applicationSupportFolder() + QStringLiteral("/logs"));
  for (const QString& name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
    QFile file(logs.filePath(name));
    if (file.open(QIODevice::ReadOnly)) all += QString::fromUtf8(file.readAll());
  }
  return all;
}

TEST(HostStartFailure, MissingApplicationLibraryIsLoggedAndEndsWithOneWithoutHoldingTheLock) {
  ProgramCopy copy;
  ASSERT_TRUE(copy.valid());
  QDir(applicationSupportFolder() + QStringLiteral("/logs")).removeRecursively();

  for (int run = 0; run < 2; ++run) {  // the second run would be a "second start" if the lock were kept
    HostProcess host(copy.program());
    host.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.start();
    ASSERT_TRUE(host.process().waitForFinished(60000));
    EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.process().exitCode(), 1) << host.errors().toStdString();
    const QString out = host.output();
    EXPECT_TRUE(out.contains("vantora_store: primary")) << run << out.toStdString();
    EXPECT_FALSE(out.contains("first-frame")) << out.toStdString();
  }
  const QString log = crashLogText();
  EXPECT_EQ(log.count(QStringLiteral("] FATAL (start-up): cannot load the application library ")), 2) << log.toStdString();
  EXPECT_TRUE(log.contains("/data/app.so")) << log.toStdString();
}

}  // namespace
}  // namespace vantora::test
