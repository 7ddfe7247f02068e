/*
 * Converts held bills to JSON documents and back, driven by tables that pair a key with a pointer
 * to a member. readFields and writeField use the same tables and choose the conversion from the
 * member's type, so both directions agree on key and kind. Nested values (customer, lines,
 * product, deductions, pack ids) are handled by hand around the tables. A customer has two sets of
 * keys, one for its own JSON and one for use inside a bill's document. The closing functions build
 * conditions that select bills by their lines.
 */
#include "app/modules/report/models/vault_database/report_vault.h"

#include "app/shared/models/json_object.h"

#include <nlohmann/json.hpp>

#include <string>
#include <variant>

namespace vantora {

namespace {

// Names the key, the expected kind and the kind found: a "code" holding 5 gives "code" must be a
// text, not number. Being noreturn, it lets the readers go on to use the value without an else.
[[noreturn]] void wrongKind(const std::string& key, const char* expected, const Json& value) {
  throw JsonTypeError("\"" + key + "\" must be " + expected + ", not " + value.type_name());
}

// Raises for a map that is not an object, since find would otherwise report each key as absent and
// a damaged record would read as an empty one.
const Json* present(const Json& map, const std::string& key) {
  if (!map.is_object()) throw JsonTypeError("a held-bill record must be read from a JSON object");
  const auto it = map.find(key);
  if (it == map.end() || it->is_null()) return nullptr;
  return &*it;
}

std::optional<QString> readText(const Json& map, const std::string& key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) wrongKind(key, "a text", *v);
  return QString::fromStdString(v->get<std::string>());
}
// Goes by how the number is written, not by its value: 5 is taken, 5.0 is refused.
std::optional<qint64> readInteger(const Json& map, const std::string& key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) wrongKind(key, "an integer", *v);
  return v->get<qint64>();
}
std::optional<double> readFloat(const Json& map, const std::string& key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_number_float()) wrongKind(key, "a float", *v);  // 5 for a price is refused, not taken as 5.0
  return v->get<double>();
}
std::optional<bool> readBool(const Json& map, const std::string& key) {
  const Json* v = present(map, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) wrongKind(key, "true or false", *v);
  return v->get<bool>();
}

