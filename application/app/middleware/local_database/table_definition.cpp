/*
 * Builds SQL column declarations from declarative definitions and brings existing tables in line
 * with them. A definition goes through builtColumns, which drops the columns that
 * columnDeclaration answers with an empty string. createOrRebuildTables then creates the table, or
 * fills a fresh copy from the old one and lets the copy take over the name. Table and column names
 * pass through quoteSqlIdentifier before they enter a statement.
 */
#include "app/middleware/local_database/table_definition.h"

#include "app/middleware/local_database/sql_session.h"

namespace vantora {

QString columnDeclaration(const ColumnDefinition& column, bool primaryKeyTaken) {
  const bool integerLike = column.kind == ColumnKind::Integer || column.kind == ColumnKind::Boolean ||
                           column.kind == ColumnKind::DateTime;
  const bool realLike = column.kind == ColumnKind::Real || column.kind == ColumnKind::Number;
  switch (column.wrapper) {
    case ColumnWrapper::Required:
      if (integerLike) return QStringLiteral("INTEGER NOT NULL");
      if (realLike) return QStringLiteral("REAL NOT NULL");
      if (column.kind == ColumnKind::Text) return QStringLiteral("TEXT NOT NULL");
      if (column.kind == ColumnKind::Bytes) return QStringLiteral("BLOB NOT NULL");
      return {};
    case ColumnWrapper::Nullable:
      if (integerLike) return QStringLiteral("INTEGER");
      if (realLike) return QStringLiteral("REAL");
      if (column.kind == ColumnKind::Text) return QStringLiteral("TEXT");
      if (column.kind == ColumnKind::Bytes) return QStringLiteral("BLOB");
      return {};
    // Only integer and text columns can be keys. A second key is left out of the table altogether,
    // not turned into an ordinary column.
    case ColumnWrapper::PrimaryKey:
      if (primaryKeyTaken) return {};
      if (column.kind == ColumnKind::Integer) return QStringLiteral("INTEGER PRIMARY KEY");
      if (column.kind == ColumnKind::Text) return QStringLiteral("TEXT PRIMARY KEY");
      return {};
  }
  return {};
}

std::vector<BuiltColumn> builtColumns(const TableDefinition& table) {
  std::vector<BuiltColumn> columns;
  bool primaryKeyTaken = false;
  for (const ColumnDefinition& column : table) {
    const QString name = column.name.trimmed();
    if (name.isEmpty()) continue;
    const QString declaration = columnDeclaration(column, primaryKeyTaken);
    if (declaration.isEmpty()) continue;
    // Set only once a declaration exists: a Real key is skipped above and leaves the place free
    // for a later Integer key.
    if (column.wrapper == ColumnWrapper::PrimaryKey) primaryKeyTaken = true;
    columns.push_back({name, declaration});
  }
  return columns;
}

void createOrRebuildTables(SqlSession& session, const TableDefinitions& tables, const ColumnsNotCarried& notCarried) {
  for (const auto& [table, definition] : tables) {
    const std::vector<BuiltColumn> columns = builtColumns(definition);
    // With no usable column, an existing table of this name stays untouched.
    if (columns.empty()) continue;
    QStringList declared;
    for (const BuiltColumn& c : columns) declared << quoteSqlIdentifier(c.name) + QLatin1Char(' ') + c.declaration;
    const QString columnList = declared.join(QLatin1Char(','));
    const QString quoted = quoteSqlIdentifier(table);

    if (!session.tableExists(table)) {
      session.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted, columnList));
      continue;
    }

    const QString copy = QStringLiteral("copy_") + table;
    const QString quotedCopy = quoteSqlIdentifier(copy);
    // A copy left behind under this name would make the CREATE below fail.
    session.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(quotedCopy));
    session.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedCopy, columnList));
    const QStringList oldColumns = session.tableColumns(table);
    const QStringList newColumns = session.tableColumns(copy);
    const QStringList dropped = notCarried.value(table);
    // The carried names are taken from the new table (our own schema), in the old table's order, so no
    // name read from the file ever reaches the SQL text.
    QStringList carried;
    for (const QString& old : oldColumns) {
      // SQLite compares column names without regard to case.
      if (dropped.contains(old, Qt::CaseInsensitive)) continue;
      for (const QString& fresh : newColumns) {
        // Old "Name" matches new "name" and is carried as "name". That one spelling serves both
        // tables in the INSERT, since SQLite ignores the case.
        if (fresh.compare(old, Qt::CaseInsensitive) == 0) {
          carried << quoteSqlIdentifier(fresh);
          break;
        }
      }
    }
    // When no column is shared, the new table starts empty.
    if (!carried.isEmpty()) {
      const QString list = carried.join(QLatin1Char(','));
      // The declarations carry no default, so a new Required column outside this list can only be
      // added while the old table has no rows.
      session.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quotedCopy, list, quoted));
    }
    // The old name must be free before the rename. SQLite drops the table's indexes and triggers
    // with it, so they have to be created again after a rebuild.
    session.execute(QStringLiteral("DROP TABLE %1").arg(quoted));
    session.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedCopy, quoted));
  }
}

}  // namespace vantora
