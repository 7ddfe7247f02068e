#pragma once
// One saved camera (a record of the list under "cameras"), and the entry the weighing screen makes for the
// computer's own camera. Every field but `setDefault` is a text as stored.
#include "app/core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// The default mark of a saved camera: absent, true or false. Reads as a plain flag (absent is false), so that
// callers test it as one, and keeps the absent state for the stored form.
class CameraDefaultFlag {
 public:
  CameraDefaultFlag() = default;
  CameraDefaultFlag(bool value) : value_(value) {}                   // NOLINT: assigned like a bool
  CameraDefaultFlag(std::optional<bool> value) : value_(value) {}    // NOLINT
  CameraDefaultFlag& operator=(bool value) {
    value_ = value;
    return *this;
  }
  operator bool() const { return value_.value_or(false); }  // NOLINT: tested like a bool
  bool has_value() const { return value_.has_value(); }
  const std::optional<bool>& stored() const { return value_; }
  void reset() { value_.reset(); }
  friend bool operator==(const CameraDefaultFlag& a, const CameraDefaultFlag& b) { return a.value_ == b.value_; }

 private:
  std::optional<bool> value_;
};

struct Camera {
  std::optional<QString> id;
  std::optional<QString> name;
  std::optional<QString> ip;
  std::optional<QString> protocal;
  std::optional<QString> username;
  std::optional<QString> password;
  std::optional<QString> port;
  std::optional<QString> path;
  std::optional<QString> fullPath;
  CameraDefaultFlag setDefault;
  std::optional<QString> brand;
  std::optional<QString> sourceType;  // "internal": the computer's own; "external": USB; else a network camera
  std::optional<QString> deviceId;

  static inline const QString kInternal = QStringLiteral("internal");
  static inline const QString kExternal = QStringLiteral("external");
  static inline const QString kBuiltInId = QStringLiteral("built-in");
  static inline const QString kBuiltInName = QStringLiteral("กล้องเครื่อง");

  // The computer's own camera; it exists only in memory, never in the stored list.
  static Camera builtIn(std::optional<bool> setDefault = std::nullopt);
  // Trimmed and lower-cased: two names are duplicates when these are equal. Absent gives the empty text.
  static QString normalizeName(const std::optional<QString>& name);

  // A missing key or null is absent; another JSON type under a key throws JsonTypeError.
  static Camera fromJson(const Json& json);
  // The cameras of a stored list; an entry of the wrong shape is skipped, the rest still read.
  static QList<Camera> listFromJson(const Json& list);
  // All thirteen keys in the stored order; an absent field is null.
  Json toJson() const;

  // By id when both have one; else by name when neither has a device id; else by device id and source type.
  bool isSameCamera(const Camera& other) const;
  // The same camera with every stored field equal but `setDefault`.
  bool hasSameSettings(const Camera& other) const;
  bool isConfiguredUsbCamera() const;
  bool isDeviceCamera() const;
  // The picker's text: the name, "-" without one.
  QString label() const;
};

}  // namespace vantora
