/*
 * Builds the factories of the three QC screens, each wrapping a lambda that creates the controller
 * from the registered dependencies. The list screen ignores its route arguments, while the detail
 * and check screens hand theirs to the controller. Each controller gets a QC service of its own;
 * the session, navigator and other collaborators come from require and are shared with the rest of
 * the app.
 */
#include "app/modules/qc/bindings/qc_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/qc/controllers/qc_check_controller.h"
#include "app/modules/qc/controllers/qc_controller.h"
#include "app/modules/qc/controllers/qc_detail_controller.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/widget/x_image_picker.h"

namespace vantora {

namespace {

// Each QC screen's own service: it keeps no state, and its calls carry the session and branch themselves.
std::shared_ptr<IQcService> qcService() {
  return std::make_shared<QcService>(SessionTokenSource::instance(), registeredShopBranch());
}

}  // namespace

ControllerFactory qcController() {
  return controllerFactory<QcController>([](const QVariant&) -> QcController* {
    return new QcController(qcService(), require<IShopSession>(), require<INavigator>());
  });
}

ControllerFactory qcDetailController() {
  return controllerFactory<QcDetailController>([](const QVariant& arguments) -> QcDetailController* {
    return new QcDetailController({qcService(), require<IShopSession>(), require<IVaultService>(), require<IDialogs>(),
                                   require<INavigator>()},
                                  arguments);
  });
}

ControllerFactory qcCheckController() {
  return controllerFactory<QcCheckController>([](const QVariant& arguments) -> QcCheckController* {
    // Fills QcCheckController::Services by position, so the order here must follow the order in
    // which that struct declares its fields.
    return new QcCheckController({qcService(), require<IShopSession>(), require<IVaultService>(), require<IDialogs>(),
                                  require<IImageFileChooser>(), require<INavigator>()},
                                 arguments);
  });
}

}  // namespace vantora
