/*
 * Converts a material between JSON and its struct. Two tables pair JSON keys with members, one for
 * reading and one for writing, and they differ on purpose. Reading runs the table first and then
 * fills name, price and image by hand, because each has two possible keys; writing uses the table
 * alone.
 */
#include "app/modules/product_add/models/product.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Marks the real-valued members in the read table, so that a whole number such as 12 is accepted
// where 12.5 would be.
constexpr bool kAnyNumber = true;

// The members read as they are; name, price and image have fallback keys and are read by hand.
const RecordForm& productReadForm() {
  // Built once, at the first call, and shared afterwards. A pair gives the JSON key and then the
  // member, so "id" is read twice: a value of 7 fills both `id` and `vantoMaterialId`.
  static const RecordForm form(
      Product::staticMetaObject,
      {{"id"}, {"materialId"}, {"commonName"}, {"productNumber"}, {"unit"}, {"categoryId"}, {"categories"},
       {"advance"}, {"baseMaterial"}, {"circularBin"}, {"isSelected"}, {"id", "vantoMaterialId"}, {"bookmark"},
       {"minQuantity"}, {"minQuantityUnit"}, {"branchName"}, {"normalPrice", nullptr, kAnyNumber},
       {"lowPrice", nullptr, kAnyNumber}, {"highPrice", nullptr, kAnyNumber},
       {"minimumVolume", nullptr, kAnyNumber}, {"sellPrice", nullptr, kAnyNumber}, {"isEditPrice"},
       {"quantityThreshold", nullptr, kAnyNumber}, {"requireQC"}, {"requireWeighInOut"}, {"sort"},
       {"CO2", "co2", kAnyNumber}});
  return form;
}

const RecordForm& productWriteForm() {
  // The order here is the order of the written keys. The pair for "vantoMaterialId" takes its
  // value from `id`; the member `vantoMaterialId` itself is not written.
  static const RecordForm form(
      Product::staticMetaObject,
      {{"id"}, {"materialId"}, {"name"}, {"commonName"}, {"productNumber"}, {"price"}, {"unit"}, {"image"},
       {"categoryId"}, {"categories"}, {"advance"}, {"baseMaterial"}, {"circularBin"}, {"isSelected"},
       {"vantoMaterialId", "id"}, {"bookmark"}, {"minQuantity"}, {"minQuantityUnit"}, {"branchName"},
       {"normalPrice"}, {"lowPrice"}, {"highPrice"}, {"minimumVolume"}, {"sellPrice"}, {"sort"}, {"isEditPrice"},
       {"requireQC"}, {"requireWeighInOut"}, {"quantityThreshold"}, {"CO2", "co2"}});
  return form;
}

}  // namespace

Product Product::fromJson(const Json& json) {
  using namespace json_read;
  Product product;
  productReadForm().read(json, &product);
  product.name = optionalText(json, "name");
  // An empty name falls back as well as an absent one. Without "materialName" the result is then
  // no name, not an empty one.
  if (!product.name || product.name->isEmpty()) product.name = optionalText(json, "materialName");
  // Presence decides, not the amount: a "materialPrice" of 0 beside a "price" of 5 gives 0.
  if (auto price = optionalNumber(json, "materialPrice"))
    product.price = *price;
  else
    product.price = optionalNumber(json, "price").value_or(0.0);
  product.image = optionalText(json, "productImage");
  // Unlike the name, an image that is present but empty does not fall back.
  if (!product.image) product.image = optionalText(json, "image");
  return product;
}

Json Product::toJson() const { return productWriteForm().write(this); }

}  // namespace vantora
