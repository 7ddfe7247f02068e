/*
 * Works out the price per unit of weighed items and steers the manager's override of it. Two maps
 * keyed by material, one of prices and one of whether they are in force, are filled from the store
 * on first use, and _getPricePerUnit chooses between them, a price kept from the item and the
 * price list. A tap on the price box leads through the PIN and price dialogs to
 * savePriceOfChangePriceDialog, which writes the maps and then reprices the bill's items of that
 * material. While keepModifiedPriceForWeighingOut is true it can outrank the maps, so it is
 * cleared before an override is set.
 */
#include "app/modules/weighing/controllers/unit_prices.h"

#include "app/core/controller.h"
#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/utils/branch_price_rule.h"
#include "app/widget/message_util.h"

#include <QCoro/QCoroTask>
#include <QDebug>

#include <cmath>
#include <exception>

namespace vantora {

namespace {

// The map sorts by key, so the vector remembers the order in which keys first came in. Writing an
// existing key changes its value but not its place, and the two containers hold the same keys as
// long as entries go in through here.
template <typename V>
void putPriceEntryOrdered(std::map<qint64, V>& map, std::vector<qint64>& order, qint64 key, V value) {
  if (map.find(key) == map.end()) order.push_back(key);
  map[key] = value;
}

// Runs a tap's work to its end; an error is logged and the standard message shown.
QCoro::Task<> atUiEdge(UnitPrices* self, IDialogs* dialogs, QCoro::Task<> work, QString what) {
  // Taken before the first suspension, because the object can be destroyed while a dialog is open.
  const LifetimeGuard guard(self);
  // Carries the failure out of the handlers, since C++ does not allow co_await inside a catch
  // block; a null string means the work succeeded.
  QString error;
  try {
    co_await work;
  } catch (const std::exception& e) {
    error = QString::fromUtf8(e.what());
  } catch (...) {
    error = QStringLiteral("an unknown exception");
  }
  if (error.isNull()) co_return;
  qWarning().noquote() << QStringLiteral("weighing screen: %1 failed: %2").arg(what, error);
  if (guard && dialogs) {
    auto message = MessageUtil::showErrorMessage(*dialogs, QStringLiteral("เกิดข้อผิดพลาด กรุณาลองใหม่อีกครั้ง"));
    co_await message;
  }
}

// Starts a task nobody awaits; it keeps itself until it ends.
void detach(QCoro::Task<> task) {
  // The task is passed as a parameter, not captured: parameters are moved into the coroutine
  // frame, while captures would die with the temporary lambda at the end of this statement.
  [](QCoro::Task<> t) -> detail::Launched { co_await t; }(std::move(task));
}

}  // namespace

UnitPrices::UnitPrices(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      dependencies_(std::move(dependencies)),
      productPriceController_(new TextFieldModel({}, this)),
      pinController_(new TextFieldModel({}, this)) {
  // The later reads and saves use the store without a null check, so it has to be set here.
  if (!dependencies_.store) dependencies_.store = std::make_shared<PricePerUnitModificationRepository>();
  // The binding system cannot see through the currentItem callback, and hasCustomPrice stops
  // before isEditPrice when there is no item. Reading both properties up front registers them each
  // time, so that itemMoved() or a change of the flag evaluates the rule again.
  isCustomPriceShown_.setBinding([this] {
    (void)revision_.value();
    (void)isEditPrice_.value();
    return hasCustomPrice();
  });
}

bool UnitPrices::hasCustomPrice() const {
  const std::shared_ptr<Weighing> item = currentItem();
  return item && item->product && isEditPrice();
}

UnitPrices::~UnitPrices() = default;

std::shared_ptr<Weighing> UnitPrices::currentItem() const {
  return dependencies_.currentItem ? dependencies_.currentItem() : nullptr;
}

// No material and a material without an id share the key -1, and so share one override entry.
qint64 UnitPrices::materialKey(const std::optional<Product>& material) {
  return material && material->materialId ? *material->materialId : -1;
}

std::optional<QString> UnitPrices::branchPricingType() const {
  return dependencies_.branchPricingType ? dependencies_.branchPricingType() : std::nullopt;
}

// The type is compared without regard to case; a branch without a type is not a low-price branch.
bool UnitPrices::_isLowPriceBranch() const {
  const auto type = branchPricingType();
  return type && type->toUpper() == QLatin1String("LOW_PRICE");
}

// Loads the store once; the optional tells "not read yet" from "read and empty". Methods that read
// or change the maps call this first, since a later load would overwrite newer entries with the
// stored ones. The signal goes out only on the call that loads.
void UnitPrices::_prepareSavedPricePerUnitModification() {
  if (savedPricePerUnitModifications_) return;
  savedPricePerUnitModifications_ = dependencies_.store->get();
  for (const PricePerUnitModification& m : *savedPricePerUnitModifications_) {
    putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, m.materialId, m.price);
    putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, m.materialId, m.use);
  }
  emit pricePerUnitModificationsChanged();
}

