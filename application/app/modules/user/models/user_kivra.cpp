/*
 * Maps the day summary to and from JSON through one shared form.
 */
#include "app/modules/user/models/user_kivra.h"

#include <nlohmann/json.hpp>

namespace vantora {

const RecordForm& UserKivra::form() {
  // Built once, on first use; the names must match the Q_PROPERTY names.
  static const RecordForm form(staticMetaObject, {{"allTransaction"}, {"allWeight"}, {"date"}, {"branch"}});
  return form;
}

UserKivra UserKivra::fromJson(const Json& json) { return readRecord<UserKivra>(json); }

Json UserKivra::toJson() const { return writeRecord(*this); }

}  // namespace vantora
