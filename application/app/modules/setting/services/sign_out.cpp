/*
 * Clears the stored sign-in step by step and opens the login page last, so that page is not
 * reached before the awaited removals have finished.
 */
#include "app/modules/setting/services/sign_out.h"

#include "app/core/router.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"

namespace vantora {

QCoro::Task<> signOut(bool deleteBackup) {
  co_await UserSessionRepository::instance().unset();
  if (deleteBackup) co_await UserSessionRepository::instance().clearOfflineCredentials();
  co_await SettingsRepository::unsetCurrentRepository();
  DeviceUserRepository().remove();
  Router::instance().replaceAll(QStringLiteral("/login"));
}

}  // namespace vantora
