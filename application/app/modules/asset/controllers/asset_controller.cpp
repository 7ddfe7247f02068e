/*
 * Loads the branch's assets when the controller starts and narrows them as the search text
 * changes. fetchAsset() fills assetList_, the full copy that each search starts from, so
 * shortening the text brings assets back without a new request. Fetch and search both hand their
 * result to setFiltered(), which replaces the shown list and rebuilds the display rows.
 */
#include "app/modules/asset/controllers/asset_controller.h"

#include "app/core/number_format.h"
#include "app/modules/asset/services/asset_service.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <QCoro/QCoroTask>
#include <QLocale>
#include <QStringList>
#include <QUrl>

namespace vantora {

AssetController::AssetController(IAssetService& assetService, const IShopContext& mainController, QObject* parent)
    : Controller(parent), assetService_(assetService), mainController_(mainController) {}

bool AssetController::isLandscapeImageEnabled() const { return mainController_.isLandscapeImageEnabled(); }

void AssetController::onInit() {
  searchText_.clear();
  launch(fetchAsset());
}

void AssetController::setLoading(bool loading) {
  if (assign(isLoadingAssets_, loading)) emit changed();
}

// The rows are rebuilt from the same list in the same order, so row i always belongs to asset i.
// The signal goes out unconditionally because empty() depends on the list too.
void AssetController::setFiltered(QList<AssetModel> assets) {
  filteredAssetList_ = std::move(assets);
  std::vector<AssetRow> rows;
  rows.reserve(static_cast<std::size_t>(filteredAssetList_.size()));
  for (const AssetModel& asset : filteredAssetList_) rows.push_back(rowOf(asset));
  rows_.setValues(std::move(rows));
  emit changed();
}

ControllerTask<> AssetController::fetchAsset() {
  setLoading(true);
  // Without a current branch the request is made for branch 0.
  const qint64 branchId = mainController_.currentBranchId().value_or(0);
  QList<AssetModel> found;
  try {
    auto fetching = assetService_.getAllAsset(branchId);
    found = co_await fetching;
  } catch (const std::exception&) {
    // Swallowing the failure here lets the code below run, so the loading flag is always lowered.
    found.clear();
  }
  // The search text is not applied again: after a fetch every asset shows.
  assetList_ = found;
  // The list is set while loading is still true; empty() therefore cannot report an empty page
  // before the answer is in place.
  setFiltered(std::move(found));
  setLoading(false);
}

void AssetController::setSearchText(const QString& text) {
  if (assign(searchText_, text)) emit changed();
  onSearchTextChanged();
}

void AssetController::onSearchTextChanged() {
  // Amounts are compared as ungrouped text: 1234.56 is found by "1234.5" but not by "1,234".
  const QString query = searchText_.trimmed().toLower();
  if (query.isEmpty()) {
    setFiltered(assetList_);
    return;
  }
  QList<AssetModel> matching;
  for (const AssetModel& asset : assetList_) {
    const bool found = asset.name.toLower().contains(query) || plainDecimalText(asset.purchaseValue).contains(query) ||
                       plainDecimalText(asset.accumulated).contains(query) ||
                       plainDecimalText(asset.remaining).contains(query) ||
                       plainDecimalText(asset.salvageValue).contains(query);
    if (found) matching.push_back(asset);
  }
  setFiltered(std::move(matching));
}

QString AssetController::convertMonthsToYears(qint64 months) {
  // A negative remaining life reads as none left.
  if (months <= 0) return {};
  // 30 months give 2 years and a rest of 6; 24 give a rest of 0, so the month part and its space
  // are left out.
  const qint64 years = months / 12;
  const qint64 rest = months % 12;
  QStringList parts;
  if (years >= 1) parts << QStringLiteral("%1 ปี").arg(years);
  if (rest >= 1) parts << QStringLiteral("%1 เดือน").arg(rest);
  return parts.join(QLatin1Char(' '));
}

QString AssetController::moneyText(double value) {
  return formatNumber(value, NumberPattern::Grouped2) + QStringLiteral("บาท");
}

QString AssetController::plainDecimalText(double value) {
  // Format 'f' rules out exponents; a whole number such as 1500 comes out without a point, so ".0"
  // is added.
  QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
  if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
  return text;
}

bool AssetController::isPreviewable(const QString& picture) {
  if (picture.isEmpty()) return false;
  // A bare "a.jpg" parses as a valid URL, but its path is relative, so the second test refuses it.
  const QUrl address(picture, QUrl::StrictMode);
  return address.isValid() && address.path().startsWith(QLatin1Char('/'));
}

AssetRow AssetController::rowOf(const AssetModel& asset) {
  AssetRow row;
  row.id = asset.id;
  row.name = asset.name;
  row.picture = asset.picture;
  row.previewable = isPreviewable(asset.picture);
  row.purchaseValueText = moneyText(asset.purchaseValue);
  row.accumulatedText = moneyText(asset.accumulated);
  row.remainingText = moneyText(asset.remaining);
  row.salvageValueText = moneyText(asset.salvageValue);
  row.remainingLifeText = convertMonthsToYears(asset.remainingUsefulLife);
  return row;
}

}  // namespace vantora
