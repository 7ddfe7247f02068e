/*
 * Turns stock, history and pack records from JSON into typed structs and back. Each `fromJson`
 * first passes its input to `requireObject`, then fills the fields through the json_read helpers
 * or the three lenient number readers defined here. Nested records go through `recordList`, so
 * reading one history day also reads its movements, their bills and the bill lines. The `toJson`
 * methods run the same path backwards, and absent lists are left out instead of being written as
 * null. No state is kept between calls.
 */
#include "app/modules/inventory/models/inventory_models.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::optionalInteger;
using json_read::optionalNumber;
using json_read::optionalReal;
using json_read::optionalText;
using json_read::orNull;
using json_read::requireObject;

namespace {

// Folds a missing key and a JSON null into one case, nullptr, so callers test once. The pointer
// refers into `object` and is valid only while that object lives unchanged.
const Json* present(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// The caller must have checked that `value` is a string, since `get<std::string>` throws on other
// kinds. Spaces around the number are dropped and the point is the decimal sign: " 12.5 " gives
// 12.5, while "1,234", "abc" and an empty text give none.
std::optional<double> decimalText(const Json& value) {
  bool ok = false;
  const double parsed = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
  return ok ? std::optional<double>(parsed) : std::nullopt;
}

// A list member: none when missing or null, else an array of objects read one by one.
template <class R>
std::optional<QList<R>> recordList(const Json& object, const char* key) {
  // A missing list and an empty one stay different: the first gives nullopt, the second an empty
  // QList. An exception from a single element leaves this function too, so one bad element costs
  // the whole list and the record around it.
  const Json* value = present(object, key);
  if (!value) return std::nullopt;
  if (!value->is_array()) throw JsonFormatError(std::string("\"") + key + "\" must be a list");
  QList<R> list;
  list.reserve(static_cast<qsizetype>(value->size()));
  for (const Json& element : *value) list.append(R::fromJson(element));
  return list;
}

// Counterpart of `recordList`: nullopt writes no key at all, while an empty list writes [].
// Reading the result back therefore gives the same presence as before.
template <class R>
void writeListIfPresent(Json& out, const char* key, const std::optional<QList<R>>& list) {
  if (!list) return;
  Json array = Json::array();
  for (const R& record : *list) array.push_back(record.toJson());
  out[key] = std::move(array);
}

}  // namespace

namespace inventory_read {

// Kinds other than number and string, such as true or a list, give none without throwing, so an
// odd pack quantity does not cost the record. An integer 12 and the text "12" both give 12.0.
std::optional<double> packNumber(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (!value) return std::nullopt;
  if (value->is_number()) return value->get<double>();
  if (value->is_string()) return decimalText(*value);
  return std::nullopt;
}

// Accepts the same inputs as `packNumber` but replaces none with 0, so "7.5" gives 7.5 and "abc"
// gives 0. A caller cannot tell an unreadable volume from an empty stock.
double stockVolume(const Json& object, const char* key) {
  const Json* value = present(object, key);
  if (!value) return 0;
  if (value->is_number()) return value->get<double>();
  if (value->is_string()) return decimalText(*value).value_or(0);
  return 0;
}

// Unlike the two readers above, text is not parsed here: 12.5 gives 12.5, but "12.5" gives 0. The
// pointer test must stay first, as `value` is null for a missing key.
double historyWeight(const Json& object, const char* key) {
  const Json* value = present(object, key);
  return value && value->is_number() ? value->get<double>() : 0;
}

}  // namespace inventory_read

// `volume` ends up set even for an answer that carries just a message, because `stockVolume` falls
// back to 0. Test `productId` or `message`, not `volume`, to tell such an answer from real stock.
InventoryResultModel InventoryResultModel::fromJson(const Json& o) {
  requireObject(o, "stock");
  InventoryResultModel m;
  m.productId = optionalInteger(o, "productId");
  m.productName = optionalText(o, "productName");
  m.productImage = optionalText(o, "productImage");
  m.message = optionalText(o, "message");
  m.volume = inventory_read::stockVolume(o, "volume");
  m.price = optionalNumber(o, "price");
  m.value = optionalNumber(o, "value");
  return m;
}

// After `fromJson` the volume is written as a number, so a record read without one comes back with
// 0 and not null.
Json InventoryResultModel::toJson() const {
  Json out = Json::object();
  out["productId"] = orNull(productId);
  out["productName"] = orNull(productName);
  out["productImage"] = orNull(productImage);
  out["volume"] = orNull(volume);
  out["message"] = orNull(message);
  out["price"] = orNull(price);
  out["value"] = orNull(value);
  return out;
}

// `weight` is a plain double, so a line without a usable weight is kept and counts as 0.
Products Products::fromJson(const Json& o) {
  requireObject(o, "history line");
  Products p;
  p.productImage = optionalText(o, "productImage");
  p.productName = optionalText(o, "productName");
  p.weight = inventory_read::historyWeight(o, "weight");
  return p;
}

// `weight` needs no `orNull` because it cannot be absent.
Json Products::toJson() const {
  Json out = Json::object();
  out["productImage"] = orNull(productImage);
  out["productName"] = orNull(productName);
  out["weight"] = weight;
  return out;
}

// Reads both sides of a movement: the IN side has the same shape as the OUT side and uses this
// type as well.
OutTransaction OutTransaction::fromJson(const Json& o) {
  requireObject(o, "history bill");
  OutTransaction t;
  t.id = optionalInteger(o, "id");
  t.code = optionalText(o, "code");
  t.type = optionalText(o, "type");
  t.comment = optionalText(o, "comment");
  t.products = recordList<Products>(o, "products");
  return t;
}

// `products` is the one member that can be missing from the output; the four scalars are written
// in every case.
Json OutTransaction::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["code"] = orNull(code);
  out["type"] = orNull(type);
  out["comment"] = orNull(comment);
  writeListIfPresent(out, "products", products);
  return out;
}

