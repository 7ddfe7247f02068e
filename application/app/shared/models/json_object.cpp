/*
 * Looks up members of a shared decoded object and turns them into Qt and C++ values, with strict
 * checks of the JSON type. Construction refuses null and non-objects, which lets the lookups
 * dereference the pointer untested. A required read goes through required() and then its own type
 * test; an optional read first asks present() and, if a value is there, hands over to the required
 * read, so both kinds share one set of type rules and error texts. Object and array getters return
 * pointers that share ownership with the whole decoded value.
 */
#include "app/shared/models/json_object.h"

#include <nlohmann/json.hpp>

#include <typeinfo>

namespace vantora {

namespace {

// A text under "id" read as an integer gives: field "id" holds string, not an integer. A null
// found means the key itself is absent.
[[noreturn]] void typeError(std::string_view key, const char* wanted, const Json* found) {
  std::string message = "field \"" + std::string(key) + "\" ";
  message += found ? std::string("holds ") + found->type_name() + ", not " + wanted : std::string("is missing");
  throw JsonTypeError(message);
}

}  // namespace

JsonRef shareJson(Json value) { return std::make_shared<const Json>(std::move(value)); }

JsonObject::JsonObject(JsonRef object) : object_(std::move(object)) {
  if (!object_ || !object_->is_object())
    throw JsonTypeError(std::string("a JSON object was expected, not ") + (object_ ? object_->type_name() : "nothing"));
}

JsonObject::~JsonObject() = default;

const Json* JsonObject::operator[](std::string_view key) const {
  auto it = object_->find(std::string(key));
  return it == object_->end() ? nullptr : &*it;
}

bool JsonObject::operator==(const JsonObject& other) const {
  return typeid(*this) == typeid(other) && object_.get() == other.object_.get();
}

size_t JsonObject::hashCode() const { return std::hash<const void*>()(object_.get()); }

const Json* JsonObject::present(std::string_view key) const {
  const Json* value = (*this)[key];
  return value && !value->is_null() ? value : nullptr;
}

// A null member is returned as found, so the getter's type test refuses it as "holds null"; just
// an absent key fails here.
const Json& JsonObject::required(std::string_view key) const {
  const Json* value = (*this)[key];
  if (!value) typeError(key, "a value", nullptr);
  return *value;
}

qint64 JsonObject::requireInt(std::string_view key) const {
  const Json& v = required(key);
  // is_number_integer() also covers the library's unsigned storage, so 5 and -5 pass while 5.0 is
  // refused.
  if (!v.is_number_integer()) typeError(key, "an integer", &v);
  return v.get<qint64>();
}

double JsonObject::requireReal(std::string_view key) const {
  const Json& v = required(key);
  // The parser stores 5 as an integer, so it fails here, whereas 5.0 passes.
  if (!v.is_number_float()) typeError(key, "a real", &v);
  return v.get<double>();
}

double JsonObject::requireNumber(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_number()) typeError(key, "a number", &v);
  return v.get<double>();
}

QString JsonObject::requireString(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_string()) typeError(key, "a string", &v);
  return QString::fromStdString(v.get<std::string>());
}

bool JsonObject::requireBool(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_boolean()) typeError(key, "a boolean", &v);
  return v.get<bool>();
}

JsonRef JsonObject::requireObject(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_object()) typeError(key, "an object", &v);
  return jsonPart(object_, v);
}

JsonRef JsonObject::requireArray(std::string_view key) const {
  const Json& v = required(key);
  if (!v.is_array()) typeError(key, "an array", &v);
  return jsonPart(object_, v);
}

std::optional<qint64> JsonObject::optionalInt(std::string_view key) const {
  // Testing present() first keeps null from reaching requireInt(), which would throw on it.
  if (!present(key)) return std::nullopt;
  return requireInt(key);
}

std::optional<double> JsonObject::optionalReal(std::string_view key) const {
  if (!present(key)) return std::nullopt;
  return requireReal(key);
}

std::optional<double> JsonObject::optionalNumber(std::string_view key) const {
  if (!present(key)) return std::nullopt;
  return requireNumber(key);
}

std::optional<QString> JsonObject::optionalString(std::string_view key) const {
  if (!present(key)) return std::nullopt;
  return requireString(key);
}

std::optional<bool> JsonObject::optionalBool(std::string_view key) const {
  if (!present(key)) return std::nullopt;
  return requireBool(key);
}

JsonRef JsonObject::optionalObject(std::string_view key) const {
  if (!present(key)) return nullptr;
  return requireObject(key);
}

JsonRef JsonObject::optionalArray(std::string_view key) const {
  if (!present(key)) return nullptr;
  return requireArray(key);
}

}  // namespace vantora
