/*
 * Runs the sign-out steps one after another and replaces the route last, so an exception from an
 * awaited step leaves the current screen in place.
 */
#include "app/shared/services/sign_out.h"

#include "app/core/route_names.h"
#include "app/core/router.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"

namespace vantora {

QCoro::Task<> signOut(SignOutOptions options) {
  // Each step is awaited as a named task (no temporaries in a co_await expression).
  QCoro::Task<> unsettingToken = UserSessionRepository::instance().unset();
  co_await unsettingToken;
  if (options.deleteOfflineCredentials) {
    QCoro::Task<> clearing = UserSessionRepository::instance().clearOfflineCredentials();
    co_await clearing;
  }
  QCoro::Task<> unsettingSettings = SettingsRepository::unsetCurrentRepository();
  co_await unsettingSettings;
  // The borrowed repository is first used here, after the awaits, so the caller must keep it alive
  // until the task has got this far.
  if (options.deviceUsers) options.deviceUsers->remove();
  else DeviceUserRepository().remove();
  const QString login = routes::kLogin;
  if (options.replaceAll) options.replaceAll(login);
  else Router::instance().replaceAll(login);
}

}  // namespace vantora
