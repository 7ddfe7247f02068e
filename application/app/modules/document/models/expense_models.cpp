/*
 * Writes the expense create and edit bodies as JSON, and reads stored expense documents back with
 * strict type checks. The request models only serialise: their figures go out as they stand, with
 * no rounding or recomputing. On the way back, ExpenseHistoryData reads its header fields through
 * the strict helpers and then each line through ExpenseHistoryItem, and the first JsonFormatError
 * ends the whole read. Numbers read from history travel as JsonNumber, so that writing them again
 * keeps the whole or real form they came in.
 */
#include "app/modules/document/models/expense_models.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::orNull;

// A value read as 7 is written as 7, and one read as 7.0 stays 7.0. The cast relies on whole being
// set only for values that came from an integer, as strictNumber does.
Json JsonNumber::toJson() const {
  if (whole) return Json(static_cast<std::int64_t>(value));
  return Json(value);
}

// The figures are plain doubles here, so a quantity of 2 is written as 2.0, unlike the JsonNumber
// fields of the history. An unset optional still gets its key, through orNull.
Json ExpenseItem::toJson() const {
  Json out = Json::object();
  out["amount"] = amount;
  out["costCategoryId"] = orNull(costCategoryId);
  out["isAsset"] = isAsset;
  // The qualified name is needed: inside this member an unqualified toJson would find the member
  // function and hide the one in the namespace.
  out["name"] = vantora::toJson(name);
  out["note"] = orNull(note);
  out["productGroupId"] = orNull(productGroupId);
  out["unitPriceByUser"] = unitPriceByUser;
  out["value"] = value;
  out["vatRate"] = vatRate;
  out["weighingTransactionItemId"] = orNull(weighingTransactionItemId);
  return out;
}

namespace {

// Shared by both forms of the request, since a line has only one JSON form. Starting from
// Json::array() makes an empty list come out as [], where a default Json would be null.
Json expenseItems(const QList<ExpenseItem>& items) {
  Json list = Json::array();
  for (const ExpenseItem& item : items) list.push_back(item.toJson());
  return list;
}

// Every key that may not be null must be there with its own type.
const Json& member(const Json& object, const char* key) {
  // Checked on each read, so a list element that is not an object is refused at its first field
  // and the fromJson methods need no check of their own. The reference returned points into object
  // and must not outlive it.
  json_read::requireObject(object, "expense history");
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) throw JsonFormatError(std::string("missing ") + key);
  return *it;
}
// A real is refused even when its value is whole: 5 passes, 5.0 throws.
qint64 strictInteger(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_number_integer()) throw JsonFormatError(std::string(key) + " is not an integer");
  return v.get<std::int64_t>();
}
// An empty string passes; only a missing key, null or another type throws.
QString strictText(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_string()) throw JsonFormatError(std::string(key) + " is not a text");
  return QString::fromStdString(v.get<std::string>());
}
// Accepts integer and real alike and records which it was: 7 gives {7, true}, 7.5 gives {7.5,
// false}. A number inside a string throws.
JsonNumber strictNumber(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_number()) throw JsonFormatError(std::string(key) + " is not a number");
  return {v.get<double>(), v.is_number_integer()};
}
// No conversion from 0, 1 or "true"; those throw.
bool strictFlag(const Json& object, const char* key) {
  const Json& v = member(object, key);
  if (!v.is_boolean()) throw JsonFormatError(std::string(key) + " is not a flag");
  return v.get<bool>();
}

}  // namespace

// Differs from toJson in the order the keys are inserted and in the assets, which use their own
// create form without picturePath. A new field has to be added to both methods.
Json DocumentExpenseRequestModel::toJsonCreate() const {
  Json out = Json::object();
  out["customerId"] = customerId;
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["expenseItem"] = expenseItems(expenseItem);
  out["type"] = vantora::toJson(type);
  out["uploadFilePath"] = vantora::toJson(uploadFilePath);
  out["vatAmount"] = vatAmount;
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  out["cashierName"] = vantora::toJson(cashierName);
  Json assets = Json::array();
  for (const Asset& a : asset) assets.push_back(a.toJsonCreate());
  // Moved because the local array is not used again, which spares a copy of all its elements.
  out["asset"] = std::move(assets);
  return out;
}

// Holds the same keys as toJsonCreate, but the assets are written in full, picturePath included.
Json DocumentExpenseRequestModel::toJson() const {
  Json out = Json::object();
  Json assets = Json::array();
  for (const Asset& a : asset) assets.push_back(a.toJson());
  out["asset"] = std::move(assets);
  out["customerId"] = customerId;
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["expenseItem"] = expenseItems(expenseItem);
  out["type"] = vantora::toJson(type);
  out["uploadFilePath"] = vantora::toJson(uploadFilePath);
  out["vatAmount"] = vatAmount;
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  out["cashierName"] = vantora::toJson(cashierName);
  return out;
}

// Writes the same nine keys as toJson with id put in first. Lines, date and type are not part of
// this body. An unset id still produces the key, so a caller that means to address an existing
// document must set it.
Json DocumentExpenseEditModel::toJsonCreate() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["customerId"] = customerId;
  out["customerName"] = vantora::toJson(customerName);
  out["documentId"] = vantora::toJson(documentId);
  out["uploadFilePath"] = vantora::toJson(uploadFilePath);
  out["vatAmount"] = vatAmount;
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  return out;
}

