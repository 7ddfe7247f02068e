/*
 * Reads and writes the catalogue's groups and their materials. Reading a whole catalogue takes the
 * group without a category out of the sequence and appends it at the end, and reading a single
 * group replaces that group's platform name with the Thai one shown to the user. Writing keeps
 * names and order as held, so a snapshot already has both changes applied.
 */
#include "app/modules/product_add/models/product_category.h"

#include "app/middleware/api/json_reading.h"

#include <nlohmann/json.hpp>

namespace vantora {

ProductCategory ProductCategory::fromJson(const Json& json) {
  using namespace json_read;
  ProductCategory category;
  category.categoryName = optionalText(json, "categoryName");
  if (category.categoryName == kUncategorised) category.categoryName = kUncategorisedShown;
  category.categoryId = optionalInteger(json, "categoryId");
  const auto list = json.find("materialList");
  if (list != json.end() && !list->is_null()) {
    if (!list->is_array()) throw JsonFormatError("\"materialList\" must be a list");
    // Makes the list exist even when the array is empty, so an empty list stays distinct from an
    // absent one.
    category.materialList.emplace();
    category.materialList->reserve(static_cast<qsizetype>(list->size()));
    // One element that is not an object, or a material that does not read, raises and gives up the
    // whole group.
    for (const Json& element : *list) category.materialList->append(Product::fromJson(requireObject(element, "material")));
  }
  return category;
}

Json ProductCategory::toJson() const {
  using json_read::orNull;
  Json json = Json::object();
  json["categoryName"] = orNull(categoryName);
  json["categoryId"] = orNull(categoryId);
  // A group without a list gets no key at all, so reading it back again gives none instead of an
  // empty list.
  if (materialList) {
    Json list = Json::array();
    for (const Product& product : *materialList) list.push_back(product.toJson());
    json["materialList"] = std::move(list);
  }
  return json;
}

ProductCategoriesResponse ProductCategoriesResponse::fromJson(const Json& list) {
  if (!list.is_array()) throw JsonFormatError("the catalogue must be a list");
  ProductCategoriesResponse response;
  std::optional<ProductCategory> heldBack;
  for (const Json& element : list) {
    json_read::requireObject(element, "category");
    const auto name = json_read::optionalText(element, "categoryName");
    // The name is tested on the raw element, because ProductCategory::fromJson replaces it. Groups
    // named A, "No Categories", B come out as A, B and the renamed group. A snapshot holds the
    // Thai name, which does not match here, but there the group already stands last.
    if (name == ProductCategory::kUncategorised)
      heldBack = ProductCategory::fromJson(element);
    else
      response.productCategories.append(ProductCategory::fromJson(element));
  }
  if (heldBack) response.productCategories.append(std::move(*heldBack));
  return response;
}

Json ProductCategoriesResponse::toOfflineModeJson() const {
  Json list = Json::array();
  for (const ProductCategory& category : productCategories) list.push_back(category.toJson());
  return list;
}

}  // namespace vantora
