/*
 * Holds the stock packs offered for a sell line and keeps the ticks, the total and the displayed
 * rows in step. A load fills packs_, ticks are then set from the line's own ids or by taps, and
 * each change rebuilds rows_ and the total text. Only tapPack emits choiceChanged, so loads and
 * programmatic changes do not announce a cashier's choice. loadGeneration_ ties an answer to the
 * load that asked for it: whatever replaces the list raises the number, and an older answer is
 * dropped on arrival.
 */
#include "app/modules/weighing_manual/controllers/manual_item_packs.h"

#include "app/core/number_format.h"
#include "app/modules/inventory/models/inventory_data.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/weighing/controllers/pack_volumes.h"
#include "app/shared/enum/product_unit_type.h"

#include <QDebug>

#include <exception>

namespace vantora {

namespace {

InventoryPackDetailResultModel zeroPackDetail() {
  InventoryPackDetailResultModel detail;
  detail.totalVolume = 0.0;
  detail.packVolume = 0.0;
  detail.subVolume = 0.0;
  detail.packCount = 0.0;
  return detail;
}

// The status is compared without regard to case; a pack with no status counts as out of stock.
bool inStock(const PackProductDetailResponses& pack) {
  return pack.status && pack.status->toUpper() == QLatin1String("ACTIVE");
}

}  // namespace

// deps_ holds the page's id list by reference, so the page's list must outlive this object, and
// its later changes show here without a call.
WeighingInventoryPack::WeighingInventoryPack(Dependencies dependencies, QObject* parent)
    : Controller(parent), deps_(std::move(dependencies)) {}

bool WeighingInventoryPack::isLocked() const {
  return deps_.isEditMode && deps_.isEditMode() && !deps_.checkedPackProductIds.isEmpty();
}

void WeighingInventoryPack::setLoading(bool loading) {
  if (assign(isPackLoading_, loading)) emit packsChanged();
}

ControllerTask<> WeighingInventoryPack::getInventoryPackByID(qint64 materialId, bool filterActiveOnly) {
  // Kept across the wait below, to tell whether this load is still the latest when its answer
  // arrives.
  const quint64 load = ++loadGeneration_;
  setLoading(true);
  IInventoryService* service = deps_.inventory ? deps_.inventory() : nullptr;
  std::optional<InventoryPackDetailResultModel> answer;
  if (service) {
    auto reading = service->getInventoryPackById(materialId);
    const Result<InventoryPackDetailResultModel> read = co_await reading;
    if (read) {
      answer = read.value();
    } else if (isUnreadablePackRefusal(read)) {
      qWarning().noquote() << "pack read failed:" << read.message();
    } else {
      answer.emplace();  // no figures: the list keeps what it had
    }
  }
  // A newer load owns the list and the loading flag.
  if (load != loadGeneration_) co_return;
  // Without a service or a readable answer the figures become 0 and packs_ stays as it was.
  if (!answer) {
    detail_ = zeroPackDetail();
  } else if (answer->totalVolume) {
    detail_ = *answer;
    packs_.clear();
    if (answer->packProductDetailResponses)
      for (const PackProductDetailResponses& pack : *answer->packProductDetailResponses)
        if (!filterActiveOnly || inStock(pack)) packs_.push_back(pack.copied());
    // The packs were just replaced, so the ticks and the total have to be worked out again.
    updateCheckedStatus();
  } else {
    // The page's pack summary weighs nothing here, so the volumes are 0; the list keeps what it had.
    detail_ = zeroPackDetail();
  }
  rebuildRows();
  setLoading(false);
}

ControllerTask<QList<qint64>> WeighingInventoryPack::loadEditPackData(qint64 materialId) {
  auto loading = getInventoryPackByID(materialId, false);
  co_await loading;
  const QList<qint64>& own = deps_.checkedPackProductIds;
  std::erase_if(packs_, [&own](const PackProductDetailResponses& pack) { return !pack.id || !own.contains(*pack.id); });
  // Set outright, because the load before this has already flipped the ticks of the line's own
  // packs.
  for (PackProductDetailResponses& pack : packs_) pack.isChecked = true;
  calculatePackTotal();
  rebuildRows();
  co_return packs_.empty() ? QList<qint64>{} : getCheckedPackProductIds();
}

void WeighingInventoryPack::updateCheckedStatus() {
  const QList<qint64>& own = deps_.checkedPackProductIds;
  // The tick is flipped, not set, so a second call over the same list undoes the first.
  for (PackProductDetailResponses& pack : packs_)
    if (pack.id && own.contains(*pack.id)) pack.isChecked = !pack.isChecked;
  calculatePackTotal();
  rebuildRows();
}

void WeighingInventoryPack::calculatePackTotal() {
  double sum = 0.0;
  for (const PackProductDetailResponses& pack : packs_)
    if (pack.isChecked) sum += pack.volume.value_or(0.0);
  // The total is kept as display text: 1,000.50 and 234.00 ticked give "1,234.50", which
  // totalAsWeight turns back into 1234.5.
  if (assign(packTotalWeight_, formatNumber(sum, NumberPattern::Grouped2))) emit packsChanged();
}

void WeighingInventoryPack::onCheckboxChangePack(int index, bool checked) {
  if (index < 0 || index >= static_cast<int>(packs_.size())) return;
  packs_[static_cast<std::size_t>(index)].isChecked = checked;
  rebuildRows();
  calculatePackTotal();
}

void WeighingInventoryPack::tapPack(int index) {
  if (isLocked() || index < 0 || index >= static_cast<int>(packs_.size())) return;
  onCheckboxChangePack(index, !packs_[static_cast<std::size_t>(index)].isChecked);
  emit choiceChanged();
}

void WeighingInventoryPack::uncheckAllPack() {
  for (PackProductDetailResponses& pack : packs_) pack.isChecked = false;
  rebuildRows();
  calculatePackTotal();
}

void WeighingInventoryPack::clear() {
  ++loadGeneration_;  // an answer still on its way belonged to the material before
  packs_.clear();
  rebuildRows();
  calculatePackTotal();
  // The load made stale above returns before it reaches its own reset, so the flag is lowered
  // here.
  setLoading(false);
}

void WeighingInventoryPack::restore(std::vector<PackProductDetailResponses> packs) {
  // A load still on its way must not overwrite the list put back here.
  ++loadGeneration_;
  packs_ = std::move(packs);
  rebuildRows();
  calculatePackTotal();
}

void WeighingInventoryPack::resetTotal() {
  // Only the text is reset; the ticks stay, and the next calculatePackTotal counts them again.
  if (assign(packTotalWeight_, QStringLiteral("0"))) emit packsChanged();
}

QList<qint64> WeighingInventoryPack::getCheckedPackProductIds() const {
  QList<qint64> ids;
  for (const PackProductDetailResponses& pack : packs_)
    if (pack.isChecked && pack.id) ids.append(*pack.id);
  return ids;
}

QList<qint64> WeighingInventoryPack::currentPackIds(const QList<qint64>& fallback) const {
  // Packs on show with none ticked answer an empty list, not the fallback.
  return packs_.empty() ? fallback : getCheckedPackProductIds();
}

ItemModel WeighingInventoryPack::convertInventoryType(const QString& type) {
  return InventoryData::findType(InventoryData::typeList(), type);
}

double WeighingInventoryPack::totalAsWeight() const {
  bool ok = false;
  const double weight = QString(packTotalWeight_).remove(QLatin1Char(',')).toDouble(&ok);
  return ok ? weight : 0.0;
}

void WeighingInventoryPack::rebuildRows() {
  const QString unitName = deps_.unitName ? deps_.unitName() : QString();
  const QString unit = getTextOfUnitType(getUnitTypeByName(unitName.isEmpty() ? QStringLiteral("-") : unitName));
  // The lock is copied into each row, so a change in edit mode or in the line's ids reaches the
  // rows only at the next rebuild.
  const bool locked = isLocked();
  std::vector<PackPageRow> rows;
  rows.reserve(packs_.size());
  for (const PackProductDetailResponses& pack : packs_) {
    rows.push_back(packPageRow(pack, unit, locked));  // locked: drawn grey, not togglable
  }
  rows_.setValues(std::move(rows));
  emit packsChanged();
}

}  // namespace vantora
