/*
 * Registers the camera store lazily and builds the camera form's controller with the store, the
 * dialogs, the route's arguments and a way back.
 */
#include "app/modules/camera_add_item/bindings/camera_add_item_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/camera_add_item/controllers/camera_add_item_controller.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/widget/message_util.h"

namespace vantora {

void cameraAddItemServices() {
  Dependencies::instance().lazyPut<ICameraToolsRepository>([] { return new CameraToolsRepository; });
}

ControllerFactory cameraAddItemController() {
  return controllerFactory<CameraAddItemController>([](const QVariant& arguments) -> CameraAddItemController* {
    CameraAddItemServices s{require<ICameraToolsRepository>(), require<IDialogs>()};
    // The arguments are only handed over here; the controller unpacks them in onInit.
    s.arguments = arguments;
    // Leaving is a callback, so the form can close itself after saving or deleting without knowing
    // the navigator.
    s.leave = [&navigator = require<INavigator>()] { navigator.back(); };
    s.landscapeLayout = MessageUtil::isLandscapeImageEnabled();
    return new CameraAddItemController(std::move(s));
  });
}

}  // namespace vantora
