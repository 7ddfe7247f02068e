/*
 * Admits a drawer status only when its balance is a number, so balance() can later read it from
 * the kept JSON object.
 */
#include "app/shared/models/cash_drawer_status.h"

#include <nlohmann/json.hpp>

namespace vantora {

std::optional<CashDrawerStatus> CashDrawerStatus::tryParse(const JsonRef& value) {
  if (!value || !value->is_object()) return std::nullopt;
  const auto balance = value->find("balance");
  // A balance sent as text, such as "100", gives no status.
  if (balance == value->end() || !balance->is_number()) return std::nullopt;
  return CashDrawerStatus(value);
}

std::optional<CashDrawerStatus> CashDrawerStatus::tryParse(const Json* value) {
  if (!value) return std::nullopt;
  return tryParse(shareJson(*value));
}

}  // namespace vantora
