#pragma once
// What the payment-method screen reads of the home controller (`MainController`): the platform's methods,
// the shop's own list and the signed-in account. The home screen's binding registers its controller under
// this interface; tests give a fake.
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace vantora {

class IPaymentMainState {
 public:
  virtual ~IPaymentMainState() = default;

  // Re-reads the platform's methods and the shop's own list; keeps the old lists on failure, never throws.
  virtual QCoro::Task<> fetchPayment() = 0;
  // The shop's own list, in the server's order.
  virtual std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const = 0;
  // The platform's methods; deposit methods only for a waste-bank shop.
  virtual std::vector<PaymentMethod> selectablePaymentMethods() const = 0;
  virtual std::optional<qint64> kivraUserId() const = 0;
  virtual bool isLandscapeImageEnabled() const = 0;
};

}  // namespace vantora
