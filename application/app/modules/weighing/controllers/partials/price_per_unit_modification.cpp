// The price per unit of a bill item: the material's price list, buy or sell, the branch's rule with the
// customer's grade or the weight, and the manager's overrides kept per material in the local store.
#include "app/modules/weighing/controllers/weighing_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/shared/utils/branch_price_rule.h"
#include "app/widget/message_util.h"

#include <cmath>

namespace vantora {

namespace {

// std::map iterates by key, so the order vector keeps the sequence in which keys first came in.
// Writing a known key again changes the value and leaves its place. Map and vector must change
// together: pricePerUnitModificationsToSave looks up the ordered ids with at(), which throws on a
// missing key.
template <typename V>
void putPriceEntryOrdered(std::map<qint64, V>& map, std::vector<qint64>& order, qint64 key, V value) {
  // This test has to come before the assignment, because map[key] creates the key and it would
  // then always be found.
  if (map.find(key) == map.end()) order.push_back(key);
  map[key] = value;
}

}  // namespace

// A missing material and a material without an id both give -1, so they share one entry in the
// price maps.
qint64 WeighingController::materialKey(const std::optional<Product>& material) {
  return material && material->materialId ? *material->materialId : -1;
}

// Empty when there is no session, no current branch or no pricing type on the branch. Callers
// treat these cases alike.
std::optional<QString> WeighingController::branchPricingType() const {
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;
  return branch ? branch->pricingType : std::nullopt;
}

// Letter case does not matter, so "low_price" matches too. A branch without a type is not a
// low-price branch.
bool WeighingController::_isLowPriceBranch() const {
  const auto type = branchPricingType();
  return type && type->toUpper() == QLatin1String("LOW_PRICE");
}

// Loads the stored overrides on first use and copies them into the two maps. Loading overwrites
// map entries, so the setters call this before writing their own value; otherwise a later first
// load could put the stored value back over it. If a material is stored twice, the later entry
// wins in the maps.
void WeighingController::_prepareSavedPricePerUnitModification() {
  if (savedPricePerUnitModifications_) return;
  savedPricePerUnitModifications_ = pricePerUnitModificationRepository_->get();
  for (const PricePerUnitModification& m : *savedPricePerUnitModifications_) {
    putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, m.materialId, m.price);
    putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, m.materialId, m.use);
  }
  // The list is already set here, so a handler that asks for a price comes back through the early
  // return and does not load again.
  emit pricePerUnitModificationsChanged();
}

// An empty result means that the weighing type has no say and the lookup goes on. A value of false
// switches the override off while a kept price is in force on weighing out.
std::optional<bool> WeighingController::overriddenUseModifiedPricePerUnit() const {
  if (weighingType() == ReportWeighType::OUT && keepModifiedPriceForWeighingOut_) return false;
  return std::nullopt;
}

// Applies to IN_OUT with a kept price: the current item's own price stands instead of a newly
// worked out one. In selling mode it is the material's sell price, or 0.0 without a material.
std::optional<double> WeighingController::overriddenPricePerUnit() const {
  if (weighingType() != ReportWeighType::IN_OUT || !keepModifiedPriceForWeighingOut_) return std::nullopt;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return std::nullopt;
  if (isSellingMode_) return item->product ? item->product->sellPrice : 0.0;
  return item->price.value_or(0.0);
}

// The first source with an answer wins: the caller's flag, the weighing-out rule, the choice
// remembered for the material, the stored override, then false. A flag of true therefore holds
// even where the weighing-out rule would say false.
bool WeighingController::getUseModifiedPricePerUnitForMaterials(const std::optional<Product>& material,
                                                                 std::optional<bool> flag) {
  _prepareSavedPricePerUnitModification();
  if (flag) return *flag;
  if (const auto overridden = overriddenUseModifiedPricePerUnit()) return *overridden;
  const qint64 key = materialKey(material);
  if (const auto it = useModifiedPricePerUnits_.find(key); it != useModifiedPricePerUnits_.end()) return it->second;
  bool use = false;
  for (const PricePerUnitModification& m : *savedPricePerUnitModifications_) {
    if (m.materialId == key) {
      use = m.use;
      break;
    }
  }
  // The answer is remembered even when it is false. This also puts the material into the order
  // list, so looking at its price is enough for pricePerUnitModificationsToSave to include it.
  putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, key, use);
  return use;
}

bool WeighingController::isUsingModifiedPricePerUnitForMaterial(const std::optional<Product>& material) {
  if (!material) return false;
  return getUseModifiedPricePerUnitForMaterials(material, std::nullopt);
}

