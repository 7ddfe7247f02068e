/*
 * Reads a customer from a JSON object, settling the name to show and keeping the whole map beside
 * the parsed fields.
 */
#include "app/modules/customer/models/customer.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

Customer Customer::fromJson(const Json& map) {
  json_read::requireObject(map, "customer");
  Customer customer;
  customer.id = json_read::optionalInteger(map, "id");
  const auto name = json_read::optionalText(map, "name");
  if (!name || *name == QLatin1String("null") || *name == QString::fromUtf8(kGeneral)) {
    customer.name = QString::fromUtf8(kUnnamed);
  } else {
    customer.name = name;
  }
  // A copy, so it outlives the argument.
  customer.json = std::make_shared<const Json>(map);
  return customer;
}

}  // namespace vantora
