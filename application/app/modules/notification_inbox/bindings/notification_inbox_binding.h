#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/notification-inbox": the inbox's controller over the app's notification service.
ControllerFactory notificationInboxController();

}  // namespace vantora
