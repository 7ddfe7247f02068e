/*
 * Turns a raw HTTP answer into the sign-in result, and that result back into a small JSON object.
 * The lookups accept a null object and treat a missing key or a value of another type as absent,
 * so fromResponse can pass its pointers on unchecked and a malformed body gives empty fields
 * instead of an exception.
 */
#include "app/modules/login/models/auth_response.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

std::optional<QString> textAt(const Json* object, const char* key) {
  if (!object) return std::nullopt;
  const auto it = object->find(key);
  if (it == object->end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> firstText(const Json* data, const Json* top, const char* key) {
  if (auto value = textAt(data, key)) return value;
  return textAt(top, key);
}

bool isTrue(const Json* object, const char* key) {
  if (!object) return false;
  const auto it = object->find(key);
  return it != object->end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

AuthResponse AuthResponse::fromResponse(const HttpAnswer& answer) {
  AuthResponse response;
  response.statusCode = answer.statusCode;
  response.data = answer.body;
  // A body kept as text, or one that is no object, leaves top null; the texts then stay empty and
  // isDelete false.
  const Json* top = (answer.body && !answer.bodyIsText && answer.body->is_object()) ? answer.body.get() : nullptr;
  const Json* data = nullptr;
  if (top) {
    const auto it = top->find("data");
    if (it != top->end() && it->is_object()) data = &*it;
  }
  response.token = firstText(data, top, "token");
  response.message_ = firstText(data, top, "message");
  response.deviceUser = firstText(data, top, "deviceUser");
  // A "data" object decides alone; the top level counts only without one.
  response.isDelete = data ? isTrue(data, "isDelete") : isTrue(top, "isDelete");
  return response;
}

Json AuthResponse::toJson() const {
  Json json = Json::object();
  // The token goes out under "data" as a plain text, so this output is not an input for
  // fromResponse, which looks for an object there.
  json["data"] = token ? Json(token->toStdString()) : Json(nullptr);
  json["message"] = message_ ? Json(message_->toStdString()) : Json(nullptr);
  return json;
}

}  // namespace vantora
