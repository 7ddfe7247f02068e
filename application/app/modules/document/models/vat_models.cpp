/*
 * Serialises the VAT document requests and reads back two kinds of answer: single VAT documents
 * with their lines, and a paged list of weighing records. The readers treat a missing or null
 * field as unset, yet a list or number of the wrong type raises JsonFormatError, which passes up
 * through the enclosing records. The list is read from the outside in: result, data, content by
 * date, weighing records, then their items, with optionalRecord and optionalList checking each
 * nested object before its reader runs. On writing, unset scalars keep their key through orNull or
 * numberOrNull, while unset records and lists leave the key out. The create forms reuse toJson
 * except where the body differs.
 */
#include "app/modules/document/models/vat_models.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::optionalBoolean;
using json_read::optionalInteger;
using json_read::optionalNumber;
using json_read::optionalReal;
using json_read::optionalText;
using json_read::orNull;

namespace {

// Softer than the strict readers of the expense history: a missing key or null is accepted, but a
// number sent as text still throws. The key doubles as the label passed to requireObject. The
// whole flag is kept, so 7 and 7.0 stay distinct when written back.
std::optional<JsonNumber> optionalJsonNumber(const Json& object, const char* key) {
  json_read::requireObject(object, key);
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) throw JsonFormatError(std::string(key) + " is not a number");
  return JsonNumber{it->get<double>(), it->is_number_integer()};
}

// Goes through JsonNumber::toJson to keep the whole or real form; an unset value becomes null.
Json numberOrNull(const std::optional<JsonNumber>& n) { return n ? n->toJson() : Json(nullptr); }

// A nested record, read by its own reader when present.
template <typename T>
std::optional<T> optionalRecord(const Json& object, const char* key) {
  // Does not check object itself: find on a non-object returns end(), which would read as an
  // absent record. The callers therefore work on an object that was already checked, by
  // requireObject at the top or by these helpers further down.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  return T::fromJson(json_read::requireObject(*it, key));
}

// A nested list whose every element must be an object.
template <typename T>
std::optional<QList<T>> optionalList(const Json& object, const char* key) {
  // Absent and empty stay apart: a missing key or null gives nullopt, while [] gives an empty
  // list. putList relies on that difference when writing.
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_array()) throw JsonFormatError(std::string(key) + " is not a list");
  QList<T> list;
  // A single element that is not an object, or that its reader refuses, fails the whole list; none
  // is skipped.
  for (const Json& element : *it) list.push_back(T::fromJson(json_read::requireObject(element, key)));
  return list;
}

// Uses the toJson of each element, never toJsonCreate, so a body whose lines need the create form
// must build its own array. An empty list gives [].
template <typename T>
Json listJson(const QList<T>& list) {
  Json out = Json::array();
  for (const T& element : list) out.push_back(element.toJson());
  return out;
}

// An unset record leaves no key at all, unlike the scalar fields, which are written as null.
// Reading treats both the same, so the record comes back unset either way.
template <typename T>
void putRecord(Json& out, const char* key, const std::optional<T>& record) {
  if (record) out[key] = record->toJson();
}

// Only an unset list drops the key; an empty one is still written as [].
template <typename T>
void putList(Json& out, const char* key, const std::optional<QList<T>>& list) {
  if (list) out[key] = listJson(*list);
}

}  // namespace

// Also serves as the create form, through toJsonCreate at the end of the file, so a key added here
// reaches the request body too.
Json VatItem::toJson() const {
  Json out = Json::object();
  out["amount"] = amount;
  out["name"] = vantora::toJson(name);
  out["note"] = vantora::toJson(note);
  out["price"] = price;
  out["value"] = value;
  out["vatRate"] = vatRate;
  out["weighingTransactionItemId"] = orNull(weighingTransactionItemId);
  return out;
}

// Leaves out customerAddress and customerTaxId, which only toJson writes. totalValueBeforeVat is
// written as held and is not summed from the lines.
Json DocumentVatRequestModel::toJsonCreate() const {
  Json out = Json::object();
  out["customerId"] = customerId;
  out["customerName"] = vantora::toJson(customerName);
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["type"] = vantora::toJson(type);
  out["vatAmount"] = vatAmount;
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  out["totalValueBeforeVat"] = totalValueBeforeVat;
  Json items = Json::array();
  // Calls the create form of the line, which is why listJson is not used here. The two forms match
  // today, but a change to VatItem::toJsonCreate would show only in this body.
  for (const VatItem& item : vatItem) items.push_back(item.toJsonCreate());
  out["vatItem"] = std::move(items);
  return out;
}

