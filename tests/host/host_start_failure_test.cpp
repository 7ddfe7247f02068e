#include "app/core/paths.h"
#include "host_process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLibraryInfo>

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

// Every failure before the first frame is logged as fatal and ends the program with 1, releasing the
// single-instance lock: each case runs twice, and the second run would be a "second start" (exit 0)
// if the first had kept the lock.
TEST(HostStartFailure, IsLoggedAndEndsWithOneWithoutHoldingTheLock) {
  struct Case {
    const char* name;
    QString appLibrarySource;  // copied to data/app.so; empty: no app.so at all
    const char* logged;
  } cases[] = {
      {"missing app.so", {}, "] FATAL (start-up): cannot load the application library "},
      {"not a library", QStringLiteral(VANTORA_STORE_PROGRAM) + ".missing-on-purpose",
       "] FATAL (start-up): cannot load the application library "},
      {"library without the entries",
       QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6"),
       "] FATAL (start-up): the application library "},
      {"entry returns 1", QStringLiteral(FAILING_APP_RETURNS_ONE), "] FATAL (start-up): vantora_app_main returned 1"},
      {"root view fails", QStringLiteral(FAILING_APP_ROOT_ERROR),
       "] FATAL (start-up): the root view could not be created\n"},
  };
  for (const auto& c : cases) {
    ProgramCopy copy;
    ASSERT_TRUE(copy.valid());
    const QString appLibrary = QFileInfo(copy.program()).dir().filePath(QStringLiteral("data/app.so"));
    if (!c.appLibrarySource.isEmpty() && !QFile::copy(c.appLibrarySource, appLibrary)) {
      QFile text(appLibrary);  // a source that does not exist: a file that is no library
      ASSERT_TRUE(text.open(QIODevice::WriteOnly));
      text.write("not an ELF file\n");
    }
    QDir(applicationSupportFolder() + QStringLiteral("/logs")).removeRecursively();

    for (int run = 0; run < 2; ++run) {
      HostProcess host(copy.program());
      host.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      host.start();
      ASSERT_TRUE(host.process().waitForFinished(60000)) << c.name;
      EXPECT_EQ(host.process().exitStatus(), QProcess::NormalExit) << c.name;
      EXPECT_EQ(host.process().exitCode(), 1) << c.name << host.errors().toStdString();
      const QString out = host.output();
      EXPECT_TRUE(out.contains("vantora_store: primary")) << c.name << run << out.toStdString();
      EXPECT_FALSE(out.contains("first-frame")) << out.toStdString();
    }
    const QString log = crashLogText();
    EXPECT_EQ(log.count(QLatin1String(c.logged)), 2) << c.name << "\n" << log.toStdString();
    if (QLatin1String(c.logged).contains(QLatin1String("application library"))) {
      EXPECT_TRUE(log.contains("/data/app.so")) << log.toStdString();
    }
  }
}

// The application is handed its engine before the window is made (its start runs while the platform's GL is
// probed), and the window's view is made with that engine.
TEST(HostApplicationLibrary, IsPreparedWithTheViewsEngineBeforeTheWindowExists) {
  ProgramCopy copy;
  ASSERT_TRUE(copy.valid());
  ASSERT_TRUE(QFile::copy(QStringLiteral(FAILING_APP_PREPARES),
                          QFileInfo(copy.program()).dir().filePath(QStringLiteral("data/app.so"))));
  HostProcess host(copy.program());
  host.env().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  host.start();
  ASSERT_TRUE(host.process().waitForFinished(60000));
  EXPECT_EQ(host.process().exitCode(), 1);
  EXPECT_TRUE(host.output().contains(QStringLiteral("fixture: prepared=1 windows=0 same-engine=1")))
      << host.output().toStdString();
}

// The program's app.so exports only the host's entries and what the modules beside it take from it: each
// module opens beside it as the application opens them at their first use.
TEST(HostApplicationLibrary, OpensEveryModuleBesideIt) {
  const QDir data(QStringLiteral(VANTORA_DATA_FOLDER));
  QStringList arguments{data.filePath(QStringLiteral("app.so"))};
  for (const char* module : {"ble_central_qt.so", "code_reader_zxing.so", "withholding_form_qpdf.so", "media_qt.so"})
    arguments << data.filePath(QString::fromLatin1(module));
  QProcess opener;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  opener.setProcessEnvironment(env);
  opener.start(QStringLiteral(OPEN_MODULES_PROGRAM), arguments);
  ASSERT_TRUE(opener.waitForFinished(30000));
  const QString out = QString::fromUtf8(opener.readAllStandardOutput());
  EXPECT_EQ(opener.exitCode(), 0) << out.toStdString();
  EXPECT_TRUE(out.contains(QStringLiteral("opened 4"))) << out.toStdString();
}

}  // namespace
}  // namespace vantora::test
