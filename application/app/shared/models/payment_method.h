#pragma once
// One payment method of the shop (an element of "/kivra/payment/all").
#include "app/shared/models/json_object.h"

#include <QString>

#include <optional>

namespace vantora {

class PaymentMethod : public JsonObject {
 public:
  explicit PaymentMethod(JsonRef object) : JsonObject(std::move(object)) {}

  qint64 id() const { return requireInt("id"); }  // the payment type id
  std::optional<QString> nameEn() const { return optionalString("nameEn"); }
  std::optional<QString> nameTh() const { return optionalString("nameTh"); }
  std::optional<QString> logo() const { return optionalString("logo"); }  // address of the logo image
  QString status() const { return requireString("status"); }
  // Either name, lower-cased and without white space, underscores and hyphens, holds "deposit" or "ฝาก".
  bool isDeposit() const;
};

}  // namespace vantora
