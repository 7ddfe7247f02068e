#pragma once
// Whether the shop has switched a payment method on (an element of "/kivra/payment/me").
#include "app/shared/models/json_object.h"

#include <QString>

namespace vantora {

class PaymentMethodStatus : public JsonObject {
 public:
  static constexpr char kActive[] = "active";

  explicit PaymentMethodStatus(JsonRef object) : JsonObject(std::move(object)) {}

  qint64 paymentTypeId() const { return requireInt("paymentTypeId"); }  // the PaymentMethod's id
  QString status() const { return optionalString("status").value_or(QString()); }
  bool isActive() const { return status() == QLatin1String(kActive); }
};

}  // namespace vantora
