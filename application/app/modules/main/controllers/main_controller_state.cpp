/*
 * Builds a lookup that asks the registry at each call, so callers notice when the home controller
 * comes or goes.
 */
#include "app/modules/main/controllers/main_controller_state.h"

#include "app/core/dependencies.h"

namespace vantora {

MainControllerLookup registeredMainController() {
  return []() -> IMainControllerState* {
    auto& registry = Dependencies::instance();
    if (!registry.isRegistered<IMainControllerState>()) return nullptr;
    return registry.find<IMainControllerState>();
  };
}

}  // namespace vantora
