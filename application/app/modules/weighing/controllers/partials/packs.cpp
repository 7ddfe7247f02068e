// The stock packs of a sell load: loading the packs of the item's material, the pack page's working choice,
// the totals the weighing screen shows and the ids the save steps store with the line.
#include "app/core/number_format.h"
#include "app/modules/weighing/controllers/pack_volumes.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/core/i_navigator.h"
#include "app/widget/message_util.h"

#include <QDebug>

#include <cmath>
#include <exception>

namespace vantora {

namespace {

// Throws rather than skipping a pack that has no status. The throw ends up in the catch of
// getInventoryPackByID, so one such pack empties the whole list. Case does not matter: "active"
// passes like "ACTIVE".
bool sellable(const PackProductDetailResponses& pack) {
  if (!pack.status) throw std::invalid_argument("a pack without a status");
  const QString status = pack.status->toUpper();
  return status == QLatin1String("ACTIVE") || status == QLatin1String("PENDING");
}

// Pending packs pass sellable and are listed, but tapPackPageRow refuses to toggle them. A missing
// status counts as not pending here instead of throwing.
bool isPending(const PackProductDetailResponses& pack) {
  return pack.status && pack.status->toUpper() == QLatin1String("PENDING");
}

}  // namespace

QCoro::Task<> WeighingController::fetchPackIfSellingEnabled() {
  // Comes before the selling check, so the previous total disappears even when nothing is loaded.
  setPackTotalText(QString());
  const ReportWeighType type = weighingType();
  if (!isSellingEnable() && !isSellingEnableOut()) co_return;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  std::optional<QList<qint64>> preSelected;
  // Only an OUT weighing brings its stored ids along to be ticked again. For other types the
  // optional stays empty and each pack starts unticked.
  if (type == ReportWeighType::OUT) preSelected = item && item->packProductIds ? *item->packProductIds : QList<qint64>{};
  packProducts_.clear();
  _rebuildPackPageRows();
  // Without a material there is nothing to ask: material 0 would only bring "not found" up on every switch
  // to selling before a material is chosen.
  const qint64 materialId = item && item->product && item->product->id ? *item->product->id : 0;
  if (materialId == 0) {
    // Example: load 4 is still waiting and the counter moves to 5. When 4 resumes it sees the
    // mismatch and returns without touching the loading flag, which is why the flag is lowered
    // here.
    ++packLoadGeneration_;  // an older load's answer belongs to another material
    setIsInventoryPackLoaded(false);
    co_return;
  }
  launch(getInventoryPackByID(materialId, std::move(preSelected)));
}

QCoro::Task<> WeighingController::getInventoryPackByID(qint64 materialId, std::optional<QList<qint64>> preSelectedIds) {
  // Taken before the first suspension, because the controller may be gone when the read resumes.
  // The check after the read tests the guard first, so packLoadGeneration_ is not read from a dead
  // object.
  const LifetimeGuard guard = lifetimeGuard();
  const quint64 load = ++packLoadGeneration_;
  setIsInventoryPackLoaded(true);
  IInventoryService* service = services_.inventoryService ? services_.inventoryService() : nullptr;
  InventoryPackDetailResultModel answer;
  std::optional<QString> refusedWith;  // the server's text of a failed read
  bool failed = !service;
  if (service) {
    auto reading = service->getInventoryPackById(materialId);
    const Result<InventoryPackDetailResultModel> read = co_await reading;
    if (read) {
      answer = read.value();
    } else {
      qWarning().noquote() << "pack read failed:" << read.message();
      // Only refusals that isUnreadablePackRefusal picks out count as failed, and those end with
      // volume 0 and no dialog. Other refusals carry on with the empty answer, and the server's
      // text can be shown if no total volume is set.
      failed = isUnreadablePackRefusal(read);
      refusedWith = read.serverMessage();
    }
  }
  // A newer load owns the lists and the loading flag.
  if (!guard || load != packLoadGeneration_) co_return;
  inventoryPackDetail_ = answer;
  QString message;
  if (failed) {
    inventoryPackDetail_ = packDetailOfVolume(0.0);
  } else if (answer.totalVolume) {
    // Both lists are emptied before the packs are examined, so an unreadable list leaves no packs
    // of an earlier load behind.
    packProducts_.clear();
    tempPackProducts_.clear();
    if (answer.packProductDetailResponses) {
      try {
        // Collected aside: if the third pack throws, the two already accepted are dropped with it.
        std::vector<PackProductDetailResponses> offered;
        for (const auto& pack : *answer.packProductDetailResponses) {
          if (!sellable(pack)) continue;
          PackProductDetailResponses kept = pack;
          // With preselected ids 7 and 9, pack 7 is ticked and pack 8 is not. A pack without an id
          // is never ticked.
          kept.isChecked = preSelectedIds && pack.id && preSelectedIds->contains(*pack.id);
          offered.push_back(std::move(kept));
        }
        packProducts_ = std::move(offered);
        tempPackProducts_ = packProducts_;
        calculatePackTotal();
      } catch (const std::exception& e) {
        qWarning().noquote() << "pack list unreadable:" << e.what();
        inventoryPackDetail_ = packDetailOfVolume(0.0);
      }
    }
  } else {
    // No total volume in the answer: the weight of productsPack stands in, or 0 when it is unset.
    // The answer's own message wins over the server's refusal text.
    inventoryPackDetail_ = packDetailOfVolume(productsPack.weight.value_or(0.0));
    message = answer.message.value_or(refusedWith.value_or(QString()));
  }
  _rebuildPackPageRows();
  // Lowered before the dialog is awaited, otherwise the loading state would last until the user
  // closes the message.
  setIsInventoryPackLoaded(false);
  if (!message.isEmpty() && dialogs()) {
    auto telling = MessageUtil::showErrorMessageDialog(*dialogs(), message);
    co_await telling;
  }
}

// Sums the saved list, so ticks made on the pack page do not show in the total until saveSelection
// copies them over.
void WeighingController::calculatePackTotal() {
  setPackTotalText(formatNumber(checkedPackVolume(packProducts_), NumberPattern::Grouped2));
}

// Totals the packs passed in, not the loaded list. A null list gives zero, and a pack without a
// volume adds nothing.
void WeighingController::calculateTotalPack(const SharedList<PackProductIds>& packs) {
  double sum = 0.0;
  if (packs)
    for (const PackProductIds& pack : *packs) sum += pack.volume ? pack.volume->value : 0.0;
  // Currency style: two decimals when there is a fraction, none when whole.
  const QString hundredths = formatNumber(sum, NumberPattern::Grouped2);
  // "12.00" loses its last three characters and becomes "12", while "12.50" stays as it is.
  setPackTotalText(hundredths.endsWith(QLatin1String(".00")) ? hundredths.chopped(3) : hundredths);
}

// Reads the saved list, so unsaved page ticks are not included. A ticked pack without an id is
// left out.
QList<qint64> WeighingController::getCheckedPackProductIds() const {
  QList<qint64> ids;
  for (const auto& pack : packProducts_)
    if (pack.isChecked && pack.id) ids.append(*pack.id);
  return ids;
}

QList<qint64> WeighingController::_tickedPackIds() const { return getCheckedPackProductIds(); }

// Starts the page from the last saved choice and drops unsaved ticks. It is needed after
// saveSelection, which leaves the working list empty.
void WeighingController::initTemp() {
  tempPackProducts_ = packProducts_;
  _rebuildPackPageRows();
}

// The index counts in tempPackProducts_, not in the visible rows. Neither the lock nor the pending
// status is checked here; tapPackPageRow does that.
void WeighingController::onCheckboxChangePack(int index, bool ticked) {
  if (index < 0 || index >= static_cast<int>(tempPackProducts_.size())) return;
  tempPackProducts_[static_cast<std::size_t>(index)].isChecked = ticked;
  _rebuildPackPageRows();
}

void WeighingController::tapPackPageRow(int index) {
  // Under a lock the page hides unticked packs, so row and list positions can differ: with the
  // first pack unticked and the second ticked, row 0 is list index 1. Refusing taps keeps the
  // wrong pack from being toggled.
  if (!lockedPackIds.isEmpty()) return;
  if (index < 0 || index >= static_cast<int>(tempPackProducts_.size())) return;
  const auto& pack = tempPackProducts_[static_cast<std::size_t>(index)];
  if (isPending(pack)) return;
  onCheckboxChangePack(index, !pack.isChecked);
}

bool WeighingController::hasTickedTempPack() const {
  for (const auto& pack : tempPackProducts_)
    if (pack.isChecked) return true;
  return false;
}

void WeighingController::saveSelection() {
  // An empty choice is refused: the page stays open and the saved list keeps its earlier ticks.
  if (!hasTickedTempPack()) {
    if (dialogs()) {
      MessageUtil::ErrorOptions options;
      options.title = QStringLiteral("แจ้งเตือน");
      launch(MessageUtil::showErrorMessage(*dialogs(), QStringLiteral("กรุณาเลือกแพ็คก่อนบันทึก"), options));
    }
    return;
  }
  packProducts_ = tempPackProducts_;
  setPackTotalText(formatNumber(checkedPackVolume(packProducts_), NumberPattern::Grouped2));
  navigator().back();
  // Must follow the copy into packProducts_, or the new choice would be lost.
  tempPackProducts_.clear();
  _rebuildPackPageRows();
}

void WeighingController::uncheckAllPack() {
  for (auto& pack : packProducts_) pack.isChecked = false;
  _rebuildPackPageRows();
  calculatePackTotal();
}

ItemModel WeighingController::convertInventoryType(const QString& type) {
  return InventoryData::findType(InventoryData::typeList(), type);
}

QString WeighingController::convertUnitType(ProductUnitType unit, bool fullType) {
  // Only KG has a long form here; other units get the short text even when fullType is set.
  if (unit == ProductUnitType::KG && fullType) return getTextOfUnitType(unit);
  return getShortTextOfUnitType(unit);
}

// The catalogue's record of the item's material, else the one the item carries.
std::optional<Product> WeighingController::_packMaterial() {
  if (std::optional<Product> material = getCurrentWeighingItemMaterial()) return material;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item ? item->product : std::nullopt;
}

QString WeighingController::packPageTitle() {
  const std::optional<Product> material = _packMaterial();
  return QStringLiteral("เลือกแพ็ค ") + (material && material->name ? *material->name : QString());
}

// Call after each change to tempPackProducts_, since the rows are a copy and do not follow it. The
// signal goes out last, so listeners find the new rows already in place.
void WeighingController::_rebuildPackPageRows() {
  const std::optional<Product> material = _packMaterial();
  const QString unit = convertUnitType(getUnitTypeByName(material && material->unit ? *material->unit : QString()), true);
  std::vector<PackPageRow> rows;
  for (const auto& pack : tempPackProducts_) {
    if (!lockedPackIds.isEmpty() && !pack.isChecked) continue;
    rows.push_back(packPageRow(pack, unit, isPending(pack)));
  }
  packPageRows_.setValues(std::move(rows));
  emit packListsChanged();
}

}  // namespace vantora
