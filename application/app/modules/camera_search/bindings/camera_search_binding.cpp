/*
 * Wires the camera search: one function registers the TCP probe, the other builds the controller
 * from that probe, the stored settings and the navigator. The probe must be registered before the
 * factory runs, because require() asks for it.
 */
#include "app/modules/camera_search/bindings/camera_search_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/camera_search/controllers/camera_search_controller.h"
#include "app/modules/camera_search/services/camera_probe.h"
#include "app/widget/message_util.h"

namespace vantora {

void cameraSearchServices() {
  Dependencies::instance().lazyPut<ICameraProbe>([] { return new TcpCameraProbe; });
}

ControllerFactory cameraSearchController() {
  return controllerFactory<CameraSearchController>([](const QVariant&) -> CameraSearchController* {
    // Prefix and ports are read once per controller, so changed settings apply from the next one
    // built.
    CameraSearchServices s{require<ICameraProbe>()};
    s.prefix = CameraSearchSetting::prefix();
    s.ports = CameraSearchSetting::ports();
    s.close = [&navigator = require<INavigator>()](QVariant result) { navigator.back(result); };
    s.landscapeLayout = MessageUtil::isLandscapeImageEnabled();
    return new CameraSearchController(std::move(s));
  });
}

}  // namespace vantora
