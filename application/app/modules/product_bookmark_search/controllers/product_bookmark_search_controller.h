#pragma once
// The material picker ("/product-bookmark-search"): copies of the home's catalogue, filtered by the search
// text, one button per material; a tap on an available one closes the picker with {"product": material}.
#include "app/core/controller.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/product_bookmark_search/models/product_bookmark_search_arguments.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

class IMasterData;
class INavigator;
class IOfflineState;
class IProductCategoryService;
class IShopContext;

class ProductBookmarkSearchController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // Per category {"categoryName", "materials": [{"name", "categoryId", "materialId", "image", "enabled"}]}.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(bool imageIconEnabled READ imageIconEnabled CONSTANT)
  Q_PROPERTY(bool offline READ offline CONSTANT)

 public:
  struct Services {
    const IMasterData& catalogue;
    const IShopContext& shop;
    const IProductCategoryService& search;
    INavigator& navigator;
    const IOfflineState& offline;
    std::optional<ProductBookmarkSearchArguments> arguments;
  };

  explicit ProductBookmarkSearchController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  QVariantList categories() const;
  bool landscape() const;
  bool imageIconEnabled() const;
  bool offline() const;
  const QList<ProductCategory>& filteredProductCategories() const { return productCategoryList_; }

  // The catalogue copied again, filtered by the search text when there is one.
  Q_INVOKABLE void fetchDataBookmark();
  // Every change of the search field; an empty text shows every category that has a material.
  Q_INVOKABLE void searchProductMaterial(const QString& text);
  bool isMaterialButtonEnabled(const Product& material) const;
  // A tap on a button: an available material closes the picker with it, another goes to the opener.
  Q_INVOKABLE void choose(int category, int material);

 signals:
  void isLoadingChanged();
  void categoriesChanged();

 protected:
  void onInit() override;

 private:
  QList<ProductCategory> copies() const;
  void setCategories(QList<ProductCategory> categories);

  Services services_;
  bool isLoading_ = false;
  QString searchText_;
  QList<ProductCategory> productCategoryList_;
};

}  // namespace vantora