// An empty optional means "no say here", which differs from false: false switches the manager
// price off for a weigh-out whatever the map holds.
std::optional<bool> UnitPrices::overriddenUseModifiedPricePerUnit() const {
  if (dependencies_.isWeighOut && dependencies_.isWeighOut() && keepModifiedPriceForWeighingOut()) return false;
  return std::nullopt;
}

// Gives the price the item already carries (in sell mode its product's sell price), with 0 for a
// missing one. An empty optional sends the caller on to the overrides and the price list.
std::optional<double> UnitPrices::overriddenPricePerUnit() const {
  if (!dependencies_.isInOut || !dependencies_.isInOut() || !keepModifiedPriceForWeighingOut()) return std::nullopt;
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return std::nullopt;
  if (sellMode()) return item->product ? item->product->sellPrice : 0.0;
  return item->price.value_or(0.0);
}

// The first answer wins: the caller's flag, the weigh-out rule, then the entry of the material.
// Asking is not a pure read, because a material without an entry gets one.
bool UnitPrices::getUseModifiedPricePerUnitForMaterials(const std::optional<Product>& material, std::optional<bool> flag) {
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
  // Remembering the default also marks the material as looked at, so
  // pricePerUnitModificationsToSave will list it.
  putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, key, use);
  return use;
}

bool UnitPrices::isUsingModifiedPricePerUnitForMaterial(const std::optional<Product>& material) {
  if (!material) return false;
  return getUseModifiedPricePerUnitForMaterials(material, std::nullopt);
}

// Tries the sources in order: the price kept from the item, the manager price if in force, the
// sell price, then the branch rule. Without a material the result is 0, even if a kept price
// exists. Only the last source uses the weight and the customer's grade.
double UnitPrices::_getPricePerUnit(const std::optional<Product>& material, bool sellMode,
                                    std::optional<bool> overrideFlag, double weight) {
  _prepareSavedPricePerUnitModification();
  const std::optional<double> overridden = overriddenPricePerUnit();
  if (!material) return 0.0;
  if (overridden) return *overridden;
  if (getUseModifiedPricePerUnitForMaterials(material, overrideFlag)) {
    const qint64 key = materialKey(material);
    if (const auto it = modifiedPricePerUnits_.find(key); it != modifiedPricePerUnits_.end()) return it->second;
    double price = 0.0;
    for (const PricePerUnitModification& m : *savedPricePerUnitModifications_) {
      if (m.materialId == key) {
        price = m.price;
        break;
      }
    }
    // An override in force without a known price counts as 0 and does not fall back to the price
    // list; the 0 is kept as the material's entry.
    putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, key, price);
    return price;
  }
  if (sellMode) return material->sellPrice;
  const std::optional<QString> grade = dependencies_.customerGrade ? dependencies_.customerGrade() : std::nullopt;
  return branchPricePerUnit(branchPriceTypeOf(branchPricingType()), customerGradeOf(grade),
                            {material->normalPrice, material->lowPrice, material->highPrice, material->minimumVolume},
                            weight);
}

// Passes the screen's flag as a definite true or false, so neither the material's stored flag nor
// the weigh-out rule for flags is consulted. Without an item the price is 0.
double UnitPrices::getCurrentPricePerUnit() {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return _getPricePerUnit(std::nullopt, sellMode(), currentItemUsesModifiedPrice(), 0.0);
  const double weight = dependencies_.currentItemWeight ? dependencies_.currentItemWeight() : 0.0;
  return _getPricePerUnit(item->product, sellMode(), currentItemUsesModifiedPrice(), weight);
}

// Goes by the item's own edit flag, with a missing one read as false, and not by the flag of the
// item on screen.
double UnitPrices::getPricePerUnitFor(const Weighing& item) {
  return _getPricePerUnit(item.product, sellMode(), item.isEditPrice.value_or(false), item.getDeductedNetWeight());
}

