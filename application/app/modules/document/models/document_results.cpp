/*
 * Reads three kinds of JSON answer with two degrees of strictness. The document number and cost
 * category models demand an object and read it through json_read, while the scan result goes
 * through the local helpers, which turn missing, null or mistyped values into defaults.
 * ScanReceiptResult reads its own fields first, then hands each object in its item list to
 * ScanReceiptItem.
 */
#include "app/modules/document/models/document_results.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

using json_read::optionalInteger;
using json_read::optionalText;
using json_read::orNull;

namespace {

// Folds a non-object, a missing key and a null into nullptr, so the readers below need one test.
// The pointer refers into object, which must outlive it.
const Json* valueOf(const Json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Only a JSON true counts: 1 and "true" both give false.
bool literalTrue(const Json& object, const char* key) {
  const Json* v = valueOf(object, key);
  return v && v->is_boolean() && v->get<bool>();
}

QString textForm(const Json& v) { return v.is_string() ? QString::fromStdString(v.get<std::string>()) : jsonToQString(v); }

double toDouble(const Json& object, const char* key) {
  const Json* v = valueOf(object, key);
  if (!v) return 0;
  if (v->is_number()) return v->get<double>();
  if (v->is_string()) {
    bool ok = false;
    const double d = QString::fromStdString(v->get<std::string>()).trimmed().toDouble(&ok);
    return ok ? d : 0;
  }
  return 0;
}

// Blank text counts as absent: "  " gives nullopt.
std::optional<QString> nullableString(const Json& object, const char* key) {
  const Json* v = valueOf(object, key);
  if (!v) return std::nullopt;
  const QString text = textForm(*v).trimmed();
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

// The braces fill the fields in declaration order. documentId and message share a type, so
// swapping them would still compile.
DocumentNumberResultModel DocumentNumberResultModel::fromJson(const Json& o) {
  json_read::requireObject(o, "document number");
  return {optionalText(o, "documentId"), optionalText(o, "message"), optionalInteger(o, "vatRate")};
}

Json DocumentNumberResultModel::toJson() const {
  Json out = Json::object();
  out["documentId"] = orNull(documentId);
  out["message"] = orNull(message);
  out["vatRate"] = orNull(vatRate);
  return out;
}

DocumentCostResultModel DocumentCostResultModel::fromJson(const Json& o) {
  json_read::requireObject(o, "cost category");
  return {optionalInteger(o, "id"), optionalText(o, "name"), optionalText(o, "groupType")};
}

Json DocumentCostResultModel::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["name"] = orNull(name);
  out["groupType"] = orNull(groupType);
  return out;
}

ScanReceiptItem ScanReceiptItem::fromJson(const Json& o) {
  ScanReceiptItem item;
  const Json* name = valueOf(o, "name");
  item.name = name ? textForm(*name) : QString();
  item.quantity = toDouble(o, "quantity");
  item.unitPrice = toDouble(o, "unitPrice");
  item.hasVat = literalTrue(o, "hasVat");
  return item;
}

ScanReceiptResult ScanReceiptResult::fromJson(const Json& o) {
  ScanReceiptResult r;
  r.validDocument = literalTrue(o, "validDocument");
  r.documentDate = nullableString(o, "documentDate");
  r.documentNumber = nullableString(o, "documentNumber");
  r.taxInvoice = literalTrue(o, "taxInvoice");
  r.vatInclusive = literalTrue(o, "vatInclusive");
  r.totalAmount = toDouble(o, "totalAmount");
  if (const Json* type = valueOf(o, "expenseTypeId")) {
    // Integers are tested first because is_number accepts them too, and a trip through double
    // could lose digits above 2^53. A real 3.9 becomes 3; the text " 12 " becomes 12, but "12.5"
    // fails toLongLong and leaves the id unset.
    if (type->is_number_integer()) {
      r.expenseTypeId = type->get<std::int64_t>();
    } else if (type->is_number()) {
      r.expenseTypeId = static_cast<qint64>(std::trunc(type->get<double>()));
    } else if (type->is_string()) {
      bool ok = false;
      const qint64 whole = QString::fromStdString(type->get<std::string>()).trimmed().toLongLong(&ok);
      if (ok) r.expenseTypeId = whole;
    }
  }
  if (const Json* items = valueOf(o, "items"); items && items->is_array()) {
    // Elements that are not objects are skipped, so the list can be shorter than the one sent.
    for (const Json& element : *items)
      if (element.is_object()) r.items.push_back(ScanReceiptItem::fromJson(element));
  }
  return r;
}

}  // namespace vantora
