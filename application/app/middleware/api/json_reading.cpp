/*
 * Turns members of a JSON object into optionals and back. Readers look the key up through
 * `member`, check the kind themselves and raise through `wrongKind`. A null and a missing key look
 * the same afterwards; `orNull` writes both as null. No state is kept.
 */
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora::json_read {

namespace {

// Points into `object` instead of copying, so the result holds only while that object lives
// unchanged. A non-object raises before the lookup.
const Json* member(const Json& object, const char* key) {
  requireObject(object, "record");
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json& value) {
  throw JsonFormatError(std::string("\"") + key + "\" must be " + expected + ", not " + value.type_name());
}

}  // namespace

std::optional<qint64> optionalInteger(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  // The check goes by how the number was parsed: 5 passes, 5.0 is refused although it is whole.
  if (!value->is_number_integer()) wrongKind(key, "an integer", *value);
  return value->get<qint64>();
}

std::optional<double> optionalReal(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  // The reverse of the integer check: 5.0 passes, 5 is refused.
  if (!value->is_number_float()) wrongKind(key, "a real", *value);
  return value->get<double>();
}

std::optional<double> optionalNumber(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) wrongKind(key, "a number", *value);
  return value->get<double>();
}

std::optional<QString> optionalText(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongKind(key, "a text", *value);
  return QString::fromStdString(value->get<std::string>());
}

std::optional<bool> optionalBoolean(const Json& object, const char* key) {
  const Json* value = member(object, key);
  if (!value) return std::nullopt;
  if (!value->is_boolean()) wrongKind(key, "a boolean", *value);
  return value->get<bool>();
}

// Returns the same reference it was given, so a caller can check and bind in one expression; a
// temporary must not be passed that way.
const Json& requireObject(const Json& value, const char* what) {
  if (!value.is_object()) throw JsonFormatError(std::string(what) + " must be a JSON object, not " + value.type_name());
  return value;
}

Json orNull(const std::optional<qint64>& value) { return value ? Json(*value) : Json(nullptr); }
Json orNull(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }
Json orNull(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(nullptr); }
Json orNull(const std::optional<bool>& value) { return value ? Json(*value) : Json(nullptr); }

}  // namespace vantora::json_read