// An unset value is written as null, not left out; `present` reads both the same way. The overload
// is chosen by the member's type.
Json out(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }
Json out(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }
// A double of 5 stays a float in the JSON and is dumped as 5.0, which is what readFloat needs to
// take it back.
Json out(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json out(const std::optional<bool>& v) { return v ? Json(*v) : Json(nullptr); }

// One property of a record: its JSON key and its member.
template <class R>
struct Field {
  using Member = std::variant<std::optional<QString> R::*, std::optional<qint64> R::*, std::optional<double> R::*,
                              std::optional<bool> R::*>;
  // Points at a string literal, so the table neither copies nor frees it.
  const char* key;
  // The pointer's type fixes which kind of JSON value is accepted. A member that is not an
  // optional of these four types does not fit and fails to compile.
  Member member;
};

// Assigns each listed member, also with nothing when its key is absent, so a default set
// beforehand is lost; defaults belong after this call. A wrong kind raises midway and leaves the
// record partly filled, which is why callers read into a local object.
template <class R>
void readFields(R& record, const Json& map, const std::vector<Field<R>>& fields) {
  for (const Field<R>& f : fields) {
    std::visit(
        [&](auto member) {
          using T = typename std::remove_reference_t<decltype(record.*member)>::value_type;
          // The lambda is compiled once for each member type, and `if constexpr` drops the
          // branches that don't match; without it an optional text would be assigned an integer
          // and the code would not compile.
          if constexpr (std::is_same_v<T, QString>) record.*member = readText(map, f.key);
          if constexpr (std::is_same_v<T, qint64>) record.*member = readInteger(map, f.key);
          if constexpr (std::is_same_v<T, double>) record.*member = readFloat(map, f.key);
          if constexpr (std::is_same_v<T, bool>) record.*member = readBool(map, f.key);
        },
        f.member);
  }
}

template <class R>
void writeField(const R& record, Json& map, const Field<R>& f) {
  std::visit([&](auto member) { map[f.key] = out(record.*member); }, f.member);
}

// Compares the characters, not the pointers, and searches from the front. An unknown key is a
// mismatch between the code's own lists, not bad data, hence std::logic_error.
template <class R>
const Field<R>& field(const std::vector<Field<R>>& fields, const char* key) {
  for (const Field<R>& f : fields) {
    if (std::string_view(f.key) == key) return f;
  }
  throw std::logic_error(std::string("no property ") + key);
}

// ---- DeductWeightVault

const std::vector<Field<DeductWeightVault>>& deductFields() {
  using D = DeductWeightVault;
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The other tables work the same way.
  static const std::vector<Field<D>> f = {{"id", &D::id}, {"name", &D::name}, {"type", &D::type}, {"volume", &D::volume}};
  return f;
}

// ---- ProductVault, in declared order

const std::vector<Field<ProductVault>>& productFields() {
  using P = ProductVault;
  static const std::vector<Field<P>> f = {
      {"id", &P::id},
      {"materialId", &P::materialId},
      {"name", &P::name},
      {"commonName", &P::commonName},
      {"productNumber", &P::productNumber},
      {"price", &P::price},
      {"unit", &P::unit},
      {"image", &P::image},
      {"categoryId", &P::categoryId},
      {"categories", &P::categories},
      {"advance", &P::advance},
      {"baseMaterial", &P::baseMaterial},
      {"circularBin", &P::circularBin},
      {"isSelected", &P::isSelected},
      {"vantoMaterialId", &P::vantoMaterialId},
      {"bookmark", &P::bookmark},
      {"minQuantity", &P::minQuantity},
      {"minQuantityUnit", &P::minQuantityUnit},
      {"branchName", &P::branchName},
      {"normalPrice", &P::normalPrice},
      {"lowPrice", &P::lowPrice},
      {"highPrice", &P::highPrice},
      {"minimumVolume", &P::minimumVolume},
      {"sellPrice", &P::sellPrice},
      {"canEditPrice", &P::canEditPrice},
      {"isEditPrice", &P::isEditPrice},
      {"requireQC", &P::requireQC},
      {"requireWeighInOut", &P::requireWeighInOut},
      {"quantityThreshold", &P::quantityThreshold},
  };
  return f;
}

// ---- CustomerVault: JSON keys and property names

const std::vector<Field<CustomerVault>>& customerFields(bool byJsonKey) {
  using C = CustomerVault;
  // Four keys differ from the member names: "type", "tax", "grade" and "img" stand for
  // customerType, customerTaxNumber, customerGrade and image. Writing with one table and reading
  // with the other would leave those four unset without an error, so a writer and its reader must
  // pass the same flag.
  static const std::vector<Field<C>> json = {
      {"id", &C::id},       {"type", &C::customerType}, {"tax", &C::customerTaxNumber},   {"name", &C::name},
      {"address", &C::address}, {"tel", &C::tel},        {"grade", &C::customerGrade},     {"img", &C::image},
      {"customerNumber", &C::customerNumber},            {"appUserId", &C::appUserId}};
  // Used for the customer inside a bill's document.
  static const std::vector<Field<C>> properties = {
      {"id", &C::id},       {"customerType", &C::customerType}, {"customerTaxNumber", &C::customerTaxNumber},
      {"name", &C::name},   {"address", &C::address},           {"tel", &C::tel},
      {"customerGrade", &C::customerGrade}, {"image", &C::image}, {"customerNumber", &C::customerNumber},
      {"appUserId", &C::appUserId}};
  return byJsonKey ? json : properties;
}

// ---- WeighingVault: scalar properties (the three nested ones are handled apart), declared order

const std::vector<Field<WeighingVault>>& weighingFields() {
  using W = WeighingVault;
  // A row added here is read at once, but it is written only when its key is also in the list in
  // WeighingVault::toJson.
  static const std::vector<Field<W>> f = {
      {"id", &W::id},
      {"date", &W::date},
      {"vantoMaterialId", &W::vantoMaterialId},
      {"materialId", &W::materialId},
      {"materialName", &W::materialName},
      {"materialImage", &W::materialImage},
      {"price", &W::price},
      {"isEditPrice", &W::isEditPrice},
      {"deductionId", &W::deductionId},
      {"deductName", &W::deductName},
      {"deductType", &W::deductType},
      {"deductVolume", &W::deductVolume},
      {"image", &W::image},
      {"transactionItemId", &W::transactionItemId},
      {"weight", &W::weight},
      {"weighingIn", &W::weighingIn},
      {"weighingInImage", &W::weighingInImage},
      {"imageIn", &W::imageIn},
      {"weighingInAt", &W::weighingInAt},
      {"weighingOut", &W::weighingOut},
      {"weighingOutImage", &W::weighingOutImage},
      {"weighingOutAt", &W::weighingOutAt},
      {"totalWeightBeforeDeduct", &W::totalWeightBeforeDeduct},
      {"totalPriceBeforeDeduct", &W::totalPriceBeforeDeduct},
      {"totalDeductWeigh", &W::totalDeductWeigh},
      {"totalWeightFixed", &W::totalWeightFixed},
      {"totalWeight", &W::totalWeight},
      {"totalPriceFixed", &W::totalPriceFixed},
      {"totalPrice", &W::totalPrice},
      {"unit", &W::unit},
      {"inputType", &W::inputType},
      {"qcStatus", &W::qcStatus},
      {"qcRequestBy", &W::qcRequestBy},
      {"qcRequestReason", &W::qcRequestReason},
  };
  return f;
}

// The customer and the lines are missing on purpose: reportVaultDocument and
// reportVaultFromDocument treat them by hand.
const std::vector<Field<ReportVault>>& reportFields() {
  using R = ReportVault;
  static const std::vector<Field<R>> f = {
      {"id", &R::id},
      {"code", &R::code},
      {"date", &R::date},
      {"reportType", &R::reportType},
      {"weighingType", &R::weighingType},
      {"carPlate", &R::carPlate},
      {"customerDetail", &R::customerDetail},
      {"status", &R::status},
      {"totalWeighing", &R::totalWeighing},
      {"totalPrice", &R::totalPrice},
      {"staff", &R::staff},
      {"comment", &R::comment},
  };
  return f;
}

}  // namespace