Json DocumentExpenseEditModel::toJson() const {
  Json out = Json::object();
  out["customerId"] = customerId;
  out["customerName"] = vantora::toJson(customerName);
  out["documentId"] = vantora::toJson(documentId);
  out["id"] = orNull(id);
  out["uploadFilePath"] = vantora::toJson(uploadFilePath);
  out["vatAmount"] = vatAmount;
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  return out;
}

// Only the two category ids may be missing or null. note is read strictly, so a null note rejects
// the line while an empty one is accepted.
ExpenseHistoryItem ExpenseHistoryItem::fromJson(const Json& o) {
  ExpenseHistoryItem item;
  item.id = strictInteger(o, "id");
  item.name = strictText(o, "name");
  item.amount = strictNumber(o, "amount");
  item.unitPriceByUser = strictNumber(o, "unitPriceByUser");
  item.value = strictNumber(o, "value");
  item.vatRate = strictNumber(o, "vatRate");
  item.costCategoryId = json_read::optionalInteger(o, "costCategoryId");
  item.productGroupId = json_read::optionalInteger(o, "productGroupId");
  item.note = strictText(o, "note");
  item.isAsset = strictFlag(o, "isAsset");
  return item;
}

Json ExpenseHistoryItem::toJson() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = vantora::toJson(name);
  out["amount"] = amount.toJson();
  out["unitPriceByUser"] = unitPriceByUser.toJson();
  out["value"] = value.toJson();
  out["vatRate"] = vatRate.toJson();
  out["costCategoryId"] = orNull(costCategoryId);
  out["productGroupId"] = orNull(productGroupId);
  out["note"] = vantora::toJson(note);
  out["isAsset"] = isAsset;
  return out;
}

// Either returns a complete document or throws; nothing partial reaches the caller. The customer
// fields are the only optional ones. Totals are taken as sent and are not compared with the lines.
ExpenseHistoryData ExpenseHistoryData::fromJson(const Json& o) {
  ExpenseHistoryData d;
  d.id = strictInteger(o, "id");
  d.type = strictText(o, "type");
  d.documentDate = strictText(o, "documentDate");
  d.documentId = strictText(o, "documentId");
  d.customerId = json_read::optionalInteger(o, "customerId");
  d.customerName = json_read::optionalText(o, "customerName");
  d.customerAddress = json_read::optionalText(o, "customerAddress");
  d.customerTax = json_read::optionalText(o, "customerTax");
  d.vatType = strictText(o, "vatType");
  d.itemsVat = strictNumber(o, "itemsVat");
  d.itemsNoVat = strictNumber(o, "itemsNoVat");
  d.totalValueBeforeVat = strictNumber(o, "totalValueBeforeVat");
  d.vatAmount = strictNumber(o, "vatAmount");
  d.totalAmount = strictNumber(o, "totalAmount");
  d.withHoldingTaxPercent = strictNumber(o, "withHoldingTaxPercent");
  d.withHoldingTaxAmount = strictNumber(o, "withHoldingTaxAmount");
  d.payAmount = strictNumber(o, "payAmount");
  d.isAsset = strictFlag(o, "isAsset");
  d.uploadFilePath = strictText(o, "uploadFilePath");
  // The key is required, but an empty list is valid and gives a document without lines. One bad
  // line throws out of the loop and discards the header already read.
  const Json& items = member(o, "expenseItem");
  if (!items.is_array()) throw JsonFormatError("expenseItem is not a list");
  for (const Json& item : items) d.expenseItem.push_back(ExpenseHistoryItem::fromJson(item));
  return d;
}

// Writes each key that fromJson reads, with the number forms kept, so the result can be read again
// by fromJson. A key renamed here must be renamed there as well.
Json ExpenseHistoryData::toJson() const {
  Json out = Json::object();
  out["id"] = id;
  out["type"] = vantora::toJson(type);
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["customerId"] = orNull(customerId);
  out["customerName"] = orNull(customerName);
  out["customerAddress"] = orNull(customerAddress);
  out["customerTax"] = orNull(customerTax);
  out["vatType"] = vantora::toJson(vatType);
  out["itemsVat"] = itemsVat.toJson();
  out["itemsNoVat"] = itemsNoVat.toJson();
  out["totalValueBeforeVat"] = totalValueBeforeVat.toJson();
  out["vatAmount"] = vatAmount.toJson();
  out["totalAmount"] = totalAmount.toJson();
  out["withHoldingTaxPercent"] = withHoldingTaxPercent.toJson();
  out["withHoldingTaxAmount"] = withHoldingTaxAmount.toJson();
  out["payAmount"] = payAmount.toJson();
  out["isAsset"] = isAsset;
  out["uploadFilePath"] = vantora::toJson(uploadFilePath);
  Json items = Json::array();
  for (const ExpenseHistoryItem& item : expenseItem) items.push_back(item.toJson());
  out["expenseItem"] = std::move(items);
  return out;
}

}  // namespace vantora
