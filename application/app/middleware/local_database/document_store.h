#pragma once
// A small store of JSON documents on SQLite: one file, collections of documents keyed by a 64-bit integer,
// atomic write transactions that never overlap (each waits until the one before has committed or rolled
// back), reads in ascending key order. A document is replaced whole; a process killed in the middle of a
// write leaves the state before that write.
#include "app/core/async_mutex.h"
#include "app/core/json.h"
#include "app/middleware/local_database/sqlite_database.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vantora {

using KeyedDocuments = std::vector<std::pair<qint64, std::shared_ptr<const Json>>>;

// The statements of one write transaction; runs on the store's thread.
class DocumentTransaction {
 public:
  explicit DocumentTransaction(SqlSession& session) : session_(session) {}
  KeyedDocuments all(const QString& collection);
  std::shared_ptr<const Json> get(const QString& collection, qint64 key);
  // Stores `document` under `key`, replacing a stored one whole; without a key, under the next free key.
  qint64 put(const QString& collection, std::optional<qint64> key, const Json& document);
  bool remove(const QString& collection, qint64 key);

 private:
  SqlSession& session_;
};

class DocumentStore {
 public:
  // Opens (creating when missing) the store at `path`; one instance per path in the process, also for
  // opens that overlap. Raises SqlError when the file cannot be opened.
  static QCoro::Task<std::shared_ptr<DocumentStore>> open(QString path);

  const QString& path() const { return database_->path(); }

  // Every document of the collection, ascending by key; reads see the last committed state.
  QCoro::Task<KeyedDocuments> readAll(QString collection);

  // Runs `body` in one write transaction after every earlier write transaction of this store has ended.
  // An exception of `body` rolls the transaction back and reaches the caller.
  template <class R>
  QCoro::Task<R> write(std::function<R(DocumentTransaction&)> body) {
    auto held = co_await writes_.lock();
    std::function<R(SqlSession&)> job = [body = std::move(body)](SqlSession& session) -> R {
      return session.transaction([&]() -> R {
        DocumentTransaction transaction(session);
        return body(transaction);
      });
    };
    if constexpr (std::is_void_v<R>) {
      co_await database_->run<void>(std::move(job));
    } else {
      co_return co_await database_->run<R>(std::move(job));
    }
  }

  explicit DocumentStore(std::shared_ptr<SqliteDatabase> database) : database_(std::move(database)) {}

 private:
  std::shared_ptr<SqliteDatabase> database_;
  AsyncMutex writes_;
};

}  // namespace vantora
