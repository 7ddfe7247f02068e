#pragma once
// Thin read-only models over decoded JSON: fields are read from the shared value when asked, never copied.
#include "app/core/json.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace vantora {

// A decoded JSON value shared by whoever decoded it and every model over it (or over a part of it).
using JsonRef = std::shared_ptr<const Json>;
JsonRef shareJson(Json value);
// A part of `root` (a member or an element) that keeps the whole decoded value alive.
inline JsonRef jsonPart(const JsonRef& root, const Json& part) { return JsonRef(root, &part); }

class JsonObject {
 public:
  // Throws JsonTypeError when `object` is not a JSON object.
  explicit JsonObject(JsonRef object);
  virtual ~JsonObject();

  // The value under `key`, or null when the object has no such key.
  const Json* operator[](std::string_view key) const;
  bool contains(std::string_view key) const { return (*this)[key] != nullptr; }
  const Json& json() const { return *object_; }
  const JsonRef& ref() const { return object_; }

  // Same concrete model class over the very same decoded object (not equal contents).
  bool operator==(const JsonObject& other) const;
  size_t hashCode() const;

 protected:
  // Required fields: JsonTypeError when missing or of another type. Optional ones: none when missing or
  // null, JsonTypeError for another type.
  qint64 requireInt(std::string_view key) const;          // an integer; a real is refused
  double requireReal(std::string_view key) const;         // a real; an integer is refused
  double requireNumber(std::string_view key) const;       // either
  QString requireString(std::string_view key) const;
  bool requireBool(std::string_view key) const;
  JsonRef requireObject(std::string_view key) const;
  JsonRef requireArray(std::string_view key) const;
  std::optional<qint64> optionalInt(std::string_view key) const;
  std::optional<double> optionalReal(std::string_view key) const;
  std::optional<double> optionalNumber(std::string_view key) const;
  std::optional<QString> optionalString(std::string_view key) const;
  std::optional<bool> optionalBool(std::string_view key) const;
  JsonRef optionalObject(std::string_view key) const;  // null when missing or null
  JsonRef optionalArray(std::string_view key) const;

 private:
  const Json* present(std::string_view key) const;  // missing or null -> nullptr
  const Json& required(std::string_view key) const;
  JsonRef object_;
};

}  // namespace vantora

template <>
struct std::hash<vantora::JsonObject> {
  size_t operator()(const vantora::JsonObject& model) const { return model.hashCode(); }
};
