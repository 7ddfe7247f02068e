/*
 * Reads platform JSON into immutable records and builds the request bodies sent back. Reading runs
 * through one path: fromJson passes the input to normalise with the record's field table, which
 * checks kinds, fills defaults and drops keys the table does not name. The result is kept as
 * shared const JSON, so copies of a record share it and getters only look keys up. Nested
 * customers, lines and bills are checked together with their parent, so a bad line refuses the
 * whole bill or group.
 */
#include "app/modules/qc/models/qc_records.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// The plain kinds Int, Text and Real turn null into 0, "" and 0.0, while the Opt kinds keep null
// and RequiredInt refuses it. Customer, Items and Bills recurse into another table.
enum class K { RequiredInt, Int, IntOpt, Text, TextOpt, Real, RealOpt, BoolOpt, ListOpt, TextListOpt, Customer, Items, Bills };

struct Field {
  const char* key;
  K kind;
};

// No key is required here, which lets a bill without a customer through. A RequiredInt in this
// table would refuse each such bill.
const Field kCustomer[] = {{"id", K::IntOpt},       {"name", K::TextOpt},     {"address", K::TextOpt},
                           {"tel", K::TextOpt},     {"tax", K::TextOpt},      {"grade", K::TextOpt},
                           {"appUserId", K::TextOpt}, {"bankName", K::TextOpt}, {"bankAccount", K::TextOpt},
                           {"bankNumber", K::TextOpt}};

// The kinds are a contract with the getters below: those that dereference their optional need a
// RequiredInt, Int, Text or Real entry. Were materialName a TextOpt, a null name would leave
// materialName() dereferencing an empty optional.
const Field kItem[] = {
    {"id", K::RequiredInt},         {"materialId", K::RequiredInt},    {"materialName", K::Text},
    {"materialImage", K::Text},     {"vantoMaterialId", K::Int},       {"price", K::Real},
    {"deductName", K::TextOpt},     {"deductVolume", K::RealOpt},      {"weighingIn", K::RealOpt},
    {"weighingInImage", K::TextOpt}, {"weighingInAt", K::IntOpt},      {"weighingOut", K::RealOpt},
    {"weighingOutImage", K::TextOpt}, {"weighingOutAt", K::IntOpt},    {"createdAt", K::IntOpt},
    {"materialUnit", K::Text},      {"pricePerMaterialUnit", K::RealOpt}, {"inputType", K::TextOpt},
    {"isActive", K::BoolOpt},       {"sumPriceItem", K::RealOpt},      {"isPackProduct", K::BoolOpt},
    {"packProductIds", K::TextOpt}, {"hasTaxDocument", K::BoolOpt},    {"qcStatus", K::TextOpt},
    {"qcRequestBy", K::TextOpt},    {"qcRequestReason", K::TextOpt},   {"qcResultStatus", K::TextOpt},
    {"qcComment", K::TextOpt},      {"qcImageUrls", K::TextListOpt}};

// Keys without a getter, such as paymentList, still matter: they are kept in the stored JSON and
// come out again through toJson(). A key missing from this table is lost on reading.
const Field kBill[] = {
    {"id", K::RequiredInt},        {"code", K::Text},              {"type", K::Text},
    {"weightType", K::Text},       {"carNumber", K::Text},         {"createdAt", K::IntOpt},
    {"updatedAt", K::IntOpt},      {"date", K::Text},              {"customer", K::Customer},
    {"customerDetail", K::TextOpt}, {"status", K::Text},           {"sumPrice", K::Real},
    {"staff", K::TextOpt},         {"comment", K::TextOpt},        {"paymentTypeId", K::IntOpt},
    {"paymentCode", K::TextOpt},   {"refNum", K::TextOpt},         {"paymentList", K::ListOpt},
    {"netPrice", K::RealOpt},      {"amount", K::RealOpt},         {"createPaymentAt", K::IntOpt},
    {"roundOff", K::BoolOpt},      {"success", K::BoolOpt},        {"staffSignature", K::TextOpt},
    {"customerSignature", K::TextOpt}, {"truckId", K::IntOpt},     {"truckNumber", K::TextOpt},
    {"branchId", K::IntOpt},       {"weighingItemResponseList", K::Items}};

const Field kGroup[] = {{"date", K::Text}, {"weighingResponseList", K::Bills}};

