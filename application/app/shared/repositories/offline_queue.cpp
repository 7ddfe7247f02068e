#include "app/shared/repositories/offline_queue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

#include "app/core/clock.h"
#include "app/middleware/local_database/local_database.h"
#include "app/middleware/local_database/sql_session.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/shared/utils/platform_support.h"

namespace vantora {

namespace {

const QString kBills = QStringLiteral("weighingTransaction");
const QString kLines = QStringLiteral("weighingTransactionItem");
const QString kInOut = QStringLiteral("IN_OUT");

// Columns that files of older versions may lack, with their declarations: (table, column, declaration).
struct AddedColumn {
  const char* table;
  const char* column;
  const char* declaration;
};
constexpr AddedColumn kAddedColumns[] = {
    {"weighingTransaction", "customerId", "customerId INTEGER"},
    {"weighingTransaction", "uploadingStatus", "uploadingStatus INTEGER"},
    {"weighingTransactionItem", "weighingIn", "weighingIn REAL"},
    {"weighingTransactionItem", "weighingInImage", "weighingInImage BLOB"},
    {"weighingTransactionItem", "weighingInAt", "weighingInAt INTEGER"},
    {"weighingTransactionItem", "weighingOut", "weighingOut REAL"},
    {"weighingTransactionItem", "weighingOutImage", "weighingOutImage BLOB"},
    {"weighingTransactionItem", "weighingOutAt", "weighingOutAt INTEGER"},
    {"weighingTransactionItem", "qcStatus", "qcStatus TEXT"},
    {"weighingTransactionItem", "qcRequestBy", "qcRequestBy TEXT"},
    {"weighingTransactionItem", "qcRequestReason", "qcRequestReason TEXT"},
    {"weighingTransactionItem", "packProductIds", "packProductIds TEXT"},
};

qint64 currentMillis() { return Clock::instance().msecsSinceEpoch(); }

int countBills(SqlSession& s) {
  const auto rows = s.query(QStringLiteral("SELECT COUNT(*) AS counter FROM weighingTransaction"));
  if (rows.empty()) return 0;
  return static_cast<int>(sqlInteger(rows.front(), QStringLiteral("counter")).value_or(0));
}

// The bill count as of a known state of the file, touched on the database thread only. It holds while
// no other connection has committed (data_version) and this one has changed no rows since
// (total_changes); otherwise the bills are counted again.
struct BillCount {
  int bills = -1;  // -1: not known
  qint64 dataVersion = 0;
  qint64 totalChanges = 0;

