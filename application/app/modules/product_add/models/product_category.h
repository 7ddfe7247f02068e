#pragma once
// The catalogue as the platform sends it: categories with their materials, the uncategorised group last.
#include "app/modules/product_add/models/product.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

struct ProductCategory {
  // The platform's name of the group of materials without a category, and how it is shown.
  static inline const QString kUncategorised = QStringLiteral("No Categories");
  static inline const QString kUncategorisedShown = QStringLiteral("ไม่มีหมวด");

  std::optional<QString> categoryName;
  std::optional<qint64> categoryId;
  std::optional<QList<Product>> materialList;  // none when the key is absent or null

  // Raises JsonFormatError for a member of another kind or an element that is not an object.
  static ProductCategory fromJson(const Json& json);
  // "categoryName" (as held), "categoryId", and "materialList" only when there is one.
  Json toJson() const;

  bool operator==(const ProductCategory&) const = default;
};

struct ProductCategoriesResponse {
  QList<ProductCategory> productCategories;

  // A bare array of categories; the last group named "No Categories" goes to the end (earlier ones are
  // dropped).
  static ProductCategoriesResponse fromJson(const Json& list);
  // The array of the categories in order: the offline snapshot.
  Json toOfflineModeJson() const;

  bool operator==(const ProductCategoriesResponse&) const = default;
};

}  // namespace vantora