void UnitPrices::refreshCurrentPricePerUnit() {
  if (!_isLowPriceBranch()) return;
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item || !item->product) return;
  // The item's own flag goes before the screen's; if it says the price is a manager's, the weight
  // must not change it.
  const bool flag = item->isEditPrice ? *item->isEditPrice : currentItemUsesModifiedPrice();
  if (getUseModifiedPricePerUnitForMaterials(item->product, flag)) return;
  const double price = getCurrentPricePerUnit();
  // An item without a price compares unequal to any number, so it is still priced; an equal price
  // skips the recalculation and the notification.
  if (item->price == price) return;
  item->price = price;
  item->calculateWeightAndPrice();
  if (dependencies_.itemsChanged) dependencies_.itemsChanged();
}

void UnitPrices::setUseModifiedPricePerUnitForMaterials(Product& material, bool value) {
  _prepareSavedPricePerUnitModification();
  if (dependencies_.markEdited) dependencies_.markEdited();
  putPriceEntryOrdered(useModifiedPricePerUnits_, useModifiedPricePerUnitsOrder_, materialKey(material), value);
  // Read back after the map is written, not copied from `value`: while the weigh-out rule holds,
  // the answer is false even if `value` is true.
  material.isEditPrice = isUsingModifiedPricePerUnitForMaterial(material);
  emit pricePerUnitModificationsChanged();
}

// Sets the price only; whether it is in force is a separate entry. A negative price becomes 0, so
// -5 is kept as 0.
void UnitPrices::setPricePerUnitForMaterial(const Product& material, double price) {
  _prepareSavedPricePerUnitModification();
  if (dependencies_.markEdited) dependencies_.markEdited();
  putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, materialKey(material), std::max(price, 0.0));
  emit pricePerUnitModificationsChanged();
}

void UnitPrices::setHeldPricePerUnit(qint64 materialId, double price) {
  _prepareSavedPricePerUnitModification();
  putPriceEntryOrdered(modifiedPricePerUnits_, modifiedPricePerUnitsOrder_, materialId, std::max(price, 0.0));
  emit pricePerUnitModificationsChanged();
}

// With the flag off, both overridden... functions return an empty optional, and pricing follows
// the maps and the price list.
void UnitPrices::turnOfPricePerUnitForOutWeighingModificationState() { setKeepModifiedPriceForWeighingOut(false); }

// Only the first hand-edited item of the material is considered, and a missing or zero price on it
// counts as no manager price. The item, its product and the two screen flags are then set to
// agree.
void UnitPrices::checkEditPriceExist(qint64 materialId) {
  setCurrentItemUsesModifiedPrice(false);
  const std::shared_ptr<Weighing> current = currentItem();
  std::shared_ptr<Weighing> edited;
  if (dependencies_.billItems) {
    for (const auto& item : dependencies_.billItems()) {
      if (item->materialId == materialId && item->isEditPrice == true) {
        edited = item;
        break;
      }
    }
  }
  if (edited && edited->price.value_or(0.0) != 0.0) {
    if (current) {
      current->price = edited->price;
      current->isEditPrice = true;
      if (current->product) current->product->isEditPrice = true;
    }
    setIsEditPrice(true);
    setCurrentItemUsesModifiedPrice(true);
    // Must follow the flags above, because updatePrice does nothing unless the item is marked as
    // edited.
    updatePrice();
  } else {
    if (current) {
      current->isEditPrice = false;
      if (current->product) current->product->isEditPrice = false;
    }
    setIsEditPrice(false);
    setCurrentItemUsesModifiedPrice(false);
    // The flags have to be down by now: refreshCurrentPricePerUnit leaves an item alone while it
    // counts as manager-priced.
    refreshCurrentPricePerUnit();
  }
  // The item's fields are plain data that no binding notices, so the revision is bumped by hand
  // before the bill is told.
  itemMoved();
  if (dependencies_.itemsChanged) dependencies_.itemsChanged();
}

// Despite its name it changes no price: it raises the screen's flags when the item is marked as
// edited and the material's override is in force.
void UnitPrices::updatePrice() {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item || item->isEditPrice != true) return;
  if (!getUseModifiedPricePerUnitForMaterials(item->product, std::nullopt)) return;
  setIsEditPrice(*item->isEditPrice);
  setCurrentItemUsesModifiedPrice(isEditPrice());
}