  bool holds(SqlSession& q) {
    const qint64 version = q.dataVersion();
    return bills >= 0 && version == dataVersion && q.totalChanges() == totalChanges;
  }
  // The version is read before counting: a commit in between then only makes the next check recount.
  int read(SqlSession& q) {
    const qint64 version = q.dataVersion();
    if (bills >= 0 && version == dataVersion && q.totalChanges() == totalChanges) return bills;
    const int counted = countBills(q);
    bills = counted;
    dataVersion = version;
    totalChanges = q.totalChanges();
    return counted;
  }
  // Inside the writing transaction, after its last row: nobody else can commit before ours.
  void keep(SqlSession& q, int count) {
    bills = count;
    dataVersion = q.dataVersion();
    totalChanges = q.totalChanges();
  }
  void forget() { bills = -1; }
};

// What a write leaves behind: the count and, when it could be read, the size on disk.
struct Counted {
  int bills = 0;
  std::optional<qint64> size;
};

// The columns of the line query; the photos only when asked for.
QStringList lineColumns(bool imagesIncluded) {
  QStringList columns = {QStringLiteral("id"),           QStringLiteral("transactionId"), QStringLiteral("materialId"),
                         QStringLiteral("materialName"), QStringLiteral("vantoMaterialId"), QStringLiteral("price"),
                         QStringLiteral("deductName"),   QStringLiteral("deductVolume"),  QStringLiteral("weighingIn")};
  if (imagesIncluded) columns << QStringLiteral("weighingInImage");
  columns << QStringLiteral("weighingOut");
  if (imagesIncluded) columns << QStringLiteral("weighingOutImage");
  columns << QStringLiteral("inputType") << QStringLiteral("qcStatus") << QStringLiteral("qcRequestBy")
          << QStringLiteral("qcRequestReason") << QStringLiteral("packProductIds");
  return columns;
}

// The listed bills: each bill with a line matching the filter, once, in a stable order.
QString billQuery(const OfflineListOptions& options, SqlArguments& conditionValues) {
  QString condition;
  if (options.onlyUploadableTransactions) {
    condition = QStringLiteral("WHERE (weightType != ? OR weighingOut IS NOT NULL)");
  } else if (options.onlyCompletedTransactions) {
    condition = QStringLiteral("WHERE weightType != ? OR weighingOut IS NOT NULL");
  } else if (options.onlyIncompletedInOutTransactions) {
    condition = QStringLiteral("WHERE weightType = ? AND weighingOut IS NULL");
  }
  if (!condition.isEmpty()) conditionValues.push_back(kInOut);
  // Bills of the same millisecond keep their queue order through the id.
  const QString direction = options.descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
  return
      QStringLiteral(
          "SELECT DISTINCT id, carNumber, customerDetail, customerId, weightType, type, createdAt, uploadingStatus "
          "FROM (SELECT t.id AS id, t.carNumber AS carNumber, t.customerDetail AS customerDetail, "
          "t.customerId AS customerId, t.weightType AS weightType, t.type AS type, t.createdAt AS createdAt, "
          "t.uploadingStatus AS uploadingStatus, i.weighingOut AS weighingOut "
          "FROM weighingTransaction AS t INNER JOIN weighingTransactionItem AS i ON t.id = i.transactionId) ") +
      condition + QStringLiteral(" ORDER BY createdAt %1, id %1").arg(direction);
}

QString inCondition(const QString& column, qsizetype count) {
  QStringList marks;
  for (qsizetype i = 0; i < count; ++i) marks << QStringLiteral("?");
  return column + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString localDay(qint64 msecsSinceEpoch) {
  // QDate::toString formats in the C locale: Gregorian year, Western digits.
  return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch).date().toString(QStringLiteral("yyyy-MM-dd"));
}

void printError(const QString& label, const std::exception& e) { logger().e(label, QString::fromUtf8(e.what())); }

// Past this size the write-ahead log is copied into the database file and cut back, so that the log never
// takes more of the disk than a few bills need.
constexpr qint64 kLogBound = 256 * 1024;

// On the database thread, after a committed write. A checkpoint that fails is tried after the next write.
void boundLog(SqlSession& q, const QString& path) {
  if (QFileInfo(path + QStringLiteral("-wal")).size() <= kLogBound) return;
  try {
    q.checkpointTruncate();
  } catch (const std::exception& e) {
    logger().w(QStringLiteral("[OFFLINE] the write-ahead log could not be cut back: ") + QString::fromUtf8(e.what()));
  }
}

// Runs one write transaction on the database thread. When the disk is full, the log is copied into the
// database file and truncated (which also gives back the pages of the write that failed), and the write is
// tried once more; a second full disk is raised. `failed` undoes what a failed attempt left in memory.
template <class F>
auto writeMakingRoom(SqlSession& q, const QString& path, F&& write, const std::function<void()>& failed = {})
    -> decltype(write()) {
  auto attempt = [&]() -> decltype(write()) {
    if constexpr (std::is_void_v<decltype(write())>) {
      write();
      boundLog(q, path);
    } else {
      auto result = write();
      boundLog(q, path);
      return result;
    }
  };
  try {
    return attempt();
  } catch (const SqlError& e) {
    if (failed) failed();
    if (!e.isDiskFull()) throw;
  }
  logger().w(QStringLiteral("[OFFLINE] the disk is full: cutting the write-ahead log back and trying once more"));
  try {
    q.checkpointTruncate();
  } catch (const SqlError& e) {
    // The copy itself found no room: the write below fails the same way and says so.
    logger().w(QStringLiteral("[OFFLINE] the write-ahead log could not be cut back: ") + QString::fromUtf8(e.what()));
  }
  try {
    return attempt();
  } catch (...) {
    if (failed) failed();
    throw;
  }
}

bool isDiskFull(const std::exception& e) {
  const auto* sql = dynamic_cast<const SqlError*>(&e);
  return sql && sql->isDiskFull();
}

}  // namespace

struct OfflineQueue::State {
  std::shared_ptr<LocalDatabaseInterface> db;
  // One per opened database, so that jobs still running on a closed one never share it with the next.
  std::shared_ptr<BillCount> counted;
  int transactionCount = 0;
  qint64 databaseFileSize = 0;
  bool storageFull = false;
  std::function<void()> onChange;