// The full form, with the customer's address and tax id as null when unset. Its lines go through
// VatItem::toJson.
Json DocumentVatRequestModel::toJson() const {
  Json out = Json::object();
  out["customerAddress"] = orNull(customerAddress);
  out["customerId"] = customerId;
  out["customerName"] = vantora::toJson(customerName);
  out["customerTaxId"] = orNull(customerTaxId);
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["totalValueBeforeVat"] = totalValueBeforeVat;
  out["type"] = vantora::toJson(type);
  out["vatAmount"] = vatAmount;
  out["vatItem"] = listJson(vatItem);
  out["vatType"] = vantora::toJson(vatType);
  out["withHoldingTaxAmount"] = withHoldingTaxAmount;
  out["withHoldingTaxPercent"] = withHoldingTaxPercent;
  return out;
}

// An adjustment line points at the line it corrects by vatDocumentItemId and carries no name or
// VAT rate of its own.
Json VatItemAdj::toJson() const {
  Json out = Json::object();
  out["amount"] = amount;
  out["note"] = vantora::toJson(note);
  out["price"] = price;
  out["value"] = value;
  out["vatDocumentItemId"] = orNull(vatDocumentItemId);
  return out;
}

// Refers to the adjusted document by vatDocumentId and writes no customer, VAT type or withholding
// tax keys. listJson writes the lines with VatItemAdj::toJson.
Json DocumentVatAdjRequestModel::toJson() const {
  Json out = Json::object();
  out["documentDate"] = vantora::toJson(documentDate);
  out["documentId"] = vantora::toJson(documentId);
  out["totalValueBeforeVat"] = totalValueBeforeVat;
  out["type"] = vantora::toJson(type);
  out["vatAmount"] = vatAmount;
  out["vatDocumentId"] = vatDocumentId;
  out["vatItem"] = listJson(vatItem);
  return out;
}

Json DocumentReceiveModel::toJson() const {
  Json out = Json::object();
  out["documentDate"] = vantora::toJson(documentDate);
  out["receiveId"] = vantora::toJson(receiveId);
  out["vatDocumentId"] = vatDocumentId;
  return out;
}

// Extends toJson with the time of the call, so the two forms differ by createdAt alone, and a body
// built twice can carry two different times. Build it once if the same body has to be sent again.
Json DocumentReceiveModel::toJsonCreate() const {
  Json out = toJson();
  // Time comes from the shared Clock and not straight from Qt, so createdAt follows whatever that
  // clock reports.
  const QDateTime now = Clock::instance().now();
  // Milliseconds take three digits, so 45 ms is written as .045. The pattern holds no zone or
  // offset, and the text does not tell which zone the clock used.
  out["createdAt"] = vantora::toJson(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
  return out;
}

// Every field may be missing, so an empty object gives a line with nothing set.
// VatHistoryItem::from turns such gaps into zeros and empty texts.
VatDocumentItems VatDocumentItems::fromJson(const Json& o) {
  VatDocumentItems line;
  line.id = optionalInteger(o, "id");
  line.name = optionalText(o, "name");
  line.amount = optionalJsonNumber(o, "amount");
  line.price = optionalJsonNumber(o, "price");
  line.value = optionalJsonNumber(o, "value");
  line.vatRate = optionalJsonNumber(o, "vatRate");
  line.note = optionalText(o, "note");
  return line;
}

Json VatDocumentItems::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["name"] = orNull(name);
  out["amount"] = numberOrNull(amount);
  out["price"] = numberOrNull(price);
  out["value"] = numberOrNull(value);
  out["vatRate"] = numberOrNull(vatRate);
  out["note"] = orNull(note);
  return out;
}