// Either side may be missing or null, and `present` treats both alike. A loss leaves
// `inTransaction` unset, which is how it differs from a transform.
Transactions Transactions::fromJson(const Json& o) {
  requireObject(o, "stock movement");
  Transactions t;
  if (const Json* side = present(o, "outTransaction")) t.outTransaction = OutTransaction::fromJson(*side);
  if (const Json* side = present(o, "inTransaction")) t.inTransaction = OutTransaction::fromJson(*side);
  return t;
}

// An absent side is omitted, not written as null, unlike the scalar fields of the other records.
Json Transactions::toJson() const {
  Json out = Json::object();
  if (outTransaction) out["outTransaction"] = outTransaction->toJson();
  if (inTransaction) out["inTransaction"] = inTransaction->toJson();
  return out;
}

// A day whose `transactions` is missing keeps nullopt, so readers must test the optional before
// walking the list.
InventoryHistoryResultModel InventoryHistoryResultModel::fromJson(const Json& o) {
  requireObject(o, "history day");
  InventoryHistoryResultModel day;
  day.date = optionalText(o, "date");
  day.transactions = recordList<Transactions>(o, "transactions");
  return day;
}

Json InventoryHistoryResultModel::toJson() const {
  Json out = Json::object();
  out["date"] = orNull(date);
  writeListIfPresent(out, "transactions", transactions);
  return out;
}

// The assignments replace the header's defaults, so a summary whose weight is missing or
// unreadable holds none, not 0. The 0 belongs to a default-constructed object, the one that stands
// for no material chosen.
ProductsPack ProductsPack::fromJson(const Json& o) {
  requireObject(o, "pack summary");
  ProductsPack p;
  p.name = optionalText(o, "name");
  p.imageUrl = optionalText(o, "imageUrl");
  p.type = optionalText(o, "type");
  p.quantity = inventory_read::packNumber(o, "quantity");
  p.weight = inventory_read::packNumber(o, "weight");
  p.unit = optionalText(o, "unit");
  p.id = optionalInteger(o, "id");
  return p;
}

