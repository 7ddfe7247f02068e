/*
 * Turns JSON members that may be absent into optional C++ values and back. A missing key and a
 * null are folded together by `present`, on which the readers build, so callers test for one kind
 * of absence. The writers go the other way and put a null where a value is unset.
 */
#pragma once
// Reading and writing helpers shared by the bill and its lines. For .cpp files only.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/report/models/weighing.h"

#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora::bill_json {

inline QString newRequestId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// The member, or null when absent or null.
inline const Json* present(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline std::shared_ptr<const Json> anyValue(const Json& object, const char* key) {
  const Json* value = present(object, key);
  return value ? std::make_shared<const Json>(*value) : nullptr;
}

inline Json anyOrNull(const std::shared_ptr<const Json>& value) { return value ? *value : Json(nullptr); }

// An integer and a float both land in a double; the flag keeps which one was sent, so 5 is written
// back as 5 and 5.0 as 5.0.
inline std::optional<WireNumber> wireNumber(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw JsonFormatError(std::string("\"") + key + "\" must be a number");
  return WireNumber{value->get<double>(), !value->is_number_float()};
}

inline Json wireOrNull(const std::optional<WireNumber>& number) {
  if (!number) return nullptr;
  if (number->integral) return static_cast<std::int64_t>(number->value);
  return number->value;
}

// Checks only the container; the elements are left to the caller's own reading.
template <class T>
const Json& requireList(const Json& value, const char* key) {
  if (!value.is_array()) throw JsonFormatError(std::string("\"") + key + "\" must be a list");
  return value;
}

}  // namespace vantora::bill_json