// Names only the innermost key, not the path to it: a line with a bad id gives "id" must be an
// integer, just as a bill does.
[[noreturn]] void refuse(const char* key, const char* want) {
  throw JsonTypeError(std::string("\"") + key + "\" must be " + want);
}

// Declared ahead because the calls form a loop: normalise reaches objects, which calls readItem or
// readBill, which call normalise again.
template <std::size_t N>
Json normalise(const Json& in, const Field (&table)[N]);

// Null, which also stands for a missing list, becomes an empty array, so items() and bills() can
// iterate without a check. A null element is refused, and one bad element refuses the whole list.
Json objects(const Json& value, const char* key, Json (*read)(const Json&)) {
  Json out = Json::array();
  if (value.is_null()) return out;
  if (!value.is_array()) refuse(key, "a list");
  for (const Json& e : value) {
    if (!e.is_object()) refuse(key, "a list of objects");
    out.push_back(read(e));
  }
  return out;
}

Json readItem(const Json& j) { return normalise(j, kItem); }
Json readBill(const Json& j) { return normalise(j, kBill); }

// Builds a new object by walking the table rather than the input, so keys are inserted in table
// order. Null input is treated as an object without keys: it passes for a customer or a group but
// fails for a line or a bill, whose ids are required.
template <std::size_t N>
Json normalise(const Json& in, const Field (&table)[N]) {
  if (!in.is_null() && !in.is_object()) throw JsonTypeError("a record must be an object");
  Json out = Json::object();
  for (const Field& f : table) {
    // A missing key and an explicit null become the same value here. Each table key is therefore
    // written below, which the getters count on when they use at().
    const Json value = in.is_object() && in.contains(f.key) ? in.at(f.key) : Json(nullptr);
    switch (f.kind) {
      case K::RequiredInt:
        // Tests the JSON type, not the value: 5 passes, while 5.0 and "5" are refused.
        if (!value.is_number_integer()) refuse(f.key, "an integer");
        out[f.key] = value;
        break;
      case K::Int:
      case K::IntOpt:
        if (!value.is_null() && !value.is_number_integer()) refuse(f.key, "an integer");
        // A null vantoMaterialId (Int) is stored as 0, while a null weighingInAt (IntOpt) stays
        // null.
        out[f.key] = value.is_null() && f.kind == K::Int ? Json(0) : value;
        break;
      case K::Text:
      case K::TextOpt:
        if (!value.is_null() && !value.is_string()) refuse(f.key, "a text");
        out[f.key] = value.is_null() && f.kind == K::Text ? Json("") : value;
        break;
      case K::Real:
      case K::RealOpt:
        // Whole numbers are accepted as well and stored unchanged; realOf converts them to double
        // on reading.
        if (!value.is_null() && !value.is_number()) refuse(f.key, "a number");
        out[f.key] = value.is_null() && f.kind == K::Real ? Json(0.0) : value;
        break;
      case K::BoolOpt:
        if (!value.is_null() && !value.is_boolean()) refuse(f.key, "true or false");
        out[f.key] = value;
        break;
      case K::ListOpt:
        // Only the outer array is checked; its elements are copied whatever their type.
        if (!value.is_null() && !value.is_array()) refuse(f.key, "a list");
        out[f.key] = value;
        break;
      case K::TextListOpt: {
        if (value.is_null()) {
          // Null is kept apart from an empty list, so qcImageUrls() can tell "none given" from
          // "given but empty".
          out[f.key] = nullptr;
          break;
        }
        if (!value.is_array()) refuse(f.key, "a list");
        Json texts = Json::array();
        // Elements that are not strings are replaced by their dumped JSON text instead of being
        // refused. qcImageUrls() depends on this, as it reads each element as a string.
        for (const Json& e : value) texts.push_back(e.is_string() ? e : Json(dumpJson(e)));
        out[f.key] = std::move(texts);
        break;
      }
      case K::Customer:
        // A null customer becomes an object with all its keys set to null, so customer() finds an
        // object to read.
        out[f.key] = normalise(value, kCustomer);
        break;
      case K::Items:
        out[f.key] = objects(value, f.key, readItem);
        break;
      case K::Bills:
        out[f.key] = objects(value, f.key, readBill);
        break;
    }
  }
  return out;
}