// Demands an object but no particular field, so {} is accepted as a document with nothing set.
// Code that uses the result has to test each optional first. A malformed line in vatDocumentItems
// fails the whole document.
DocumentVatHistoryResultModel DocumentVatHistoryResultModel::fromJson(const Json& o) {
  json_read::requireObject(o, "VAT document");
  DocumentVatHistoryResultModel d;
  d.id = optionalInteger(o, "id");
  d.type = optionalText(o, "type");
  d.documentDate = optionalText(o, "documentDate");
  d.documentId = optionalText(o, "documentId");
  d.documentRef = optionalText(o, "documentRef");
  d.customerId = optionalInteger(o, "customerId");
  d.customerName = optionalText(o, "customerName");
  d.vatType = optionalText(o, "vatType");
  d.customerTaxId = optionalText(o, "customerTaxId");
  d.customerAddress = optionalText(o, "customerAddress");
  d.itemsVat = optionalJsonNumber(o, "itemsVat");
  d.itemsNoVat = optionalJsonNumber(o, "itemsNoVat");
  d.totalValueBeforeVat = optionalJsonNumber(o, "totalValueBeforeVat");
  d.vatAmount = optionalJsonNumber(o, "vatAmount");
  d.correctValue = optionalJsonNumber(o, "correctValue");
  d.totalAmount = optionalJsonNumber(o, "totalAmount");
  d.withHoldingTaxPercent = optionalJsonNumber(o, "withHoldingTaxPercent");
  d.withHoldingTaxAmount = optionalJsonNumber(o, "withHoldingTaxAmount");
  d.payAmount = optionalJsonNumber(o, "payAmount");
  d.vatDocumentItems = optionalList<VatDocumentItems>(o, "vatDocumentItems");
  d.isReceive = optionalBoolean(o, "isReceive");
  d.valueRefDocument = optionalJsonNumber(o, "valueRefDocument");
  return d;
}

// Writes the keys in a different order from the one fromJson reads them in, which does no harm
// because reading goes by key. vatDocumentItems is the one key that can be missing from the
// output.
Json DocumentVatHistoryResultModel::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["type"] = orNull(type);
  out["documentDate"] = orNull(documentDate);
  out["documentId"] = orNull(documentId);
  out["documentRef"] = orNull(documentRef);
  out["customerId"] = orNull(customerId);
  out["customerName"] = orNull(customerName);
  out["vatType"] = orNull(vatType);
  out["itemsVat"] = numberOrNull(itemsVat);
  out["itemsNoVat"] = numberOrNull(itemsNoVat);
  out["totalValueBeforeVat"] = numberOrNull(totalValueBeforeVat);
  out["vatAmount"] = numberOrNull(vatAmount);
  out["correctValue"] = numberOrNull(correctValue);
  out["totalAmount"] = numberOrNull(totalAmount);
  out["withHoldingTaxPercent"] = numberOrNull(withHoldingTaxPercent);
  out["withHoldingTaxAmount"] = numberOrNull(withHoldingTaxAmount);
  out["payAmount"] = numberOrNull(payAmount);
  putList(out, "vatDocumentItems", vatDocumentItems);
  out["isReceive"] = orNull(isReceive);
  out["customerAddress"] = orNull(customerAddress);
  out["customerTaxId"] = orNull(customerTaxId);
  out["valueRefDocument"] = numberOrNull(valueRefDocument);
  return out;
}

// Flattens a line with optional fields into one with plain values. A gap becomes 0 or an empty
// text, so afterwards a missing price cannot be told from a price of 0, nor a missing id from id
// 0.
VatHistoryItem VatHistoryItem::from(const VatDocumentItems& line) {
  // Takes the value alone and drops the whole flag, so the form in which the number arrived is
  // lost from here on.
  auto number = [](const std::optional<JsonNumber>& n) { return n ? n->value : 0.0; };
  VatHistoryItem item;
  item.id = line.id.value_or(0);
  item.name = line.name.value_or(QString());
  item.amount = number(line.amount);
  item.price = number(line.price);
  item.value = number(line.value);
  item.vatRate = number(line.vatRate);
  item.note = line.note.value_or(QString());
  return item;
}

Json VatHistoryItem::toJson() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = vantora::toJson(name);
  out["amount"] = amount;
  out["price"] = price;
  out["value"] = value;
  out["vatRate"] = vatRate;
  out["note"] = vantora::toJson(note);
  return out;
}

// Filled by position, and the three flags share one type: the order here must follow the
// declaration, since a swap would compile unnoticed.
VatListSort VatListSort::fromJson(const Json& o) {
  return {optionalBoolean(o, "unsorted"), optionalBoolean(o, "sorted"), optionalBoolean(o, "empty")};
}

Json VatListSort::toJson() const {
  Json out = Json::object();
  out["unsorted"] = orNull(unsorted);
  out["sorted"] = orNull(sorted);
  out["empty"] = orNull(empty);
  return out;
}

