/*
 * Wires the fixed-asset route: dependencies() registers how the service is built, and the factory
 * from controller() resolves it later, so the registration has to be in place first.
 */
#include "app/modules/asset/bindings/asset_binding.h"

#include "app/core/dependencies.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/asset/controllers/asset_controller.h"
#include "app/modules/asset/services/asset_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"

namespace vantora {

void AssetBinding::dependencies() {
  Dependencies::instance().lazyPut<IAssetService>(
      [] { return new AssetService(SessionTokenSource::instance(), ApiClient::instance()); });
}

ControllerFactory AssetBinding::controller() {
  return controllerFactory<AssetController>([](const QVariant&) -> AssetController* {
    // The session stands in for the const IShopContext& the constructor takes.
    return new AssetController(require<IAssetService>(), require<IShopSession>());
  });
}

}  // namespace vantora
