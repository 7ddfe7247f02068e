#pragma once
// Tolerant readers of the deposit records: the server writes the same value as a number or as its text,
// and dates as epoch milliseconds, their digits as text, or ISO 8601.
#include "app/core/json_type.h"

#include <QDateTime>

#include <optional>

namespace vantora::deposit_json {

// A number's integer part; any other value parsed from its text; 0 when it does not parse.
qint64 asInt(const Json& value);
// None for null and for text that does not parse.
std::optional<qint64> asNullableInt(const Json& value);
// A number's value; any other value parsed from its text; 0 when it does not parse.
double asDouble(const Json& value);
std::optional<double> asNullableDouble(const Json& value);
// Epoch milliseconds (also as digits in a text) as a local date-time, or an ISO 8601 date or date-time (a
// zone or "Z" kept as UTC); none for null and for text of neither kind. Milliseconds beyond
// 8,640,000,000,000,000 from 1970 raise JsonFormatError, which fails the record.
std::optional<QDateTime> asDateTime(const Json& value);

// A present, non-null value as text (a number as its decimal text); none otherwise.
std::optional<QString> asText(const Json& object, const char* key);

}  // namespace vantora::deposit_json
