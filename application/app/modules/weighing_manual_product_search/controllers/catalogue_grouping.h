#pragma once
// The manual bill's material grid: the catalogue grouped for the popular or the full view, the search over
// a copy of it, and the count of bill lines per material for the tile badges.
#include "app/modules/product_add/models/product_category.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class IProductCategoryService;
class Report;

// Popular: the bookmarked materials in catalogue order. All: every material, the uncategorised ones
// ("ไม่มีหมวด") after the others of their category. Categories left empty, or without a list, are dropped.
QList<ProductCategory> groupPopularProductCatagory(bool popular, const QList<ProductCategory>& categories);

struct GroupedCatalogue {
  bool popular = false;
  QList<ProductCategory> categories;
};
// The opening view: the popular one falls back to all materials when nothing is bookmarked.
GroupedCatalogue fetchDataBookmark(bool popular, const QList<ProductCategory>& catalogue);
// A keystroke: the view's grouping of the materials whose name holds the text exactly as typed (blanks too).
QList<ProductCategory> searchProductMaterial(bool popular, const QList<ProductCategory>& catalogue,
                                             const QString& searchText, const IProductCategoryService& search);
// A change of view: the search when the trimmed text is not empty, else the grouping; no fallback.
QList<ProductCategory> onToggleProductMode(bool popular, const QList<ProductCategory>& catalogue,
                                           const QString& searchText, const IProductCategoryService& search);

// How many bill lines carry each material id: a line counts for its own id and for its material's.
QHash<qint64, int> materialLineCounts(const Report& bill);

// A bill with a type and items keeps its own mode; otherwise the mode flips.
bool nextSellingMode(const std::optional<Report>& bill, bool sellingNow);
QColor manualPrimaryColor(bool selling);

}  // namespace vantora
