#include "app/modules/user/models/branch.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {
Json text(const std::optional<QString>& value) { return value ? Json(value->toStdString()) : Json(nullptr); }
Json boolean(const std::optional<bool>& value) { return value ? Json(*value) : Json(nullptr); }
}  // namespace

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

Json Branch::toJson() const {
  Json json = Json::object();
  json["id"] = id ? Json(*id) : Json(nullptr);
  json["name"] = text(name);
  json["no"] = text(no);
  json["pricingType"] = text(pricingType);
  json["email"] = text(email);
  json["taxId"] = text(taxId);
  json["tel"] = text(tel);
  json["address"] = text(address);
  json["status"] = text(status);
  json["logo"] = text(logo);
  json["active"] = boolean(active);
  json["bottomBill"] = text(bottomBill);
  json["enableQC"] = boolean(enableQC);
  json["enableQCDeduction"] = boolean(enableQCDeduction);
  return json;
}

}  // namespace vantora