// The first match decides: no material gives 0.0, then the kept price, the manager's price, the
// sell price, and last the branch rule. The weight matters just for that last step.
double WeighingController::_getPricePerUnit(const std::optional<Product>& material, bool sellMode,
                                            std::optional<bool> overrideFlag, double weight) {
  _prepareSavedPricePerUnitModification();
  const std::optional<double> overridden = overriddenPricePerUnit();
  if (!material) return 0.0;
  if (overridden) return *overridden;
  if (getUseModifiedPricePerUnitForMaterials(material, overrideFlag)) {
    const qint64 key = materialKey(material);
    // An override in force without a known price counts as 0.0. That value is remembered below and
    // so reaches the list to save.
    if (const auto it = modifiedPricePerUnits_.find(key); it != modifiedPricePerUnits_.end()) return it->second;
    double price = 0.0;
    for (const PricePerUnitModification& m : *savedPricePerUnitModifications_) {
      if (m.materialId == key) {
        price = m.price;
        break;
      }
    }
    putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, key, price);
    return price;
  }
  // Reached when no override is in force, so a manager's price also beats the sell price. Grade
  // and weight play no part when selling.
  if (sellMode) return material->sellPrice;
  // The values in braces go by position: normal, low, high, minimum volume. Swapping two of the
  // prices would still compile and charge the wrong one.
  return branchPricePerUnit(branchPriceTypeOf(branchPricingType()), customerGradeOf(selectedCustomer_.grade),
                            {material->normalPrice, material->lowPrice, material->highPrice, material->minimumVolume},
                            weight);
}

// Picks the weight that the branch rule needs, by the state of the current item. Without an item
// the material is empty and the result is 0.0.
double WeighingController::getCurrentPricePerUnit() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return _getPricePerUnit(std::nullopt, isSellingMode_, currentItemUsesModifiedPrice_, 0.0);
  double weight = 0.0;
  if (currentReport_.weighingType == QLatin1String("IN_OUT")) {
    // The second weight is still on the scale, so the live value is used. Either weighing may be
    // the heavier one, hence the absolute value: 4300.5 in and 12500 on the scale give 8199.5.
    weight = roundDecimal(std::abs(item->weighingIn.value_or(0.0) - weightScaleValue_), 2);
  } else if (!isCurrentItemTheLast()) {
    // For an item before the last one, its own deducted weight counts instead of the scale.
    // Deductions larger than the load give 0, not a negative weight.
    weight = std::max(item->getDeductedNetWeight(), 0.0);
  } else {
    weight = newItemWeight();
  }
  return _getPricePerUnit(item->product, isSellingMode_, currentItemUsesModifiedPrice_, weight);
}

// An unset edit mark is passed as an explicit false, which outranks the choice remembered for the
// material. One line's override therefore does not spread to another line through this call.
double WeighingController::getPricePerUnitFor(const Weighing& item) {
  return _getPricePerUnit(item.product, isSellingMode_, item.isEditPrice.value_or(false), item.getDeductedNetWeight());
}

// Reprices the current item when its weight may have crossed the low-price limit. Other branches
// are left out because their price does not follow the weight. A manager's price in force is not
// touched.
void WeighingController::refreshCurrentPricePerUnit() {
  if (!_isLowPriceBranch()) return;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->product) return;
  const bool flag = item->isEditPrice ? *item->isEditPrice : currentItemUsesModifiedPrice_;
  if (getUseModifiedPricePerUnitForMaterials(item->product, flag)) return;
  const double price = getCurrentPricePerUnit();
  // An item without a price compares unequal and gets one. An unchanged price ends here, so no
  // recalculation or signal follows.
  if (item->price == price) return;
  item->price = price;
  item->calculateWeightAndPrice();
  emit currentReportChanged();
}

// Stores the choice, then marks the material with what the lookup answers, which can differ from
// the value given. On weighing out with a kept price, passing true still leaves isEditPrice false.
void WeighingController::setUseModifiedPricePerUnitForMaterials(Product& material, bool value) {
  _prepareSavedPricePerUnitModification();
  markOneTimedEditChanged();
  putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, materialKey(material), value);
  material.isEditPrice = isUsingModifiedPricePerUnitForMaterial(material);
  emit pricePerUnitModificationsChanged();
}

// Stores the amount and does not put it in force; that takes
// setUseModifiedPricePerUnitForMaterials. A negative price becomes 0.0.
void WeighingController::setPricePerUnitForMaterial(const Product& material, double price) {
  _prepareSavedPricePerUnitModification();
  markOneTimedEditChanged();
  putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, materialKey(material), std::max(price, 0.0));
  emit pricePerUnitModificationsChanged();
}

// Once the flag is down, both overridden... lookups answer empty and the normal price order
// applies again.
void WeighingController::turnOfPricePerUnitForOutWeighingModificationState() {
  keepModifiedPriceForWeighingOut_ = false;
  update();
}

