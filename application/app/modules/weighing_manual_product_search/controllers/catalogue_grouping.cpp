/*
 * Builds the category lists the material grid shows, and derives the tile counts and the next buy
 * or sell mode from the bill. The functions keep no state: the opening view, the search and the
 * change of view all go through one grouping step, which copies materials out of the catalogue it
 * is given.
 */
#include "app/modules/weighing_manual_product_search/controllers/catalogue_grouping.h"

#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/weighing.h"

namespace vantora {

QList<ProductCategory> groupPopularProductCatagory(bool popular, const QList<ProductCategory>& categories) {
  QList<ProductCategory> grouped;
  for (const ProductCategory& category : categories) {
    if (!category.materialList) continue;
    QList<Product> kept;
    if (popular) {
      for (const Product& material : *category.materialList)
        if (material.bookmark) kept.append(material);
    } else {
      // Held back and appended at the end, so both groups keep their catalogue order: A, U1, B, U2
      // with U1 and U2 uncategorised becomes A, B, U1, U2.
      QList<Product> uncategorised;
      for (const Product& material : *category.materialList) {
        if (material.categories == ProductCategory::kUncategorisedShown) uncategorised.append(material);
        else kept.append(material);
      }
      kept.append(uncategorised);
    }
    if (!kept.isEmpty()) grouped.append({category.categoryName, category.categoryId, std::move(kept)});
  }
  return grouped;
}

GroupedCatalogue fetchDataBookmark(bool popular, const QList<ProductCategory>& catalogue) {
  QList<ProductCategory> grouped = groupPopularProductCatagory(popular, catalogue);
  if (!grouped.isEmpty()) return {popular, std::move(grouped)};
  // The returned flag is false here, so the caller can set its switch to the view it really got.
  return {false, groupPopularProductCatagory(false, catalogue)};
}

QList<ProductCategory> searchProductMaterial(bool popular, const QList<ProductCategory>& catalogue,
                                             const QString& searchText, const IProductCategoryService& search) {
  // The grouping builds new categories of copied materials, so the home's catalogue is never shared; it goes
  // first because the popular view keeps a fraction of the materials for the name filter.
  return search.searchProductCategory(searchText, groupPopularProductCatagory(popular, catalogue));
}

QList<ProductCategory> onToggleProductMode(bool popular, const QList<ProductCategory>& catalogue,
                                           const QString& searchText, const IProductCategoryService& search) {
  // Trimming only decides whether to search; the text goes on untrimmed. Two blanks give the plain
  // grouping, while " a" is searched with its blank.
  if (!searchText.trimmed().isEmpty()) return searchProductMaterial(popular, catalogue, searchText, search);
  return groupPopularProductCatagory(popular, catalogue);
}

QHash<qint64, int> materialLineCounts(const Report& bill) {
  QHash<qint64, int> counts;
  if (!bill.weighing) return counts;
  for (const auto& line : *bill.weighing) {
    if (!line) continue;
    // A line counts for its own material id and, when it differs, for its material's.
    const std::optional<qint64> own = line->materialId;
    const std::optional<qint64> material = line->product ? line->product->materialId : std::nullopt;
    if (own) ++counts[*own];
    // With own id 5 and material id 7 both counts rise by one; with 5 and 5 only one does. A line
    // without its own id still counts for its material.
    if (material && material != own) ++counts[*material];
  }
  return counts;
}

bool nextSellingMode(const std::optional<Report>& bill, bool sellingNow) {
  // A missing item list keeps the bill's mode too; of the typed bills, only one whose list is
  // present but empty lets the mode flip.
  if (bill && bill->reportType && (!bill->weighing || !bill->weighing->isEmpty()))
    return *bill->reportType == QLatin1String("SELL");
  return !sellingNow;
}

QColor manualPrimaryColor(bool selling) { return QColor::fromRgba(selling ? 0xFF77A1C7u : 0xFF324C7Bu); }

}  // namespace vantora
