/*
 * Converts a bill setting between the server's JSON and the struct, where a member without a value
 * stays none instead of getting a default. The two directions differ: reading accepts three
 * members that writing leaves out, so a setting that is loaded and sent back carries twelve keys.
 */
#include "app/modules/bill_detail/models/bill_setting.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

BillSetting BillSetting::fromJson(const Json& json) {
  using namespace json_read;
  // Comes before the member reads, so a body that is no object, such as the null getBillSetting()
  // passes for an empty answer, is refused here.
  requireObject(json, "bill setting");
  BillSetting s;
  s.id = optionalInteger(json, "id");
  // Checked for their kind, not kept.
  (void)optionalInteger(json, "branch");
  (void)optionalInteger(json, "kivrauser");
  (void)optionalText(json, "kivrauserName");
  s.nameAndLogo = optionalBoolean(json, "nameAndLogo");
  s.qrtracking = optionalBoolean(json, "qrtracking");
  s.topBillOneTimeBuyer = optionalText(json, "topBillOneTimeBuyer");
  s.bottomBillOneTimeBuyer = optionalText(json, "bottomBillOneTimeBuyer");
  s.topBillOneTimeSeller = optionalText(json, "topBillOneTimeSeller");
  s.bottomBillOneTimeSeller = optionalText(json, "bottomBillOneTimeSeller");
  s.topBillInOutBuyer = optionalText(json, "topBillInOutBuyer");
  s.bottomBillInOutBuyer = optionalText(json, "bottomBillInOutBuyer");
  s.topBillInOutSeller = optionalText(json, "topBillInOutSeller");
  s.bottomBillInOutSeller = optionalText(json, "bottomBillInOutSeller");
  s.countPrint = optionalText(json, "countPrint");
  return s;
}

Json BillSetting::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  // Each key is written even when its value is none. With just id 7 and qrtracking true set, the
  // object still has twelve keys, ten of them null.
  json["id"] = orNull(id);
  json["nameAndLogo"] = orNull(nameAndLogo);
  json["qrtracking"] = orNull(qrtracking);
  json["countPrint"] = orNull(countPrint);
  json["topBillOneTimeBuyer"] = orNull(topBillOneTimeBuyer);
  json["bottomBillOneTimeBuyer"] = orNull(bottomBillOneTimeBuyer);
  json["topBillOneTimeSeller"] = orNull(topBillOneTimeSeller);
  json["bottomBillOneTimeSeller"] = orNull(bottomBillOneTimeSeller);
  json["topBillInOutBuyer"] = orNull(topBillInOutBuyer);
  json["bottomBillInOutBuyer"] = orNull(bottomBillInOutBuyer);
  json["topBillInOutSeller"] = orNull(topBillInOutSeller);
  json["bottomBillInOutSeller"] = orNull(bottomBillInOutSeller);
  return json;
}

}  // namespace vantora
