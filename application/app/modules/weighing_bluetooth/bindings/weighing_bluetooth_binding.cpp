/*
 * Builds the Bluetooth picker's controller for its route, giving it the running scale service, the
 * registered scale editor if there is one, and a callback that closes the route.
 */
#include "app/modules/weighing_bluetooth/bindings/weighing_bluetooth_binding.h"

#include "app/config/app_config.h"
#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/modules/weighing_add_item/bindings/route_closing.h"
#include "app/modules/weighing_add_item/bindings/scale_service.h"
#include "app/modules/weighing_add_item/controllers/weighing_add_item_controller.h"
#include "app/modules/weighing_bluetooth/controllers/weighing_bluetooth_controller.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"

namespace vantora {

ControllerFactory weighingBluetoothController() {
  // The route's arguments are ignored: the picker reports its result through the editor pointer,
  // which stays null when no editor is registered.
  return controllerFactory<WeighingBluetoothController>([](const QVariant&) -> WeighingBluetoothController* {
    auto& registry = Dependencies::instance();
    // Services keeps the scale service as a reference, so that service has to outlive the
    // controller.
    WeighingBluetoothController::Services s{.scale = *runningScaleService()};
    // Opened only from the editor: its controller is there.
    s.editor = registry.isRegistered<WeighingAddItemController>() ? registry.find<WeighingAddItemController>() : nullptr;
    s.leave = [] { closeRoutesThrough(routes::kWeighingBluetooth); };
    s.mockBackends = AppConfig::USE_MOCK_WEIGHT_SCALE_FEATURE();
    s.landscapeLayout = MessageUtil::isLandscapeImageEnabled();
    return new WeighingBluetoothController(std::move(s));
  });
}

}  // namespace vantora
