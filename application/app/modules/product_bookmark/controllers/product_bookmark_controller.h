#pragma once
// The bookmark screen ("/product-bookmark"): copies of the home's catalogue with a tick per material; leaving
// the screen saves the ticked set, then the home reloads its catalogue. A save refused or failed keeps the
// screen and its ticks, so the user can try again or leave.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/modules/product_add/models/product_category.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class IDialogs;
class IMasterData;
class INavigator;
class IOfflineState;
class IProductCategoryService;
class IProductService;
class IShopActions;
class IShopContext;

class ProductBookmarkController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  // Per category {"categoryName", "materials": [{"name", "categoryId", "materialId", "image", "checked"}]}.
  Q_PROPERTY(QVariantList categories READ categories NOTIFY categoriesChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(bool imageIconEnabled READ imageIconEnabled CONSTANT)
  Q_PROPERTY(bool offline READ offline CONSTANT)

 public:
  struct Services {
    IProductService& products;
    const IProductCategoryService& search;
    const IMasterData& catalogue;
    const IShopContext& shop;
    const IOfflineState& offline;
    IShopActions& home;
    INavigator& navigator;
    IDialogs& dialogs;
  };

  explicit ProductBookmarkController(Services services, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  QVariantList categories() const;
  bool landscape() const;
  bool imageIconEnabled() const;
  bool offline() const;
  bool isSaved() const { return isSaved_; }
  bool isSaving() const { return isSaving_; }
  const QList<ProductCategory>& filteredProductCategories() const { return productCategoryList_; }
  const QList<qint64>& selectedBookmarkIds() const { return selectedBookmarkIds_; }
  bool isTicked(const Product& material) const;

  // The catalogue copied again, filtered by the search text when there is one; the ticks stay.
  Q_INVOKABLE void fetchDataBookmark();
  // A change of the search field's text.
  Q_INVOKABLE void searchProductMaterial(const QString& text);
  // The box of a shown material: ticks or unticks it, then empties the search field (the list keeps its filter).
  Q_INVOKABLE void toggle(int category, int material);
  void toggleBookmarked(const Product& material);
  // The save. True when the screen may close: offline, already saved, or saved now (any 2xx answer).
  // False while another save runs, and after a refused or failed save (its message is shown).
  ControllerTask<bool> addBookmark();
  // The back button and the back key: save, then close when the save allows it.
  Q_INVOKABLE void back();

 signals:
  void isLoadingChanged();
  void categoriesChanged();
  // The search field is to be emptied.
  void searchCleared();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  QList<ProductCategory> copies() const;
  void setCategories(QList<ProductCategory> categories);
  void setLoading(bool loading);
  ControllerTask<> leave();

  Services services_;
  bool isLoading_ = false;
  bool isSaving_ = false;
  bool isSaved_ = false;
  QString searchText_;
  QList<ProductCategory> productCategoryList_;
  QList<qint64> selectedBookmarkIds_;
};

}  // namespace vantora
