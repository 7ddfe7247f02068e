/*
 * Registers the deletion service and builds the controller for the deletion screen.
 * advanceDeleteServices supplies the IAdvanceDeleteService that the controller factory requires,
 * so it has to run before the factory's lambda does. The route argument is ignored.
 */
#include "app/modules/advance_delete/bindings/advance_delete_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/advance_delete/controllers/advance_delete_controller.h"
#include "app/modules/advance_delete/services/advance_delete_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/weighing/services/i_weighing_service.h"

namespace vantora {

void advanceDeleteServices() {
  Dependencies::instance().lazyPut<IAdvanceDeleteService>(
      [] { return new AdvanceDeleteService(SessionTokenSource::instance(), ApiClient::instance()); });
}

ControllerFactory advanceDeleteController() {
  return controllerFactory<AdvanceDeleteController>([](const QVariant&) -> AdvanceDeleteController* {
    // The braces fill Services by position, so their order follows its declaration.
    return new AdvanceDeleteController(
        {require<IAdvanceDeleteService>(), require<IShopSession>(), require<IWeighingService>(), require<IDialogs>()});
  });
}

}  // namespace vantora