void UnitPrices::unifyPrices(const Items& items) {
  // Groups by material in order of first appearance; items without a material are one group.
  std::vector<std::optional<qint64>> order;
  std::map<std::optional<qint64>, std::vector<std::shared_ptr<Weighing>>> groups;
  for (const auto& item : items) {
    // Indexing creates an empty group for a new key, so emptiness marks the first appearance. Each
    // key in `order` therefore has at least one item, which front() below relies on.
    auto& group = groups[item->materialId];
    if (group.empty()) order.push_back(item->materialId);
    group.push_back(item);
  }
  for (const auto& key : order) {
    const auto& group = groups[key];
    std::optional<double> unified;
    // Example: prices 10, 12 (edited) and 10 all become 12. An edited price of 0 is passed over,
    // and without an edited price the first item's is used; if that is missing too, the group
    // stays as it is.
    for (const auto& item : group) {
      if (item->isEditPrice == true && item->price && *item->price != 0.0) {
        unified = item->price;
        break;
      }
    }
    if (!unified) unified = group.front()->price;
    if (!unified) continue;
    for (const auto& item : group) {
      if (item->price == unified) continue;
      item->price = unified;
      item->calculateWeightAndPrice();
    }
  }
}

bool UnitPrices::savePriceOfChangePriceDialog(const QString& text) {
  // An empty or unreadable price is no price: the dialog stays (a typed "0" is a price).
  QString cleaned = text.trimmed();
  cleaned.remove(QLatin1Char(','));
  bool ok = false;
  const double price = cleaned.toDouble(&ok);
  if (cleaned.isEmpty() || !ok || !std::isfinite(price)) return false;
  // Comes first, since a kept price would otherwise outrank the new one on an in-and-out screen
  // when the items are repriced. The map entries must likewise be written before updateAllPrice,
  // which reads the price from them.
  setKeepModifiedPriceForWeighingOut(false);
  if (const std::shared_ptr<Weighing> item = currentItem(); item && item->product) {
    setUseModifiedPricePerUnitForMaterials(*item->product, true);
    setPricePerUnitForMaterial(*item->product, price);
  }
  setIsManagerPriceChange(false);
  setIsEditPrice(true);
  setCurrentItemUsesModifiedPrice(true);
  updateAllPrice(price);
  emit managerPriceStepEnded();
  return true;
}

QCoro::Task<> UnitPrices::showChangeProductPriceDialog() {
  const LifetimeGuard guard(this);
  if (!dependencies_.dialogs) co_return;
  for (;;) {
    // A refused text was put into the field, so the next round opens the dialog with what was
    // typed. An empty answer ends the loop without saving.
    auto asking = MessageUtil::showChangeProductPriceDialog(*dependencies_.dialogs, productPriceController_->text());
    const std::optional<QString> answer = co_await asking;
    if (!guard.alive()) co_return;
    if (!answer) break;
    productPriceController_->setText(*answer);
    if (savePriceOfChangePriceDialog(*answer)) break;
  }
  // Reached after a save and after a cancel alike. showAskManagerPinDialog leaves this flag set
  // when it accepts a PIN, and it is released here.
  setIsPinCheckInProgress(false);
  productPriceController_->clear();
  emit managerPriceStepEnded();
}

QCoro::Task<> UnitPrices::showAskManagerPinDialog() {
  const LifetimeGuard guard(this);
  // The flag is set before the first suspension, so a second tap during the PIN or price step
  // returns here and opens no second dialog.
  if (!dependencies_.dialogs || !dependencies_.pinCheck || isPinCheckInProgress()) co_return;
  setIsPinCheckInProgress(true);
  emit managerPriceStepEnded();
  auto asking = askManagerPin(*dependencies_.dialogs, *dependencies_.pinCheck,
                              dependencies_.landscapeImages ? dependencies_.landscapeImages() : std::nullopt);
  const bool accepted = co_await asking;
  // The dialog may outlive the screen; no member may be touched until the guard has been asked.
  if (!guard.alive()) co_return;
  // The PIN lives only in the dialog; the field is emptied whatever the answer.
  pinController_->clear();
  // Called before the answer is looked at, so that it also runs after a refused PIN.
  if (dependencies_.pinCheckEnded) dependencies_.pinCheckEnded();
  if (!accepted) {
    setIsPinCheckInProgress(false);
    emit managerPriceStepEnded();
    co_return;
  }
  setIsManagerPriceChange(true);
  auto changing = showChangeProductPriceDialog();
  co_await changing;
}

