// The landscape manual bill's hot menus as the landscape controller fills them: the pack rows of the weight
// menu, the deduction menu's icons, the item switcher's choice, and the pictures that open the viewer.
#include "app/core/number_format.h"
#include "app/modules/weighing/controllers/pack_volumes.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"
#include "app/shared/enum/product_unit_type.h"

namespace vantora {

namespace {

bool isPendingPack(const PackProductDetailResponses& pack) {
  return pack.status && pack.status->toUpper() == QLatin1String("PENDING");
}

// Only a picture that comes from the network is worth a larger look: the assets are icons.
bool isNetworkPicture(const QString& url) {
  return url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

QString WeighingManualProductSearchLandscapeController::manualPackUnitName() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString unit = item && item->product && item->product->unit ? *item->product->unit : QStringLiteral("-");
  return convertUnitType(getUnitTypeByName(unit), true);
}

void WeighingManualProductSearchLandscapeController::_rebuildManualPackRows() {
  // An item being edited shows every pack it may carry, the pending ones too; a new line only those in stock.
  const bool editing = isCurrentlyOneTimedEditingMode();
  const QString unit = manualPackUnitName();
  std::vector<PackPageRow> rows;
  std::vector<int> positions;
  for (std::size_t at = 0; at < packProducts_.size(); ++at) {
    const PackProductDetailResponses& pack = packProducts_[at];
    if (!editing && isPendingPack(pack)) continue;
    rows.push_back(packPageRow(pack, unit, editing));  // grey: the packs of an edited item do not change
    positions.push_back(static_cast<int>(at));
  }
  manualPackPositions_ = std::move(positions);
  manualPackRows_.setValues(std::move(rows));
}

void WeighingManualProductSearchLandscapeController::tapManualPackRow(int row) {
  if (!isManualPackRowTappable() || row < 0 || row >= static_cast<int>(manualPackPositions_.size())) return;
  const int position = manualPackPositions_[static_cast<std::size_t>(row)];
  onCheckboxChangePack(position, !packProducts_[static_cast<std::size_t>(position)].isChecked);
}

QString WeighingManualProductSearchLandscapeController::manualDeductionIcon(const std::optional<QString>& type) {
  const QString kind = type.value_or(QString());
  if (kind == QLatin1String("PERCENT")) return QStringLiteral("qrc:/Vantora/assets/images/percent_icon.svg");
  if (kind == QLatin1String("VOLUME")) return QStringLiteral("qrc:/Vantora/assets/images/scale_icon.svg");
  return QStringLiteral("qrc:/Vantora/assets/images/material_icon.svg");
}

QStringList WeighingManualProductSearchLandscapeController::manualDeductionIcons() const {
  QStringList icons;
  for (const DeductWeight& d : shopDeductions()) icons << manualDeductionIcon(d.type);
  return icons;
}

QString WeighingManualProductSearchLandscapeController::manualProductPreviewUrl() const {
  // Offline the card shows the placeholder, and with material pictures off the lettered tile.
  if (isOfflineModeEnabled() || !isProductImageIconEnabled()) return {};
  const QString url = manualProductImage();
  return isNetworkPicture(url) ? url : QString();
}

QString WeighingManualProductSearchLandscapeController::manualCustomerPreviewUrl() const {
  if (isOfflineModeEnabled()) return {};
  const QString url = selectedCustomer().img.value_or(QString());
  return isNetworkPicture(url) ? url : QString();
}

void WeighingManualProductSearchLandscapeController::chooseManualItemRow(int row) {
  if (row < 0 || row + 1 >= weighingItemCount()) return;  // the saved items only: never the new one
  setCurrentWeighingItemIndex(row + 1);
  // The pack list is the chosen item's own again, its packs checked (selling only).
  if (isSellingMode()) packsRestoredWhileEditing_ = true;
  launch(restorePackSelectionForCurrentItem());
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  unitPrices()->checkEditPriceExist(item && item->materialId ? *item->materialId : -1);
  emit landscapeChanged();
}

}  // namespace vantora
