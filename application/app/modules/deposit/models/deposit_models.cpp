/*
 * Builds the member-deposit records from parsed JSON objects. Transactions, members and recent
 * sales are read loosely through deposit_json, so a number may arrive as text and an unreadable
 * one becomes 0 or none. Settings, waste items, group summaries and statistics read their single
 * fields through the strict json_read helpers instead. Absent fields take the fallback given
 * beside them, and an exception raised while reading a nested record reaches the caller of the
 * outer one.
 */
#include "app/modules/deposit/models/deposit_models.h"

#include "app/core/grouped_decimal.h"
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/deposit/models/deposit_json.h"

#include <nlohmann/json.hpp>

namespace vantora {

QString depositMoney(double value) { return groupedDecimal(value, 2, 2); }


using namespace deposit_json;

namespace {

// Makes a missing key look like an explicit null, so the readers handle both in one way. The null
// is static because a reference to it is returned; a found value is a reference into `object`,
// which must outlive its use.
const Json& at(const Json& object, const char* key) {
  static const Json kNull;
  const auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

// Loose variant: a number under the key is accepted and written out as text. An empty text counts
// as present and does not bring in the fallback.
QString textOr(const Json& object, const char* key, const char* fallback) {
  return asText(object, key).value_or(QString::fromUtf8(fallback));
}

// Strict variant, for the summary records: it goes through json_read rather than asText.
QString strictTextOr(const Json& object, const char* key, const char* fallback) {
  return json_read::optionalText(object, key).value_or(QString::fromUtf8(fallback));
}

// A list that must be a list when present; its elements that are objects, read in order.
QList<WasteItem> wasteItems(const Json& object) {
  QList<WasteItem> items;
  const Json& list = at(object, "wasteSummary");
  if (list.is_null()) return items;
  if (!list.is_array()) throw JsonFormatError("\"wasteSummary\" must be a list");
  // Elements that are not objects are skipped, but an object with a wrongly typed strict field
  // raises out of the loop and fails the whole summary, not just its own line.
  for (const Json& element : list)
    if (element.is_object()) items.append(WasteItem::fromJson(element));
  return items;
}

}  // namespace

// Only a few faults can fail a transaction, such as a date-time beyond the range. An unreadable
// amount becomes 0, whereas an unreadable balanceAfter stays none, so a real balance of 0 can be
// told from an unknown one.
DepositTransaction DepositTransaction::fromJson(const Json& object) {
  json_read::requireObject(object, "deposit transaction");
  DepositTransaction t;
  t.id = asInt(at(object, "id"));
  t.customerId = asInt(at(object, "customerId"));
  t.customerName = textOr(object, "customerName", "-");
  t.customerImg = asText(object, "customerImg");
  t.type = asText(object, "type");
  t.source = asText(object, "source");
  t.amount = asDouble(at(object, "amount"));
  t.balanceAfter = asNullableDouble(at(object, "balanceAfter"));
  t.refNum = asText(object, "refNum");
  t.status = asText(object, "status");
  t.note = asText(object, "note");
  t.staffNote = asText(object, "staffNote");
  t.memberSignature = asText(object, "memberSignature");
  t.staffSignature = asText(object, "staffSignature");
  t.createdAt = asDateTime(at(object, "createdAt"));
  t.approvedAt = asDateTime(at(object, "approvedAt"));
  return t;
}

DepositRecentSale DepositRecentSale::fromJson(const Json& object) {
  json_read::requireObject(object, "recent sale");
  DepositRecentSale s;
  s.saleDate = asDateTime(at(object, "saleDate"));
  s.code = textOr(object, "code", "-");
  s.amount = asDouble(at(object, "amount"));
  return s;
}

DepositMember DepositMember::fromJson(const Json& object) {
  json_read::requireObject(object, "deposit member");
  DepositMember m;
  m.customerId = asInt(at(object, "customerId"));
  m.customerName = textOr(object, "customerName", "-");
  m.customerImg = asText(object, "customerImg");
  m.customerTel = asText(object, "customerTel");
  m.balance = asDouble(at(object, "balance"));
  m.lastActivity = asDateTime(at(object, "lastActivity"));
  m.groupId = asNullableInt(at(object, "groupId"));
  m.groupName = asText(object, "groupName");
  m.lastSaleDate = asDateTime(at(object, "lastSaleDate"));
  m.salesVolumeKg = asNullableDouble(at(object, "salesVolumeKg"));
  m.totalBuyAmount = asNullableDouble(at(object, "totalBuyAmount"));
  const Json& sales = at(object, "recentSales");
  // Anything but a list leaves recentSales unset, while an empty list sets it to an empty list. A
  // sale that raises, for example through its date, fails the whole member.
  if (sales.is_array()) {
    QList<DepositRecentSale> list;
    for (const Json& element : sales)
      if (element.is_object()) list.append(DepositRecentSale::fromJson(element));
    m.recentSales = std::move(list);
  }
  return m;
}

// Does not check that it was given an object; DepositService::getSetting does so before calling.
// The record's other value, a minimum of 0 with the system disabled, is what an empty object
// yields.
DepositSetting DepositSetting::fromJson(const Json& object) {
  DepositSetting s;
  s.withdrawMinAmount = json_read::optionalNumber(object, "withdrawMinAmount").value_or(0);
  s.enabled = json_read::optionalBoolean(object, "enabled").value_or(false);
  return s;
}

WasteItem WasteItem::fromJson(const Json& object) {
  WasteItem w;
  w.name = strictTextOr(object, "name", "-");
  w.weightKg = json_read::optionalNumber(object, "weightKg").value_or(0);
  w.amount = json_read::optionalNumber(object, "amount").value_or(0);
  w.carbonKg = json_read::optionalNumber(object, "carbonKg").value_or(0);
  return w;
}

// The totals are taken as the server sent them and are not summed from wasteSummary, so the two
// need not agree.
GroupSummary GroupSummary::fromJson(const Json& object) {
  GroupSummary g;
  g.groupId = json_read::optionalInteger(object, "groupId").value_or(0);
  g.groupName = strictTextOr(object, "groupName", "-");
  g.memberCount = json_read::optionalInteger(object, "memberCount").value_or(0);
  g.totalAmount = json_read::optionalNumber(object, "totalAmount").value_or(0);
  g.totalWeightKg = json_read::optionalNumber(object, "totalWeightKg").value_or(0);
  g.totalCarbonKg = json_read::optionalNumber(object, "totalCarbonKg").value_or(0);
  g.wasteSummary = wasteItems(object);
  return g;
}

DepositStats DepositStats::fromJson(const Json& object) {
  DepositStats s;
  s.totalMembers = json_read::optionalInteger(object, "totalMembers").value_or(0);
  s.soldMembers = json_read::optionalInteger(object, "soldMembers").value_or(0);
  s.groupCount = json_read::optionalInteger(object, "groupCount").value_or(0);
  s.depositBalance = json_read::optionalNumber(object, "depositBalance").value_or(0);
  s.totalBuyAmount = json_read::optionalNumber(object, "totalBuyAmount").value_or(0);
  s.wasteSummary = wasteItems(object);
  const Json& ids = at(object, "soldCustomerIds");
  // Null or absent leaves the ids unset, which differs from an empty list. The ids are read
  // loosely and none is dropped: [17, "18", "x"] gives 17, 18 and 0.
  if (!ids.is_null()) {
    if (!ids.is_array()) throw JsonFormatError("\"soldCustomerIds\" must be a list");
    QList<qint64> list;
    for (const Json& id : ids) list.append(asInt(id));
    s.soldCustomerIds = std::move(list);
  }
  return s;
}

}  // namespace vantora
