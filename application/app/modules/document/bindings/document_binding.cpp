/*
 * Supplies the factory for the document pages' controller, fetching its services when the factory
 * runs; the route argument is ignored, and the shop session is passed twice, as shop context and
 * as full session.
 */
#include "app/modules/document/bindings/document_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/document/controllers/document_controller.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory documentController() {
  return controllerFactory<DocumentController>([](const QVariant&) -> DocumentController* {
    return new DocumentController(
        {require<IDocumentService>(), require<IShopSession>(), require<IDialogs>(), require<INavigator>(),
         require<IShopSession>()});
  });
}

}  // namespace vantora