// Lets the current item take over a manager's price already given to the same material on this
// bill, so that both lines cost the same. Without one, the edit marks are cleared and the price is
// worked out anew.
void WeighingController::checkEditPriceExist(qint64 materialId) {
  setCurrentItemUsesModifiedPrice(false);
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  std::shared_ptr<Weighing> edited;
  if (currentReport_.weighing) {
    for (const auto& item : *currentReport_.weighing) {
      if (item->materialId == materialId && item->isEditPrice == true) {
        edited = item;
        break;
      }
    }
  }
  // The search stops at the first edited line of the material. If its price is missing or 0, it
  // counts as no edited price.
  if (edited && edited->price.value_or(0.0) != 0.0) {
    if (current) {
      current->price = edited->price;
      current->isEditPrice = true;
      if (current->product) current->product->isEditPrice = true;
    }
    setIsEditPrice(true);
    setCurrentItemUsesModifiedPrice(true);
    updatePrice();
  } else {
    if (current) {
      current->isEditPrice = false;
      if (current->product) current->product->isEditPrice = false;
    }
    setIsEditPrice(false);
    setCurrentItemUsesModifiedPrice(false);
    // Must follow the clearing of the marks, because refreshCurrentPricePerUnit returns early
    // while an override is in force.
    refreshCurrentPricePerUnit();
  }
  emit currentReportChanged();
}

// Can raise the two screen flags but not lower them: it returns unless the item is marked as
// edited and the override for its material is in force.
void WeighingController::updatePrice() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || item->isEditPrice != true) return;
  if (!getUseModifiedPricePerUnitForMaterials(item->product, std::nullopt)) return;
  setIsEditPrice(*item->isEditPrice);
  setCurrentItemUsesModifiedPrice(isEditPrice_);
}

bool WeighingController::savePriceOfChangePriceDialog(const QString& text) {
  // An empty or unreadable price is no price: the dialog stays (a typed "0" is a price).
  QString cleaned = text.trimmed();
  cleaned.remove(QLatin1Char(','));
  bool ok = false;
  const double price = cleaned.toDouble(&ok);
  if (cleaned.isEmpty() || !ok || !std::isfinite(price)) return false;
  // Has to be cleared before the override is set: on weighing out it would make the lookup answer
  // false and leave the material unmarked.
  keepModifiedPriceForWeighingOut_ = false;
  if (const std::shared_ptr<Weighing> item = currentWeighingItem(); item && item->product) {
    setUseModifiedPricePerUnitForMaterials(*item->product, true);
    setPricePerUnitForMaterial(*item->product, price);
  }
  setIsManagerPriceChange(false);
  setIsEditPrice(true);
  setCurrentItemUsesModifiedPrice(true);
  // The choice and the price must be stored by now, because updateAllPrice reads the price from
  // the maps and ignores its argument. A typed -5 therefore reaches the lines as 0.0.
  updateAllPrice(price);
  update();
  return true;
}

// Asks again until the price is accepted or the dialog gives no answer. It also ends the PIN step
// by clearing isPinCheckInProgress_, which showAskManagerPinDialog leaves set after an accepted
// PIN.
QCoro::Task<> WeighingController::showChangeProductPriceDialog() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  for (;;) {
    auto asking = MessageUtil::showChangeProductPriceDialog(*dialogs(), productPriceController_->text());
    const std::optional<QString> answer = co_await asking;
    if (!guard.alive()) co_return;
    if (!answer) break;
    // Rejected text goes back into the field, so the next round of the dialog opens with it.
    productPriceController_->setText(*answer);
    if (savePriceOfChangePriceDialog(*answer)) break;
  }
  isPinCheckInProgress_ = false;
  productPriceController_->clear();
  update();
}

QCoro::Task<> WeighingController::showAskManagerPinDialog() {
  const LifetimeGuard guard = lifetimeGuard();
  // The progress flag keeps a second tap from opening another PIN dialog. It stays up through the
  // price dialog as well.
  if (!dialogs() || !services_.userService || isPinCheckInProgress_) co_return;
  isPinCheckInProgress_ = true;
  update();
  IShopSession* home = main();
  auto asking = askManagerPin(*dialogs(), *services_.userService,
                              home ? std::optional<bool>(home->isLandscapeImageEnabled()) : std::nullopt);
  const bool accepted = co_await asking;
  // The screen may have closed during the wait, so no member may be touched before this check.
  if (!guard.alive()) co_return;
  // The PIN lives only in the dialog; the field is emptied whatever the answer.
  pinController_->clear();
  setIsLoading(false);
  if (!accepted) {
    isPinCheckInProgress_ = false;
    update();
    co_return;
  }
  setIsManagerPriceChange(true);
  auto changing = showChangeProductPriceDialog();
  co_await changing;
}

