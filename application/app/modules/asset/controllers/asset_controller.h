#pragma once
// The fixed-asset list ("/asset"): every asset of the shop's branch with its depreciation figures, read
// once per visit, filtered as the user types (name, or an amount written as a plain decimal).
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/asset/models/asset_model.h"
#include "app/modules/asset/models/asset_row.h"

namespace vantora {

class IAssetService;
class IShopContext;

class AssetController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoadingAssets READ isLoadingAssets NOTIFY changed)
  // The rows shown: filteredAssetList, in server order.
  Q_PROPERTY(vantora::ValueListModelBase* assets READ rows CONSTANT)
  // Nothing to show and nothing loading: the page says so.
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText NOTIFY changed)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled CONSTANT)

 public:
  AssetController(IAssetService& assetService, const IShopContext& mainController, QObject* parent = nullptr);

  bool isLoadingAssets() const { return isLoadingAssets_; }
  ValueListModelBase* rows() { return &rows_; }
  const std::vector<AssetRow>& shownRows() const { return rows_.values(); }
  bool empty() const { return filteredAssetList_.isEmpty() && !isLoadingAssets_; }
  QString searchText() const { return searchText_; }
  bool isLandscapeImageEnabled() const;
  const QList<AssetModel>& assetList() const { return assetList_; }
  const QList<AssetModel>& filteredAssetList() const { return filteredAssetList_; }

  // Reads the branch's assets; both lists get the answer (empty on any failure), unfiltered.
  ControllerTask<> fetchAsset();
  // The search field changed: keeps its text and filters.
  Q_INVOKABLE void setSearchText(const QString& text);
  // Filters by the kept text: trimmed, any case, against the name and the plain decimal text of the
  // four amounts; an empty text shows every asset.
  void onSearchTextChanged();

  // 0 -> "", 5 -> "5 เดือน", 12 -> "1 ปี", 30 -> "2 ปี 6 เดือน".
  static QString convertMonthsToYears(qint64 months);
  // "#,##0.00" and "บาท": 1234567.891 -> "1,234,567.89บาท".
  static QString moneyText(double value);
  // The shortest text that reads back as the value, with a point and at least one decimal, no grouping:
  // 1500 -> "1500.0", 1234.56 -> "1234.56".
  static QString plainDecimalText(double value);
  // A tap on the picture opens it only for an address with an absolute path.
  static bool isPreviewable(const QString& picture);
  static AssetRow rowOf(const AssetModel& asset);

 signals:
  void changed();

 protected:
  void onInit() override;

 private:
  void setLoading(bool loading);
  void setFiltered(QList<AssetModel> assets);

  IAssetService& assetService_;
  const IShopContext& mainController_;
  bool isLoadingAssets_ = false;
  QList<AssetModel> assetList_;
  QList<AssetModel> filteredAssetList_;
  QString searchText_;
  ValueListModel<AssetRow> rows_;
};

}  // namespace vantora
