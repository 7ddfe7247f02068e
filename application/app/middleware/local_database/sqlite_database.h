#pragma once
// An open SQLite database whose handle lives on one background thread of its own. Statements are posted
// to that thread as jobs, run one after another in the order posted, and their results come back to the
// GUI thread, where they are awaited.
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "app/middleware/local_database/sql_session.h"
#include "app/middleware/worker/background_call.h"

namespace vantora {

class SqliteDatabase {
 public:
  // Opens (creating when missing) the file at `path` with a WAL journal and synchronous FULL, then runs
  // `prepare` on the database thread. Raises SqlError when SQLite cannot open the file or `prepare` fails;
  // the handle is closed again then.
  static QCoro::Task<std::shared_ptr<SqliteDatabase>> open(QString path,
                                                           std::function<void(SqlSession&)> prepare);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  const QString& path() const { return path_; }
  bool isOpen() const;

  // Runs `job` on the database thread. Its error (SqlError or any other) is rethrown to the awaiting
  // coroutine; a closed database raises SqlError.
  template <class R>
  QCoro::Task<R> run(std::function<R(SqlSession&)> job) {
    auto thread = thread_;
    auto call = BackgroundCall<R>([thread](std::function<void()> work) { post(thread, std::move(work)); },
                                  [thread, job = std::move(job)]() -> R { return job(session(thread)); });
    if constexpr (std::is_void_v<R>) {
      co_await call;
    } else {
      co_return co_await call;
    }
  }

  // Closes the handle after the jobs already posted; later jobs raise SqlError.
  QCoro::Task<> close();

  class Thread;

 private:
  SqliteDatabase(QString path, std::shared_ptr<Thread> thread);
  static void post(const std::shared_ptr<Thread>& thread, std::function<void()> work);
  static SqlSession& session(const std::shared_ptr<Thread>& thread);

  QString path_;
  std::shared_ptr<Thread> thread_;
};

}  // namespace vantora
