#pragma once
#include "app/core/router.h"

namespace vantora {

// "/notification-inbox": NotificationInboxController (lazily, for the route) and NotificationInboxView.
Route notificationInboxRoute();

}  // namespace vantora
