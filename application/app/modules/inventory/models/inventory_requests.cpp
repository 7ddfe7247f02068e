/*
 * Builds the JSON bodies for a stock bill and for a new pack. A bill writes its own fields first
 * and then asks each material line for its object, so a bill is complete once its lines are filled
 * in. Nothing is validated or converted to upper case here; callers must set the values in the
 * form the platform expects.
 */
#include "app/modules/inventory/models/inventory_requests.h"

#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

using json_read::orNull;

// Fixed notation keeps exponents out of the text: 12.5 gives "12.5000000000" and 0 gives
// "0.0000000000", the default of a new line.
QString WeighingRequest::priceText(double price) { return QString::number(price, 'f', 10); }

// The price travels as text and the weight as a number. A line without a photo sends an empty text
// for `imageIn`, not null.
Json WeighingRequest::toJson() const {
  Json out = Json::object();
  out["vantoMaterialId"] = vantoMaterialId;
  out["imageIn"] = imageIn.toStdString();
  out["price"] = price.toStdString();
  out["weightIn"] = weightIn;
  out["inputType"] = inputType.toStdString();
  return out;
}

// `weighingRequestsList` is sent even when there are no lines, as an empty array.
Json InventoryRequestModel::toJsonCreate() const {
  Json out = Json::object();
  out["type"] = orNull(type);
  out["weightType"] = orNull(weightType);
  out["staff"] = orNull(staff);
  out["outWeighingTransactionId"] = orNull(outWeighingTransactionId);
  out["customTransformPrice"] = orNull(customTransformPrice);
  out["comment"] = orNull(comment);
  out["success"] = orNull(success);
  Json lines = Json::array();
  for (const WeighingRequest& line : weighingRequestsList) lines.push_back(line.toJson());
  out["weighingRequestsList"] = std::move(lines);
  return out;
}

// Unset members are sent as null, so the body has all five keys whatever was filled in.
Json InventoryPackRequestModel::toJsonCreate() const {
  Json out = Json::object();
  out["image"] = orNull(image);
  out["productId"] = orNull(productId);
  out["remark"] = orNull(remark);
  out["type"] = orNull(type);
  out["volume"] = orNull(volume);
  return out;
}

}  // namespace vantora
