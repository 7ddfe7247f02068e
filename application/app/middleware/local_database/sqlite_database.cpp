#include "app/middleware/local_database/sqlite_database.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace vantora {

// The thread that owns the handle. Jobs run in the order posted; the handle is touched nowhere else.
class SqliteDatabase::Thread {
 public:
  Thread() : thread_([this] { loop(); }) {}
  ~Thread() {
    post([this] { closeHandle(); });
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    // The last owner is always a GUI-thread object: jobs never hold the thread themselves.
    if (thread_.joinable()) thread_.join();
  }

  void post(std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(work));
    }
    wake_.notify_one();
  }

  // Database-thread side.
  void openHandle(const QString& path) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc = sqlite3_open_v2(file.constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      const QString error = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
      sqlite3_close_v2(db);
      throw SqlError(("cannot open " + path + ": " + error).toStdString());
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process (a second instance, a test) may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 5000);
    session_.emplace(db);
  }

  void configure() {
    SqlSession& s = session();
    // These two read the file: an unreadable or foreign file fails here rather than later.
    const auto mode = s.query(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (mode.empty() || sqlText(mode.front(), QStringLiteral("journal_mode")).value_or(QString()).toLower() !=
                            QStringLiteral("wal")) {
      throw SqlError("the database refused the WAL journal");
    }
    s.execute(QStringLiteral("PRAGMA synchronous = FULL"));
  }

  void closeHandle() {
    if (session_) {
      session_->releaseStatements();
      sqlite3_close_v2(session_->handle());
      session_.reset();
    }
    closed_ = true;
  }

  SqlSession& session() {
    if (!session_) throw SqlError("database is closed");
    return *session_;
  }

  bool isOpen() const { return !closed_; }

 private:
  void loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::atomic<bool> closed_ = false;
  std::optional<SqlSession> session_;  // database thread only
  std::thread thread_;                 // last: starts after the members above exist
};

SqliteDatabase::SqliteDatabase(QString path, std::shared_ptr<Thread> thread)
    : path_(std::move(path)), thread_(std::move(thread)) {}

SqliteDatabase::~SqliteDatabase() {
  if (thread_) post(thread_, [thread = thread_.get()] { thread->closeHandle(); });
}

void SqliteDatabase::post(const std::shared_ptr<Thread>& thread, std::function<void()> work) {
  thread->post(std::move(work));
}

SqlSession& SqliteDatabase::session(const std::shared_ptr<Thread>& thread) { return thread->session(); }

bool SqliteDatabase::isOpen() const { return thread_ && thread_->isOpen(); }

QCoro::Task<std::shared_ptr<SqliteDatabase>> SqliteDatabase::open(QString path,
                                                                  std::function<void(SqlSession&)> prepare) {
  auto thread = std::make_shared<Thread>();
  // The awaitable is a named local: GCC 12 mishandles non-trivial temporaries inside co_await.
  std::function<void()> job = [thread, path, prepare = std::move(prepare)] {
    try {
      thread->openHandle(path);
      thread->configure();
      if (prepare) prepare(thread->session());
    } catch (...) {
      thread->closeHandle();
      throw;
    }
  };
  BackgroundCall<void> call([thread](std::function<void()> work) { thread->post(std::move(work)); }, std::move(job));
  co_await call;
  co_return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(path, std::move(thread)));
}

QCoro::Task<> SqliteDatabase::close() {
  auto thread = thread_;
  BackgroundCall<void> call([thread](std::function<void()> work) { thread->post(std::move(work)); },
                            [thread] { thread->closeHandle(); });
  co_await call;
}

}  // namespace vantora
