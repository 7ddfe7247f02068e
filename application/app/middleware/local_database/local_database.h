#pragma once
// The generic opening of a local SQLite database with declarative tables, and the holder of the open
// database.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/middleware/local_database/sql_value.h"
#include "app/middleware/local_database/sqlite_database.h"
#include "app/middleware/local_database/table_definition.h"

namespace vantora {

// The schema version every local database is opened at.
inline constexpr int localDatabaseVersion = 5;

class LocalDatabaseInterface {
 public:
  virtual ~LocalDatabaseInterface() = default;
  // The open database, for direct SQL.
  virtual SqliteDatabase& getSqlDatabaseInstance() = 0;
  // The rows of `table` with `columns` under `where` ("?" placeholders for `arguments`), ordered by
  // `orderBy` (column names of ours; empty: the row id). None on any failure, an argument of an
  // unsupported kind included.
  virtual QCoro::Task<std::optional<std::vector<SqlRow>>> select(QStringList columns, QString table, QString where,
                                                                QVariantList arguments, QStringList orderBy = {}) = 0;
  // Bytes the database takes on disk: the file and its write-ahead log. None when they cannot be read.
  virtual QCoro::Task<std::optional<qint64>> fileSize() = 0;
  virtual QCoro::Task<> close() = 0;
};

// Bytes the database at `path` takes on disk: the file and its write-ahead log. None when the file is
// not there. Any thread.
std::optional<qint64> databaseBytesOnDisk(const QString& path);

// Opens `fileName` in `folder` (the caller's choice; both are created when missing), at version 5: a new file
// gets the creation tables, a file below 5 the upgrade tables, above 5 the downgrade tables, each in one
// transaction together with the new version (a failure leaves the file as it was). A file at 5 is left
// alone. One open database is shared per path. Raises SqlError when SQLite fails to open, create or rebuild.
QCoro::Task<std::shared_ptr<LocalDatabaseInterface>> useDatabase(TableDefinitions creation, TableDefinitions upgrade,
                                                                 TableDefinitions downgrade, QString fileName,
                                                                 ColumnsNotCarried notCarried, QString folder);

}  // namespace vantora
