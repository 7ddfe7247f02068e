/*
 * Builds the factory for the serial picker's controller, giving it the scale service, the layout
 * flag and two callbacks: one reaches the scale editor, the other closes the picker's route.
 */
#include "app/modules/weighing_serial/bindings/weighing_serial_binding.h"

#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/modules/weighing_add_item/bindings/route_closing.h"
#include "app/modules/weighing_add_item/bindings/scale_service.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/modules/weighing_serial/controllers/weighing_serial_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"

namespace vantora {

ControllerFactory weighingSerialController() {
  return controllerFactory<WeighingSerialController>([](const QVariant&) -> WeighingSerialController* {
    WeighingSerialController::Services s{.scale = *runningScaleService()};
    // The editor is looked up on each call, not when the picker is built, and the result is null
    // when none is registered, so the caller has to check it.
    s.editor = []() -> WeighingAddItemController* {
      auto& registry = Dependencies::instance();
      return registry.isRegistered<WeighingAddItemController>() ? registry.find<WeighingAddItemController>() : nullptr;
    };
    s.leave = [] { closeRoutesThrough(routes::kWeighingSerial); };
    s.landscapeLayout = MessageUtil::isLandscapeImageEnabled();
    return new WeighingSerialController(std::move(s));
  });
}

}  // namespace vantora
