#pragma once
// The cash drawer's state as the platform server reports it; only the balance is read.
#include "app/shared/models/json_object.h"

#include <optional>

namespace vantora {

class CashDrawerStatus : public JsonObject {
 public:
  // A status for a JSON object whose "balance" is a number (integer or real); none for anything else.
  static std::optional<CashDrawerStatus> tryParse(const JsonRef& value);
  static std::optional<CashDrawerStatus> tryParse(const Json* value);  // copies; null gives none

  double balance() const { return requireNumber("balance"); }  // baht
  bool isNegative() const { return balance() < 0; }

 private:
  explicit CashDrawerStatus(JsonRef object) : JsonObject(std::move(object)) {}
};

}  // namespace vantora
