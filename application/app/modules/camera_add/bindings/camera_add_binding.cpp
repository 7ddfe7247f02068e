/*
 * Registers the camera store as a lazily built service and makes the camera list's controller from
 * it. The controller's factory requires that store, so the registration has to come first.
 */
#include "app/modules/camera_add/bindings/camera_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/camera_add/controllers/camera_add_controller.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/widget/message_util.h"

namespace vantora {

void cameraAddServices() {
  Dependencies::instance().lazyPut<ICameraToolsRepository>([] { return new CameraToolsRepository; });
}

ControllerFactory cameraAddController() {
  // The landscape setting is read once per controller, matching its constant landscapeLayout
  // property.
  return controllerFactory<CameraAddController>([](const QVariant&) -> CameraAddController* {
    INavigator& navigator = require<INavigator>();
    return new CameraAddController(
        require<ICameraToolsRepository>(),
        [&navigator](QString route, QVariant arguments) { return navigator.toNamed(route, arguments); },
        MessageUtil::isLandscapeImageEnabled());
  });
}

}  // namespace vantora