// The same tap has two meanings: with a manager's price on the item it offers to cancel it,
// otherwise it asks for the PIN. Offline it does nothing.
void WeighingController::tapPriceBox() {
  if (isOfflineModeEnabled()) return;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (item && item->product && isEditPrice_) {
    runAtUiEdge(cancelManagerPrice(), "cancel manager price");
    return;
  }
  // The controller comes in as a parameter because parameters are copied into the coroutine's
  // frame. A capture would live in the temporary lambda, which is gone after this statement while
  // the coroutine still runs.
  auto asking = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    auto pin = self->showAskManagerPinDialog();
    co_await pin;
    if (guard.alive()) self->update();
  }(this);
  runAtUiEdge(std::move(asking), "manager price");
}

QCoro::Task<> WeighingController::cancelManagerPrice() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  auto asking = MessageUtil::showCancelLogMaterialPriceDialog(*dialogs());
  const bool confirmed = co_await asking;
  if (!guard.alive() || !confirmed) co_return;
  // Fetched after the dialog, since the current item may have changed while it was open.
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->product) co_return;
  // Just the choice is withdrawn; the amount stays in modifiedPricePerUnits_ and is saved with the
  // rest.
  setUseModifiedPricePerUnitForMaterials(*item->product, false);
  setIsEditPrice(false);
  setCurrentItemUsesModifiedPrice(isEditPrice_);
  item->product->isEditPrice = false;
  update();
}

// Gives the manager's price to the lines of the current item's material. Lines are matched by
// their own material id, or by their product's id when they have none.
void WeighingController::updateAllPrice(double) {
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  if (!current || weighingItemCount() == 0) return;
  const std::optional<qint64> id = current->materialId ? current->materialId
                                                       : (current->product ? current->product->materialId : std::nullopt);
  // Without this return, two empty ids would compare equal and lines without a material would be
  // repriced together.
  if (!id) return;
  for (const auto& item : *currentReport_.weighing) {
    const std::optional<qint64> itemId = item->materialId ? item->materialId
                                                          : (item->product ? item->product->materialId : std::nullopt);
    if (itemId != id) continue;
    item->isEditPrice = true;
    if (item->product) setUseModifiedPricePerUnitForMaterials(*item->product, true);
    const double weight = std::abs(item->weighingIn.value_or(0.0) - item->weighingOut.value_or(0.0));
    // The flag is true, so the price comes from the override and the weight does not affect it.
    item->price = _getPricePerUnit(item->product, isSellingMode_, true, weight);
    item->calculateWeightAndPrice();
  }
  emit currentReportChanged();
}

// Takes a copy of the choices, so later changes to the map leave the snapshot as it was.
void WeighingController::_cacheUseModifiedPricePerUnitForReversion() {
  cachedUseModifiedPricePerUnits_.append(useModifiedPricePerUnits_);
}

QList<PricePerUnitModification> WeighingController::pricePerUnitModificationsToSave() const {
  QList<PricePerUnitModification> entries;
  // The pointer is good until the next append, which may move the entries, so it must be used at
  // once.
  const auto find = [&entries](qint64 id) -> PricePerUnitModification* {
    for (auto& e : entries) {
      if (e.materialId == id) return &e;
    }
    return nullptr;
  };
  if (savedPricePerUnitModifications_) {
    for (const PricePerUnitModification& stored : *savedPricePerUnitModifications_) {
      if (find(stored.materialId)) continue;
      const auto it = modifiedPricePerUnits_.find(stored.materialId);
      entries.append({stored.materialId, it != modifiedPricePerUnits_.end() ? it->second : stored.price, stored.use});
    }
  }
  // An override holds only on the screen where a manager set it: every material looked at goes back to
  // "not in force", its price kept.
  for (const qint64 id : useModifiedPricePerUnitsOrder_) {
    if (PricePerUnitModification* e = find(id)) {
      e->use = false;
    } else {
      entries.append({id, 0.0, false});
    }
  }
  for (const qint64 id : modifiedPricePerUnitsOrder_) {
    const double price = modifiedPricePerUnits_.at(id);
    if (PricePerUnitModification* e = find(id)) {
      // Replaces the 0.0 that the loop above put in for a material looked at but not stored
      // before.
      if (e->price != price) e->price = price;
    } else {
      entries.append({id, price, false});
    }
  }
  return entries;
}

QCoro::Task<bool> WeighingController::_savePricePerUnitModificationToRepository() {
  // Read first: a screen that never asked for a price must not write the stored overrides away.
  _prepareSavedPricePerUnitModification();
  // After the wait the code reads local values alone, so it needs no lifetime guard.
  auto repository = pricePerUnitModificationRepository_;
  auto saving = repository->save(pricePerUnitModificationsToSave());
  const bool saved = co_await saving;
  co_return saved;
}

}  // namespace vantora
