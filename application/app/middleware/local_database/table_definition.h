#pragma once
// Declarative table definitions and the routine that creates or rebuilds the tables from them.
#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace vantora {

class SqlSession;

enum class ColumnKind { Integer, Boolean, DateTime, Real, Number, Text, Bytes, Other };
enum class ColumnWrapper { Required, Nullable, PrimaryKey };

struct ColumnDefinition {
  QString name;
  ColumnKind kind = ColumnKind::Other;
  ColumnWrapper wrapper = ColumnWrapper::Required;
};

using TableDefinition = std::vector<ColumnDefinition>;
// Ordered: tables are created in this order.
using TableDefinitions = std::vector<std::pair<QString, TableDefinition>>;
// Table -> columns of older files that a rebuild drops with their values.
using ColumnsNotCarried = QHash<QString, QStringList>;

inline ColumnDefinition required(QString name, ColumnKind kind) { return {std::move(name), kind, ColumnWrapper::Required}; }
inline ColumnDefinition nullable(QString name, ColumnKind kind) { return {std::move(name), kind, ColumnWrapper::Nullable}; }
inline ColumnDefinition primaryKey(QString name, ColumnKind kind) { return {std::move(name), kind, ColumnWrapper::PrimaryKey}; }

// The SQL declaration of a column ("INTEGER NOT NULL", ...); empty when the column gets none (it is then
// left out of the table). `primaryKeyTaken`: an earlier column of the table already is the primary key.
QString columnDeclaration(const ColumnDefinition& column, bool primaryKeyTaken);

struct BuiltColumn {
  QString name;         // trimmed
  QString declaration;  // never empty
};
// The columns of a table as they are created, in order.
std::vector<BuiltColumn> builtColumns(const TableDefinition& table);

// Creates every table that does not exist and rebuilds every one that does, carrying over the values of
// the columns that the old and the new table share (except those not carried). Runs inside the caller's
// transaction; raises SqlError on any failure.
void createOrRebuildTables(SqlSession& session, const TableDefinitions& tables, const ColumnsNotCarried& notCarried);

}  // namespace vantora
