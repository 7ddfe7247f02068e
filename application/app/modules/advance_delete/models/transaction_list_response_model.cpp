/*
 * Turns the JSON answer for a day's transactions into typed structs and back. fromJson checks the
 * outer objects, then listOf walks days, bills and lines, calling dayOf, billOf and lineOf for
 * each element. The number, object and list readers go through find, so an absent key and a null
 * are the same to them; the field decides whether that means an empty optional, a default or a
 * JsonFormatError. An exception from one line ends the whole parse, so no partial model is
 * returned. toJson mirrors the nesting under the same keys, so a field added to a reader needs its
 * writer too.
 */
#include "app/modules/advance_delete/models/transaction_list_response_model.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora::advance_delete {

namespace {

// Returns null for an absent key and for an explicit null alike. The pointer leads into o, so o
// has to outlive its use.
const Json* find(const Json& o, const char* key) {
  const auto it = o.find(key);
  return it == o.end() || it->is_null() ? nullptr : &*it;
}

// An integer from any JSON number, truncated toward zero.
std::optional<qint64> integer(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) return std::nullopt;
  if (v->is_number_integer()) return v->get<qint64>();
  // 2.9 becomes 2 and -2.9 becomes -2; a number inside a text is refused below, unlike in real.
  if (v->is_number_float()) return static_cast<qint64>(std::trunc(v->get<double>()));
  throw JsonFormatError(std::string(key) + " is not a number");
}

// Tests for presence rather than for the value, so an id of 0 passes while an absent or null one
// throws.
qint64 requiredInteger(const Json& o, const char* key) {
  const auto v = integer(o, key);
  if (!v) throw JsonFormatError(std::string(key) + " is missing");
  return *v;
}

// A real from a number or from a text holding one; an unreadable text counts as absent.
std::optional<double> real(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v) return std::nullopt;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
  }
  throw JsonFormatError(std::string(key) + " is not a number");
}

std::optional<QString> text(const Json& o, const char* key) { return json_read::optionalText(o, key); }
QString textOrEmpty(const Json& o, const char* key) { return text(o, key).value_or(QString()); }
std::optional<bool> flag(const Json& o, const char* key) { return json_read::optionalBoolean(o, key); }

// For parts the model cannot do without: absent, null and any other kind of value all throw.
const Json& object(const Json& o, const char* key) {
  const Json* v = find(o, key);
  if (!v || !v->is_object()) throw JsonFormatError(std::string(key) + " is not an object");
  return *v;
}

// An absent or null list is an empty one, but a value of another kind, or a single element that is
// not an object, throws. The reader is called once for each element, in the order of the array.
template <typename T, typename Read>
std::vector<T> listOf(const Json& o, const char* key, Read read) {
  std::vector<T> list;
  const Json* v = find(o, key);
  if (!v) return list;
  if (!v->is_array()) throw JsonFormatError(std::string(key) + " is not a list");
  for (const Json& e : *v) {
    if (!e.is_object()) throw JsonFormatError(std::string(key) + " holds a non-object");
    list.push_back(read(e));
  }
  return list;
}

Sort sortOf(const Json& o) {
  // Filled by position, so the order must follow the members of Sort; all three values are
  // booleans, and a swap would compile unnoticed.
  return {flag(o, "sorted").value_or(false), flag(o, "unsorted").value_or(false), flag(o, "empty").value_or(false)};
}

Customer customerOf(const Json& o) {
  Customer c;
  c.id = integer(o, "id");
  c.appUserId = integer(o, "appUserId");
  c.name = textOrEmpty(o, "name");
  c.address = text(o, "address");
  c.tel = text(o, "tel");
  c.tax = text(o, "tax");
  c.grade = text(o, "grade");
  return c;
}