// The default summary writes its weight as 0, while one read without a weight writes null.
Json ProductsPack::toJson() const {
  Json out = Json::object();
  out["name"] = orNull(name);
  out["imageUrl"] = orNull(imageUrl);
  out["type"] = orNull(type);
  out["quantity"] = orNull(quantity);
  out["weight"] = orNull(weight);
  out["unit"] = orNull(unit);
  out["id"] = orNull(id);
  return out;
}

// The packs of a category are `ProductsPack` summaries; an error in one of them rejects the
// category as a whole.
InventoryPackResultModel InventoryPackResultModel::fromJson(const Json& o) {
  requireObject(o, "pack category");
  InventoryPackResultModel m;
  m.category = optionalText(o, "category");
  m.products = recordList<ProductsPack>(o, "products");
  return m;
}

Json InventoryPackResultModel::toJson() const {
  Json out = Json::object();
  out["category"] = orNull(category);
  writeListIfPresent(out, "products", products);
  return out;
}

// The tick is screen state and is not looked up in the input, so every pack just read starts
// unticked.
PackProductDetailResponses PackProductDetailResponses::fromJson(const Json& o) {
  requireObject(o, "pack");
  PackProductDetailResponses p;
  p.isChecked = false;
  p.id = optionalInteger(o, "id");
  p.type = optionalText(o, "type");
  p.volume = inventory_read::packNumber(o, "volume");
  p.status = optionalText(o, "status");
  p.image = optionalText(o, "image");
  p.remark = optionalText(o, "remark");
  p.createdAt = optionalInteger(o, "createdAt");
  return p;
}

// `copied` depends on this key list matching the one in `fromJson`. A field added to one side
// alone would be lost in copies.
Json PackProductDetailResponses::toJson() const {
  Json out = Json::object();
  out["id"] = orNull(id);
  out["type"] = orNull(type);
  out["volume"] = orNull(volume);
  out["status"] = orNull(status);
  out["image"] = orNull(image);
  out["remark"] = orNull(remark);
  out["createdAt"] = orNull(createdAt);
  return out;
}

// The tick is cleared because `toJson` does not write it and `fromJson` sets it to false. The copy
// holds its own values, so changing it leaves the source as it was.
PackProductDetailResponses PackProductDetailResponses::copied() const { return fromJson(toJson()); }

// The four amounts, `packCount` included, go through `packNumber`, so they may arrive as text and
// an unreadable one becomes none. That matters for `totalVolume`, whose absence means the material
// has no pack data.
InventoryPackDetailResultModel InventoryPackDetailResultModel::fromJson(const Json& o) {
  requireObject(o, "pack detail");
  InventoryPackDetailResultModel m;
  m.productId = optionalInteger(o, "productId");
  m.totalVolume = inventory_read::packNumber(o, "totalVolume");
  m.packVolume = inventory_read::packNumber(o, "packVolume");
  m.subVolume = inventory_read::packNumber(o, "subVolume");
  m.packCount = inventory_read::packNumber(o, "packCount");
  m.message = optionalText(o, "message");
  m.packProductDetailResponses = recordList<PackProductDetailResponses>(o, "packProductDetailResponses");
  return m;
}

// Absent amounts are written as null, so a material without pack data stays recognisable after a
// round trip.
Json InventoryPackDetailResultModel::toJson() const {
  Json out = Json::object();
  out["productId"] = orNull(productId);
  out["totalVolume"] = orNull(totalVolume);
  out["subVolume"] = orNull(subVolume);
  out["packVolume"] = orNull(packVolume);
  out["packCount"] = orNull(packCount);
  out["message"] = orNull(message);
  writeListIfPresent(out, "packProductDetailResponses", packProductDetailResponses);
  return out;
}

}  // namespace vantora
