/*
 * Opens SQLite files at a fixed schema version and wraps them for simple selects. useDatabase
 * first looks for a live, open database under the same path; otherwise it creates the folder and
 * opens the file with a job that brings the tables to the current version. The SqlDbInstance it
 * returns holds a shared pointer, so several instances can work on one database. select turns a
 * failed query into a log line and an empty optional, while useDatabase throws.
 */
#include "app/middleware/local_database/local_database.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "app/middleware/log/logger.h"

namespace vantora {

namespace {

class SqlDbInstance final : public LocalDatabaseInterface {
 public:
  explicit SqlDbInstance(std::shared_ptr<SqliteDatabase> db) : db_(std::move(db)) {}

  SqliteDatabase& getSqlDatabaseInstance() override { return *db_; }

  QCoro::Task<std::optional<std::vector<SqlRow>>> select(QStringList columns, QString table, QString where,
                                                        QVariantList arguments, QStringList orderBy) override {
    // This copy lives in the coroutine frame and keeps the database alive if the object is
    // destroyed while the query is pending.
    auto db = db_;
    SqlArguments values;
    for (const QVariant& argument : arguments) {
      auto value = compatibleValueForDatabase(argument);
      if (!value) {
        logger().e(QStringLiteral("select on %1: unsupported argument of type %2")
                       .arg(table, QString::fromLatin1(argument.typeName())));
        co_return std::nullopt;
      }
      values.push_back(std::move(*value));
    }
    // The condition is our own SQL with placeholders; quotes and semicolons never belong in it.
    where.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    QStringList quoted;
    for (const QString& c : columns) quoted << quoteSqlIdentifier(c);
    QStringList order;
    for (const QString& c : orderBy) order << quoteSqlIdentifier(c);
    // Columns id and name of table bill, with no order given, yield SELECT "id","name" FROM "bill"
    // ORDER BY rowid. A WITHOUT ROWID table has no such column and needs an explicit orderBy.
    if (order.isEmpty()) order << QStringLiteral("rowid");
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QLatin1Char(',')), quoteSqlIdentifier(table));
    if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    try {
      // A named job: GCC 12 destroys closure temporaries inside a co_await expression twice.
      std::function<std::vector<SqlRow>(SqlSession&)> job = [sql, values](SqlSession& s) { return s.query(sql, values); };
      co_return co_await db->run<std::vector<SqlRow>>(std::move(job));
    } catch (const std::exception& e) {
      logger().e(QStringLiteral("select on %1 failed").arg(table), QString::fromUtf8(e.what()));
      co_return std::nullopt;
    }
  }

  QCoro::Task<std::optional<qint64>> fileSize() override { co_return databaseBytesOnDisk(db_->path()); }

  QCoro::Task<> close() override {
    // Acts on the database shared by path, so other instances for the same path are affected too.
    auto db = db_;
    co_await db->close();
  }

 private:
  std::shared_ptr<SqliteDatabase> db_;
};

// Open databases by path, so that a second opening shares the first one's handle and thread.
QHash<QString, std::weak_ptr<SqliteDatabase>>& openDatabases() {
  static QHash<QString, std::weak_ptr<SqliteDatabase>> open;
  return open;
}

}  // namespace

std::optional<qint64> databaseBytesOnDisk(const QString& path) {
  const QFileInfo file(path);
  // Without the main file the result is none, even if a log is left over; a file of 4096 bytes
  // with a log of 8192 gives 12288.
  if (!file.exists()) return std::nullopt;
  const QFileInfo wal(path + QStringLiteral("-wal"));
  return file.size() + (wal.exists() ? wal.size() : 0);
}

QCoro::Task<std::shared_ptr<LocalDatabaseInterface>> useDatabase(TableDefinitions creation, TableDefinitions upgrade,
                                                                 TableDefinitions downgrade, QString fileName,
                                                                 ColumnsNotCarried notCarried, QString folder) {
  // A relative path would land wherever the process happens to run.
  if (folder.isEmpty()) throw SqlError("no folder given for " + fileName.toStdString());
  const QString path = QDir(folder).filePath(fileName);
  // The weak pointer locks to null once the last holder is gone, and a closed database is not
  // shared either. On a hit the table definitions go unused.
  if (auto shared = openDatabases().value(path).lock(); shared && shared->isOpen()) {
    co_return std::make_shared<SqlDbInstance>(shared);
  }
  // SQLite creates a missing file but not a missing folder.
  if (!QDir().mkpath(folder)) throw SqlError(("cannot create the folder " + folder).toStdString());

  std::function<void(SqlSession&)> prepare = [creation = std::move(creation), upgrade = std::move(upgrade), downgrade = std::move(downgrade),
                  notCarried = std::move(notCarried)](SqlSession& s) {
    s.transaction([&] {
      // Read inside the transaction, so that two openings cannot both decide to create.
      const int stored = s.userVersion();
      if (stored == localDatabaseVersion) return;
      // SQLite reports 0 for a file whose version was never set, hence creation; 3 picks the
      // upgrade tables and 7 the downgrade tables.
      const TableDefinitions& tables =
          stored == 0 ? creation : (stored < localDatabaseVersion ? upgrade : downgrade);
      createOrRebuildTables(s, tables, notCarried);
      s.setUserVersion(localDatabaseVersion);
    });
  };
  auto db = co_await SqliteDatabase::open(path, std::move(prepare));
  openDatabases().insert(path, db);
  co_return std::make_shared<SqlDbInstance>(std::move(db));
}

}  // namespace vantora
