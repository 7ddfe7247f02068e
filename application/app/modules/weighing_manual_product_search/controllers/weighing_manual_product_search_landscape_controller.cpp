/*
 * Runs a weighing whose customer, mode and truck are mirrored into a manual bill, and turns
 * checked packs into the typed weight. Changes are stored on this side first and then copied
 * through IManualBillLink; on start and on a bill switch the mode travels the other way, from the
 * bill to here. Packs come from an inventory read that fills packProducts_ and tempPackProducts_
 * in the same order. checkedPackIds_ decides which of the packs read are checked, and
 * packLoadGeneration_ decides which of several overlapping reads may fill the lists.
 */
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_landscape_controller.h"

#include "app/core/dependencies.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/pack_volumes.h"
#include "app/modules/report/services/i_manual_bill_link.h"

#include <QDebug>

#include <exception>

namespace vantora {

namespace {

// Present only while the manual bill's route lives; the lookup builds it when registered but not built.
IManualBillLink* landscapeManualLink() {
  Dependencies& registry = Dependencies::instance();
  // The sync methods treat a null link as nothing to do, so this controller also runs with no
  // manual bill registered.
  if (!registry.isRegistered<IManualBillLink>()) return nullptr;
  return registry.find<IManualBillLink>();
}

// A pack without a status counts as offered. Otherwise case is ignored: "active" passes, while a
// status such as "SOLD" keeps the pack off the list.
bool landscapeOfferedPack(const PackProductDetailResponses& pack) {
  if (!pack.status) return true;
  const QString status = pack.status->toUpper();
  return status == QLatin1String("ACTIVE") || status == QLatin1String("PENDING");
}

}  // namespace

WeighingManualProductSearchLandscapeController::WeighingManualProductSearchLandscapeController(
    WeighingControllerServices services, QObject* parent)
    : WeighingController(std::move(services), parent) {}

void WeighingManualProductSearchLandscapeController::onInit() {
  WeighingController::onInit();
  ensureCurrentWeighingItem();
  _syncSellingStateFromManualController();
  _connectManualScreen();
}

// The portrait bill has no camera box: its lines take their photos on the item page, which runs cameras of
// its own. Running them here too would ask the set-up question over the grid and hold a second stream.
void WeighingManualProductSearchLandscapeController::setCameras() {
  if (isLandscapeLayout()) WeighingController::setCameras();
}

void WeighingManualProductSearchLandscapeController::connectCamera() {
  if (isLandscapeLayout()) WeighingController::connectCamera();
}

// Each step fills in only what is missing, so repeated calls keep the items already there. With no
// list at all the result is one blank Weighing and index 1, since the index counts from 1.
void WeighingManualProductSearchLandscapeController::ensureCurrentWeighingItem() {
  if (!currentReport_.weighing) currentReport_.weighing = std::make_shared<WeighingList>();
  if (currentReport_.weighing->isEmpty()) currentReport_.weighing->append(std::make_shared<Weighing>());
  if (currentWeighingItemIndex_ < 1) setCurrentWeighingItemIndex(1);
  _forceRefreshCurrentReport();
}

void WeighingManualProductSearchLandscapeController::setCustomer(const Customer& customer) {
  _setCustomer(customer);
  _syncCustomerToManualController(customer);
}

void WeighingManualProductSearchLandscapeController::clearSelectedCustomer() {
  WeighingController::clearSelectedCustomer();
  Customer empty;
  _syncCustomerToManualController(empty);
}

void WeighingManualProductSearchLandscapeController::unsetCustomer() {
  WeighingController::unsetCustomer();
  Customer empty;
  empty.name = QString();
  _syncCustomerToManualController(empty);
}

void WeighingManualProductSearchLandscapeController::_clearCustomerForNewManualBill() { unsetCustomer(); }

void WeighingManualProductSearchLandscapeController::toggleBuyingAndSellingMode(const Report& bill) {
  WeighingController::toggleBuyingAndSellingMode(bill);
  // The copy reads isSellingMode(), so it has to follow the base call to carry the mode that call
  // leaves behind.
  _syncSellingStateToManualController();
}

QCoro::Task<> WeighingManualProductSearchLandscapeController::onSelectedBillItem(ReportVault held) {
  // The manual bill controller makes the switch's checks and warnings; this side only rebuilds.
  loadReportFromItem(held);
  _syncSellingStateFromReportType(held.reportType);
  co_return;
}

void WeighingManualProductSearchLandscapeController::_syncSellingStateFromManualController() {
  IManualBillLink* link = landscapeManualLink();
  if (!link) return;
  const Report& bill = link->manualReport();
  // The bill's own type outranks the link's mode flag, which is asked only while the bill has no
  // type.
  if (bill.reportType)
    _syncSellingStateFromReportType(bill.reportType);
  else
    setIsSellingMode(link->manualIsSellingMode());
}

// No type leaves the mode as it is. The match is exact: "SELL" means selling and any other value,
// "BUY" included, means buying.
void WeighingManualProductSearchLandscapeController::_syncSellingStateFromReportType(const std::optional<QString>& type) {
  if (!type) return;
  setIsSellingMode(*type == QLatin1String("SELL"));
}

// Only a sale carries a truck. In buying mode the id goes over as 0 and the number as an empty
// string, which overwrites a truck left from an earlier sale. The refresh comes last so that it
// finds the type and truck already in place.
void WeighingManualProductSearchLandscapeController::_syncSellingStateToManualController() {
  IManualBillLink* link = landscapeManualLink();
  if (!link) return;
  const bool selling = isSellingMode();
  const qint64 id = selling ? truckId() : 0;
  const QString number = selling ? truckNumber() : QString();
  link->setManualSellingMode(selling);
  Report& bill = link->manualReport();
  bill.reportType = selling ? QStringLiteral("SELL") : QStringLiteral("BUY");
  bill.truckId = id;
  bill.truckNumber = number;
  link->setManualTruck(id, number);
  link->forceRefreshCurrentReport();
}

void WeighingManualProductSearchLandscapeController::_syncCustomerToManualController(const Customer& customer) {
  if (IManualBillLink* link = landscapeManualLink()) link->setManualCustomer(customer);
}

void WeighingManualProductSearchLandscapeController::syncTruckSelectionToManualController(
    const std::optional<TruckResultModel>& truck) {
  const QString license = truck && truck->fullLicense ? *truck->fullLicense : QString();
  // The choice is stored first because the copy below takes the truck from truckId() and
  // truckNumber(), not from this argument. A missing truck or id becomes 0, a missing plate an
  // empty string.
  customerVehicle()->selectTruck(truck && truck->id ? *truck->id : 0, license, truck);
  _syncSellingStateToManualController();
}

// Several reads may be out at once, and each takes its own generation number. If read 5 starts
// while read 4 waits, answer 4 returns early and leaves the loading flag set for read 5 to clear.
// Despite its name, that flag is true while the read runs.
QCoro::Task<> WeighingManualProductSearchLandscapeController::getInventoryPackByID(
    qint64 productId, std::optional<QList<qint64>> preSelectedIds) {
  // Taken before the first wait: the controller may be destroyed while the read is out, and its
  // members must not be touched after that.
  const LifetimeGuard guard = lifetimeGuard();
  const quint64 load = ++packLoadGeneration_;
  setIsInventoryPackLoaded(true);
  IInventoryService* service = services_.inventoryService ? services_.inventoryService() : nullptr;
  InventoryPackDetailResultModel answer;
  bool failed = !service;
  if (service) {
    auto reading = service->getInventoryPackById(productId);
    const Result<InventoryPackDetailResultModel> read = co_await reading;
    if (read) {
      answer = read.value();
    } else {
      qWarning().noquote() << "manual landscape: pack read failed:" << read.message();
      // Only a refusal that isUnreadablePackRefusal picks out gives a volume of 0. After any other
      // refusal `answer` stays empty, has no total volume, and the last branch below uses the
      // product's own weight.
      failed = isUnreadablePackRefusal(read);
    }
  }
  // A later fetch decides the lists: an earlier answer arriving after it is dropped.
  if (!guard || load != packLoadGeneration_) co_return;
  if (failed) {
    inventoryPackDetail_ = packDetailOfVolume(0.0);
  } else if (answer.totalVolume) {
    inventoryPackDetail_ = answer;
    packProducts_.clear();
    tempPackProducts_.clear();
    if (answer.packProductDetailResponses) {
      for (const auto& pack : *answer.packProductDetailResponses)
        if (landscapeOfferedPack(pack)) packProducts_.push_back(pack.copied());
      // Without preselected ids the present checkedPackIds_ stay in force.
      // restorePackSelectionForCurrentItem relies on this: it sets them itself and passes none.
      if (preSelectedIds) checkedPackIds_ = *preSelectedIds;
      for (const auto& pack : packProducts_) tempPackProducts_.push_back(pack.copied());
      updateCheckedStatus();
    }
  } else {
    inventoryPackDetail_ = packDetailOfVolume(productsPack.weight.value_or(0.0));
  }
  _rebuildPackPageRows();
  setIsInventoryPackLoaded(false);
}

// Derives the checks from the ids: with checkedPackIds_ holding 7 and 9, packs 7, 8 and 9 become
// checked, unchecked and checked. A pack without an id is left unchecked. The weight text is not
// written here; that is the caller's step.
void WeighingManualProductSearchLandscapeController::updateCheckedStatus() {
  for (auto& pack : packProducts_) pack.isChecked = pack.id && checkedPackIds_.contains(*pack.id);
  calculatePackTotal();
  _rebuildPackPageRows();
  emit packListsChanged();
}

// Replaces what was typed with the volume of the checked packs, with two decimals: 12.5 is written
// as "12.50".
void WeighingManualProductSearchLandscapeController::_writePackWeight() {
  _resetInputWeight();
  if (weighingTextController_)
    weighingTextController_->setText(QString::number(checkedPackVolume(packProducts_), 'f', 2));
}

void WeighingManualProductSearchLandscapeController::onCheckboxChangePack(int position, bool checked) {
  if (isCurrentlyOneTimedEditingMode_) return;
  if (position < 0 || position >= static_cast<int>(packProducts_.size())) return;
  const auto at = static_cast<std::size_t>(position);
  packProducts_[at].isChecked = checked;
  // The same position names the same pack because a read fills both lists in one order; the size
  // test covers a copy that is shorter.
  if (at < tempPackProducts_.size()) tempPackProducts_[at].isChecked = checked;
  _rebuildPackPageRows();
  emit packListsChanged();
  calculatePackTotal();
  _writePackWeight();
  if (const std::shared_ptr<Weighing> item = currentWeighingItem()) {
    // A new list replaces the old one, so a holder of the old pointer keeps its ids unchanged.
    item->packProductIds = std::make_shared<QList<qint64>>(getCheckedPackProductIds());
    refreshCurrentReport();  // the item's packs changed in place
  }
}

void WeighingManualProductSearchLandscapeController::clearPackSelectionState() {
  uncheckAllPack();
  setPackTotalText(QStringLiteral("0"));
  _resetInputWeight();
  if (weighingTextController_) weighingTextController_->setText(QStringLiteral("0.00"));
  if (!tempPackProducts_.empty()) {
    for (auto& pack : tempPackProducts_) pack.isChecked = false;
    _rebuildPackPageRows();
    emit packListsChanged();
  }
  if (const std::shared_ptr<Weighing> item = currentWeighingItem()) {
    // An empty list rather than a null pointer; restorePackSelectionForCurrentItem reads both as
    // no packs.
    item->packProductIds = std::make_shared<QList<qint64>>();
    refreshCurrentReport();  // the item's packs changed in place
  }
}

// The item's ids are taken over before the mode is tested, so buying mode updates them too but
// reads no packs. In selling mode an item without a material id above 0 has nothing to fetch and
// gets its selection cleared.
QCoro::Task<> WeighingManualProductSearchLandscapeController::restorePackSelectionForCurrentItem() {
  const LifetimeGuard guard = lifetimeGuard();
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  checkedPackIds_ = item && item->packProductIds ? *item->packProductIds : QList<qint64>{};
  if (!isSellingMode()) co_return;
  const qint64 materialId = item && item->product && item->product->id ? *item->product->id : 0;
  if (materialId <= 0) {
    clearPackSelectionState();
    co_return;
  }
  auto loading = getInventoryPackByID(materialId);
  co_await loading;
  // Tested again here because getInventoryPackByID also returns normally when the controller went
  // away during its read.
  if (!guard) co_return;
  _writePackWeight();
}

}  // namespace vantora
