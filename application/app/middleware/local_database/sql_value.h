#pragma once
// Values as SQLite stores them, and the conversion of caller arguments into them.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace vantora {

// NULL, integer, real, text (UTF-8) or bytes.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;
// A row read back: column name -> value.
using SqlRow = QMap<QString, SqlValue>;
using SqlArguments = std::vector<SqlValue>;
// Column -> value for inserts and updates; the column names come from our own code, never from data.
using SqlFields = std::vector<std::pair<QString, SqlValue>>;

inline SqlValue sqlNull() { return SqlValue{}; }
inline bool isSqlNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }
// Helpers to build values from optionals: none -> NULL.
SqlValue sqlValueOf(const std::optional<qint64>& v);
SqlValue sqlValueOf(const std::optional<double>& v);
SqlValue sqlValueOf(const std::optional<QString>& v);
SqlValue sqlValueOf(const std::optional<QByteArray>& v);

// Typed reads of a row's column: none for NULL, a missing column or another kind. A real column also
// accepts a stored integer (SQLite may keep 12.0 as 12 in a column without REAL affinity).
std::optional<qint64> sqlInteger(const SqlRow& row, const QString& column);
std::optional<double> sqlReal(const SqlRow& row, const QString& column);
std::optional<QString> sqlText(const SqlRow& row, const QString& column);
std::optional<QByteArray> sqlBytes(const SqlRow& row, const QString& column);

// Placeholder values of a selection: a date-time becomes its milliseconds since 1970-01-01 UTC, a boolean
// 1 or 0; integers, reals, texts, bytes and null stay as they are. Any other kind gives none.
std::optional<SqlValue> compatibleValueForDatabase(const QVariant& value);

}  // namespace vantora