void UnitPrices::tapPriceBox() {
  // Without the callback the screen counts as online.
  if (dependencies_.isOffline && dependencies_.isOffline()) return;
  if (hasCustomPrice()) {
    detach(atUiEdge(this, dependencies_.dialogs, cancelManagerPrice(), QStringLiteral("cancel manager price")));
    return;
  }
  // The object is a parameter because captures would be lost with the temporary lambda once the
  // coroutine suspends; the guard then tells whether the pointer may still be used.
  auto asking = [](UnitPrices* self) -> QCoro::Task<> {
    const LifetimeGuard guard(self);
    auto pin = self->showAskManagerPinDialog();
    co_await pin;
    if (guard.alive()) emit self->managerPriceStepEnded();
  }(this);
  detach(atUiEdge(this, dependencies_.dialogs, std::move(asking), QStringLiteral("manager price")));
}

QCoro::Task<> UnitPrices::cancelManagerPrice() {
  const LifetimeGuard guard(this);
  if (!dependencies_.dialogs) co_return;
  auto asking = MessageUtil::showCancelLogMaterialPriceDialog(*dependencies_.dialogs);
  const bool confirmed = co_await asking;
  if (!guard.alive() || !confirmed) co_return;
  // Read after the answer, because the item on screen can change while the dialog is open.
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item || !item->product) co_return;
  // Only puts the override out of force; its price stays in the map.
  setUseModifiedPricePerUnitForMaterials(*item->product, false);
  setIsEditPrice(false);
  setCurrentItemUsesModifiedPrice(isEditPrice());
  item->product->isEditPrice = false;
  emit managerPriceStepEnded();
}

// The argument is ignored: each matching item takes the price from the map, so the caller has to
// store it first.
void UnitPrices::updateAllPrice(double) {
  const std::shared_ptr<Weighing> current = currentItem();
  const Items items = dependencies_.billItems ? dependencies_.billItems() : Items();
  if (!current || items.isEmpty()) return;
  // The item's own material id goes before its product's. Without either nothing is repriced,
  // because two missing ids would otherwise compare equal.
  const std::optional<qint64> id = current->materialId ? current->materialId
                                                       : (current->product ? current->product->materialId : std::nullopt);
  if (!id) return;
  for (const auto& item : items) {
    const std::optional<qint64> itemId = item->materialId ? item->materialId
                                                          : (item->product ? item->product->materialId : std::nullopt);
    if (itemId != id) continue;
    item->isEditPrice = true;
    if (item->product) setUseModifiedPricePerUnitForMaterials(*item->product, true);
    const double weight = std::abs(item->weighingIn.value_or(0.0) - item->weighingOut.value_or(0.0));
    item->price = _getPricePerUnit(item->product, sellMode(), true, weight);
    item->calculateWeightAndPrice();
  }
  itemMoved();
  if (dependencies_.itemsChanged) dependencies_.itemsChanged();
}

void UnitPrices::_cacheUseModifiedPricePerUnitForReversion() {
  cachedUseModifiedPricePerUnits_.append(useModifiedPricePerUnits_);
}

// Merges in three passes: stored entries, materials looked at, then prices. With 7 stored at 10 in
// force and 9 newly set to 12, the second pass clears the flag of 7 and adds 9 at 0, and the third
// sets 9 to 12, giving 7 at 10 and 9 at 12, both out of force.
QList<PricePerUnitModification> UnitPrices::pricePerUnitModificationsToSave() const {
  QList<PricePerUnitModification> entries;
  // The pointer leads into the list and is valid only until the next append, so each result is
  // used at once.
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
    // at() finds the key because the order and the map are filled together.
    const double price = modifiedPricePerUnits_.at(id);
    if (PricePerUnitModification* e = find(id)) {
      if (e->price != price) e->price = price;
    } else {
      entries.append({id, price, false});
    }
  }
  return entries;
}

QCoro::Task<bool> UnitPrices::_savePricePerUnitModificationToRepository() {
  // Read first: a screen that never asked for a price must not write the stored overrides away.
  _prepareSavedPricePerUnitModification();
  // The local shared pointer keeps the repository alive during the save. The entries are collected
  // before the suspension and no member is used after it, so the save does not need this object to
  // stay alive.
  auto repository = dependencies_.store;
  auto saving = repository->save(pricePerUnitModificationsToSave());
  const bool saved = co_await saving;
  co_return saved;
}

}  // namespace vantora
