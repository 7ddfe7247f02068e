/*
 * Keeps JSON documents in one SQLite table, addressed by collection and integer key.
 * DocumentStore::open hands out one shared store per path and creates the table on the way;
 * readAll then queues a read on the database's thread, while write wraps its body in a transaction
 * and passes it a DocumentTransaction over the same session. Documents go into the body column as
 * dumped JSON text and are parsed again when read.
 */
#include "app/middleware/local_database/document_store.h"

#include <QHash>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

void createDocumentTable(SqlSession& session) {
  // The pair of collection and id orders the table's own tree, so reading a collection by
  // ascending id walks one stretch of it without sorting.
  session.execute(QStringLiteral(
      "CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id INTEGER NOT NULL, body TEXT NOT NULL,"
      " PRIMARY KEY (collection, id)) WITHOUT ROWID"));
}

KeyedDocuments readDocuments(SqlSession& session, const QString& collection) {
  KeyedDocuments documents;
  const auto rows = session.query(QStringLiteral("SELECT id, body FROM documents WHERE collection = ? ORDER BY id"),
                                  {collection});
  for (const SqlRow& row : rows) {
    const auto id = sqlInteger(row, QStringLiteral("id"));
    const auto body = sqlText(row, QStringLiteral("body"));
    // A row without an integer id or a text body is skipped, whereas text that does not parse
    // fails the whole read.
    if (!id || !body) continue;
    auto parsed = parseJson(body->toStdString());
    if (!parsed) throw SqlError("a stored document is not JSON");
    documents.emplace_back(*id, std::make_shared<const Json>(std::move(*parsed)));
  }
  return documents;
}

// The mutex guards the map. Weak pointers let a store go once its last user drops it, and the next
// open builds a new one.
struct OpenStores {
  AsyncMutex opening;
  QHash<QString, std::weak_ptr<DocumentStore>> byPath;
};
OpenStores& openStores() {
  static OpenStores stores;
  return stores;
}

}  // namespace

KeyedDocuments DocumentTransaction::all(const QString& collection) { return readDocuments(session_, collection); }

std::shared_ptr<const Json> DocumentTransaction::get(const QString& collection, qint64 key) {
  const auto rows =
      session_.query(QStringLiteral("SELECT body FROM documents WHERE collection = ? AND id = ?"), {collection, key});
  if (rows.empty()) return nullptr;
  auto parsed = parseJson(sqlText(rows.front(), QStringLiteral("body")).value_or(QString()).toStdString());
  if (!parsed) throw SqlError("a stored document is not JSON");
  return std::make_shared<const Json>(std::move(*parsed));
}

qint64 DocumentTransaction::put(const QString& collection, std::optional<qint64> key, const Json& document) {
  if (!key) {
    const auto rows = session_.query(
        QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 AS next FROM documents WHERE collection = ?"), {collection});
    // With keys 3 and 7 stored the next is 8; an empty collection has no MAX, so COALESCE gives 0
    // and the key is 1.
    key = rows.empty() ? 1 : sqlInteger(rows.front(), QStringLiteral("next")).value_or(1);
  }
  session_.execute(QStringLiteral("INSERT OR REPLACE INTO documents (collection, id, body) VALUES (?, ?, ?)"),
                   {collection, *key, QString::fromStdString(dumpJson(document))});
  return *key;
}

bool DocumentTransaction::remove(const QString& collection, qint64 key) {
  return session_.remove(QStringLiteral("documents"), QStringLiteral("collection = ? AND id = ?"), {collection, key}) > 0;
}

QCoro::Task<std::shared_ptr<DocumentStore>> DocumentStore::open(QString path) {
  auto& stores = openStores();
  auto held = co_await stores.opening.lock();  // overlapping opens wait and get the same store
  std::shared_ptr<DocumentStore> store = stores.byPath.value(path).lock();
  if (!store) {
    std::function<void(SqlSession&)> prepare = [](SqlSession& session) { createDocumentTable(session); };
    auto database = co_await SqliteDatabase::open(path, std::move(prepare));
    store = std::make_shared<DocumentStore>(std::move(database));
    // Registered only after opening succeeded; an exception above leaves no new entry, so the next
    // call starts afresh.
    stores.byPath.insert(path, store);
  }
  co_return store;
}

QCoro::Task<KeyedDocuments> DocumentStore::readAll(QString collection) {
  std::function<KeyedDocuments(SqlSession&)> job = [collection](SqlSession& session) {
    return readDocuments(session, collection);
  };
  co_return co_await database_->run<KeyedDocuments>(std::move(job));
}

}  // namespace vantora
