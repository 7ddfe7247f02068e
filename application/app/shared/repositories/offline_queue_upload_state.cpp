/*
 * Stores each queued bill's upload progress in its own weighingTransaction row and reads it back.
 * migrateOfflineUploadColumns has to run first, since the reader and the writer both name the five
 * columns. Reading gives a map from bill id to state; writing replaces all five columns of one
 * row, so a caller changes the state it read and hands the whole of it back. The refusal counts
 * share one text column as a JSON object, which refusalsText and refusalsOf convert in the two
 * directions.
 */
#include "app/shared/repositories/offline_queue_upload_state.h"

#include "app/core/json.h"
#include "app/middleware/local_database/local_database.h"
#include "app/middleware/local_database/sql_session.h"
#include "app/middleware/log/logger.h"
#include "app/shared/repositories/offline_queue.h"

#include <functional>

namespace vantora {

namespace {

struct UploadColumn {
  const char* column;
  const char* declaration;
};
// No declaration has a NOT NULL or a default, so rows that exist when a column is added hold NULL
// there, which reads back as the unset state.
constexpr UploadColumn kUploadColumns[] = {
    {"uploadKey", "uploadKey TEXT"},
    {"serverTransactionId", "serverTransactionId INTEGER"},
    {"serverTransactionItemId", "serverTransactionItemId INTEGER"},
    {"serverCompleted", "serverCompleted INTEGER"},
    {"photoRefusals", "photoRefusals TEXT"},
};

// {"<line id>:in": runs, ...}; none for no refusal at all.
std::optional<QString> refusalsText(const std::map<QString, int>& refusals) {
  // An empty map is stored as NULL, not as {}, so it looks the same as a bill that never had a
  // refusal. Two refused runs under the key 7:in give {"7:in":2}.
  if (refusals.empty()) return std::nullopt;
  Json map = Json::object();
  for (const auto& [photo, runs] : refusals) map[photo.toStdString()] = runs;
  return QString::fromStdString(dumpJson(map));
}

// Reads leniently: NULL, unparsable text or JSON other than an object gives an empty map, and a
// member with a non-integer count is skipped. {"7:in":2,"7:out":"x"} leaves only 7:in with 2.
std::map<QString, int> refusalsOf(const std::optional<QString>& text) {
  std::map<QString, int> refusals;
  if (!text) return refusals;
  const auto map = parseJson(text->toStdString());
  if (!map || !map->is_object()) return refusals;
  for (auto it = map->begin(); it != map->end(); ++it) {
    if (it->is_number_integer()) refusals[QString::fromStdString(it.key())] = it->get<int>();
  }
  return refusals;
}

}  // namespace

QStringList migrateOfflineUploadColumns(SqlSession& session) {
  QStringList printed;
  session.transaction([&] {
    for (const UploadColumn& c : kUploadColumns) {
      addColumnIfMissing(session, QString::fromLatin1(c.declaration), QString::fromLatin1(c.column),
                         QStringLiteral("weighingTransaction"), printed);
    }
  });
  return printed;
}

QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> readOfflineUploadStates(
    std::shared_ptr<LocalDatabaseInterface> db) {
  if (!db) co_return std::nullopt;
  const QStringList columns = {QStringLiteral("id"), QStringLiteral("uploadKey"), QStringLiteral("serverTransactionId"),
                               QStringLiteral("serverTransactionItemId"), QStringLiteral("serverCompleted"),
                               QStringLiteral("photoRefusals")};
  const QString table = QStringLiteral("weighingTransaction");
  const QString where;
  const auto rows = co_await db->select(columns, table, where, {});
  // A failed select stays apart from an empty queue, which gives an empty map.
  if (!rows) co_return std::nullopt;
  std::map<qint64, OfflineUploadState> states;
  for (const SqlRow& row : *rows) {
    const auto id = sqlInteger(row, QStringLiteral("id"));
    if (!id) continue;
    OfflineUploadState state;
    state.uploadKey = sqlText(row, QStringLiteral("uploadKey"));
    state.serverTransactionId = sqlInteger(row, QStringLiteral("serverTransactionId"));
    state.serverTransactionItemId = sqlInteger(row, QStringLiteral("serverTransactionItemId"));
    // NULL and 0 both mean not completed; the writer stores NULL for false.
    state.serverCompleted = sqlInteger(row, QStringLiteral("serverCompleted")).value_or(0) != 0;
    state.photoRefusals = refusalsOf(sqlText(row, QStringLiteral("photoRefusals")));
    states.emplace(*id, std::move(state));
  }
  co_return states;
}

QCoro::Task<bool> writeOfflineUploadState(std::shared_ptr<LocalDatabaseInterface> db, qint64 transactionId,
                                          OfflineUploadState state) {
  if (!db) co_return false;
  try {
    std::function<int(SqlSession&)> job = [transactionId, state](SqlSession& q) {
      // A field left unset in the state overwrites the stored one too, so a partly filled state
      // would lose the upload key or the server ids.
      const SqlFields fields = {
          {QStringLiteral("uploadKey"), sqlValueOf(state.uploadKey)},
          {QStringLiteral("serverTransactionId"), sqlValueOf(state.serverTransactionId)},
          {QStringLiteral("serverTransactionItemId"), sqlValueOf(state.serverTransactionItemId)},
          {QStringLiteral("serverCompleted"), state.serverCompleted ? SqlValue(qint64{1}) : sqlNull()},
          {QStringLiteral("photoRefusals"), sqlValueOf(refusalsText(state.photoRefusals))},
      };
      return q.update(QStringLiteral("weighingTransaction"), fields, QStringLiteral("id = ?"), {transactionId});
    };
    const int changed = co_await db->getSqlDatabaseInstance().run<int>(std::move(job));
    co_return changed > 0;
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("writing the upload state of a queued bill failed"), QString::fromUtf8(e.what()));
    co_return false;
  }
}

}  // namespace vantora
