#pragma once
// The one sign-out of the app, whoever asks (the settings screen, the home's timed-out start, a 401 anywhere,
// a declined consent): the session token goes (awaited), the offline sign-in credentials when asked, the
// current settings store (awaited) and the device user's name; then "/login" becomes the whole route stack.
// The offline store, the payment-method store, the settings stores' own keys and the inbox stay.
#include <QCoro/QCoroTask>
#include <QString>

#include <functional>

namespace vantora {

class IDeviceUserRepository;

struct SignOutOptions {
  // The offline sign-in credentials go too.
  bool deleteOfflineCredentials = false;
  // How "/login" replaces the route stack at the end; none: the router's. A caller that shows something
  // first (the home's notice) passes its own step and goes on by itself.
  std::function<void(QString)> replaceAll = {};
  // Where the device user's name is kept; none: the default store's.
  IDeviceUserRepository* deviceUsers = nullptr;
};

QCoro::Task<> signOut(SignOutOptions options = {});

}  // namespace vantora