// The sort record here is separate from the one VatListData holds at its own level; each is read
// from its own object, and neither is filled from the other.
VatListPageable VatListPageable::fromJson(const Json& o) {
  VatListPageable p;
  p.sort = optionalRecord<VatListSort>(o, "sort");
  p.pageNumber = optionalInteger(o, "pageNumber");
  p.pageSize = optionalInteger(o, "pageSize");
  p.offset = optionalInteger(o, "offset");
  p.paged = optionalBoolean(o, "paged");
  p.unpaged = optionalBoolean(o, "unpaged");
  return p;
}

// sort disappears when unset, while the paging numbers and flags stay as null.
Json VatListPageable::toJson() const {
  Json out = Json::object();
  putRecord(out, "sort", sort);
  out["pageNumber"] = orNull(pageNumber);
  out["pageSize"] = orNull(pageSize);
  out["offset"] = orNull(offset);
  out["paged"] = orNull(paged);
  out["unpaged"] = orNull(unpaged);
  return out;
}

// By position again: name comes before id, as the struct declares them.
VatListCustomer VatListCustomer::fromJson(const Json& o) { return {optionalText(o, "name"), optionalInteger(o, "id")}; }

Json VatListCustomer::toJson() const {
  Json out = Json::object();
  out["name"] = orNull(name);
  out["id"] = orNull(id);
  return out;
}

// Reads one weighed item. Apart from deductVolume each field stays optional, so a weighing without
// a second weight can be told from one whose weight is 0.
WeighingItemResponseList WeighingItemResponseList::fromJson(const Json& o) {
  WeighingItemResponseList l;
  l.id = optionalInteger(o, "id");
  l.materialId = optionalInteger(o, "materialId");
  l.materialName = optionalText(o, "materialName");
  l.materialImage = optionalText(o, "materialImage");
  l.price = optionalReal(o, "price");
  l.deductName = optionalText(o, "deductName");
  // The one field with a default: a missing or null value becomes 0.0, and toJson then writes 0.0
  // where the input had nothing.
  l.deductVolume = optionalNumber(o, "deductVolume").value_or(0.0);
  l.weighingIn = optionalReal(o, "weighingIn");
  l.weighingOut = optionalReal(o, "weighingOut");
  l.weighingInImage = optionalText(o, "weighingInImage");
  l.weighingInAt = optionalInteger(o, "weighingInAt");
  l.materialUnit = optionalText(o, "materialUnit");
  l.inputType = optionalText(o, "inputType");
  l.isActive = optionalBoolean(o, "isActive");
  l.isActiveButton = optionalBoolean(o, "isActiveButton");
  l.sumPriceItem = optionalReal(o, "sumPriceItem");
  l.hasTaxDocument = optionalBoolean(o, "hasTaxDocument");
  return l;
}

Json WeighingItemResponseList::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["materialId"] = orNull(materialId);
  out["materialName"] = orNull(materialName);
  out["materialImage"] = orNull(materialImage);
  out["price"] = orNull(price);
  out["deductName"] = orNull(deductName);
  out["deductVolume"] = deductVolume;
  out["weighingIn"] = orNull(weighingIn);
  out["weighingOut"] = orNull(weighingOut);
  out["weighingInImage"] = orNull(weighingInImage);
  out["weighingInAt"] = orNull(weighingInAt);
  out["materialUnit"] = orNull(materialUnit);
  out["inputType"] = orNull(inputType);
  out["isActive"] = orNull(isActive);
  out["isActiveButton"] = orNull(isActiveButton);
  out["sumPriceItem"] = orNull(sumPriceItem);
  out["hasTaxDocument"] = orNull(hasTaxDocument);
  return out;
}

// Reads one weighing record with its customer and items. createdAt is an integer here, unlike the
// text that DocumentReceiveModel writes under the same key, and date is a separate text; neither
// is derived from the other.
WeighingResponseList WeighingResponseList::fromJson(const Json& o) {
  WeighingResponseList b;
  b.id = optionalInteger(o, "id");
  b.code = optionalText(o, "code");
  b.type = optionalText(o, "type");
  b.weightType = optionalText(o, "weightType");
  b.carNumber = optionalText(o, "carNumber");
  b.createdAt = optionalInteger(o, "createdAt");
  b.date = optionalText(o, "date");
  b.customer = optionalRecord<VatListCustomer>(o, "customer");
  b.customerDetail = optionalText(o, "customerDetail");
  b.status = optionalText(o, "status");
  b.sumPrice = optionalReal(o, "sumPrice");
  b.staff = optionalText(o, "staff");
  b.comment = optionalText(o, "comment");
  b.roundOff = optionalBoolean(o, "roundOff");
  b.success = optionalBoolean(o, "success");
  b.weighingItemResponseList = optionalList<WeighingItemResponseList>(o, "weighingItemResponseList");
  return b;
}

