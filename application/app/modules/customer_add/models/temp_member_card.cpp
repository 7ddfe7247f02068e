/*
 * Converts a temporary card between the platform's JSON and a typed value. Reading goes through
 * small checked getters that raise JsonFormatError naming the key, so a bad record fails at its
 * first wrong member and no half-filled card gets out. Times cross as epoch milliseconds and are
 * held as local date-times, and both directions must use the same keys for a written card to read
 * back.
 */
#include "app/modules/customer_add/models/temp_member_card.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A null counts as missing. The result refers into `json`, which must outlive it.
const Json& member(const Json& json, const char* key) {
  const auto it = json.find(key);
  if (it == json.end() || it->is_null()) throw JsonFormatError(std::string("temporary card: no \"") + key + "\"");
  return *it;
}

// Tests the JSON kind before converting, so 5.0 or "5" is refused and not silently turned into 5.
qint64 integer(const Json& json, const char* key) {
  const Json& v = member(json, key);
  if (!v.is_number_integer()) throw JsonFormatError(std::string("temporary card: \"") + key + "\" is not an integer");
  return v.get<qint64>();
}

QString text(const Json& json, const char* key) {
  const Json& v = member(json, key);
  if (!v.is_string()) throw JsonFormatError(std::string("temporary card: \"") + key + "\" is not text");
  return QString::fromStdString(v.get<std::string>());
}

QDateTime localTime(qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime); }

// Whole milliseconds, floored also before 1970 (the date-time keeps milliseconds only, so this is exact).
qint64 millisOf(const QDateTime& t) { return t.isValid() ? t.toMSecsSinceEpoch() : 0; }

}  // namespace

TempMemberCard TempMemberCard::fromJson(const Json& json) {
  json_read::requireObject(json, "temporary card");
  TempMemberCard card;
  card.id = integer(json, "id");
  card.code = text(json, "code");
  card.name = text(json, "name");
  card.vantoId = integer(json, "vantoId");
  card.branchId = integer(json, "branchId");
  card.refCode = text(json, "refCode");
  card.userId = integer(json, "userId");
  const Json& claim = member(json, "claim");
  if (!claim.is_boolean()) throw JsonFormatError("temporary card: \"claim\" is not a boolean");
  card.claim = claim.get<bool>();
  card.createdAt = localTime(integer(json, "createdAt"));
  card.updatedAt = localTime(integer(json, "updatedAt"));
  // Tests that a number is there, not its value: 0 is a claim at the epoch, absent or null leaves
  // the card without a claim time.
  if (const std::optional<qint64> at = json_read::optionalInteger(json, "claimDateAt")) card.claimDateAt = localTime(*at);
  return card;
}

Json TempMemberCard::toJson() const {
  Json json = Json::object();
  json["id"] = id;
  json["code"] = code.toStdString();
  json["name"] = name.toStdString();
  json["vantoId"] = vantoId;
  json["branchId"] = branchId;
  json["refCode"] = refCode.toStdString();
  json["userId"] = userId;
  json["claim"] = claim;
  // An invalid date-time is written as 0, which reads back as the valid epoch.
  json["createdAt"] = millisOf(createdAt);
  json["updatedAt"] = millisOf(updatedAt);
  json["claimDateAt"] = claimDateAt ? Json(millisOf(*claimDateAt)) : Json(nullptr);
  return json;
}

}  // namespace vantora
