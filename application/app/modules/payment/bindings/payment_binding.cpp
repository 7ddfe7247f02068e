#include "app/modules/payment/bindings/payment_binding.h"

#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/payment/controllers/payment_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/shared/services/payment_service.h"

namespace vantora {

Route paymentRoute() {
  return {routes::kPayment,
          [] {
            auto& registry = Dependencies::instance();
            if (!registry.isRegistered<IPaymentService>())
              registry.lazyPut<IPaymentService>([] {
                return new PaymentService(SessionTokenSource::instance(), registeredShopBranch(),
                                          ApiClient::instance());
              });
            auto& main = require<IShopSession>();
            registry.lazyPut<PaymentController>([&main] { return new PaymentController(main); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/payment/views/PaymentView.qml"))};
}

}  // namespace vantora
