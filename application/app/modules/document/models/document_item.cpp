/*
 * Builds and copies document lines and the asset details attached to them, and writes an asset as
 * JSON. calculate() makes a new line with its total derived from quantity and price, while the
 * copyWith methods return a changed copy and leave the original alone.
 */
#include "app/modules/document/models/document_item.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::orNull;

// An unset change means "keep the old value", so this cannot be used to empty a field.
Asset Asset::copyWith(const Changes& changes) const {
  Asset copy = *this;
  if (changes.name) copy.name = changes.name;
  // A new picture also replaces the path, so the two cannot point at different images after a
  // change.
  if (changes.picture) {
    copy.picture = changes.picture;
    copy.picturePath = changes.picture;
  }
  if (changes.purchaseValue) copy.purchaseValue = changes.purchaseValue;
  if (changes.salvageValue) copy.salvageValue = changes.salvageValue;
  if (changes.usefulLife) copy.usefulLife = changes.usefulLife;
  return copy;
}

Json Asset::toJson() const {
  Json out = Json::object();
  out["name"] = orNull(name);
  out["picture"] = orNull(picture);
  out["picturePath"] = orNull(picturePath);
  out["purchaseDate"] = orNull(purchaseDate);
  out["purchaseValue"] = orNull(purchaseValue);
  out["salvageValue"] = orNull(salvageValue);
  out["usefulLife"] = orNull(usefulLife);
  return out;
}

Json Asset::toJsonCreate() const {
  Json out = toJson();
  // The create body is the full JSON without the path key.
  out.erase("picturePath");
  return out;
}

DocumentItem DocumentItem::calculate(const Calculated& f) {
  DocumentItem item;
  item.id = f.id;
  item.name = f.name;
  item.quantity = f.quantity;
  item.unitPrice = f.unitPrice;
  // The total is always the unrounded product here; a caller with a stored total must overwrite it
  // afterwards.
  item.total = f.quantity * f.unitPrice;
  item.vat = f.vat;
  item.expenseType = f.expenseType;
  item.expenseTypeId = f.expenseTypeId;
  item.expenseCategory = f.expenseCategory;
  item.expenseProductId = f.expenseProductId;
  item.weighingTransactionItemId = f.weighingTransactionItemId;
  item.description = f.description;
  item.isAsset = f.isAsset;
  return item;
}

// The total is not recomputed: whoever changes quantity or unitPrice must pass the matching total
// as well.
DocumentItem DocumentItem::copyWith(const Changes& c) const {
  DocumentItem copy = *this;
  if (c.asset) copy.asset = c.asset;
  if (c.description) copy.description = c.description;
  if (c.expenseCategory) copy.expenseCategory = c.expenseCategory;
  if (c.expenseProductId) copy.expenseProductId = c.expenseProductId;
  if (c.expenseType) copy.expenseType = c.expenseType;
  if (c.expenseTypeId) copy.expenseTypeId = c.expenseTypeId;
  if (c.isAsset) copy.isAsset = *c.isAsset;
  if (c.name) copy.name = *c.name;
  if (c.quantity) copy.quantity = *c.quantity;
  if (c.total) copy.total = *c.total;
  if (c.unitPrice) copy.unitPrice = *c.unitPrice;
  if (c.vat) copy.vat = *c.vat;
  return copy;
}

}  // namespace vantora