// Only id and materialId are required. price and deductVolume fall back to 0, while weights, times
// and sumPriceItem stay optional so that a missing value can be told from a real 0.
WeighingItemResponse lineOf(const Json& o) {
  WeighingItemResponse l;
  l.id = requiredInteger(o, "id");
  l.materialId = requiredInteger(o, "materialId");
  l.materialName = textOrEmpty(o, "materialName");
  l.materialImage = textOrEmpty(o, "materialImage");
  l.price = real(o, "price").value_or(0.0);
  l.deductName = textOrEmpty(o, "deductName");
  l.deductVolume = real(o, "deductVolume").value_or(0.0);
  l.weighingIn = real(o, "weighingIn");
  l.weighingInImage = text(o, "weighingInImage");
  l.weighingInAt = integer(o, "weighingInAt");
  l.weighingOut = real(o, "weighingOut");
  l.weighingOutImage = text(o, "weighingOutImage");
  l.weighingOutAt = integer(o, "weighingOutAt");
  l.createdAt = integer(o, "createdAt");
  l.materialUnit = textOrEmpty(o, "materialUnit");
  l.pricePerMaterialUnit = real(o, "pricePerMaterialUnit");
  l.inputType = textOrEmpty(o, "inputType");
  l.isActive = flag(o, "isActive").value_or(false);
  l.sumPriceItem = real(o, "sumPriceItem");
  l.isPackProduct = flag(o, "isPackProduct");
  // More lenient than listOf: a value that is not an array is ignored. Each element yields an
  // entry, so positions are kept: 7.9 gives 7, the text "12" gives 12, and the text "12.5", a null
  // or a boolean gives 0.
  if (const Json* ids = find(o, "packProductIds"); ids && ids->is_array()) {
    for (const Json& id : *ids) {
      if (id.is_number()) {
        l.packProductIds.push_back(static_cast<qint64>(std::trunc(id.get<double>())));
      } else {
        const QString t = id.is_string() ? QString::fromStdString(id.get<std::string>()) : QString();
        l.packProductIds.push_back(t.toLongLong());  // unreadable: 0
      }
    }
  }
  l.hasTaxDocument = flag(o, "hasTaxDocument").value_or(false);
  return l;
}

// A bill needs an id and a customer object, though every field of the customer may be absent. A
// missing success counts as false, which makes AdvanceDeleteController leave the bill out.
WeighingResponse billOf(const Json& o) {
  WeighingResponse b;
  b.id = requiredInteger(o, "id");
  b.code = textOrEmpty(o, "code");
  b.type = textOrEmpty(o, "type");
  b.weightType = textOrEmpty(o, "weightType");
  b.carNumber = text(o, "carNumber");
  b.createdAt = integer(o, "createdAt");
  b.updatedAt = integer(o, "updatedAt");
  b.date = textOrEmpty(o, "date");
  b.customer = customerOf(object(o, "customer"));
  b.customerDetail = textOrEmpty(o, "customerDetail");
  b.status = textOrEmpty(o, "status");
  b.sumPrice = real(o, "sumPrice");
  b.staff = textOrEmpty(o, "staff");
  b.comment = text(o, "comment");
  b.paymentTypeId = integer(o, "paymentTypeId");
  b.paymentCode = text(o, "paymentCode");
  b.refNum = text(o, "refNum");
  // Kept as raw JSON with no check of its shape and written back as it came; the pointer stays
  // null when the key is absent or null.
  if (const Json* p = find(o, "paymentList")) b.paymentList = std::make_shared<const Json>(*p);
  b.netPrice = real(o, "netPrice");
  b.amount = real(o, "amount");
  b.createPaymentAt = integer(o, "createPaymentAt");
  b.roundOff = flag(o, "roundOff");
  b.success = flag(o, "success").value_or(false);
  b.staffSignature = text(o, "staffSignature");
  b.customerSignature = text(o, "customerSignature");
  b.truckId = integer(o, "truckId");
  b.truckNumber = text(o, "truckNumber");
  b.branchId = integer(o, "branchId");
  b.weighingItemResponseList = listOf<WeighingItemResponse>(o, "weighingItemResponseList", lineOf);
  return b;
}

DayGroup dayOf(const Json& o) {
  // A day without a bill list is kept as a day with no bills.
  return {textOrEmpty(o, "date"), listOf<WeighingResponse>(o, "weighingResponseList", billOf)};
}

}  // namespace

