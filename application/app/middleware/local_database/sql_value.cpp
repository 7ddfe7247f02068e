/*
 * Converts between C++ or Qt values and the SqlValue that statements bind and rows return. The
 * sqlValueOf overloads and compatibleValueForDatabase produce values for binding; sqlInteger,
 * sqlReal, sqlText and sqlBytes share find to fetch a column from a row. These readers answer with
 * an empty optional for a missing column, a NULL or an unfitting type alike, so callers cannot
 * tell the cases apart.
 */
#include "app/middleware/local_database/sql_value.h"

#include <QDateTime>
#include <limits>

namespace vantora {

SqlValue sqlValueOf(const std::optional<qint64>& v) { return v ? SqlValue{*v} : SqlValue{}; }
SqlValue sqlValueOf(const std::optional<double>& v) { return v ? SqlValue{*v} : SqlValue{}; }
SqlValue sqlValueOf(const std::optional<QString>& v) { return v ? SqlValue{*v} : SqlValue{}; }
SqlValue sqlValueOf(const std::optional<QByteArray>& v) { return v ? SqlValue{*v} : SqlValue{}; }

namespace {
// The pointer leads into the row and holds only while the row exists unchanged.
const SqlValue* find(const SqlRow& row, const QString& column) {
  auto it = row.constFind(column);
  return it == row.constEnd() ? nullptr : &it.value();
}
}  // namespace

std::optional<qint64> sqlInteger(const SqlRow& row, const QString& column) {
  const SqlValue* v = find(row, column);
  if (v == nullptr) return std::nullopt;
  if (const auto* i = std::get_if<qint64>(v)) return *i;
  return std::nullopt;
}

std::optional<double> sqlReal(const SqlRow& row, const QString& column) {
  const SqlValue* v = find(row, column);
  if (v == nullptr) return std::nullopt;
  if (const auto* d = std::get_if<double>(v)) return *d;
  // SQLite may return a whole number as an integer, so 3 is read as 3.0; beyond 2 to the 53rd the
  // conversion can round.
  if (const auto* i = std::get_if<qint64>(v)) return static_cast<double>(*i);
  return std::nullopt;
}

std::optional<QString> sqlText(const SqlRow& row, const QString& column) {
  const SqlValue* v = find(row, column);
  if (v == nullptr) return std::nullopt;
  if (const auto* s = std::get_if<QString>(v)) return *s;
  return std::nullopt;
}

std::optional<QByteArray> sqlBytes(const SqlRow& row, const QString& column) {
  const SqlValue* v = find(row, column);
  if (v == nullptr) return std::nullopt;
  if (const auto* b = std::get_if<QByteArray>(v)) return *b;
  return std::nullopt;
}

// An empty optional means an unsupported type or range, while a filled one with an empty SqlValue
// means NULL.
std::optional<SqlValue> compatibleValueForDatabase(const QVariant& value) {
  if (value.isNull() && !value.isValid()) return SqlValue{};
  switch (value.typeId()) {
    case QMetaType::QDateTime:
      // Milliseconds since 1970 in UTC, so the time zone is not kept.
      return SqlValue{value.toDateTime().toMSecsSinceEpoch()};
    case QMetaType::Bool:
      return SqlValue{qint64{value.toBool() ? 1 : 0}};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return SqlValue{value.toLongLong()};
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
      const qulonglong u = value.toULongLong();
      // SQLite integers are signed 64-bit: 9223372036854775807 passes, and one more is refused
      // rather than wrapping to a negative number.
      if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
      return SqlValue{static_cast<qint64>(u)};
    }
    case QMetaType::Double:
    case QMetaType::Float:
      return SqlValue{value.toDouble()};
    case QMetaType::QString:
      return SqlValue{value.toString()};
    case QMetaType::QByteArray:
      return SqlValue{value.toByteArray()};
    default:
      return std::nullopt;
  }
}

}  // namespace vantora
