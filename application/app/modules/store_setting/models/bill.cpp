/*
 * Converts the bill setting between the platform's JSON and the Bill struct. Reading tells an
 * absent text from an empty one only for the optional members; the others fall back to "" or true.
 * Writing has three shapes: the full record, a creation body without id and an update body without
 * account and branch. The full and update shapes share putTexts(), so a change there affects both.
 * BillResponse adds the case of a shop that has no setting yet.
 */
#include "app/modules/store_setting/models/bill.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

const char* const kTexts[] = {"topBillOneTimeBuyer", "bottomBillOneTimeBuyer", "topBillOneTimeSeller",
                              "bottomBillOneTimeSeller", "topBillInOutBuyer", "bottomBillInOutBuyer",
                              "topBillInOutSeller", "bottomBillInOutSeller"};

// JSON strings hold UTF-8, which is what toStdString() produces, so Thai text passes through
// intact.
Json text(const QString& value) { return Json(value.toStdString()); }

// The account and branch as text, whatever the server holds there (its record keeps them as numbers). A
// missing or null one stays none: writing the word "null" back would store it on the server as a name.
std::optional<QString> anyAsText(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  // Strings are taken by value because dump() would keep the JSON quotes: the text 12 would come
  // back with quote marks around it, while the number 12 dumps as plain 12.
  if (it->is_string()) return QString::fromStdString(it->get<std::string>());
  return QString::fromStdString(it->dump());
}

// Plain members are written as text even when empty; optional ones become null when none. A seller
// text that was absent on load therefore goes back as null, not as "".
void putTexts(const Bill& b, Json& json) {
  using json_read::orNull;
  json["topBillOneTimeBuyer"] = text(b.topBillOneTimeBuyer);
  json["bottomBillOneTimeBuyer"] = text(b.bottomBillOneTimeBuyer);
  json["topBillOneTimeSeller"] = orNull(b.topBillOneTimeSeller);
  json["bottomBillOneTimeSeller"] = orNull(b.bottomBillOneTimeSeller);
  json["topBillInOutBuyer"] = text(b.topBillInOutBuyer);
  json["bottomBillInOutBuyer"] = orNull(b.bottomBillInOutBuyer);
  json["topBillInOutSeller"] = orNull(b.topBillInOutSeller);
  json["bottomBillInOutSeller"] = orNull(b.bottomBillInOutSeller);
}

}  // namespace

// Throws on malformed input instead of returning a half-filled Bill; the result is handed over
// only once each member has been read.
Bill Bill::fromJson(const Json& json) {
  using namespace json_read;
  // Checked first because the member lookups below expect an object.
  requireObject(json, "bill setting");
  Bill b;
  b.id = optionalInteger(json, "id");
  b.countPrint = optionalText(json, "countPrint");
  // A missing switch reads as on, matching the struct's own default.
  b.nameAndLogo = optionalBoolean(json, "nameAndLogo").value_or(true);
  b.qrtracking = optionalBoolean(json, "qrtracking").value_or(true);
  // Read more loosely than the other texts, since a number is accepted here too and kept in text
  // form.
  b.kivrauser = anyAsText(json, "kivrauser");
  b.branch = anyAsText(json, "branch");
  b.topBillOneTimeBuyer = optionalText(json, "topBillOneTimeBuyer").value_or(QString());
  b.bottomBillOneTimeBuyer = optionalText(json, "bottomBillOneTimeBuyer").value_or(QString());
  b.topBillOneTimeSeller = optionalText(json, "topBillOneTimeSeller");
  b.bottomBillOneTimeSeller = optionalText(json, "bottomBillOneTimeSeller");
  b.topBillInOutBuyer = optionalText(json, "topBillInOutBuyer").value_or(QString());
  b.bottomBillInOutBuyer = optionalText(json, "bottomBillInOutBuyer");
  b.topBillInOutSeller = optionalText(json, "topBillInOutSeller");
  b.bottomBillInOutSeller = optionalText(json, "bottomBillInOutSeller");
  (void)kTexts;
  return b;
}

// Carries the account and branch as text even when they were read as numbers: 12 comes back as
// "12".
Json Bill::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["id"] = orNull(id);
  json["countPrint"] = orNull(countPrint);
  json["nameAndLogo"] = nameAndLogo;
  json["qrtracking"] = qrtracking;
  json["kivrauser"] = orNull(kivrauser);
  json["branch"] = orNull(branch);
  putTexts(*this, json);
  return json;
}

// Sends three of the eight texts, the ones the bill setting form edits. The other five are left
// out entirely, not sent as null.
Json Bill::toAddJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["bottomBillOneTimeBuyer"] = text(bottomBillOneTimeBuyer);
  json["countPrint"] = orNull(countPrint);
  json["nameAndLogo"] = nameAndLogo;
  json["qrtracking"] = qrtracking;
  json["topBillInOutBuyer"] = text(topBillInOutBuyer);
  json["topBillOneTimeBuyer"] = text(topBillOneTimeBuyer);
  json["kivrauser"] = orNull(kivrauser);
  json["branch"] = orNull(branch);
  return json;
}

// Leaves out the account and branch, so an update does not send back the text form that
// anyAsText() gave them.
Json Bill::toEditJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["id"] = orNull(id);
  json["countPrint"] = orNull(countPrint);
  json["nameAndLogo"] = nameAndLogo;
  json["qrtracking"] = qrtracking;
  putTexts(*this, json);
  return json;
}

Json BillResponse::toOfflineModeJson() const { return bill.toJson(); }

BillResponse BillResponse::fromJson(const Json& data) {
  BillResponse r;
  // Tested before Bill::fromJson(), which would reject null or a string as not being an object.
  // The Bill returned here has no id, which is how callers recognize a shop without a setting.
  if (data.is_null() || (data.is_string() && data.get<std::string>().empty())) return r;
  r.bill = Bill::fromJson(data);
  return r;
}

}  // namespace vantora
