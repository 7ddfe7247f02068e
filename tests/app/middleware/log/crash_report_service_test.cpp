#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/log/crash_report_service.h"

#include <gtest/gtest.h>

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vantora {
namespace {

QString logFolder() { return applicationSupportFolder() + QStringLiteral("/logs"); }

QString readText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
  return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QDateTime& modified) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write("old entry\n");
  ASSERT_TRUE(file.flush());  // a later flush would touch the time again
  ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

void waitForWrites() { QCoro::waitFor(CrashReportService::waitForPendingWrites()); }

class CrashReportServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.emplace();  // every test is a fresh run
    QDir(logFolder()).removeRecursively();
    QFile::remove(logFolder());
  }
  void TearDown() override {
    waitForWrites();
    QFile::setPermissions(logFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  }
  std::optional<CrashReportService::Run> run;
};

struct TextCase {
  const char* name;
  QString (*make)();
  const char* expected;
};

TEST(CrashReportEntryTexts, MatchTheStoredFormatToTheCharacter) {
  const TextCase cases[] = {
      {"error", [] { return CrashReportService::recordedErrorText("boom", "at a\nat b", false, {}); },
       "ERROR: boom\nat a\nat b"},
      {"fatal", [] { return CrashReportService::recordedErrorText("boom", "trace", true, {}); }, "FATAL: boom\ntrace"},
      {"error with reason",
       [] { return CrashReportService::recordedErrorText("no file", "s", false, "Windows update"); },
       "ERROR (Windows update): no file\ns"},
      {"fatal with reason", [] { return CrashReportService::recordedErrorText("x", "", true, "start"); },
       "FATAL (start): x\n"},
      {"framework", [] { return CrashReportService::frameworkFatalText("Null check", ""); }, "FATAL: Null check\n"},
      {"framework with stack", [] { return CrashReportService::frameworkFatalText("E", "#0 main"); },
       "FATAL: E\n#0 main"},
      {"log line", [] { return CrashReportService::logLineText("Windows update: storeUrl is not https"); },
       "LOG: Windows update: storeUrl is not https"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.make().toStdString(), c.expected) << c.name;
}

TEST(CrashReportEntryTexts, TimeStampIsLocalIsoWithMillisecondsAndOptionalMicroseconds) {
  struct Case {
    QDateTime time;
    int micros;
    const char* expected;
  } cases[] = {
      {QDateTime(QDate(2026, 1, 5), QTime(7, 8, 9, 0)), 0, "2026-01-05T07:08:09.000"},
      {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), 0, "2026-12-31T23:59:59.999"},
      {QDateTime(QDate(2026, 3, 1), QTime(0, 0, 0, 42)), 7, "2026-03-01T00:00:00.042007"},
      {QDateTime(QDate(2026, 3, 1), QTime(12, 0, 0, 1)), 250, "2026-03-01T12:00:00.001250"},
  };
  for (const auto& c : cases) EXPECT_EQ(CrashReportService::timestamp(c.time, c.micros).toStdString(), c.expected);
  const QDateTime t(QDate(2026, 2, 3), QTime(4, 5, 6, 7));
  EXPECT_EQ(CrashReportService::fileName(t), QStringLiteral("2026-02-03.log"));
  EXPECT_EQ(CrashReportService::entry(t, "LOG: a\nb"), QStringLiteral("[2026-02-03T04:05:06.007] LOG: a\nb\n"));
}

TEST_F(CrashReportServiceTest, WritesEntriesToTheDayFileInQueueOrder) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 30, 0, 125)));
  auto first = CrashReportService::recordError("boom", "at a\nat b", true, "Windows update");
  for (int i = 0; i < 200; ++i) CrashReportService::log(QStringLiteral("line %1").arg(i));
  CrashReportService::recordFrameworkFatalError("Null check operator", "");
  waitForWrites();
  QString expected = "[2026-01-15T09:30:00.125] FATAL (Windows update): boom\nat a\nat b\n";
  for (int i = 0; i < 200; ++i) expected += QStringLiteral("[2026-01-15T09:30:00.125] LOG: line %1\n").arg(i);
  expected += "[2026-01-15T09:30:00.125] FATAL: Null check operator\n\n";
  EXPECT_EQ(readText(logFolder() + "/2026-01-15.log").toStdString(), expected.toStdString());
}

TEST_F(CrashReportServiceTest, DayIsChosenByTheTimeOfQueuing) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 900)));
  CrashReportService::log("before midnight");  // not awaited: may be written after midnight
  clock->advance(200);
  CrashReportService::log("after midnight");
  waitForWrites();
  EXPECT_EQ(readText(logFolder() + "/2026-01-15.log"), "[2026-01-15T23:59:59.900] LOG: before midnight\n");
  EXPECT_EQ(readText(logFolder() + "/2026-01-16.log"), "[2026-01-16T00:00:00.100] LOG: after midnight\n");
}