DeductWeightVault DeductWeightVault::fromJson(const Json& map) {
  DeductWeightVault d;
  readFields(d, map, deductFields());
  // Stands outside the table because it always has a value: an absent or null count is read as 0.
  d.count = readInteger(map, "count").value_or(0);
  return d;
}

Json DeductWeightVault::toJson() const {
  Json map = Json::object();
  for (const auto& f : deductFields()) writeField(*this, map, f);
  map["count"] = count;
  return map;
}

ProductVault ProductVault::fromJson(const Json& map) {
  ProductVault p;
  readFields(p, map, productFields());
  // Has to follow readFields, which would overwrite these defaults. Only unset values are filled;
  // a stored true or 12.5 stays.
  if (!p.requireQC) p.requireQC = false;
  if (!p.requireWeighInOut) p.requireWeighInOut = false;
  if (!p.quantityThreshold) p.quantityThreshold = 0.0;
  return p;
}

Json ProductVault::toJson() const {
  Json map = Json::object();
  for (const auto& f : productFields()) writeField(*this, map, f);
  return map;
}

CustomerVault CustomerVault::fromJson(const Json& map) {
  CustomerVault c;
  readFields(c, map, customerFields(true));
  // A missing name, the text "null" and the first label all become the second label; an empty name
  // is kept. heldRecordHeaderOf passes through here, so its `noCustomerName` is subject to the
  // same replacement.
  if (!c.name || *c.name == QLatin1String("null") || *c.name == QStringLiteral("ลูกค้าทั่วไป"))
    c.name = QStringLiteral("ไม่ระบุลูกค้า");
  return c;
}

Json CustomerVault::toJson() const {
  Json map = Json::object();
  for (const auto& f : customerFields(true)) writeField(*this, map, f);
  return map;
}

Json WeighingVault::toJson() const {
  const auto& fields = weighingFields();
  Json map = Json::object();
  // Declared order, with the nested properties at their places.
  for (const char* key : {"id", "date", "vantoMaterialId", "materialId", "materialName", "materialImage", "price",
                          "isEditPrice", "productVault", "deductionId", "deductName", "deductType", "deductVolume",
                          "deductListVault", "image", "transactionItemId", "weight", "weighingIn", "weighingInImage",
                          "imageIn", "weighingInAt", "weighingOut", "weighingOutImage", "weighingOutAt",
                          "totalWeightBeforeDeduct", "totalPriceBeforeDeduct", "totalDeductWeigh", "totalWeightFixed",
                          "totalWeight", "totalPriceFixed", "totalPrice", "packProductIds", "unit", "inputType",
                          "qcStatus", "qcRequestBy", "qcRequestReason"}) {
    // The three nested keys must be caught before the table lookup, which raises for a key it does
    // not hold.
    const std::string_view k(key);
    if (k == "productVault") {
      map[key] = productVault ? productVault->toJson() : Json(nullptr);
    } else if (k == "deductListVault") {
      // Unset is written as null and an empty list as [], so the two can be told apart when read
      // back.
      if (deductListVault) {
        Json list = Json::array();
        for (const auto& d : *deductListVault) list.push_back(d.toJson());
        map[key] = std::move(list);
      } else {
        map[key] = nullptr;
      }
    } else if (k == "packProductIds") {
      map[key] = packProductIds ? Json(*packProductIds) : Json(nullptr);
    } else {
      writeField(*this, map, field(fields, key));
    }
  }
  return map;
}

