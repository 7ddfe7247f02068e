/*
 * Builds the payment screen's controller around the registered shop session; the argument the
 * factory passes in is ignored, and the session must outlive the controller.
 */
#include "app/modules/payment/bindings/payment_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/payment/controllers/payment_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"

namespace vantora {

ControllerFactory paymentController() {
  return controllerFactory<PaymentController>(
      [](const QVariant&) -> PaymentController* { return new PaymentController(require<IShopSession>()); });
}

}  // namespace vantora