// This and the three readers after it expect normalised JSON and a key from its table, since at()
// throws on an absent key. A null value gives an empty optional.
std::optional<qint64> intOf(const Json& j, const char* key) {
  const Json& v = j.at(key);
  return v.is_number_integer() ? std::optional<qint64>(v.get<std::int64_t>()) : std::nullopt;
}
std::optional<QString> textOf(const Json& j, const char* key) {
  const Json& v = j.at(key);
  return v.is_string() ? std::optional<QString>(QString::fromStdString(v.get<std::string>())) : std::nullopt;
}
std::optional<double> realOf(const Json& j, const char* key) {
  const Json& v = j.at(key);
  return v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt;
}
std::optional<bool> boolOf(const Json& j, const char* key) {
  const Json& v = j.at(key);
  return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt;
}

// An unset value is written as null, so its key stays in the request body. QString takes its own
// branch because the JSON library needs a std::string; the other types used here convert directly.
template <class T>
Json orNull(const std::optional<T>& v) {
  if (!v) return nullptr;
  if constexpr (std::is_same_v<T, QString>)
    return v->toStdString();
  else
    return *v;
}

}  // namespace

// A record gets its JSON only through fromJson. A default-constructed one holds a null pointer,
// and its getters must not be called.
QcCustomer QcCustomer::fromJson(const Json& json) {
  QcCustomer c;
  c.json_ = std::make_shared<const Json>(normalise(json, kCustomer));
  return c;
}
std::optional<qint64> QcCustomer::id() const { return intOf(*json_, "id"); }
std::optional<QString> QcCustomer::name() const { return textOf(*json_, "name"); }

QcWeighingItem QcWeighingItem::fromJson(const Json& json) {
  QcWeighingItem i;
  i.json_ = std::make_shared<const Json>(normalise(json, kItem));
  return i;
}
// Dereferencing without a check relies on kItem, where id is a RequiredInt, so a record that was
// read has an integer here.
qint64 QcWeighingItem::id() const { return *intOf(*json_, "id"); }
qint64 QcWeighingItem::materialId() const { return *intOf(*json_, "materialId"); }
qint64 QcWeighingItem::vantoMaterialId() const { return *intOf(*json_, "vantoMaterialId"); }
QString QcWeighingItem::materialName() const { return *textOf(*json_, "materialName"); }
QString QcWeighingItem::materialImage() const { return *textOf(*json_, "materialImage"); }
double QcWeighingItem::price() const { return *realOf(*json_, "price"); }
std::optional<QString> QcWeighingItem::deductName() const { return textOf(*json_, "deductName"); }
std::optional<double> QcWeighingItem::deductVolume() const { return realOf(*json_, "deductVolume"); }
std::optional<double> QcWeighingItem::weighingIn() const { return realOf(*json_, "weighingIn"); }
std::optional<QString> QcWeighingItem::weighingInImage() const { return textOf(*json_, "weighingInImage"); }
std::optional<double> QcWeighingItem::weighingOut() const { return realOf(*json_, "weighingOut"); }
std::optional<QString> QcWeighingItem::qcStatus() const { return textOf(*json_, "qcStatus"); }
std::optional<QString> QcWeighingItem::qcRequestBy() const { return textOf(*json_, "qcRequestBy"); }
std::optional<QString> QcWeighingItem::qcRequestReason() const { return textOf(*json_, "qcRequestReason"); }
std::optional<QString> QcWeighingItem::qcResultStatus() const { return textOf(*json_, "qcResultStatus"); }
std::optional<QString> QcWeighingItem::qcComment() const { return textOf(*json_, "qcComment"); }
std::optional<QStringList> QcWeighingItem::qcImageUrls() const {
  const Json& v = json_->at("qcImageUrls");
  if (!v.is_array()) return std::nullopt;
  QStringList urls;
  for (const Json& e : v) urls << QString::fromStdString(e.get<std::string>());
  return urls;
}

