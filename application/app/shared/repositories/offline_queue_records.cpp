/*
 * Translates between the rows of the queue's two tables and the shapes the rest of the program
 * uses. In one direction, asFields turns a created or modified line into column and value pairs
 * for writing. In the other, the list item getters look up their column in the stored row at every
 * call, and toMap assembles their results into JSON, with a bill nesting the maps of its lines.
 * Pack ids are the one value that changes form on the way: they are stored as JSON text and parsed
 * again when read.
 */
#include "app/shared/repositories/offline_queue_records.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Writes the ids as JSON array text, the form that packProductIds() parses back. An empty list
// becomes an empty array, which stays distinct from an absent list.
QString packsText(const std::vector<qint64>& ids) {
  Json list = Json::array();
  for (qint64 id : ids) list.push_back(id);
  return QString::fromStdString(dumpJson(list));
}

// These overloads keep a key in the map with a JSON null when the value is absent, so a reader
// finds the same keys for every row.
Json orNull(const std::optional<double>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<qint64>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<QString>& v) { return v ? toJson(*v) : Json(nullptr); }

const QString kId = QStringLiteral("id");

}  // namespace

// The line holds either a created or a modified record, and the column names here must match those
// the getters below read. transactionId goes only into the fields of a created line; for a
// modified one the argument is unused.
SqlFields OfflineWeighingTransactionItem::asFields(qint64 transactionId) const {
  SqlFields f;
  if (const auto* c = asCreated()) {
    f = {{QStringLiteral("transactionId"), transactionId},
         {QStringLiteral("materialId"), c->materialId},
         {QStringLiteral("materialName"), c->materialName},
         {QStringLiteral("vantoMaterialId"), c->vantoMaterialId},
         {QStringLiteral("price"), c->price},
         {QStringLiteral("deductName"), c->deductName},
         {QStringLiteral("deductVolume"), c->deductVolume},
         {QStringLiteral("weighingIn"), c->weighingIn}};
    // Without an image the column is left out of the list altogether instead of being given an
    // empty value.
    if (c->weighingInImage) f.emplace_back(QStringLiteral("weighingInImage"), *c->weighingInImage);
    f.emplace_back(QStringLiteral("inputType"), c->inputType);
    return f;
  }
  // Dereferenced without a check, so a line that is not a created one must hold a modified one.
  const auto* m = asModified();
  f = {{QStringLiteral("deductName"), m->deductName},
       {QStringLiteral("deductVolume"), m->deductVolume},
       {QStringLiteral("vantoMaterialId"), m->vantoMaterialId},
       {QStringLiteral("materialId"), m->materialId},
       {QStringLiteral("materialName"), m->materialName},
       {QStringLiteral("price"), m->price}};
  // An absent second weight, image or status yields no field at all, so these fields alone cannot
  // reset such a column.
  if (m->weighingOut) f.emplace_back(QStringLiteral("weighingOut"), *m->weighingOut);
  if (m->weighingOutImage) f.emplace_back(QStringLiteral("weighingOutImage"), *m->weighingOutImage);
  if (m->qcStatus) f.emplace_back(QStringLiteral("qcStatus"), *m->qcStatus);
  // Unlike the three before it, this field is always present: an absent list gives an empty value,
  // while an empty list gives the text of an empty array.
  f.emplace_back(QStringLiteral("packProductIds"),
                 m->packProductIds ? SqlValue{packsText(*m->packProductIds)} : SqlValue{});
  return f;
}

// With no readable value the result is 0, so callers cannot tell a missing id from a stored 0. The
// other plain getters fall back to 0 or an empty string in the same way.
qint64 ItemOfOfflineWeighingTransactionListItem::id() const { return sqlInteger(row_, kId).value_or(0); }
qint64 ItemOfOfflineWeighingTransactionListItem::transactionId() const {
  return sqlInteger(row_, QStringLiteral("transactionId")).value_or(0);
}
qint64 ItemOfOfflineWeighingTransactionListItem::materialId() const {
  return sqlInteger(row_, QStringLiteral("materialId")).value_or(0);
}
qint64 ItemOfOfflineWeighingTransactionListItem::vantoMaterialId() const {
  return sqlInteger(row_, QStringLiteral("vantoMaterialId")).value_or(0);
}
QString ItemOfOfflineWeighingTransactionListItem::materialName() const {
  return sqlText(row_, QStringLiteral("materialName")).value_or(QString());
}
QString ItemOfOfflineWeighingTransactionListItem::deductName() const {
  return sqlText(row_, QStringLiteral("deductName")).value_or(QString());
}
QString ItemOfOfflineWeighingTransactionListItem::inputType() const {
  return sqlText(row_, QStringLiteral("inputType")).value_or(QString());
}
double ItemOfOfflineWeighingTransactionListItem::price() const {
  return sqlReal(row_, QStringLiteral("price")).value_or(0.0);
}
double ItemOfOfflineWeighingTransactionListItem::deductVolume() const {
  return sqlReal(row_, QStringLiteral("deductVolume")).value_or(0.0);
}
// Stays optional so that a weight not recorded differs from a weight of 0.
std::optional<double> ItemOfOfflineWeighingTransactionListItem::weighingIn() const {
  return sqlReal(row_, QStringLiteral("weighingIn"));
}
std::optional<double> ItemOfOfflineWeighingTransactionListItem::weighingOut() const {
  return sqlReal(row_, QStringLiteral("weighingOut"));
}
std::optional<QString> ItemOfOfflineWeighingTransactionListItem::qcStatus() const {
  return sqlText(row_, QStringLiteral("qcStatus"));
}
std::optional<QString> ItemOfOfflineWeighingTransactionListItem::qcRequestBy() const {
  return sqlText(row_, QStringLiteral("qcRequestBy"));
}
std::optional<QString> ItemOfOfflineWeighingTransactionListItem::qcRequestReason() const {
  return sqlText(row_, QStringLiteral("qcRequestReason"));
}
std::optional<QByteArray> ItemOfOfflineWeighingTransactionListItem::weighingInImage() const {
  return sqlBytes(row_, QStringLiteral("weighingInImage"));
}
std::optional<QByteArray> ItemOfOfflineWeighingTransactionListItem::weighingOutImage() const {
  return sqlBytes(row_, QStringLiteral("weighingOutImage"));
}

