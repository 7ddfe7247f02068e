// Buy or sell for the bill being made, and the material the cashier puts on the current item, with its
// unit label and catalogue lookup.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/weight_deductions.h"

#include <QDebug>

namespace vantora {

// Decides whether the bill buys or sells and puts the chosen material on the current item. The
// selling mode is one flag that the predicates below combine with the weighing type; in editing
// mode its first value is remembered. Choosing a material writes straight into the shared Weighing
// item, lets the weight deductions react and then forces a refresh of the report. The catalogue
// lookup goes from the item's material id through a one-entry cache to the session's categories,
// and the unit label is derived from its result.
void WeighingController::toggleBuyingAndSellingMode(const Report& bill) {
  const bool old = isSellingMode_;
  qDebug() << "toggle buy and sell, selling was" << old;
  // A missing list counts like a filled one. Only a list that is present and empty makes this
  // false and lets the mode be toggled freely.
  const bool listMissingOrFilled = !bill.weighing || !bill.weighing->isEmpty();
  if (bill.reportType && listMissingOrFilled && bill.weighingType != QLatin1String("IN_OUT")) {
    // The bill's own type wins over the toggle: SELL switches selling on and any other type
    // switches it off, whatever the mode was before.
    setIsSellingMode(*bill.reportType == QLatin1String("SELL"));
    return;
  }
  setIsSellingMode(!old);
  if (isCurrentlyOneTimedEditingMode_) {
    // Only the first toggle of an edit is remembered. Going from buying to selling and back leaves
    // false stored, the mode the edit began with.
    if (!cachedIsSellingMode_) cachedIsSellingMode_ = old;
    isAnyOneOfOneTimedWeighingItemBeingEdited_ = true;
  }
}

bool WeighingController::isSellingEnable() const {
  const ReportWeighType type = weighingType();
  // One-time bills give false here and in both sibling predicates, whichever way the mode stands.
  return (type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY) && isSellingMode_;
}

bool WeighingController::isSellingEnableOut() const { return weighingType() == ReportWeighType::OUT && isSellingMode_; }

bool WeighingController::isBuyEnable() const {
  const ReportWeighType type = weighingType();
  return (type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY) && !isSellingMode_;
}

bool WeighingController::isSellModeEnable() const {
  IShopSession* home = main();
  const auto user = home ? home->deviceUser() : std::nullopt;
  // With no session or no device user the answer is false.
  return user && user->saleStaff();
}

void WeighingController::setSelectedMaterialForCurrentWeighingItem(const Product& product) {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return;
  // The item is shared with the report, so these writes change the bill directly. A price already
  // on the item is replaced by the catalogue price.
  item->product = product;
  item->materialId = product.materialId;
  item->price = product.price;
  item->vantoMaterialId = product.id;
  item->materialName = product.name;
  item->materialImage = product.image;
  item->unit = product.unit;
  // Runs after the new unit is set, because a deduction entered for the old unit may not fit the
  // new one.
  weightDeductions_->_clearCurrentWeightDeductionIfInvalidMaterialUnitCaught(product.unit.value_or(QString()));
  if (isCurrentlyOneTimedEditingMode_) {
    weightDeductions_->_clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode();
    isAnyOneOfOneTimedWeighingItemBeingEdited_ = true;
  }
  // The fields were written without any setter, so the refresh is what tells the screen about
  // them.
  _forceRefreshCurrentReport();
}

std::optional<Product> WeighingController::getCurrentWeighingItemMaterial() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->materialId) return std::nullopt;
  // The cache holds one product and is valid only while its material id equals the item's;
  // choosing another material leads to a new search.
  if (currentMaterialCache_ && currentMaterialCache_->materialId == item->materialId) return currentMaterialCache_;
  std::optional<Product> found;
  if (IShopSession* home = main()) {
    for (const ProductCategory& category : home->productCategories()) {
      if (!category.materialList) continue;
      for (const Product& p : *category.materialList) {
        if (p.materialId == item->materialId) {
          found = p;
          break;
        }
      }
      // The inner break leaves only one category; this one ends the whole search, so the first
      // match in category order is used.
      if (found) break;
    }
  }
  // A failed search is stored too, which removes the previous material from the cache. The next
  // call then searches again.
  if (assign(currentMaterialCache_, found)) emit currentMaterialCacheChanged();
  return found;
}

QString WeighingController::convertUnitType(const std::optional<QString>& unit) const {
  const QString u = unit.value_or(QString());
  if (u == QLatin1String("KG")) return tr3(QStringLiteral("กก."), QStringLiteral("KG"), QStringLiteral("ကီလိုဂရမ်"));
  if (u == QLatin1String("PIECE")) return tr3(QStringLiteral("ชิ้น"), QStringLiteral("Piece"), QStringLiteral("ပစ္စည်း"));
  if (u == QLatin1String("BOX")) return tr3(QStringLiteral("ลัง"), QStringLiteral("Box"), QStringLiteral("သေတ္တာ"));
  if (u == QLatin1String("LITRE") || u == QLatin1String("LITER"))
    return tr3(QStringLiteral("ลิตร"), QStringLiteral("Liter"), QStringLiteral("လီတာ"));
  // Any unit not listed above, a missing one included, gets the general word for unit.
  return tr3(QStringLiteral("หน่วย"), QStringLiteral("Unit"), QStringLiteral("ယူနစ်"));
}

QString WeighingController::getCurrentMaterialUnitTypeText() {
  const ReportWeighType type = weighingType();
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const std::optional<Product> material = getCurrentWeighingItemMaterial();
  const bool inOut = type == ReportWeighType::IN || type == ReportWeighType::OUT || type == ReportWeighType::IN_OUT ||
                     type == ReportWeighType::IN_OUT_ONLY;
  // Anything weighed is labelled KG before the catalogue is asked. A one-time item counted in BOX
  // reaches the lines below only if none of these signs of weighing applies, and there the
  // material's unit comes before the item's own.
  if (inOut || (item && item->weighingOut) || (item && item->inputType == QLatin1String("weighing")) ||
      (material && material->unit == QLatin1String("KG")) || (item && item->unit == QLatin1String("KG")) ||
      storedOneTimeType() == 1) {
    return convertUnitType(QStringLiteral("KG"));
  }
  if (material && material->unit) return convertUnitType(material->unit);
  if (item && item->unit) return convertUnitType(item->unit);
  return convertUnitType(QStringLiteral("-"));
}

QString WeighingController::hintTextProduct() const {
  return _withAsterisk(tr3(QStringLiteral("ระบุสินค้า"), QStringLiteral("Specify product"), QStringLiteral("ထုတ်ကုန်ဖော်ပြပါ။")),
                       isProductRequire_);
}

}  // namespace vantora