QcWeighingResponse QcWeighingResponse::fromJson(const Json& json) {
  QcWeighingResponse r;
  r.json_ = std::make_shared<const Json>(normalise(json, kBill));
  return r;
}
qint64 QcWeighingResponse::id() const { return *intOf(*json_, "id"); }
QString QcWeighingResponse::code() const { return *textOf(*json_, "code"); }
QString QcWeighingResponse::type() const { return *textOf(*json_, "type"); }
QString QcWeighingResponse::weightType() const { return *textOf(*json_, "weightType"); }
QString QcWeighingResponse::carNumber() const { return *textOf(*json_, "carNumber"); }
std::optional<qint64> QcWeighingResponse::createdAt() const { return intOf(*json_, "createdAt"); }
// Normalises the stored customer again on each call. That changes nothing and cannot refuse,
// because the stored form already meets the table.
QcCustomer QcWeighingResponse::customer() const { return QcCustomer::fromJson(json_->at("customer")); }
std::optional<QString> QcWeighingResponse::staff() const { return textOf(*json_, "staff"); }
std::optional<QString> QcWeighingResponse::comment() const { return textOf(*json_, "comment"); }
std::optional<double> QcWeighingResponse::netPrice() const { return realOf(*json_, "netPrice"); }
std::optional<bool> QcWeighingResponse::roundOff() const { return boolOf(*json_, "roundOff"); }
std::optional<bool> QcWeighingResponse::success() const { return boolOf(*json_, "success"); }
std::optional<qint64> QcWeighingResponse::truckId() const { return intOf(*json_, "truckId"); }
// Builds a new list, and a new record per line, on each call, so keep the result when it is needed
// repeatedly.
QList<QcWeighingItem> QcWeighingResponse::items() const {
  QList<QcWeighingItem> out;
  for (const Json& e : json_->at("weighingItemResponseList")) out << QcWeighingItem::fromJson(e);
  return out;
}

QcGroup QcGroup::fromJson(const Json& json) {
  QcGroup g;
  g.json_ = std::make_shared<const Json>(normalise(json, kGroup));
  return g;
}
QString QcGroup::date() const { return *textOf(*json_, "date"); }
QList<QcWeighingResponse> QcGroup::bills() const {
  QList<QcWeighingResponse> out;
  for (const Json& e : json_->at("weighingResponseList")) out << QcWeighingResponse::fromJson(e);
  return out;
}

// Unlike the two requests below, no field is optional: an empty comment is sent as "", not null.
Json QcSubmitModel::toJson() const {
  Json j = Json::object();
  j["transactionItemId"] = transactionItemId;
  j["qcResultStatus"] = qcResultStatus.toStdString();
  j["inspector"] = inspector.toStdString();
  j["qcComment"] = qcComment.toStdString();
  Json urls = Json::array();
  for (const QString& u : imageUrls) urls.push_back(u.toStdString());
  j["imageUrls"] = std::move(urls);
  return j;
}

Json TransactionItemRequest::toJson() const {
  Json j = Json::object();
  j["deductName"] = orNull(deductName);
  j["deductVolume"] = orNull(deductVolume);
  j["vantoMaterialId"] = orNull(vantoMaterialId);
  j["image"] = orNull(image);
  j["inputType"] = orNull(inputType);
  j["price"] = orNull(price);
  j["qcStatus"] = orNull(qcStatus);
  j["transactionItemId"] = orNull(transactionItemId);
  j["weight"] = orNull(weight);
  return j;
}

Json TransactionRequest::toJson() const {
  Json j = Json::object();
  j["brandActivityId"] = orNull(brandActivityId);
  j["carNumber"] = orNull(carNumber);
  j["comment"] = orNull(comment);
  j["customerDetail"] = orNull(customerDetail);
  j["customerId"] = orNull(customerId);
  j["customerSignature"] = orNull(customerSignature);
  j["netPrice"] = orNull(netPrice);
  j["qcStatus"] = orNull(qcStatus);
  j["roundOff"] = orNull(roundOff);
  j["staff"] = orNull(staff);
  j["staffSignature"] = orNull(staffSignature);
  j["success"] = orNull(success);
  j["transactionId"] = orNull(transactionId);
  // An unset list is sent as null and a set but empty one as []. orNull does not serve here
  // because each line has to go through its own toJson().
  if (transactionItemRequest) {
    Json lines = Json::array();
    for (const auto& line : *transactionItemRequest) lines.push_back(line.toJson());
    j["transactionItemRequest"] = std::move(lines);
  } else {
    j["transactionItemRequest"] = nullptr;
  }
  j["truckId"] = orNull(truckId);
  j["type"] = orNull(type);
  return j;
}

}  // namespace vantora