// The match is exact and case-sensitive: "buy" gives unknown, as does an empty text.
TransactionType transactionTypeOf(const QString& t) {
  if (t == QLatin1String("BUY")) return TransactionType::BUY;
  if (t == QLatin1String("SELL")) return TransactionType::SELL;
  return TransactionType::unknown;
}

WeightType weightTypeOf(const QString& t) {
  if (t == QLatin1String("MANUAL")) return WeightType::MANUAL;
  if (t == QLatin1String("ONE_TIME")) return WeightType::ONE_TIME;
  if (t == QLatin1String("IN_OUT")) return WeightType::IN_OUT;
  return WeightType::unknown;
}

TransactionListResponseModel TransactionListResponseModel::fromJson(const Json& body) {
  json_read::requireObject(body, "day answer");
  TransactionListResponseModel m;
  m.message = textOrEmpty(body, "message");
  // data, pageable and both sort objects must be present or the parse throws, while a missing
  // content gives an empty list and the counters and flags fall back to 0 and false.
  const Json& d = object(body, "data");
  TransactionData& data = m.data;
  data.content = listOf<DayGroup>(d, "content", dayOf);
  const Json& pageable = object(d, "pageable");
  data.pageable.sort = sortOf(object(pageable, "sort"));
  data.pageable.pageNumber = integer(pageable, "pageNumber").value_or(0);
  data.pageable.pageSize = integer(pageable, "pageSize").value_or(0);
  data.pageable.offset = integer(pageable, "offset").value_or(0);
  data.pageable.paged = flag(pageable, "paged").value_or(false);
  data.pageable.unpaged = flag(pageable, "unpaged").value_or(false);
  data.last = flag(d, "last").value_or(false);
  data.totalElements = integer(d, "totalElements").value_or(0);
  data.totalPages = integer(d, "totalPages").value_or(0);
  data.sort = sortOf(object(d, "sort"));
  data.numberOfElements = integer(d, "numberOfElements").value_or(0);
  data.first = flag(d, "first").value_or(false);
  data.size = integer(d, "size").value_or(0);
  data.number = integer(d, "number").value_or(0);
  data.empty = flag(d, "empty").value_or(false);
  return m;
}

// ---- writing back ----------------------------------------------------------------------------------------

