/*
 * Appends stamped entries to daily log files through a single writer thread. The caller's side
 * takes the time, redacts and formats the text and queues a Job; the thread writes it and then
 * finishes the job's future, whether or not the write worked. Write failures end up on stderr
 * instead of reaching the caller. Each job carries a run number, and a change of that number makes
 * the thread prepare the folder and purge expired files again.
 */
#include "app/middleware/log/crash_report_service.h"

#include "app/core/clock.h"
#include "app/core/paths.h"
#include "app/middleware/log/redaction.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vantora {

namespace {

constexpr qint64 kRetentionSeconds = 14 * 24 * 60 * 60;  // 1,209,600

// The newline is joined on first so that one fwrite carries the whole line; callers and the writer
// thread both print through here.
void printConsole(const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

struct Job {
  QString supportFolder;  // where "logs" goes, read when the entry was queued
  QDateTime queuedAt;
  QString fileName;
  QByteArray bytes;
  std::shared_ptr<QPromise<void>> done;
  quint64 run = 0;  // the run it was queued in
};

// Throwing here leaves the folder unset in Writer::run, so the next job tries the preparation
// again.
QString prepareLogDirectory(const QString& supportFolder, const QDateTime& now) {
  if (supportFolder.isEmpty()) throw std::runtime_error("no application-support folder");
  const QString folder = supportFolder + QStringLiteral("/logs");
  if (!QDir().mkpath(folder)) throw std::runtime_error("cannot create folder " + folder.toStdString());
  CrashReportService::deleteExpiredLogs(folder, now);
  return folder;
}

// The file is opened for each entry, so a change of day needs no special handling: the next job
// just names another file.
void appendEntry(const QString& folder, const Job& job) {
  QFile file(folder + QLatin1Char('/') + job.fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    throw std::runtime_error(file.fileName().toStdString() + ": " + file.errorString().toStdString());
  // A short write counts as a failure. The flush has to come before fsync, which only covers what
  // has already left Qt's buffer.
  if (file.write(job.bytes) != job.bytes.size() || !file.flush())
    throw std::runtime_error(file.fileName().toStdString() + ": " + file.errorString().toStdString());
  if (::fsync(file.handle()) != 0)
    throw std::runtime_error(file.fileName().toStdString() + ": " + std::generic_category().message(errno));
}

// One background thread writes the queued entries strictly in queue order; the GUI thread never
// blocks on the disk.
class Writer {
 public:
  static Writer& instance() {
    static Writer writer;
    return writer;
  }

  // The promise is started and its future taken before the job is queued, because the writer may
  // finish it as soon as the lock is released.
  QFuture<void> enqueue(Job job) {
    job.done = std::make_shared<QPromise<void>>();
    job.done->start();
    QFuture<void> future = job.done->future();
    {
      std::lock_guard lock(mutex_);
      // The thread starts with the first entry, so a process that logs nothing never has one.
      if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
      job.run = currentRun_;
      jobs_.push_back(std::move(job));
      // Jobs finish in queue order, so the newest future also stands for all earlier ones.
      pending_ = future;
    }
    wake_.notify_one();
    return future;
  }

  QFuture<void> pending() {
    std::lock_guard lock(mutex_);
    return pending_;
  }

  // Entries queued from now on belong to a new run, once the earlier ones are written.
  void beginRun() {
    // Blocks the calling thread. The wait must happen without the mutex, which the writer needs to
    // take the remaining jobs; holding it here would deadlock.
    pending().waitForFinished();
    std::lock_guard lock(mutex_);
    ++currentRun_;
  }

  // Runs at process exit and returns only after the queue has been worked off. Setting the flag
  // under the lock keeps the writer from missing it between its check and its sleep.
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Starts with a finished future, so waiting before anything was queued returns at once.
  Writer() {
    QPromise<void> ready;
    ready.start();
    ready.finish();
    pending_ = ready.future();
  }

  void run() {
    QString folder;  // prepared once per run
    // Equals the initial currentRun_, so the very first job is prepared because the folder is
    // empty, not because the run changed.
    quint64 preparedRun = 0;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stop requested and everything written
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      // Example: a Run object raises the number from 0 to 1; the first job numbered 1 clears the
      // folder and prepares it again, and later jobs numbered 1 reuse it.
      if (job.run != preparedRun) {
        folder.clear();
        preparedRun = job.run;
      }
      try {
        // The support folder of the job that succeeds here serves the rest of the run.
        if (folder.isEmpty()) folder = prepareLogDirectory(job.supportFolder, job.queuedAt);
        appendEntry(folder, job);
      } catch (const std::exception& e) {
        printConsole(QStringLiteral("CrashReportService: write log failed: ") + QString::fromUtf8(e.what()));
      } catch (...) {
        printConsole(QStringLiteral("CrashReportService: write log failed: unknown error"));
      }
      // Reached after a failed write too; otherwise whoever awaits the entry would hang.
      job.done->finish();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::thread thread_;
  QFuture<void> pending_;
  bool stop_ = false;
  quint64 currentRun_ = 0;
};

}  // namespace

// Error "disk full", stack "at save", fatal, reason "sync" gives "FATAL (sync): disk full", a line
// break, then "at save". The line break stays when the stack is empty.
QString CrashReportService::recordedErrorText(const QString& error, const QString& stack, bool fatal,
                                              const QString& reason) {
  QString text = fatal ? QStringLiteral("FATAL") : QStringLiteral("ERROR");
  if (!reason.isEmpty()) text += QStringLiteral(" (") + reason + QLatin1Char(')');
  return text + QStringLiteral(": ") + error + QLatin1Char('\n') + stack;
}

QString CrashReportService::frameworkFatalText(const QString& text, const QString& stack) {
  return QStringLiteral("FATAL: ") + text + QLatin1Char('\n') + stack;
}

QString CrashReportService::logLineText(const QString& message) { return QStringLiteral("LOG: ") + message; }

// Microseconds are the digits below the millisecond, padded to three: .123 with 7 becomes .123007.
// Values outside 1 to 999 add nothing.
QString CrashReportService::timestamp(const QDateTime& localTime, int microseconds) {
  QString text = localTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  if (microseconds > 0 && microseconds < 1000) text += QStringLiteral("%1").arg(microseconds, 3, 10, QLatin1Char('0'));
  return text;
}

QString CrashReportService::entry(const QDateTime& queuedAt, const QString& text) {
  return QLatin1Char('[') + timestamp(queuedAt) + QStringLiteral("] ") + text + QLatin1Char('\n');
}

// The first ten characters of the timestamp are its date part, so the file name agrees with the
// stamps inside the file.
QString CrashReportService::fileName(const QDateTime& queuedAt) {
  return timestamp(queuedAt).left(10) + QStringLiteral(".log");
}

QCoro::Task<> CrashReportService::_writeLog(QString text) {
  QFuture<void> done;
  try {
    // One clock reading supplies the stamp, the file name and the purge's reference time, so they
    // cannot disagree around midnight.
    const QDateTime now = Clock::instance().now().toLocalTime();
    Job job;
    job.supportFolder = applicationSupportFolder();
    job.queuedAt = now;
    job.fileName = fileName(now);
    // Redacted before queuing, so the writer thread only ever holds the redacted bytes.
    job.bytes = entry(now, redactCredentials(text)).toUtf8();
    done = Writer::instance().enqueue(std::move(job));
  } catch (const std::exception& e) {
    printConsole(QStringLiteral("CrashReportService: write log failed: ") + QString::fromUtf8(e.what()));
    co_return;
  }
  co_await done;
}

QCoro::Task<> CrashReportService::recordError(const QString& error, const QString& stack, bool fatal,
                                              const QString& reason) {
  return _writeLog(recordedErrorText(error, stack, fatal, reason));
}

QCoro::Task<> CrashReportService::log(const QString& message) { return _writeLog(logLineText(message)); }

void CrashReportService::recordFrameworkFatalError(const QString& text, const QString& stack) {
  // The toolkit's own presentation of the error: printed to the console.
  printConsole(redactCredentials(text + (stack.isEmpty() ? QString() : QLatin1Char('\n') + stack)));
  // A QCoro task runs at once up to its first suspension, so the entry is already queued when this
  // call returns.
  _writeLog(frameworkFatalText(text, stack));  // queued; nobody waits for it
}

QCoro::Task<> CrashReportService::waitForPendingWrites() {
  QFuture<void> pending = Writer::instance().pending();
  co_await pending;
}

CrashReportService::Run::Run() { Writer::instance().beginRun(); }

// The end begins a new run as well, so entries logged afterwards do not reuse this run's prepared
// folder.
CrashReportService::Run::~Run() { Writer::instance().beginRun(); }

void CrashReportService::deleteExpiredLogs(const QString& folder, const QDateTime& now) {
  namespace fs = std::filesystem;
  const QDateTime cutOff = now.addSecs(-kRetentionSeconds);
  std::error_code ec;
  fs::directory_iterator it(fs::path(QFile::encodeName(folder).toStdString()), ec);
  if (ec) throw std::runtime_error(folder.toStdString() + ": " + ec.message());
  // A failed increment leaves its error in ec and ends the loop; the check after the loop then
  // raises it.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const fs::directory_entry& dirEntry = *it;
    std::error_code typeError;
    // is_regular_file follows links, so a link to a regular file passes it and needs the second
    // test.
    if (!dirEntry.is_regular_file(typeError) || dirEntry.is_symlink(typeError)) continue;
    const QString path = QFile::decodeName(QByteArray::fromStdString(dirEntry.path().string()));
    if (!path.endsWith(QStringLiteral(".log"))) continue;
    const QFileInfo info(path);
    const QDateTime modified = info.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid()) {
      printConsole(QStringLiteral("CrashReportService: delete expired log failed: cannot read the time of ") + path);
      continue;
    }
    // Age comes from the modification time, not the date in the name. A file exactly 1,209,600
    // seconds old is kept.
    if (modified >= cutOff) continue;
    QFile file(path);
    if (!file.remove())
      printConsole(QStringLiteral("CrashReportService: delete expired log failed: ") + path + QStringLiteral(": ") +
                   file.errorString());
  }
  if (ec) throw std::runtime_error(folder.toStdString() + ": " + ec.message());
}

}  // namespace vantora
