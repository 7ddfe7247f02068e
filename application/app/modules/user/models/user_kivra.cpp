#include "app/modules/user/models/user_kivra.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

UserKivra UserKivra::fromJson(const Json& json) {
  using namespace json_read;
  UserKivra user;
  user.allTransaction = optionalInteger(json, "allTransaction");
  user.allWeight = optionalReal(json, "allWeight");
  user.date = optionalText(json, "date");
  user.branch = optionalText(json, "branch");
  return user;
}

Json UserKivra::toJson() const {
  Json json = Json::object();
  json["allTransaction"] = json_read::orNull(allTransaction);
  json["allWeight"] = json_read::orNull(allWeight);
  json["date"] = json_read::orNull(date);
  json["branch"] = json_read::orNull(branch);
  return json;
}

}  // namespace vantora
