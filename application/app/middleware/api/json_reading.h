#pragma once
// Typed reads of server records: a member of the wrong kind is a format error raised to the caller, so
// that a loader can drop the whole record instead of showing half-read data.
#include "app/core/json.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace vantora {

// One error type for every model read, the typed JSON views included.
using JsonFormatError = JsonTypeError;

namespace json_read {

// Each gives none when the key is absent or null, the value when it is of the kind, and raises
// JsonFormatError otherwise. `object` must be a JSON object (else JsonFormatError).
std::optional<qint64> optionalInteger(const Json& object, const char* key);
// Only JSON reals: a whole number written without a decimal point is refused.
std::optional<double> optionalReal(const Json& object, const char* key);
// Any JSON number, a whole one included, as a real.
std::optional<double> optionalNumber(const Json& object, const char* key);
std::optional<QString> optionalText(const Json& object, const char* key);
std::optional<bool> optionalBoolean(const Json& object, const char* key);
// The writing side: the value, or null when absent.
Json orNull(const std::optional<qint64>& value);
Json orNull(const std::optional<double>& value);
Json orNull(const std::optional<QString>& value);
Json orNull(const std::optional<bool>& value);
// Raises JsonFormatError unless `value` is a JSON object; `what` names it in the message.
const Json& requireObject(const Json& value, const char* what);

}  // namespace json_read
}  // namespace vantora