namespace {

using json_read::orNull;

// toStdString encodes as UTF-8, the encoding the JSON library expects of its strings.
Json textJson(const QString& t) { return t.toStdString(); }

Json sortJson(const Sort& s) {
  Json o = Json::object();
  o["sorted"] = s.sorted;
  o["unsorted"] = s.unsorted;
  o["empty"] = s.empty;
  return o;
}

// The name is written as an empty text even if the answer had none; the optional fields go through
// orNull.
Json customerJson(const Customer& c) {
  Json o = Json::object();
  o["id"] = orNull(c.id);
  o["appUserId"] = orNull(c.appUserId);
  o["name"] = textJson(c.name);
  o["address"] = orNull(c.address);
  o["tel"] = orNull(c.tel);
  o["tax"] = orNull(c.tax);
  o["grade"] = orNull(c.grade);
  return o;
}

Json lineJson(const WeighingItemResponse& l) {
  Json o = Json::object();
  o["id"] = l.id;
  o["materialId"] = l.materialId;
  o["materialName"] = textJson(l.materialName);
  o["materialImage"] = textJson(l.materialImage);
  o["price"] = l.price;
  o["deductName"] = textJson(l.deductName);
  o["deductVolume"] = l.deductVolume;
  o["weighingIn"] = orNull(l.weighingIn);
  o["weighingInImage"] = orNull(l.weighingInImage);
  o["weighingInAt"] = orNull(l.weighingInAt);
  o["weighingOut"] = orNull(l.weighingOut);
  o["weighingOutImage"] = orNull(l.weighingOutImage);
  o["weighingOutAt"] = orNull(l.weighingOutAt);
  o["createdAt"] = orNull(l.createdAt);
  o["materialUnit"] = textJson(l.materialUnit);
  o["pricePerMaterialUnit"] = orNull(l.pricePerMaterialUnit);
  o["inputType"] = textJson(l.inputType);
  o["isActive"] = l.isActive;
  o["sumPriceItem"] = orNull(l.sumPriceItem);
  o["isPackProduct"] = orNull(l.isPackProduct);
  // Starts as an array because a default Json is null: a line without pack products is written as
  // [] and not as null.
  Json ids = Json::array();
  for (const qint64 id : l.packProductIds) ids.push_back(id);
  o["packProductIds"] = std::move(ids);
  o["hasTaxDocument"] = l.hasTaxDocument;
  return o;
}

Json billJson(const WeighingResponse& b) {
  Json o = Json::object();
  o["id"] = b.id;
  o["code"] = textJson(b.code);
  o["type"] = textJson(b.type);
  o["weightType"] = textJson(b.weightType);
  o["carNumber"] = orNull(b.carNumber);
  o["createdAt"] = orNull(b.createdAt);
  o["updatedAt"] = orNull(b.updatedAt);
  o["date"] = textJson(b.date);
  o["customer"] = customerJson(b.customer);
  o["customerDetail"] = textJson(b.customerDetail);
  o["status"] = textJson(b.status);
  o["sumPrice"] = orNull(b.sumPrice);
  o["staff"] = textJson(b.staff);
  o["comment"] = orNull(b.comment);
  o["paymentTypeId"] = orNull(b.paymentTypeId);
  o["paymentCode"] = orNull(b.paymentCode);
  o["refNum"] = orNull(b.refNum);
  // Json(nullptr) gives both branches the type Json; the stored value is copied, so the bill keeps
  // its own.
  o["paymentList"] = b.paymentList ? *b.paymentList : Json(nullptr);
  o["netPrice"] = orNull(b.netPrice);
  o["amount"] = orNull(b.amount);
  o["createPaymentAt"] = orNull(b.createPaymentAt);
  o["roundOff"] = orNull(b.roundOff);
  o["success"] = b.success;
  o["staffSignature"] = orNull(b.staffSignature);
  o["customerSignature"] = orNull(b.customerSignature);
  o["truckId"] = orNull(b.truckId);
  o["truckNumber"] = orNull(b.truckNumber);
  o["branchId"] = orNull(b.branchId);
  Json lines = Json::array();
  for (const auto& l : b.weighingItemResponseList) lines.push_back(lineJson(l));
  o["weighingItemResponseList"] = std::move(lines);
  return o;
}

}  // namespace

// Works from the inside out: each finished part is moved into its parent, so nested arrays are not
// copied, and the moved-from variable is not used again. Defaults filled in by fromJson are
// written as real values, so a missing totalPages comes back as 0.
Json TransactionListResponseModel::toJson() const {
  Json content = Json::array();
  for (const DayGroup& day : data.content) {
    Json d = Json::object();
    d["date"] = textJson(day.date);
    Json bills = Json::array();
    for (const auto& b : day.weighingResponseList) bills.push_back(billJson(b));
    d["weighingResponseList"] = std::move(bills);
    content.push_back(std::move(d));
  }
  Json pageable = Json::object();
  pageable["sort"] = sortJson(data.pageable.sort);
  pageable["pageNumber"] = data.pageable.pageNumber;
  pageable["pageSize"] = data.pageable.pageSize;
  pageable["offset"] = data.pageable.offset;
  pageable["paged"] = data.pageable.paged;
  pageable["unpaged"] = data.pageable.unpaged;
  Json page = Json::object();
  page["content"] = std::move(content);
  page["pageable"] = std::move(pageable);
  page["last"] = data.last;
  page["totalElements"] = data.totalElements;
  page["totalPages"] = data.totalPages;
  page["sort"] = sortJson(data.sort);
  page["numberOfElements"] = data.numberOfElements;
  page["first"] = data.first;
  page["size"] = data.size;
  page["number"] = data.number;
  page["empty"] = data.empty;
  Json o = Json::object();
  o["data"] = std::move(page);
  o["message"] = textJson(message);
  return o;
}

}  // namespace vantora::advance_delete
