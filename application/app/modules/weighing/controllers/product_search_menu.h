#pragma once
// The material picker of the landscape right panel: the shop's catalogue grouped by category, at first only
// the bookmarked materials, searchable by name. The view lays it out as a flat list of rows (a category bar,
// then its materials five to a row) so that only the rows on screen are drawn.
#include "app/core/value_list_model.h"
#include "app/modules/product_add/models/product_category.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <vector>

namespace vantora {

// What a host (the weighing screen, the bill detail) gives the menu.
class ProductSearchHost {
 public:
  virtual ~ProductSearchHost() = default;
  // Read at the start and at every search or switch change; later catalogue changes are not followed.
  virtual QList<ProductCategory> productSearchCatalogue() const = 0;
  // Whether a material may be chosen now; hosts without a rule answer true.
  virtual bool isProductSearchSelectable(const Product&) const { return true; }
  virtual void onProductSearchSelected(const Product& material) = 0;
  virtual void onProductSearchUnavailableSelected(const Product&) {}
};

// One row of the list: a category bar, or up to `kColumns` material tiles of one category.
struct ProductSearchRow {
  Q_GADGET
  Q_PROPERTY(bool isHeader MEMBER isHeader)
  Q_PROPERTY(QString categoryName MEMBER categoryName)
  Q_PROPERTY(int categoryId MEMBER categoryId)
  Q_PROPERTY(int first MEMBER first)
  Q_PROPERTY(int count MEMBER count)
  Q_PROPERTY(QStringList names MEMBER names)
  Q_PROPERTY(QStringList images MEMBER images)
  Q_PROPERTY(QVariantList selectable MEMBER selectable)

 public:
  bool isHeader = false;
  QString categoryName;
  int categoryId = -1;
  int first = 0;  // index of the first tile in the menu's flat material list
  int count = 0;
  QStringList names;  // "-" for a material without name
  QStringList images;
  QVariantList selectable;
};

class ProductSearchMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QObject* host READ hostObject WRITE setHostObject NOTIFY hostChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool popularOnly READ popularOnly WRITE setPopularOnly NOTIFY popularOnlyChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int materialCount READ materialCount NOTIFY rowsChanged)

 public:
  static constexpr int kColumns = 5;

  explicit ProductSearchMenu(QObject* parent = nullptr);

  // The categories that hold at least one passing material, each with copies of those materials, in the
  // catalogue's order. Popular only: bookmarked materials only. A non-empty keyword must be a substring of
  // the lower-case name (a material without name never matches one).
  static QList<ProductCategory> filterCategories(const QList<ProductCategory>& catalogue, bool popularOnly,
                                                 const QString& keyword);

  // The host is any QObject that also implements ProductSearchHost (null or another object: no host).
  QObject* hostObject() const { return hostObject_; }
  void setHostObject(QObject* host);
  void setHost(ProductSearchHost* host);

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  bool popularOnly() const { return popularOnly_; }
  // The switch: sets the position, then reloads (which may fall back to all materials).
  void setPopularOnly(bool value);

  ValueListModelBase* rows() { return &rows_; }
  const std::vector<ProductSearchRow>& rowValues() const { return rows_.values(); }
  const QList<ProductCategory>& visibleCategories() const { return visibleCategories_; }
  int materialCount() const { return static_cast<int>(materials_.size()); }

  // A tap on the tile at `index` of the flat list: the host's choice or its refusal.
  Q_INVOKABLE void choose(int index);
  // Reads the catalogue again and rebuilds the rows.
  Q_INVOKABLE void reload();

 signals:
  void hostChanged();
  void searchTextChanged();
  void popularOnlyChanged();
  void rowsChanged();

 private:
  void rebuildRows();

  QObject* hostObject_ = nullptr;
  ProductSearchHost* host_ = nullptr;
  QString searchText_;
  bool popularOnly_ = true;
  QList<ProductCategory> visibleCategories_;
  std::vector<Product> materials_;  // the copies on screen, in row order
  ValueListModel<ProductSearchRow> rows_;
};

}  // namespace vantora
