#include "app/shared/utils/camera_setup_dialog_util.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"

#include <QCoro/QCoroTask>

namespace vantora {

namespace {

QCoro::Task<> ask(IDialogs& dialogs, QVariantMap arguments, std::function<void()> onAddExternalCamera,
                  std::function<void()> onOpenPermissionSettings, std::function<void()> onUseDeviceCamera) {
  auto opening = dialogs.open(QStringLiteral("CameraInitialSetup"), arguments);
  const QString answer = (co_await opening).toString();
  const std::function<void()>* chosen = answer == QLatin1String("addExternal")          ? &onAddExternalCamera
                                        : answer == QLatin1String("useDevice")          ? &onUseDeviceCamera
                                        : answer == QLatin1String("permissionSettings") ? &onOpenPermissionSettings
                                                                                        : nullptr;
  if (chosen && *chosen) (*chosen)();
}

}  // namespace

void CameraSetupDialogUtil::showInitialSetupDialog(IDialogs& dialogs, bool isLandscape, bool isSellingMode,
                                                   std::function<void()> onAddExternalCamera,
                                                   std::function<void()> onClose,
                                                   std::function<void()> onOpenPermissionSettings,
                                                   std::function<void()> onUseDeviceCamera,
                                                   bool showPermissionSettings) {
  (void)onClose;
  const QVariantMap arguments{{QStringLiteral("landscape"), isLandscape},
                              {QStringLiteral("sellingMode"), isSellingMode},
                              {QStringLiteral("showPermissionSettings"), showPermissionSettings}};
  launch(ask(dialogs, arguments, std::move(onAddExternalCamera), std::move(onOpenPermissionSettings),
             std::move(onUseDeviceCamera)),
         "CameraSetupDialogUtil");
}

}  // namespace vantora
