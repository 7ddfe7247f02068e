/*
 * Reads saved cameras from JSON, writes them back and decides when two records mean the same
 * camera. Reading is strict for one record but tolerant for a list, so damage stays within its
 * entry. Absent and empty texts are kept apart in storage, while the identity and kind checks
 * treat them alike through text().
 */
#include "app/shared/models/camera.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

std::optional<QString> readText(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  // A number is refused, not converted: a port must be stored as "554", and a bare 554 throws.
  if (!it->is_string()) throw JsonTypeError(std::string("camera field ") + key + " is not a text");
  return QString::fromStdString(it->get<std::string>());
}

QString text(const std::optional<QString>& value) { return value.value_or(QString()); }

}  // namespace

Camera Camera::fromJson(const Json& json) {
  if (!json.is_object()) throw JsonTypeError("a saved camera is not a JSON object");
  Camera c;
  c.id = readText(json, "id");
  c.name = readText(json, "name");
  c.ip = readText(json, "ip");
  c.protocal = readText(json, "protocal");
  c.username = readText(json, "username");
  c.password = readText(json, "password");
  c.port = readText(json, "port");
  c.path = readText(json, "path");
  c.fullPath = readText(json, "fullPath");
  const auto flag = json.find("setDefault");
  // Absent and null both leave the flag unset, which reads as false but is written back as null.
  if (flag != json.end() && !flag->is_null()) {
    if (!flag->is_boolean()) throw JsonTypeError("camera field setDefault is not a boolean");
    c.setDefault = flag->get<bool>();
  }
  c.brand = readText(json, "brand");
  c.sourceType = readText(json, "sourceType");
  c.deviceId = readText(json, "deviceId");
  return c;
}

QList<Camera> Camera::listFromJson(const Json& list) {
  QList<Camera> cameras;
  // Anything but an array, null included, counts as no cameras.
  if (!list.is_array()) return cameras;
  for (const Json& entry : list) {
    try {
      // With three entries of which the second has a numeric port, the result holds the first and
      // third in their order. Saving that result would drop the second from the store.
      cameras << fromJson(entry);
    } catch (const JsonTypeError&) {
      // One damaged entry must not hide the other cameras.
    }
  }
  return cameras;
}

Json Camera::toJson() const {
  const auto put = [](Json& json, const char* key, const std::optional<QString>& value) {
    // The key is written even without a value, so each record has the same set of keys.
    json[key] = value ? Json(value->toStdString()) : Json(nullptr);
  };
  Json json = Json::object();
  put(json, "id", id);
  put(json, "name", name);
  put(json, "ip", ip);
  put(json, "protocal", protocal);
  put(json, "username", username);
  put(json, "password", password);
  put(json, "port", port);
  put(json, "path", path);
  put(json, "fullPath", fullPath);
  // has_value decides between null and a boolean; testing the flag itself would turn a stored
  // false into null.
  json["setDefault"] = setDefault.has_value() ? Json(static_cast<bool>(setDefault)) : Json(nullptr);
  put(json, "brand", brand);
  put(json, "sourceType", sourceType);
  put(json, "deviceId", deviceId);
  return json;
}

// Leaves deviceId and the network fields absent; the fixed id is what lets isSameCamera recognise
// this entry.
Camera Camera::builtIn(std::optional<bool> setDefault) {
  Camera c;
  c.id = kBuiltInId;
  c.name = kBuiltInName;
  c.sourceType = kInternal;
  c.setDefault = setDefault;
  return c;
}

QString Camera::normalizeName(const std::optional<QString>& name) { return name.value_or(QString()).trimmed().toLower(); }

bool Camera::isSameCamera(const Camera& other) const {
  // Two ids settle the matter alone: "a" and "b" are different cameras even with the same device
  // id.
  if (!text(id).isEmpty() && !text(other.id).isEmpty()) return id == other.id;
  // The name is compared as stored, without normalizeName, so "Gate" and "gate" differ here.
  if (text(deviceId).isEmpty() && text(other.deviceId).isEmpty()) return text(name) == text(other.name);
  // If only one side has a device id, the empty text differs from it and the cameras are not the
  // same.
  return text(deviceId) == text(other.deviceId) && text(sourceType) == text(other.sourceType);
}

bool Camera::hasSameSettings(const Camera& other) const {
  // Compares the optionals themselves, so an absent path and an empty path count as different
  // settings, although isSameCamera may call both records the same camera.
  return isSameCamera(other) && id == other.id && name == other.name && ip == other.ip && protocal == other.protocal &&
         username == other.username && password == other.password && port == other.port && path == other.path &&
         fullPath == other.fullPath && brand == other.brand && sourceType == other.sourceType &&
         deviceId == other.deviceId;
}

bool Camera::isConfiguredUsbCamera() const {
  // A record without the external source type still counts as USB when its full path is "usb" in
  // any case, with spaces around it ignored.
  return text(sourceType) == kExternal || text(fullPath).trimmed().toLower() == QLatin1String("usb");
}

bool Camera::isDeviceCamera() const { return text(sourceType) == kInternal || text(sourceType) == kExternal; }

// The dereference relies on the test before it: a non-empty text means that name is present.
QString Camera::label() const { return text(name).isEmpty() ? QStringLiteral("-") : *name; }

}  // namespace vantora
