/*
 * Wires the scale editor to its route. One function registers the repository lazily, the other
 * returns a factory that gathers the services, callbacks and route arguments and moves them into a
 * new controller. The factory requires the repository, so the registration has to come before it
 * runs.
 */
#include "app/modules/weighing_add_item/bindings/weighing_add_item_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing_add_item/bindings/route_closing.h"
#include "app/modules/weighing_add_item/bindings/scale_service.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/modules/weighing_add_item/models/weighing_tool_argument.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"

namespace vantora {

void weighingAddItemServices() {
  Dependencies::instance().lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
}

ControllerFactory weighingAddItemController() {
  return controllerFactory<WeighingAddItemController>([](const QVariant& arguments) -> WeighingAddItemController* {
    WeighingAddItemServices s{require<IWeighingToolsRepository>(), require<IDialogs>()};
    s.scale = runningScaleService();
    s.arguments = arguments;
    // The stack is read when the editor leaves, not here, so routes opened above it later are
    // closed too.
    s.leave = [] { closeRoutesThrough(routes::kWeighingAddItem); };
    s.open = [&navigator = require<INavigator>()](QString route) { navigator.push(route); };
    s.removeWeightScale = [](int index) {
      auto& registry = Dependencies::instance();
      // With no weighing controller registered there is no feed to update, and the removal is
      // skipped.
      if (registry.isRegistered<WeighingController>()) registry.find<WeighingController>()->scaleFeed()->removeWeightScale(index);
    };
    s.landscapeLayout = MessageUtil::isLandscapeImageEnabled();
    return new WeighingAddItemController(std::move(s));
  });
}

}  // namespace vantora
