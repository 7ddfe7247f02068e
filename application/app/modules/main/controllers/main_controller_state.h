#pragma once
// What the shared services and the offline stores read of the home controller (`MainController`) while it
// is registered. The home screen's controller implements it and registers it under this interface; when
// nothing is registered, callers act as the home controller's absence asks (no branch, no device user).
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/user/models/kivra_users_info_response.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vantora {

class IMainControllerState {
 public:
  virtual ~IMainControllerState() = default;

  // The branch the signed-in shop works in; none before it is known.
  virtual std::optional<qint64> currentBranchId() const = 0;
  // False when the last known connectivity result is missing or "none"; nothing is probed.
  virtual bool hasInternetConnection() const = 0;
  // The device user's record, when loaded.
  virtual std::optional<KivraUsersInfoResponse> deviceUser() const = 0;
  // The shop's customers as the home screen holds them.
  virtual std::vector<Customer> customers() const = 0;
};

// How a service reaches the home controller: the registered one, or null.
using MainControllerLookup = std::function<IMainControllerState*()>;
// The registry's lookup (null when not registered); never warns.
MainControllerLookup registeredMainController();

}  // namespace vantora