TEST_F(CrashReportServiceTest, FirstWriteDeletesByModificationTimeOnly) {
  const QDateTime now = QDateTime::currentDateTime();
  ScopedFakeClock clock(now);
  ASSERT_TRUE(QDir().mkpath(logFolder() + "/archive.log"));
  struct File {
    const char* name;
    qint64 ageSeconds;
    bool kept;
  } files[] = {
      {"2020-01-01.log", 60, true},              // old name, modified recently
      {"2026-01-01.log", 15 * 86400, false},     // modified 15 days ago
      {"edge.log", 14 * 86400 - 60, true},       // just inside the 14 days
      {"notes.txt", 40 * 86400, true},           // another ending
      {"2025-12-01.log.bak", 40 * 86400, true},  // another ending
      {"archive.log/inner.log", 40 * 86400, true},  // subfolders are not entered
  };
  for (const auto& f : files) writeFile(logFolder() + "/" + f.name, now.addSecs(-f.ageSeconds));
  QCoro::waitFor(CrashReportService::log("first"));
  for (const auto& f : files) EXPECT_EQ(QFileInfo::exists(logFolder() + "/" + f.name), f.kept) << f.name;
  EXPECT_TRUE(QFileInfo(logFolder() + "/archive.log").isDir());
}

TEST_F(CrashReportServiceTest, LaterWritesOfTheRunNeverDelete) {
  const QDateTime now = QDateTime::currentDateTime();
  ScopedFakeClock clock(now);
  QCoro::waitFor(CrashReportService::log("first"));
  writeFile(logFolder() + "/2000-01-01.log", now.addDays(-30));
  clock->advance(3LL * 24 * 3600 * 1000);  // the run lasts days
  QCoro::waitFor(CrashReportService::log("later"));
  EXPECT_TRUE(QFileInfo::exists(logFolder() + "/2000-01-01.log"));
  run.emplace();  // the next run cleans up again
  QCoro::waitFor(CrashReportService::log("next run"));
  EXPECT_FALSE(QFileInfo::exists(logFolder() + "/2000-01-01.log"));
}

TEST_F(CrashReportServiceTest, UnwritableFolderReportsOnConsoleAndLaterEntriesArrive) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  ASSERT_TRUE(QDir().mkpath(applicationSupportFolder()));
  {  // a plain file where the folder belongs: the folder cannot be prepared
    QFile blocker(logFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  ::testing::internal::CaptureStderr();
  QCoro::waitFor(CrashReportService::recordError("lost", "", true));
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("CrashReportService: write log failed: "), std::string::npos) << console;
  ASSERT_TRUE(QFile::remove(logFolder()));

  QCoro::waitFor(CrashReportService::log("kept"));  // prepares the folder again
  EXPECT_EQ(readText(logFolder() + "/2026-01-15.log"), "[2026-01-15T09:00:00.000] LOG: kept\n");
}

TEST_F(CrashReportServiceTest, FailedAppendKeepsTheQueueGoing) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  QCoro::waitFor(CrashReportService::log("a"));
  ASSERT_TRUE(QDir().mkpath(logFolder() + "/2026-01-16.log"));  // tomorrow's file cannot be opened
  clock->advance(24LL * 3600 * 1000);
  ::testing::internal::CaptureStderr();
  CrashReportService::log("lost");
  clock->advance(24LL * 3600 * 1000);
  CrashReportService::log("c");
  waitForWrites();
  const std::string console = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(console.find("CrashReportService: write log failed: "), std::string::npos) << console;
  EXPECT_EQ(readText(logFolder() + "/2026-01-17.log"), "[2026-01-17T09:00:00.000] LOG: c\n");
  EXPECT_EQ(readText(logFolder() + "/2026-01-15.log"), "[2026-01-15T09:00:00.000] LOG: a\n");
}

TEST_F(CrashReportServiceTest, MissingFolderCannotBeListed) {
  EXPECT_THROW(CrashReportService::deleteExpiredLogs(logFolder() + "/none", QDateTime::currentDateTime()),
               std::runtime_error);
}

TEST_F(CrashReportServiceTest, CredentialsNeverReachTheFile) {
  ScopedFakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(9, 0)));
  CrashReportService::recordError("request failed: Authorization: Bearer eyJhbGciOi.secret-token",
                                  R"({"password": "hunter2", "pin":"4711"})");
  QCoro::waitFor(CrashReportService::log("GET /x?token=abc123&page=2"));
  const QString text = readText(logFolder() + "/2026-01-15.log");
  for (const char* secret : {"eyJhbGciOi", "secret-token", "hunter2", "4711", "abc123"})
    EXPECT_FALSE(text.contains(QLatin1String(secret))) << secret << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains("page=2")) << text.toStdString();
  EXPECT_TRUE(text.startsWith("[2026-01-15T09:00:00.000] ERROR: request failed: Authorization: Bearer ***\n"))
      << text.toStdString();
}

}  // namespace
}  // namespace vantora
