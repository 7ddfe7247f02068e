/*
 * Asks for the camera permission and, when it stays refused, offers the way to the system
 * settings. The QML object only starts the coroutine, which reads the status, requests if that can
 * still help, and then opens the dialog.
 */
#include "app/widget/camera_permission_request.h"

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/app_permission/app_permission.h"
#include "app/middleware/log/logger.h"

#include <QPointer>

#include <QCoro/QCoroTask>

namespace vantora {

namespace {

// Any answer but "openSettings", such as an empty one, ends without further action.
QCoro::Task<> showOpenSettingsDialog(ICameraPermission& permission, IDialogs& dialogs) {
  auto opening = dialogs.open(QStringLiteral("CameraPermissionSettings"));
  const QVariant answer = co_await opening;
  if (answer.toString() == QLatin1String("openSettings")) permission.openAppSettings();
}

}  // namespace

QCoro::Task<> requestCameraPermission(ICameraPermission& permission, IDialogs& dialogs, std::function<bool()> stillShown) {
  auto reading = permission.status();
  const PermissionStatus status = co_await reading;
  if (status == PermissionStatus::Granted) co_return;
  // A permanent denial skips the request and goes straight to the settings dialog.
  if (status != PermissionStatus::PermanentlyDenied) {
    auto requesting = permission.request();
    const PermissionStatus answer = co_await requesting;
    logger().d(QStringLiteral("camera permission after request=") + QString::number(int(answer)));
    // An empty `stillShown` counts as still on screen.
    if (answer == PermissionStatus::Granted || (stillShown && !stillShown())) co_return;
  }
  auto showing = showOpenSettingsDialog(permission, dialogs);
  co_await showing;
}

void CameraPermissionRequest::start() {
  auto& deps = Dependencies::instance();
  // The callback holds a QPointer, not `this`, since the object may be destroyed while the request
  // waits; the pointer then reads null.
  QPointer<CameraPermissionRequest> self(this);
  launch(requestCameraPermission(deps.require<ICameraPermission>(), deps.require<IDialogs>(), [self] { return !self.isNull(); }),
         "CameraPermissionRequest");
}

}  // namespace vantora
