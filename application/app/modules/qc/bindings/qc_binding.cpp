#include "app/modules/qc/bindings/qc_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/qc/controllers/qc_controller.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"

namespace vantora {

ControllerFactory qcController() {
  return controllerFactory<QcController>([](const QVariant&) -> QcController* {
    // The screen's own service: it keeps no state, and its calls carry the session and branch themselves.
    auto service = std::make_shared<QcService>(SessionTokenSource::instance(), registeredShopBranch());
    return new QcController(std::move(service), &require<IShopSession>(), require<INavigator>());
  });
}

}  // namespace vantora