  // After every write: a write that found no room on the disk sets it, any write that went through clears it.
  void noteWrite(bool full) {
    if (full && !storageFull) logger().w(QStringLiteral("[OFFLINE] the offline queue is full: the disk has no room"));
    if (storageFull == full) return;
    storageFull = full;
    if (onChange) onChange();
  }

  // On the GUI thread, after a job that counted.
  void apply(const Counted& c) {
    transactionCount = c.bills;
    if (c.size) {
      databaseFileSize = *c.size;
    } else {
      logger().w(QStringLiteral("The size of the offline queue could not be read"));
    }
    if (onChange) onChange();
  }
};

TableDefinitions offlineQueueTables() {
  using K = ColumnKind;
  return {
      {kBills,
       {primaryKey(QStringLiteral("id"), K::Integer), required(QStringLiteral("carNumber"), K::Text),
        required(QStringLiteral("customerDetail"), K::Text), nullable(QStringLiteral("customerId"), K::Integer),
        required(QStringLiteral("weightType"), K::Text), required(QStringLiteral("type"), K::Text),
        nullable(QStringLiteral("uploadingStatus"), K::Integer), required(QStringLiteral("createdAt"), K::DateTime)}},
      {kLines,
       {primaryKey(QStringLiteral("id"), K::Integer), required(QStringLiteral("transactionId"), K::Integer),
        required(QStringLiteral("materialId"), K::Integer), required(QStringLiteral("materialName"), K::Text),
        required(QStringLiteral("vantoMaterialId"), K::Integer), required(QStringLiteral("price"), K::Real),
        required(QStringLiteral("deductName"), K::Text), required(QStringLiteral("deductVolume"), K::Real),
        nullable(QStringLiteral("weighingIn"), K::Real), nullable(QStringLiteral("weighingInImage"), K::Bytes),
        nullable(QStringLiteral("weighingInAt"), K::DateTime), nullable(QStringLiteral("weighingOut"), K::Real),
        nullable(QStringLiteral("weighingOutImage"), K::Bytes), nullable(QStringLiteral("weighingOutAt"), K::DateTime),
        required(QStringLiteral("inputType"), K::Text), nullable(QStringLiteral("qcStatus"), K::Text),
        nullable(QStringLiteral("qcRequestBy"), K::Text), nullable(QStringLiteral("qcRequestReason"), K::Text),
        nullable(QStringLiteral("packProductIds"), K::Text)}},
  };
}

ColumnsNotCarried offlineQueueColumnsNotCarried() { return {{kBills, {QStringLiteral("isUploaded")}}}; }

bool hasColumn(SqlSession& session, const QString& table, const QString& column) {
  return session.tableColumns(table).contains(column, Qt::CaseInsensitive);
}

void addColumnIfMissing(SqlSession& session, const QString& declaration, const QString& column, const QString& table,
                        QStringList& printed) {
  if (hasColumn(session, table, column)) {
    printed << QStringLiteral("[DB MIGRATE] %1.%2 already exists -> skip").arg(table, column);
    return;
  }
  // Table and declaration come from the fixed list above, never from the file.
  const QString statement = QStringLiteral("ALTER TABLE ") + quoteSqlIdentifier(table) + QStringLiteral(" ADD COLUMN ") +
                            declaration + QLatin1Char(';');
  printed << QStringLiteral("[DB MIGRATE] ") + statement;
  session.execute(statement);
  printed << QStringLiteral("[DB MIGRATE] added %1.%2").arg(table, column);
}

QStringList migrateOfflineDbSchema(SqlSession& session) {
  QStringList printed;
  session.transaction([&] {
    for (const AddedColumn& c : kAddedColumns) {
      addColumnIfMissing(session, QString::fromLatin1(c.declaration), QString::fromLatin1(c.column),
                         QString::fromLatin1(c.table), printed);
    }
  });
  return printed;
}

OfflineQueue::OfflineQueue() : state_(std::make_shared<State>()) {}
OfflineQueue::~OfflineQueue() = default;

bool OfflineQueue::isOpen() const { return state_->db != nullptr; }
int OfflineQueue::transactionCount() const { return state_->transactionCount; }
qint64 OfflineQueue::databaseFileSize() const { return state_->databaseFileSize; }
bool OfflineQueue::isStorageFull() const { return state_->storageFull; }
void OfflineQueue::setChangeHandler(std::function<void()> handler) { state_->onChange = std::move(handler); }
std::shared_ptr<LocalDatabaseInterface> OfflineQueue::database() const { return state_->db; }

QCoro::Task<bool> OfflineQueue::open(QString hashedName, QString folder) {
  auto s = state_;
  const TableDefinitions tables = offlineQueueTables();
  QString failure;
  try {
    const QString fileName = hashedName + QStringLiteral(".db");
    const ColumnsNotCarried notCarried = offlineQueueColumnsNotCarried();
    const QString where = folder.isEmpty() ? databasesFolder() : folder;
    auto db = co_await useDatabase(tables, tables, tables, fileName, notCarried, where);
    std::function<QStringList(SqlSession&)> job1 = [](SqlSession& session) { return migrateOfflineDbSchema(session); };
    const QStringList printed = co_await db->getSqlDatabaseInstance().run<QStringList>(std::move(job1));
    for (const QString& line : printed) logger().d(line);
    s->counted = std::make_shared<BillCount>();
    s->db = std::move(db);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty()) {
    logger().e(QStringLiteral("The offline queue could not be opened"), failure);
    QString file = hashedName + QStringLiteral(".db");
    try {
      file = QDir(folder.isEmpty() ? databasesFolder() : folder).filePath(file);
    } catch (const std::exception&) {
      // No storage folder at all: the file name alone says which queue failed.
    }
    const QString entry = QStringLiteral("offline queue database %1: %2").arg(file, failure);
    co_await CrashReportService::recordError(entry);
    co_return false;
  }
  co_await obtainCountableData();
  co_return true;
}

QCoro::Task<> OfflineQueue::close() {
  auto s = state_;
  auto db = std::move(s->db);
  s->db.reset();
  if (!db) co_return;
  try {
    co_await db->close();
  } catch (const std::exception& e) {
    // Closing at the end of a session: nothing is left to do about a failure but to say so.
    logger().w(QStringLiteral("closing the offline queue failed: ") + QString::fromUtf8(e.what()));
  }
}

QCoro::Task<bool> OfflineQueue::obtainCountableData() {
  auto s = state_;
  auto db = s->db;
  if (!db) co_return false;
  std::optional<Counted> counted;
  try {
    std::function<Counted(SqlSession&)> job2 = [counts = s->counted, path = db->getSqlDatabaseInstance().path()](
                                                   SqlSession& q) {
      return Counted{counts->read(q), databaseBytesOnDisk(path)};
    };
    counted = co_await db->getSqlDatabaseInstance().run<Counted>(std::move(job2));
  } catch (const std::exception& e) {
    printError(QStringLiteral("Counting the offline queue failed"), e);
  }
  if (!counted) co_return true;
  s->apply(*counted);
  co_return counted->size.has_value();
}

QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> OfflineQueue::createTransaction(
    OfflineNewTransaction bill) {
  auto s = state_;
  auto refuse = [](int count) {
    logger().w(QStringLiteral("[OFFLINE] createTransaction() aborted: itemCount=%1 >= maximum=%2")
                   .arg(count)
                   .arg(maximumQueuedTransactions));
  };
  if (s->transactionCount >= maximumQueuedTransactions) {
    refuse(s->transactionCount);
    co_return std::nullopt;
  }
  auto db = s->db;
  if (!db) co_return std::nullopt;
  const qint64 now = currentMillis();
  // The limit is checked again inside the transaction: creations started before an earlier one's recount
  // would otherwise all pass the check above and overfill the queue. One job does the check, the rows and
  // the recount, so a bill costs one trip to the database thread.
  struct Outcome {
    std::optional<OfflineWeighingTransactionCreationResult> created;
    Counted counted;
    bool full = false;
  };
  Outcome outcome;
  try {
    std::function<Outcome(SqlSession&)> job3 = [bill = std::move(bill), now, counts = s->counted,
                                                path = db->getSqlDatabaseInstance().path()](SqlSession& q) {
      Outcome o;
      auto write = [&] {
        return q.transaction([&] {
          const int count = counts->read(q);
          if (count >= maximumQueuedTransactions) return count;
          SqlFields billFields = {{QStringLiteral("carNumber"), bill.carNumber},
                                  {QStringLiteral("customerDetail"), bill.customerDetail},
                                  {QStringLiteral("weightType"), bill.weightType},
                                  {QStringLiteral("type"), bill.type},
                                  {QStringLiteral("createdAt"), now}};
          if (bill.customerId) billFields.emplace_back(QStringLiteral("customerId"), *bill.customerId);
          const qint64 billId = q.insert(kBills, billFields);
          const qint64 lineId = q.insert(kLines, {{QStringLiteral("transactionId"), billId},
                                                  {QStringLiteral("materialId"), bill.materialId},
                                                  {QStringLiteral("materialName"), bill.materialName},
                                                  {QStringLiteral("vantoMaterialId"), bill.vantoMaterialId},
                                                  {QStringLiteral("price"), bill.price},
                                                  {QStringLiteral("deductName"), bill.deductName},
                                                  {QStringLiteral("deductVolume"), bill.deductVolume},
                                                  {QStringLiteral("weighingIn"), bill.weighingIn},
                                                  {QStringLiteral("weighingInImage"), sqlValueOf(bill.weighingInImage)},
                                                  {QStringLiteral("weighingInAt"), now},
                                                  {QStringLiteral("inputType"), bill.inputType},
                                                  {QStringLiteral("qcStatus"), sqlValueOf(bill.qcStatus)},
                                                  {QStringLiteral("qcRequestBy"), sqlValueOf(bill.qcRequestBy)},
                                                  {QStringLiteral("qcRequestReason"), sqlValueOf(bill.qcRequestReason)}});
          std::vector<qint64> furtherIds;
          furtherIds.reserve(bill.furtherLines.size());
          for (const _CreatedOfflineWeighingTransactionItem& line : bill.furtherLines) {
            SqlFields fields = OfflineWeighingTransactionItem::created(line).asFields(billId);
            fields.emplace_back(QStringLiteral("weighingInAt"), now);
            furtherIds.push_back(q.insert(kLines, fields));
          }
          counts->keep(q, count + 1);
          o.created = OfflineWeighingTransactionCreationResult{billId, lineId, now, std::move(furtherIds)};
          return count + 1;
        });
      };
      try {
        o.counted.bills = writeMakingRoom(q, path, write, [&] {
          counts->forget();  // the commit may have failed after the count was kept
          o.created.reset();
        });
      } catch (const SqlError& e) {
        if (!e.isDiskFull()) throw;
        o.full = true;
        return o;
      }
      // Committed from here on: the size is only for display, its failure fails nothing.
      o.counted.size = databaseBytesOnDisk(path);
      return o;
    };
    outcome = co_await db->getSqlDatabaseInstance().run<Outcome>(std::move(job3));
  } catch (const std::exception& e) {
    printError(QStringLiteral("createTransaction failed"), e);
    co_return std::nullopt;
  }
  s->noteWrite(outcome.full);
  if (outcome.full) co_return std::nullopt;
  if (!outcome.created) {
    refuse(outcome.counted.bills);
    co_return std::nullopt;
  }
  s->apply(outcome.counted);
  co_return outcome.created;
}

QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> OfflineQueue::editTransaction(
    OfflineTransactionEdit edit) {
  auto s = state_;
  auto db = s->db;
  if (!db) co_return std::nullopt;
  const qint64 now = currentMillis();
  try {
    std::function<OfflineWeighingTransactionMofifcationResult(SqlSession&)> job4 = [edit = std::move(edit), now,
                                                                                   counts = s->counted,
                                                                                   path = db->getSqlDatabaseInstance().path()](
                                                                                      SqlSession& q) {
      auto write = [&] {
        return q.transaction([&] {
          // An edit adds no bill: a count that held before it still holds after it.
          const bool countHeld = counts->holds(q);
          SqlFields bill;
          auto text = [&](const char* column, const std::optional<QString>& value) {
            if (edit.forceNullable || value) bill.emplace_back(QString::fromLatin1(column), sqlValueOf(value));
          };
          text("carNumber", edit.carNumber);
          text("customerDetail", edit.customerDetail);
          text("weightType", edit.weightType);
          text("type", edit.type);
          if (edit.customerId) bill.emplace_back(QStringLiteral("customerId"), *edit.customerId);
          if (edit.uploadingStatus) bill.emplace_back(QStringLiteral("uploadingStatus"), *edit.uploadingStatus);
          // An edit of a bill that is not queued must not leave lines without a bill behind.
          if (q.update(kBills, bill, QStringLiteral("id = ?"), {edit.transactionId}) == 0) {
            throw SqlError("no queued bill " + std::to_string(edit.transactionId));
          }
          OfflineWeighingTransactionMofifcationResult result;
          for (size_t i = 0; i < edit.items.size(); ++i) {
            const OfflineWeighingTransactionItem& item = edit.items[i];
            SqlFields fields = item.asFields(edit.transactionId);
            if (const auto* m = item.asModified()) {
              if (m->weighingOut) fields.emplace_back(QStringLiteral("weighingOutAt"), now);
              // Only a line of this bill: an id of another bill's line changes nothing and fails the edit.
              if (q.update(kLines, fields, QStringLiteral("id = ? AND transactionId = ?"),
                           {m->id, edit.transactionId}) == 0) {
                throw SqlError("no line " + std::to_string(m->id) + " in bill " + std::to_string(edit.transactionId));
              }
            } else {
              fields.emplace_back(QStringLiteral("weighingInAt"), now);
              result.createdItemIds.emplace_back(static_cast<int>(i), q.insert(kLines, fields));
            }
          }
          if (countHeld) counts->keep(q, counts->bills);
          return result;
        });
      };
      return writeMakingRoom(q, path, write, [&] { counts->forget(); });
    };
    auto result = co_await db->getSqlDatabaseInstance().run<OfflineWeighingTransactionMofifcationResult>(std::move(job4));
    s->noteWrite(false);
    co_return result;
  } catch (const std::exception& e) {
    printError(QStringLiteral("editTransaction failed"), e);
    if (isDiskFull(e)) s->noteWrite(true);
    co_return std::nullopt;
  }
}

QCoro::Task<std::optional<OfflineTransactionsByDate>> OfflineQueue::listTransaction(OfflineListOptions options) {
  auto s = state_;
  auto db = s->db;
  if (!db) co_return std::nullopt;
  SqlArguments conditionValues;
  const QString billSql = billQuery(options, conditionValues);
  std::vector<SqlRow> bills;
  try {
    std::function<std::vector<SqlRow>(SqlSession&)> job5 = [billSql, conditionValues](SqlSession& q) { return q.query(billSql, conditionValues); };
    bills = co_await db->getSqlDatabaseInstance().run<std::vector<SqlRow>>(std::move(job5));
  } catch (const std::exception& e) {
    printError(QStringLiteral("listTransaction failed"), e);
    co_return std::nullopt;
  }
  OfflineTransactionsByDate byDate;
  if (bills.empty()) co_return byDate;

  const QStringList columns = lineColumns(options.imagesIncluded);
  QVariantList ids;
  QHash<qint64, std::vector<ItemOfOfflineWeighingTransactionListItem>> linesByBill;
  for (const SqlRow& bill : bills) {
    const qint64 id = sqlInteger(bill, QStringLiteral("id")).value_or(0);
    ids << QVariant::fromValue(id);
    linesByBill.insert(id, {});
  }
  // Built before the wait: GCC 12 mishandles string-literal temporaries inside a co_await expression.
  const QString where = inCondition(QStringLiteral("transactionId"), ids.size());
  const QStringList order = {QStringLiteral("id")};
  const auto lines = co_await db->select(columns, kLines, where, ids, order);
  if (lines) {
    for (const SqlRow& line : *lines) {
      const auto billId = sqlInteger(line, QStringLiteral("transactionId"));
      if (!billId) continue;
      auto it = linesByBill.find(*billId);
      if (it == linesByBill.end()) continue;
      it->emplace_back(line);
    }
  }
  for (SqlRow& bill : bills) {
    const qint64 id = sqlInteger(bill, QStringLiteral("id")).value_or(0);
    const qint64 createdAt = sqlInteger(bill, QStringLiteral("createdAt")).value_or(0);
    const QString day = localDay(createdAt);
    auto entry = std::find_if(byDate.begin(), byDate.end(), [&](const auto& e) { return e.first == day; });
    if (entry == byDate.end()) entry = byDate.emplace(byDate.end(), day, std::vector<OfflineWeighingTransactionListItem>{});
    entry->second.emplace_back(std::move(bill), std::move(linesByBill[id]));
  }
  co_return byDate;
}

namespace {

// Deletes a bill with its lines in one transaction.
void deleteBill(SqlSession& q, qint64 transactionId) {
  q.transaction([&] {
    q.remove(kLines, QStringLiteral("transactionId = ?"), {transactionId});
    q.remove(kBills, QStringLiteral("id = ?"), {transactionId});
  });
}

// Runs a removal and the recount in one job. True once the removal is committed: a recount or a size that
// fails afterwards is only logged, so that nobody retries what already happened.
QCoro::Task<bool> removeAndCount(std::shared_ptr<OfflineQueue::State> s, std::function<void(SqlSession&)> removal,
                                 QString label);

}  // namespace

namespace {

struct Removed {
  bool committed = false;
  std::optional<Counted> counted;
};

QCoro::Task<bool> removeAndCount(std::shared_ptr<OfflineQueue::State> s, std::function<void(SqlSession&)> removal,
                                 QString label) {
  auto db = s->db;
  if (!db) co_return false;
  Removed removed;
  try {
    std::function<Removed(SqlSession&)> job = [removal = std::move(removal), counts = s->counted,
                                               path = db->getSqlDatabaseInstance().path(), label](SqlSession& q) {
      Removed r;
      writeMakingRoom(q, path, [&] { removal(q); });
      r.committed = true;
      try {
        r.counted = Counted{counts->read(q), databaseBytesOnDisk(path)};
      } catch (const std::exception& e) {
        counts->forget();
        logger().e(label + QStringLiteral(": the recount failed"), QString::fromUtf8(e.what()));
      }
      return r;
    };
    removed = co_await db->getSqlDatabaseInstance().run<Removed>(std::move(job));
  } catch (const std::exception& e) {
    logger().e(label + QStringLiteral(" error: ") + QString::fromUtf8(e.what()));
    if (isDiskFull(e)) s->noteWrite(true);
    co_return false;
  }
  s->noteWrite(false);
  if (removed.counted) s->apply(*removed.counted);
  co_return removed.committed;
}

}  // namespace

QCoro::Task<bool> OfflineQueue::removeTransaction(qint64 transactionId) {
  return removeAndCount(state_, [transactionId](SqlSession& q) { deleteBill(q, transactionId); },
                        QStringLiteral("removeTransaction"));
}

QCoro::Task<bool> OfflineQueue::clearCurrentTransaction(qint64 transactionId) {
  return removeAndCount(state_, [transactionId](SqlSession& q) { deleteBill(q, transactionId); },
                        QStringLiteral("clearCurrentTransaction"));
}

QCoro::Task<bool> OfflineQueue::removeTransactionItem(qint64 transactionId, qint64 transactionItemId) {
  return removeAndCount(
      state_,
      [transactionId, transactionItemId](SqlSession& q) {
        q.transaction([&] {
          // Only a line of this bill: another bill's line stays, and nothing is removed then.
          if (q.remove(kLines, QStringLiteral("id = ? AND transactionId = ?"), {transactionItemId, transactionId}) ==
              0) {
            throw SqlError("no line " + std::to_string(transactionItemId) + " in bill " +
                           std::to_string(transactionId));
          }
          const auto left =
              q.query(QStringLiteral("SELECT id FROM weighingTransactionItem WHERE transactionId = ? LIMIT 1"),
                      {transactionId});
          if (left.empty()) q.remove(kBills, QStringLiteral("id = ?"), {transactionId});
        });
      },
      QStringLiteral("removeTransactionItem"));
}

QCoro::Task<bool> OfflineQueue::replaceWeighingImage(QByteArray image, bool forWeighingOut, qint64 transactionItemId) {
  auto s = state_;
  auto db = s->db;
  if (!db) co_return false;
  const QString column = forWeighingOut ? QStringLiteral("weighingOutImage") : QStringLiteral("weighingInImage");
  try {
    std::function<int(SqlSession&)> job9 = [column, image = std::move(image), transactionItemId,
                                            path = db->getSqlDatabaseInstance().path()](SqlSession& q) {
      return writeMakingRoom(q, path, [&] {
        return q.update(kLines, {{column, image}}, QStringLiteral("id = ?"), {transactionItemId});
      });
    };
    const int changed = co_await db->getSqlDatabaseInstance().run<int>(std::move(job9));
    s->noteWrite(false);
    co_return changed > 0;
  } catch (const std::exception& e) {
    printError(QStringLiteral("replaceWeighingImage failed"), e);
    if (isDiskFull(e)) s->noteWrite(true);
    co_return false;
  }
}

namespace {

QCoro::Task<std::optional<QByteArray>> readImage(std::shared_ptr<LocalDatabaseInterface> db, QString column,
                                                 qint64 transactionItemId) {
  if (!db) co_return std::nullopt;
  const QStringList columns = {column};
  const QString where = QStringLiteral("id = ?");
  const QVariantList arguments = {QVariant::fromValue(transactionItemId)};
  const auto rows = co_await db->select(columns, kLines, where, arguments);
  if (!rows || rows->empty()) co_return std::nullopt;
  co_return sqlBytes(rows->front(), column);
}

}  // namespace

QCoro::Task<std::optional<QByteArray>> OfflineQueue::getWeighingInImageFromTransaction(qint64 transactionItemId) {
  return readImage(state_->db, QStringLiteral("weighingInImage"), transactionItemId);
}

QCoro::Task<std::optional<QByteArray>> OfflineQueue::getWeighingOutImageFromTransaction(qint64 transactionItemId) {
  return readImage(state_->db, QStringLiteral("weighingOutImage"), transactionItemId);
}

}  // namespace vantora
