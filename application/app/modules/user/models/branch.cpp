/*
 * Converts a shop branch between its JSON record and the Branch struct, key by key. The key names
 * are spelled out in both directions, so a new or renamed field has to be changed in both
 * functions.
 */
#include "app/modules/user/models/branch.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

// Fields are looked up by name, so the order of keys in the record does not matter. A value of the
// wrong kind throws before the branch is returned, so no half-read branch gets out.
Branch Branch::fromJson(const Json& json) {
  using namespace json_read;
  Branch branch;
  branch.id = optionalInteger(json, "id");
  branch.name = optionalText(json, "name");
  branch.billName = optionalText(json, "billName");
  branch.no = optionalText(json, "no");
  branch.pricingType = optionalText(json, "pricingType");
  branch.email = optionalText(json, "email");
  branch.taxId = optionalText(json, "taxId");
  branch.tel = optionalText(json, "tel");
  branch.address = optionalText(json, "address");
  branch.status = optionalText(json, "status");
  branch.logo = optionalText(json, "logo");
  branch.active = optionalBoolean(json, "active");
  branch.bottomBill = optionalText(json, "bottomBill");
  branch.enableQC = optionalBoolean(json, "enableQC");
  branch.enableQCDeduction = optionalBoolean(json, "enableQCDeduction");
  return branch;
}

// An empty field is written as null instead of being left out. A branch that has a billName does
// not compare equal after a round trip, because that key is not written.
Json Branch::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["id"] = orNull(id);
  json["name"] = orNull(name);
  json["no"] = orNull(no);
  json["pricingType"] = orNull(pricingType);
  json["email"] = orNull(email);
  json["taxId"] = orNull(taxId);
  json["tel"] = orNull(tel);
  json["address"] = orNull(address);
  json["status"] = orNull(status);
  json["logo"] = orNull(logo);
  json["active"] = orNull(active);
  json["bottomBill"] = orNull(bottomBill);
  json["enableQC"] = orNull(enableQC);
  json["enableQCDeduction"] = orNull(enableQCDeduction);
  return json;
}

}  // namespace vantora
