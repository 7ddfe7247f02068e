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
  json["allTransaction"] = allTransaction ? Json(*allTransaction) : Json(nullptr);
  json["allWeight"] = allWeight ? Json(*allWeight) : Json(nullptr);
  json["date"] = date ? Json(date->toStdString()) : Json(nullptr);
  json["branch"] = branch ? Json(branch->toStdString()) : Json(nullptr);
  return json;
}

}  // namespace vantora
