#pragma once
#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

enum class PermissionStatus { Granted, Denied, PermanentlyDenied, Restricted, Limited, Provisional };

class AppPermission {
 public:
  // True when the camera may be used. This desktop platform has no camera permission to ask: granted.
  static QCoro::Task<bool> requestForCamera();
  // The answer's meaning: denied (or no answer at all) is false, every other status true.
  static bool allowsUse(std::optional<PermissionStatus> status);
};

}  // namespace vantora
