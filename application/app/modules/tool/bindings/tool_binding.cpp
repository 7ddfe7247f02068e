/*
 * Builds the tools menu controller from registered services. They are looked up when the factory
 * runs, not when it is created, so they must be registered by the time the route opens.
 */
#include "app/modules/tool/bindings/tool_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/tool/controllers/tool_controller.h"
#include "app/modules/user/services/i_user_service.h"

namespace vantora {

ControllerFactory toolController() {
  return controllerFactory<ToolController>([](const QVariant&) -> ToolController* {
    MenuScreenServices s{require<IShopSession>(), require<IUserService>(), require<IDialogs>()};
    // The navigator is a pointer member set separately; ToolController dereferences it without a
    // check, so it must be filled in here.
    s.navigator = &require<INavigator>();
    return new ToolController(s);
  });
}

}  // namespace vantora
