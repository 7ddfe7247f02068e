/*
 * Turns loosely typed JSON values into integers, reals, date-times and texts. A JSON number is
 * converted directly, while any other value is first written out as text and then parsed, so 42
 * and "42" give the same integer. Input that cannot be read becomes none or 0, depending on the
 * reader called. Date-times differ: an instant outside the allowed range raises JsonFormatError.
 * The functions share no state and can be called in any order.
 */
#include "app/modules/deposit/models/deposit_json.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

#include <QTimeZone>

#include <cmath>

namespace vantora::deposit_json {

namespace {

constexpr qint64 kMaxEpochMs = 8'640'000'000'000'000;

// The text form a loose reader parses: a text as it is, null as empty, anything else written out.
QString looseText(const Json& value) {
  if (value.is_null()) return {};
  if (value.is_string()) return QString::fromStdString(value.get<std::string>());
  return QString::fromStdString(dumpJson(value));
}

// Drops the fraction toward zero: 12.9 gives 12 and -12.9 gives -12. The 9.2e18 bound lies just
// below 2^63, which keeps the cast defined.
std::optional<qint64> integerPart(double v) {
  // Beyond the 64-bit range (or not a number) there is no integer to give.
  if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) return std::nullopt;
  return static_cast<qint64>(std::trunc(v));
}

std::optional<qint64> numberInteger(const Json& value) {
  if (value.is_number_integer()) return value.get<qint64>();
  if (value.is_number_unsigned()) return std::nullopt;  // beyond qint64
  return integerPart(value.get<double>());
}

// Accepts whole decimal digits only, with outer spaces allowed. The text "12.5" therefore gives
// none, although the JSON number 12.5 is cut to 12 by integerPart.
std::optional<qint64> parseInteger(const QString& text) {
  bool ok = false;
  const qint64 v = text.trimmed().toLongLong(&ok, 10);
  return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> parseReal(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  // A balance of "nan" or "inf" is no amount.
  return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
}

QDateTime fromEpochMs(qint64 ms) {
  if (ms > kMaxEpochMs || ms < -kMaxEpochMs) throw JsonFormatError("a date-time beyond the representable range");
  return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Reads a ten-character text as a date at local midnight, and a longer one as a date-time. A text
// without a zone stays local, while "2024-05-01T10:30:00+07:00" becomes 03:30 UTC.
std::optional<QDateTime> parseIso(QString text) {
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  if (text.size() == 10) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (day.isValid()) return day.startOfDay();
    return std::nullopt;
  }
  // Lets "2024-05-01 10:30:00" parse as well, by putting the "T" of ISO 8601 in place of the
  // space.
  if (text.size() > 10 && text[10] == QLatin1Char(' ')) text[10] = QLatin1Char('T');
  const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  if (parsed.timeSpec() == Qt::LocalTime) return parsed;
  return parsed.toUTC();
}

}  // namespace

qint64 asInt(const Json& value) {
  if (value.is_number()) return numberInteger(value).value_or(0);
  return parseInteger(looseText(value)).value_or(0);
}

std::optional<qint64> asNullableInt(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) return numberInteger(value);
  return parseInteger(looseText(value));
}

double asDouble(const Json& value) {
  if (value.is_number()) return value.get<double>();
  return parseReal(looseText(value)).value_or(0);
}

std::optional<double> asNullableDouble(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) return value.get<double>();
  return parseReal(looseText(value));
}

std::optional<QDateTime> asDateTime(const Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_number()) {
    const auto ms = numberInteger(value);
    if (!ms) throw JsonFormatError("a date-time beyond the representable range");
    return fromEpochMs(*ms);
  }
  const QString text = looseText(value);
  // Digits are tried before ISO, so "20240501" means that many milliseconds after 1970, not the
  // first of May. A dashed date fails the integer parse and goes on to parseIso.
  if (const auto ms = parseInteger(text)) return fromEpochMs(*ms);
  return parseIso(text);
}

std::optional<QString> asText(const Json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return looseText(*it);
}

}  // namespace vantora::deposit_json
