#pragma once
// One saved camera (a record of the list under "cameras"), and the entry the weighing screen makes for the
// computer's own camera. Every field but `setDefault` is a text as stored.
#include "app/core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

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
  bool setDefault = false;
  std::optional<QString> brand;
  std::optional<QString> sourceType;  // "internal": the computer's own; "external": USB; else a network camera
  std::optional<QString> deviceId;

  static inline const QString kInternal = QStringLiteral("internal");
  static inline const QString kExternal = QStringLiteral("external");

  // A missing key or null is absent; another JSON type under a key throws JsonTypeError.
  static Camera fromJson(const Json& json);
  // The cameras of a stored list; an entry of the wrong shape is skipped, the rest still read.
  static QList<Camera> listFromJson(const Json& list);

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