// Without a customer or an item list, those two keys are left out, and the remaining ones are
// present even when null.
Json WeighingResponseList::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["code"] = orNull(code);
  out["type"] = orNull(type);
  out["weightType"] = orNull(weightType);
  out["carNumber"] = orNull(carNumber);
  out["createdAt"] = orNull(createdAt);
  out["date"] = orNull(date);
  putRecord(out, "customer", customer);
  out["customerDetail"] = orNull(customerDetail);
  out["status"] = orNull(status);
  out["sumPrice"] = orNull(sumPrice);
  out["staff"] = orNull(staff);
  out["comment"] = orNull(comment);
  out["roundOff"] = orNull(roundOff);
  out["success"] = orNull(success);
  putList(out, "weighingItemResponseList", weighingItemResponseList);
  return out;
}

// Groups weighing records under one date text. The date is taken as sent and is not compared with
// the records' own dates.
VatListContent VatListContent::fromJson(const Json& o) {
  return {optionalText(o, "date"), optionalList<WeighingResponseList>(o, "weighingResponseList")};
}

Json VatListContent::toJson() const {
  Json out = Json::object();
  out["date"] = orNull(date);
  putList(out, "weighingResponseList", weighingResponseList);
  return out;
}

// Reads one page of the list. The counters are kept as sent and not checked against content, so
// numberOfElements may disagree with the number of groups actually read. content can be unset,
// which differs from a page with an empty list.
VatListData VatListData::fromJson(const Json& o) {
  VatListData d;
  d.content = optionalList<VatListContent>(o, "content");
  d.pageable = optionalRecord<VatListPageable>(o, "pageable");
  d.totalElements = optionalInteger(o, "totalElements");
  d.totalPages = optionalInteger(o, "totalPages");
  d.last = optionalBoolean(o, "last");
  d.sort = optionalRecord<VatListSort>(o, "sort");
  d.numberOfElements = optionalInteger(o, "numberOfElements");
  d.first = optionalBoolean(o, "first");
  d.size = optionalInteger(o, "size");
  d.number = optionalInteger(o, "number");
  d.empty = optionalBoolean(o, "empty");
  return d;
}

// Mirrors fromJson key by key; content, pageable and sort are left out when unset.
Json VatListData::toJson() const {
  Json out = Json::object();
  putList(out, "content", content);
  putRecord(out, "pageable", pageable);
  out["totalElements"] = orNull(totalElements);
  out["totalPages"] = orNull(totalPages);
  out["last"] = orNull(last);
  putRecord(out, "sort", sort);
  out["numberOfElements"] = orNull(numberOfElements);
  out["first"] = orNull(first);
  out["size"] = orNull(size);
  out["number"] = orNull(number);
  out["empty"] = orNull(empty);
  return out;
}

// Entry point for the list answer. The object check has to come first, because optionalRecord
// would take a non-object for an answer without data. An error in the deepest item comes out here,
// so the caller gets the whole page or an exception.
DocumentVatListResultModel DocumentVatListResultModel::fromJson(const Json& o) {
  json_read::requireObject(o, "VAT list");
  return {optionalRecord<VatListData>(o, "data"), optionalText(o, "message")};
}

// An answer without data is written with message alone, which may be null.
Json DocumentVatListResultModel::toJson() const {
  Json out = Json::object();
  putRecord(out, "data", data);
  out["message"] = orNull(message);
  return out;
}

}  // namespace vantora

namespace vantora {

// The create form equals the plain one. DocumentVatRequestModel::toJsonCreate calls it for each
// line, so this is the place to let the two differ.
Json VatItem::toJsonCreate() const { return toJson(); }
// DocumentVatAdjRequestModel does not go through this method: its lines are written by listJson,
// which calls toJson. A change made only here would not reach that body.
Json VatItemAdj::toJsonCreate() const { return toJson(); }
// Hands on the plain form, lines included, so any key added to toJson is sent as well.
Json DocumentVatAdjRequestModel::toJsonCreate() const { return toJson(); }

}  // namespace vantora
