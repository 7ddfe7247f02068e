/*
 * Lets the user tick catalogue materials as bookmarks and saves the ticked set when the page is
 * left. The ticked ids are kept apart from the shown list, so a search can rebuild that list from
 * the catalogue without losing ticks. back() runs leave(), which closes the page only when
 * addBookmark() returns true. If the page closes some other way, onClose() starts a save of its
 * own, and isSaving_ and isSaved_ keep it from repeating one that is running or done.
 */
#include "app/modules/product_bookmark/controllers/product_bookmark_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/product_add/models/catalogue_grid.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "l10n/localizations.h"
#include "service/localization_service.h"

#include <QLoggingCategory>
#include <QVariantMap>

namespace vantora {

Q_LOGGING_CATEGORY(lcBookmark, "vantora.bookmark")

namespace {

// The save of a screen that closed without passing its back handling: it runs on the app-wide services only.
QCoro::Task<> saveAfterClose(IProductService& products, IShopActions& home, QList<qint64> ids, qint64 branchId) {
  // The ids belong to this coroutine by value, so the save does not depend on the controller's
  // list.
  auto saving = products.addProductBookmark(std::move(ids), branchId);
  const Result<ApiResponse> answer = co_await saving;
  // A failed save ends here without a message, and the home's catalogue is not reloaded.
  if (!answer) co_return;
  co_await home.fetchDataProduct();
}

}  // namespace

ProductBookmarkController::ProductBookmarkController(Services services, QObject* parent)
    : Controller(parent), services_(services) {}

bool ProductBookmarkController::landscape() const { return services_.shop.isLandscapeImageEnabled(); }
bool ProductBookmarkController::imageIconEnabled() const { return services_.shop.isProductImageIconEnabled(); }
bool ProductBookmarkController::offline() const { return services_.offline.isOfflineModeEnabled(); }

void ProductBookmarkController::onInit() {
  setCategories(copies());
  // The ticks start from the home's own bookmark flags. A material listed in two categories is
  // recorded once.
  for (const ProductCategory& category : services_.catalogue.productCategories())
    for (const Product& material : category.materialList.value_or(QList<Product>{}))
      if (material.bookmark && !selectedBookmarkIds_.contains(material.id.value_or(0)))
        selectedBookmarkIds_.append(material.id.value_or(0));
  // setCategories has already signalled, but before the ids were gathered; this second signal
  // makes the page read the categories again with their ticks.
  emit categoriesChanged();
}

// Nothing is sent offline, without a branch, or when addBookmark() has saved or is still saving.
void ProductBookmarkController::onClose() {
  if (offline() || isSaved_ || isSaving_) return;
  const std::optional<qint64> branch = services_.shop.currentBranchId();
  if (!branch) return;
  vantora::launch(saveAfterClose(services_.products, services_.home, selectedBookmarkIds_, *branch), "ProductBookmarkClose");
}

QList<ProductCategory> ProductBookmarkController::copies() const {
  QList<ProductCategory> copied;
  for (const ProductCategory& category : services_.catalogue.productCategories()) {
    // The list is created empty rather than left unset, so append works and toggleBookmarked can
    // dereference materialList for every shown category.
    ProductCategory copy{category.categoryName, category.categoryId, QList<Product>{}};
    for (const Product& material : category.materialList.value_or(QList<Product>{})) copy.materialList->append(material.copyWith());
    copied.append(copy);
  }
  return copied;
}

void ProductBookmarkController::setCategories(QList<ProductCategory> categories) {
  productCategoryList_ = std::move(categories);
  emit categoriesChanged();
}

void ProductBookmarkController::setLoading(bool loading) {
  if (assign(isLoading_, loading)) emit isLoadingChanged();
}

void ProductBookmarkController::fetchDataBookmark() {
  setLoading(true);
  QList<ProductCategory> copied = copies();
  // The filter is skipped for an empty text because it would drop the categories that have no
  // materials.
  if (!searchText_.isEmpty()) copied = services_.search.searchProductCategory(searchText_, copied);
  setCategories(std::move(copied));
  setLoading(false);
}

void ProductBookmarkController::searchProductMaterial(const QString& text) {
  // The field reports every change; the emptying after a tick is no new search.
  if (text == searchText_) return;
  searchText_ = text;
  // The search starts from the whole catalogue and not from the shown list, so shortening "latte"
  // to "la" brings back what the longer text had hidden.
  setCategories(services_.search.searchProductCategory(text, copies()));
}

// A tick comes from either the id list or the material's own isSelected flag, so removing one has
// to clear both.
bool ProductBookmarkController::isTicked(const Product& material) const {
  return selectedBookmarkIds_.contains(material.id.value_or(-1)) || material.isSelected;
}

// Both numbers are positions in the list as shown, after any filter, and not ids; positions out of
// range are ignored.
void ProductBookmarkController::toggle(int category, int material) {
  if (offline() || category < 0 || category >= productCategoryList_.size()) return;
  // This copy of the list keeps the chosen material intact while toggleBookmarked changes flags in
  // productCategoryList_.
  const QList<Product> materials = productCategoryList_[category].materialList.value_or(QList<Product>{});
  if (material < 0 || material >= materials.size()) return;
  toggleBookmarked(materials[material]);
}

void ProductBookmarkController::toggleBookmarked(const Product& material) {
  const qint64 id = material.id.value_or(-1);
  if (material.id && selectedBookmarkIds_.contains(id)) {
    selectedBookmarkIds_.removeAll(id);
    // The same material may be shown in several categories, so the flag is cleared on each copy
    // with this id.
    for (ProductCategory& category : productCategoryList_)
      for (Product& shown : *category.materialList)
        if (shown.id == material.id) shown.isSelected = false;
  } else {
    selectedBookmarkIds_.append(id);
  }
  // Must be empty before searchCleared goes out: the emptied field then reports a text equal to
  // searchText_, and searchProductMaterial returns without rebuilding the list.
  searchText_.clear();
  emit searchCleared();
  emit categoriesChanged();
}

ControllerTask<bool> ProductBookmarkController::addBookmark() {
  if (offline() || isSaved_) co_return true;
  if (isSaving_) co_return false;
  isSaving_ = true;
  setLoading(true);
  QString failure;
  bool saved = false;
  std::optional<qint64> branch = services_.shop.currentBranchId();
  if (branch) {
    auto saving = services_.products.addProductBookmark(selectedBookmarkIds_, *branch);
    const Result<ApiResponse> answer = co_await saving;
    saved = answer.ok();
    if (!saved) failure = answer.message();
  } else {
    qCWarning(lcBookmark) << "no branch: the bookmarks cannot be saved";
  }
  // Both flags are reset before the message, so the user can start the save again. Without a
  // branch no answer exists and failure is empty, so the general offline text is shown instead.
  if (!saved) {
    isSaving_ = false;
    setLoading(false);
    services_.dialogs.snack(failure.isEmpty() ? LocalizationService::local().txtOfflineSorry() : failure);
    co_return false;
  }
  auto reloading = services_.home.fetchDataProduct();
  co_await reloading;
  // Set after the home has reloaded; until then isSaving_ is still true, and another call returns
  // false.
  isSaved_ = true;
  co_return true;
}

ControllerTask<> ProductBookmarkController::leave() {
  auto saving = addBookmark();
  const bool mayClose = co_await saving;
  if (mayClose) services_.navigator.back();
}

void ProductBookmarkController::back() { launch(leave()); }

QVariantList ProductBookmarkController::categories() const {
  // Each material's "checked" value is worked out by isTicked on every read, so a changed tick
  // needs just a categoriesChanged signal.
  return catalogueGrid(productCategoryList_, offline(), QStringLiteral("checked"),
                       [this](const Product& material) { return isTicked(material); });
}

}  // namespace vantora
