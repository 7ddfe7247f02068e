#include "app/middleware/app_permission/app_permission.h"

namespace vantora {

bool AppPermission::allowsUse(std::optional<PermissionStatus> status) {
  if (!status) return false;
  return *status != PermissionStatus::Denied && *status != PermissionStatus::PermanentlyDenied;
}

QCoro::Task<bool> AppPermission::requestForCamera() {
  // Desktop Linux and Windows grant camera access to every program of the signed-in user.
  co_return allowsUse(PermissionStatus::Granted);
}

}  // namespace vantora

namespace vantora {

QCoro::Task<PermissionStatus> DesktopCameraPermission::status() { co_return PermissionStatus::Granted; }
QCoro::Task<PermissionStatus> DesktopCameraPermission::request() { co_return PermissionStatus::Granted; }

}  // namespace vantora
