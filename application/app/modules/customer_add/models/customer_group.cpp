/*
 * Reads a customer group from JSON, overwriting a default only when its key holds a value, so a
 * group without a name shows "-".
 */
#include "app/modules/customer_add/models/customer_group.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

namespace vantora {

CustomerGroup CustomerGroup::fromJson(const Json& json) {
  CustomerGroup group;
  if (const std::optional<qint64> id = json_read::optionalInteger(json, "id")) group.id = *id;
  if (const std::optional<QString> name = json_read::optionalText(json, "name")) group.name = *name;
  return group;
}

}  // namespace vantora
