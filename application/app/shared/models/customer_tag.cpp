#include "app/shared/models/customer_tag.h"

#include <nlohmann/json.hpp>

namespace vantora {

const RecordForm& CustomerTag::form() {
  static const RecordForm form(staticMetaObject,
                               {{"id"}, {"name"}, {"colorHex"}, {"description"}, {"scope"}, {"usageCount"}});
  return form;
}

CustomerTag CustomerTag::fromJson(const Json& json) { return readRecord<CustomerTag>(json); }

QList<CustomerTag> CustomerTag::listFrom(const Json& value) {
  QList<CustomerTag> tags;
  if (!value.is_array()) return tags;
  for (const Json& element : value)
    if (element.is_object()) tags.append(fromJson(element));
  return tags;
}

Json CustomerTag::toJson() const { return writeRecord(*this); }

}  // namespace vantora
