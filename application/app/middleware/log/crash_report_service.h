#pragma once
// The local crash log: one text file per day under <application support>/logs, appended to in strict
// queue order, old files removed on the first write of a run. Never fails towards its caller.
#include <QDateTime>
#include <QString>
#include <QCoroTask>

namespace vantora {

class CrashReportService {
 public:
  CrashReportService() = delete;

  // Writes "FATAL"/"ERROR" [" (" reason ")"] ": " error "\n" stack. Completes when the entry is on disk
  // or its write has failed.
  static QCoro::Task<> recordError(const QString& error, const QString& stack = {}, bool fatal = false,
                                   const QString& reason = {});
  // Writes "LOG: " message.
  static QCoro::Task<> log(const QString& message);
  // The UI toolkit's error hook: prints the error, then queues "FATAL: " text "\n" stack without waiting.
  static void recordFrameworkFatalError(const QString& text, const QString& stack);
  // Deletes the ".log" files directly in `folder` last modified more than 14 days before `now`.
  // A file that cannot be deleted is reported on the console and skipped; a folder that cannot be
  // listed throws std::runtime_error.
  static void deleteExpiredLogs(const QString& folder, const QDateTime& now);
  // Completes when every entry queued before the call has been written (tests and shutdown).
  static QCoro::Task<> waitForPendingWrites();

  // The on-disk layout, exposed for tests.
  static QString recordedErrorText(const QString& error, const QString& stack, bool fatal,
                                   const QString& reason);
  static QString frameworkFatalText(const QString& text, const QString& stack);
  static QString logLineText(const QString& message);
  // Local ISO 8601 without zone: yyyy-MM-ddTHH:mm:ss.zzz, plus three microsecond digits when not zero.
  static QString timestamp(const QDateTime& localTime, int microseconds = 0);
  static QString entry(const QDateTime& queuedAt, const QString& text);
  static QString fileName(const QDateTime& queuedAt);  // "YYYY-MM-DD.log"

  // A run of the log: the first entry written in it removes the expired files again. Its start and its
  // end wait for the entries queued before them and begin a new run. A process that holds none is one run.
  class Run {
   public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
  };

 private:
  static QCoro::Task<> _writeLog(QString text);
};

}  // namespace vantora