WeighingVault WeighingVault::fromJson(const Json& map) {
  WeighingVault w;
  readFields(w, map, weighingFields());
  if (const Json* p = present(map, "productVault")) {
    // Stored as written: no defaults are added on the way back.
    ProductVault product;
    // Goes straight to the table instead of through ProductVault::fromJson, so an unset requireQC
    // comes back unset and not as false.
    readFields(product, *p, productFields());
    w.productVault = product;
  }
  if (const Json* list = present(map, "deductListVault")) {
    if (!list->is_array()) wrongKind("deductListVault", "a list", *list);
    // Set before the loop, so a stored [] gives an empty list and not an unset one. The pack ids
    // below follow the same rule.
    w.deductListVault.emplace();
    for (const Json& d : *list) w.deductListVault->push_back(DeductWeightVault::fromJson(d));
  }
  if (const Json* ids = present(map, "packProductIds")) {
    if (!ids->is_array()) wrongKind("packProductIds", "a list", *ids);
    w.packProductIds.emplace();
    for (const Json& id : *ids) {
      // One wrong entry refuses the line as a whole: [12, "a"] raises at the second element.
      if (!id.is_number_integer()) wrongKind("packProductIds", "a list of integers", id);
      w.packProductIds->push_back(id.get<qint64>());
    }
  }
  return w;
}

Json reportVaultDocument(const ReportVault& report) {
  Json doc = Json::object();
  for (const auto& f : reportFields()) writeField(report, doc, f);
  if (report.customerVault) {
    Json customer = Json::object();
    // Writes property names, not the keys of CustomerVault::toJson; reportVaultFromDocument reads
    // with this same table.
    for (const auto& f : customerFields(false)) writeField(*report.customerVault, customer, f);
    doc["customerVault"] = std::move(customer);
  } else {
    doc["customerVault"] = nullptr;
  }
  if (report.weighingVault) {
    Json lines = Json::array();
    for (const auto& w : *report.weighingVault) lines.push_back(w.toJson());
    doc["weighingVault"] = std::move(lines);
  } else {
    doc["weighingVault"] = nullptr;
  }
  return doc;
}

ReportVault reportVaultFromDocument(const Json& document) {
  ReportVault report;
  readFields(report, document, reportFields());
  if (const Json* c = present(document, "customerVault")) {
    CustomerVault customer;
    // Bypasses CustomerVault::fromJson, so the stored name comes back as it was written and no
    // label is put in its place.
    readFields(customer, *c, customerFields(false));
    report.customerVault = customer;
  }
  if (const Json* lines = present(document, "weighingVault")) {
    if (!lines->is_array()) wrongKind("weighingVault", "a list", *lines);
    report.weighingVault.emplace();
    // A line that does not read raises out of the function, so a bill is returned with all its
    // lines or not at all.
    for (const Json& line : *lines) report.weighingVault->push_back(WeighingVault::fromJson(line));
  }
  return report;
}

// Turns a condition on one line into a condition on a bill, true as soon as one line meets it. A
// bill whose list is unset or empty does not match. The condition is moved into the returned
// function, which can therefore outlive this call.
ReportVaultCondition weighingVaultElement(WeighingVaultCondition condition) {
  return [condition = std::move(condition)](const ReportVault& report) {
    if (!report.weighingVault) return false;
    for (const auto& line : *report.weighingVault) {
      if (condition(line)) return true;
    }
    return false;
  };
}

// A line without an id does not match, not even for 0, because an empty optional differs from
// every value. Wrapped in weighingVaultElement with 42, it selects the bills with at least one
// line whose transactionItemId is 42.
WeighingVaultCondition transactionItemIdEqualTo(qint64 value) {
  return [value](const WeighingVault& line) { return line.transactionItemId == value; };
}

}  // namespace vantora
