/*
 * Shows the home's catalogue as a picker and hands the chosen material back to the page that
 * opened it. Each load or search rebuilds the shown list from copies of the catalogue and signals
 * the change, and categories() turns that list into the grid. The opener's optional callbacks
 * decide which materials can be chosen and what a tap on the others does.
 */
#include "app/modules/product_bookmark_search/controllers/product_bookmark_search_controller.h"

#include "app/core/i_navigator.h"
#include "app/modules/product_add/models/catalogue_grid.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <QVariantMap>

namespace vantora {

ProductBookmarkSearchController::ProductBookmarkSearchController(Services services, QObject* parent)
    : Controller(parent), services_(std::move(services)) {}

bool ProductBookmarkSearchController::landscape() const { return services_.shop.isLandscapeImageEnabled(); }
bool ProductBookmarkSearchController::imageIconEnabled() const { return services_.shop.isProductImageIconEnabled(); }
bool ProductBookmarkSearchController::offline() const { return services_.offline.isOfflineModeEnabled(); }

// Filled at once, so that the first frame of the page shows the catalogue.
void ProductBookmarkSearchController::onInit() { fetchDataBookmark(); }

QList<ProductCategory> ProductBookmarkSearchController::copies() const {
  QList<ProductCategory> copied;
  for (const ProductCategory& category : services_.catalogue.productCategories()) {
    // A category without a list gets an empty one, so the append below has a list to work on.
    ProductCategory copy{category.categoryName, category.categoryId, QList<Product>{}};
    for (const Product& material : category.materialList.value_or(QList<Product>{})) copy.materialList->append(material.copyWith());
    copied.append(copy);
  }
  return copied;
}

void ProductBookmarkSearchController::setCategories(QList<ProductCategory> categories) {
  productCategoryList_ = std::move(categories);
  emit categoriesChanged();
}

void ProductBookmarkSearchController::fetchDataBookmark() {
  if (assign(isLoading_, true)) emit isLoadingChanged();
  QList<ProductCategory> copied = copies();
  // With no search text the filter is left out, since it would remove categories that have no
  // materials.
  if (!searchText_.isEmpty()) copied = services_.search.searchProductCategory(searchText_, copied);
  setCategories(std::move(copied));
  if (assign(isLoading_, false)) emit isLoadingChanged();
}

// Filters fresh copies of the whole catalogue each time, so deleting letters widens the result
// again. The text is kept for a later fetchDataBookmark.
void ProductBookmarkSearchController::searchProductMaterial(const QString& text) {
  searchText_ = text;
  setCategories(services_.search.searchProductCategory(text, copies()));
}

// A material is disabled by an explicit false and by nothing else: absent arguments, an absent
// callback and a callback that gives no value all leave it enabled.
bool ProductBookmarkSearchController::isMaterialButtonEnabled(const Product& material) const {
  if (!services_.arguments || !services_.arguments->isAvailable) return true;
  return services_.arguments->isAvailable(material).value_or(true);
}

QVariantList ProductBookmarkSearchController::categories() const {
  // The callbacks are asked again on every read of the property, so "enabled" reflects their
  // answer at that moment.
  return catalogueGrid(productCategoryList_, offline(), QStringLiteral("enabled"),
                       [this](const Product& material) { return isMaterialButtonEnabled(material); });
}

// Takes positions in the filtered list as shown; with one category left by the search, choose(0,
// 2) means its third visible material. Positions out of range are ignored.
void ProductBookmarkSearchController::choose(int category, int material) {
  if (category < 0 || category >= productCategoryList_.size()) return;
  const QList<Product> materials = productCategoryList_[category].materialList.value_or(QList<Product>{});
  if (material < 0 || material >= materials.size()) return;
  const Product& chosen = materials[material];
  // Availability is asked again at the tap, so the answer may differ from the one drawn in the
  // grid. An unavailable material leaves the picker open, and without an onUnavailableTap callback
  // the tap does nothing.
  if (isMaterialButtonEnabled(chosen)) {
    services_.navigator.back(QVariantMap{{QStringLiteral("product"), QVariant::fromValue(chosen)}});
  } else if (services_.arguments && services_.arguments->onUnavailableTap) {
    services_.arguments->onUnavailableTap(chosen);
  }
}

}  // namespace vantora
