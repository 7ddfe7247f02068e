/*
 * Filters a host's catalogue by bookmark and search text and flattens the result into header and
 * tile rows for a list view. Changes of host, text or switch lead to reload(), which reads the
 * catalogue, filters it and rebuilds the rows. The rows and the flat material list are built
 * together, so a tile's index leads choose() back to its material and on to the host.
 */
#include "app/modules/weighing/controllers/product_search_menu.h"

namespace vantora {

ProductSearchMenu::ProductSearchMenu(QObject* parent) : QObject(parent), rows_(this) {}

// Only the name is lower-cased here, so the keyword must arrive in lower case, as reload() passes
// it: "Cop" would never match "Copper", while "cop" does.
QList<ProductCategory> ProductSearchMenu::filterCategories(const QList<ProductCategory>& catalogue,
                                                           bool popularOnly, const QString& keyword) {
  QList<ProductCategory> result;
  for (const ProductCategory& category : catalogue) {
    if (!category.materialList) continue;
    QList<Product> passing;
    for (const Product& material : *category.materialList) {
      if (popularOnly && !material.bookmark) continue;
      if (!keyword.isEmpty()) {
        if (!material.name || !material.name->toLower().contains(keyword)) continue;
      }
      // A copy: what the host does to the chosen material stays out of the shared catalogue.
      passing.append(material.copyWith());
    }
    if (passing.isEmpty()) continue;
    ProductCategory shown;
    shown.categoryName = category.categoryName;
    shown.categoryId = category.categoryId;
    shown.materialList = std::move(passing);
    result.append(std::move(shown));
  }
  return result;
}

void ProductSearchMenu::setHostObject(QObject* host) {
  if (hostObject_ == host) return;
  hostObject_ = host;
  // The cast gives null for an object that is not a ProductSearchHost; the object is still kept as
  // the property value, and the menu then shows an empty catalogue.
  host_ = dynamic_cast<ProductSearchHost*>(host);
  emit hostChanged();
  reload();
}

void ProductSearchMenu::setHost(ProductSearchHost* host) {
  // This host need not be a QObject, so the object property reads null while the host is in use.
  hostObject_ = nullptr;
  host_ = host;
  emit hostChanged();
  reload();
}

void ProductSearchMenu::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  emit searchTextChanged();
  reload();
}

// Reloads even when the value stays the same. Switching on with nothing bookmarked and no search
// text notifies twice: once for true, then for the fallback to false inside reload().
void ProductSearchMenu::setPopularOnly(bool value) {
  const bool before = popularOnly_;
  popularOnly_ = value;
  if (value != before) emit popularOnlyChanged();
  reload();
}

void ProductSearchMenu::reload() {
  const QList<ProductCategory> catalogue = host_ ? host_->productSearchCatalogue() : QList<ProductCategory>();
  // Blanks around the text are kept: "a " matches only names holding that blank.
  const QString keyword = searchText_.toLower();
  visibleCategories_ = filterCategories(catalogue, popularOnly_, keyword);
  // The keyword must be empty too, so a search without hits keeps the switch on and shows an empty
  // list.
  if (popularOnly_ && visibleCategories_.isEmpty() && keyword.isEmpty()) {
    // Nothing bookmarked: the menu opens on every material instead of an empty list.
    popularOnly_ = false;
    visibleCategories_ = filterCategories(catalogue, false, keyword);
    emit popularOnlyChanged();
  }
  rebuildRows();
}

// Seven materials in one category give a header, a row with first 0 and count 5, and a row with
// first 5 and count 2; the next category's tiles start at 7. Headers take no place in the flat
// list.
void ProductSearchMenu::rebuildRows() {
  std::vector<ProductSearchRow> rows;
  materials_.clear();
  for (const ProductCategory& category : visibleCategories_) {
    ProductSearchRow header;
    header.isHeader = true;
    header.categoryName = category.categoryName.value_or(QString());
    header.categoryId = static_cast<int>(category.categoryId.value_or(-1));
    rows.push_back(header);
    const QList<Product>& list = *category.materialList;
    for (qsizetype start = 0; start < list.size(); start += kColumns) {
      ProductSearchRow row;
      row.categoryId = header.categoryId;
      row.first = static_cast<int>(materials_.size());
      const qsizetype end = std::min<qsizetype>(start + kColumns, list.size());
      for (qsizetype i = start; i < end; ++i) {
        const Product& material = list[i];
        row.names << (material.name ? *material.name : QStringLiteral("-"));
        row.images << material.image.value_or(QString());
        row.selectable << (host_ ? host_->isProductSearchSelectable(material) : true);
        materials_.push_back(material);
      }
      row.count = static_cast<int>(end - start);
      rows.push_back(std::move(row));
    }
  }
  rows_.setValues(std::move(rows));
  emit rowsChanged();
}

void ProductSearchMenu::choose(int index) {
  if (!host_ || index < 0 || index >= materialCount()) return;
  // Copied because the host's reaction may reload the menu, which clears materials_ while the call
  // is still running.
  const Product material = materials_[static_cast<std::size_t>(index)];
  // Asked again at the tap, since the answer stored in the row dates from the last rebuild.
  if (host_->isProductSearchSelectable(material))
    host_->onProductSearchSelected(material);
  else
    host_->onProductSearchUnavailableSelected(material);
}

}  // namespace vantora
