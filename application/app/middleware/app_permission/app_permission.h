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

namespace vantora {

// The camera permission as the camera box asks for it: the status, the request, and the system settings
// page where a refused permission is given back. Registered app-wide; tests give a refusing fake.
class ICameraPermission {
 public:
  virtual ~ICameraPermission() = default;
  virtual QCoro::Task<PermissionStatus> status() = 0;
  virtual QCoro::Task<PermissionStatus> request() = 0;
  virtual void openAppSettings() = 0;
};

// This desktop platform has no camera permission: always granted, and no settings page to open.
class DesktopCameraPermission final : public ICameraPermission {
 public:
  QCoro::Task<PermissionStatus> status() override;
  QCoro::Task<PermissionStatus> request() override;
  void openAppSettings() override {}
};

}  // namespace vantora