// All or nothing: [3, 7] gives both ids, [] gives an empty list, and [3, 7.5] gives none, not just
// the 3. Missing text, text that does not parse and JSON other than an array give none too.
std::optional<std::vector<qint64>> ItemOfOfflineWeighingTransactionListItem::packProductIds() const {
  const auto text = sqlText(row_, QStringLiteral("packProductIds"));
  if (!text) return std::nullopt;
  const auto parsed = parseJson(text->toStdString());
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<qint64> ids;
  for (const Json& element : *parsed) {
    // Only whole numbers are ids; anything else makes the stored text unreadable as a list of ids.
    if (!element.is_number_integer()) return std::nullopt;
    ids.push_back(element.get<qint64>());
  }
  return ids;
}

// Leaves out both images and the transactionId; whoever needs them must call their getters.
Json ItemOfOfflineWeighingTransactionListItem::toMap() const {
  Json map = Json::object();
  map["id"] = id();
  map["materialId"] = materialId();
  map["materialName"] = toJson(materialName());
  map["vantoMaterialId"] = vantoMaterialId();
  map["price"] = price();
  map["deductName"] = toJson(deductName());
  map["deductVolume"] = deductVolume();
  map["inputType"] = toJson(inputType());
  map["weighingIn"] = orNull(weighingIn());
  map["weighingOut"] = orNull(weighingOut());
  map["qcStatus"] = orNull(qcStatus());
  map["qcRequestBy"] = orNull(qcRequestBy());
  map["qcRequestReason"] = orNull(qcRequestReason());
  // Null here covers both a line without pack ids and one whose stored text could not be read.
  if (const auto packs = packProductIds()) {
    Json list = Json::array();
    for (qint64 p : *packs) list.push_back(p);
    map["packProductIds"] = std::move(list);
  } else {
    map["packProductIds"] = nullptr;
  }
  return map;
}

qint64 OfflineWeighingTransactionListItem::id() const { return sqlInteger(row_, kId).value_or(0); }
// Not part of toMap, so this getter is the way to learn the status from a list item.
std::optional<qint64> OfflineWeighingTransactionListItem::uploadingStatus() const {
  return sqlInteger(row_, QStringLiteral("uploadingStatus"));
}
QString OfflineWeighingTransactionListItem::carNumber() const {
  return sqlText(row_, QStringLiteral("carNumber")).value_or(QString());
}
QString OfflineWeighingTransactionListItem::customerDetail() const {
  return sqlText(row_, QStringLiteral("customerDetail")).value_or(QString());
}
std::optional<qint64> OfflineWeighingTransactionListItem::customerId() const {
  return sqlInteger(row_, QStringLiteral("customerId"));
}
QString OfflineWeighingTransactionListItem::weightType() const {
  return sqlText(row_, QStringLiteral("weightType")).value_or(QString());
}
QString OfflineWeighingTransactionListItem::type() const {
  return sqlText(row_, QStringLiteral("type")).value_or(QString());
}
qint64 OfflineWeighingTransactionListItem::createdAt() const {
  return sqlInteger(row_, QStringLiteral("createdAt")).value_or(0);
}

// The lines come out in the order in which weighing_ holds them, and a bill without lines gets an
// empty array, not null.
Json OfflineWeighingTransactionListItem::toMap() const {
  Json map = Json::object();
  map["id"] = id();
  map["customerDetail"] = toJson(customerDetail());
  map["carNumber"] = toJson(carNumber());
  map["customerId"] = orNull(customerId());
  map["type"] = toJson(type());
  map["createdAt"] = createdAt();
  map["weightType"] = toJson(weightType());
  // A constant, not read from the row: it says nothing about whether the bill was uploaded.
  map["success"] = true;
  Json lines = Json::array();
  for (const auto& line : weighing_) lines.push_back(line.toMap());
  map["weighingItemResponseList"] = std::move(lines);
  return map;
}

}  // namespace vantora
