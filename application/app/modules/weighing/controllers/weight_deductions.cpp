/*
 * Holds the deductions chosen for a weighing and turns them into text, deducted weight and dialog
 * contents. The last item's choices live in current_ until it has a material, then in working_ per
 * material; other items read saved_, keyed by item and then by material. Edits pick the store from
 * the current item and end in changed(), while the bound properties look the list up again through
 * findCurrent(). Callbacks in dependencies_ supply the item, the weight and the dialogs, and those
 * the code tests before use may be left unset.
 */
#include "app/modules/weighing/controllers/weight_deductions.h"

#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/report/models/weighing.h"
#include "app/widget/message_util.h"

#include <QCoro/QCoroTask>
#include <QDebug>

#include <cmath>

namespace vantora {

namespace {

// Counts `d` once more where the list holds the same deduction (by id), else appends it; deductions
// without id are always entries of their own.
void addOrCountDeduction(QList<DeductWeight>& list, const DeductWeight& d) {
  // Only the id is compared, and a match adds one whatever d.count holds; name and volume of the
  // kept entry stay as they were.
  if (d.id) {
    for (DeductWeight& kept : list) {
      if (kept.id == d.id) {
        ++kept.count;
        return;
      }
    }
  }
  list.append(d);
}

}  // namespace

WeightDeductions::WeightDeductions(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)) {
  // Reading revision_ registers it as a dependency of the binding, so a change to it forces a new
  // lookup even where findCurrent() touches nothing the property system tracks. The other two
  // bindings rely on the same read.
  currentText_.setBinding([this] {
    (void)revision_.value();
    const DeductionList* list = findCurrent();
    return list ? _generateWeightDeductionText(*list) : QString();
  });
  hasDeductions_.setBinding([this] {
    (void)revision_.value();
    const DeductionList* list = findCurrent();
    return list && !list->isEmpty();
  });
  isAvailable_.setBinding([this] {
    (void)revision_.value();
    return isWeightDeductionAvailable();
  });
}

bool WeightDeductions::isWeightDeductionAvailable() const {
  const std::shared_ptr<Weighing> item = currentItem();
  return item && item->materialId.has_value();
}

WeightDeductions::~WeightDeductions() = default;

std::shared_ptr<Weighing> WeightDeductions::currentItem() const {
  return dependencies_.currentItem ? dependencies_.currentItem() : nullptr;
}

// Without the callback, the current item counts as the last one, so edits go to current_ and
// working_ rather than saved_.
bool WeightDeductions::isLast() const { return !dependencies_.isCurrentItemTheLast || dependencies_.isCurrentItemTheLast(); }

void WeightDeductions::changed() {
  itemMoved();
  emit weightDeductionsChanged();
}

// The transaction item id wins over the weighing's own id. With neither, the key is -1, which the
// clearing methods treat as having no saved entry.
qint64 WeightDeductions::itemKey(const Weighing& item) {
  if (item.transactionItemId) return *item.transactionItemId;
  if (item.id) return *item.id;
  return -1;
}

// Looks up without inserting anything, so the bindings can call it freely. Null means there is no
// list at all, which hasDeductions_ treats like an empty one.
const WeightDeductions::DeductionList* WeightDeductions::findCurrent() const {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return nullptr;
  if (isLast()) {
    if (!item->materialId) return &current_;
    const auto it = working_.find(*item->materialId);
    // A material without a list of its own starts from the deductions chosen before it.
    return it != working_.end() ? &it->second : &current_;
  }
  const auto byItem = saved_.find(itemKey(*item));
  if (byItem == saved_.end() || !item->materialId) return nullptr;
  const auto byMaterial = byItem->second.find(*item->materialId);
  return byMaterial == byItem->second.end() ? nullptr : &byMaterial->second;
}

// Returns a reference that may point at scratch_, which the next call here or to
// getCurrentWeightDeductionListFor() clears. Use the result before calling either again, and don't
// edit through it: changes to scratch_ are never stored.
WeightDeductions::DeductionList& WeightDeductions::getCurrentWeightDeductionList() {
  const std::shared_ptr<Weighing> item = currentItem();
  scratch_.clear();
  if (!item) return scratch_;
  if (isLast()) {
    if (!item->materialId) return current_;
    const auto it = working_.find(*item->materialId);
    if (it != working_.end()) return it->second;
    // A copy keeps current_ untouched and avoids creating a working_ entry merely by reading.
    scratch_ = current_;
    return scratch_;
  }
  const auto byItem = saved_.find(itemKey(*item));
  if (byItem == saved_.end() || !item->materialId) return scratch_;
  const auto byMaterial = byItem->second.find(*item->materialId);
  return byMaterial == byItem->second.end() ? scratch_ : byMaterial->second;
}

WeightDeductions::DeductionList& WeightDeductions::getCurrentWeightDeductionListFor(const Weighing& item) {
  scratch_.clear();
  const auto byItem = saved_.find(itemKey(item));
  if (byItem == saved_.end() || !item.materialId) return scratch_;
  // Unlike the lookup for the current item, this inserts an empty list when the item has a saved
  // entry but none for this material.
  return byItem->second[*item.materialId];
}

void WeightDeductions::addCurrentWeightDeduction(DeductWeight deduction) {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return;
  if (isLast()) {
    if (!item->materialId) {
      addOrCountDeduction(current_, deduction);
    } else {
      // Only the first material to get a list inherits current_; with any list already in
      // working_, a new material starts empty. For example, with one deduction in current_ and
      // working_ empty, adding a different one gives a list of two.
      DeductionList& list = working_.empty() ? (working_[*item->materialId] = current_) : working_[*item->materialId];
      addOrCountDeduction(list, deduction);
    }
  } else {
    // A saved list needs a material as its key, so nothing is stored, marked as edited or
    // signalled without one.
    if (!item->materialId) return;
    if (dependencies_.markEdited) dependencies_.markEdited();
    addOrCountDeduction(saved_[itemKey(*item)][*item->materialId], deduction);
  }
  changed();
}

void WeightDeductions::clearCurrentWeightDeduction() {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return;
  if (isLast()) {
    if (!item->materialId) {
      current_.clear();
    } else {
      working_.erase(*item->materialId);
    }
  } else if (itemKey(*item) != -1 && item->materialId) {
    const auto byItem = saved_.find(itemKey(*item));
    // The item is marked as edited only if a list was really removed; erase() returns 0 when the
    // material had none.
    if (byItem != saved_.end() && byItem->second.erase(*item->materialId) > 0 && dependencies_.markEdited)
      dependencies_.markEdited();
  }
  changed();
}

// Drops only the unsaved choices; saved_ keeps its entries.
void WeightDeductions::_clearCachedWeightDeduction() {
  current_.clear();
  working_.clear();
  changed();
}

void WeightDeductions::cacheSavedForReversion() {
  for (const auto& [key, lists] : saved_) cachedSaved_[key] = lists;
}

// Writes the copies back key by key, leaving keys that are absent from the copy alone. The copy is
// then emptied, so a second call restores nothing until cacheSavedForReversion() runs again.
void WeightDeductions::revertCachedSaved() {
  for (const auto& [key, lists] : cachedSaved_) saved_[key] = lists;
  cachedSaved_.clear();
  changed();
}

void WeightDeductions::removeSaved(qint64 key) {
  if (saved_.erase(key) > 0) changed();
}

void WeightDeductions::setSaved(qint64 key, DeductionsByMaterial lists) {
  saved_[key] = std::move(lists);
  changed();
}

// Replaces everything saved under the key with this one material's list, dropping lists of other
// materials. A material without a working_ list is saved with an empty one; current_ is not
// consulted.
void WeightDeductions::_saveCurrentWeightDeduction(qint64 key, qint64 materialId) {
  const auto it = working_.find(materialId);
  saved_[key] = DeductionsByMaterial{{materialId, it != working_.end() ? it->second : DeductionList{}}};
  changed();
}

void WeightDeductions::_clearCurrentWeightDeductionIfInvalidMaterialUnitCaught(const QString& unit) {
  // The comparison is exact and case-sensitive. Any other unit clears current_ but leaves the
  // lists in working_.
  if (unit == QLatin1String("KG")) return;
  current_.clear();
  changed();
}

void WeightDeductions::_clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode() {
  if (!dependencies_.isEditingMode || !dependencies_.isEditingMode()) return;
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item || itemKey(*item) == -1) return;
  // The key stays with an empty map instead of being erased, so getCurrentWeightDeductionListFor()
  // can still create a list for the new material.
  saved_[itemKey(*item)] = DeductionsByMaterial{};
  changed();
}

void WeightDeductions::clearAll() {
  working_.clear();
  current_.clear();
  saved_.clear();
  // Calls itemMoved() directly, leaving out the weightDeductionsChanged signal that changed()
  // adds.
  itemMoved();
}

QString WeightDeductions::_generateWeightDeductionText(const DeductionList& list) {
  QString text;
  for (const DeductWeight& d : list) {
    text += d.name.value_or(QString()) + QLatin1Char(' ');
    if (d.count >= 2) text += QLatin1Char('*') + QString::number(d.count);
    text += QStringLiteral(", ");
  }
  // Removes the final comma and space. "A" counted twice and "B" once give "A *2, B " with the
  // space after B kept; an empty list gives an empty text.
  if (text.size() > 2) text.chop(2);
  return text;
}

// Percentages apply to the absolute weight, so its sign doesn't matter. At weight 1000, 2 percent
// counted three times gives 60 and a fixed 5 counted twice gives 10, together 70. Rounding happens
// once, on the sum.
double WeightDeductions::calculateDeductVolume(const DeductionList& list, double weight) {
  double sum = 0.0;
  for (const DeductWeight& d : list) {
    const double volume = d.volume.value_or(0.0);
    const double one = d.isPercent() ? std::abs(weight) * volume * 0.01 : volume;
    sum += one * static_cast<double>(d.count);
  }
  return roundDecimal(sum, 2);
}

void WeightDeductions::updateCurrentWeightDeductionToWeighingList() {
  const std::shared_ptr<Weighing> item = currentItem();
  if (!item) return;
  // A completed quality check freezes the item's name and volume; case and surrounding spaces in
  // the status are ignored.
  if (item->qcStatus && item->qcStatus->trimmed().toUpper() == QLatin1String("COMPLETE")) return;
  item->deductName = getCurrentWeightDeductionText();
  // The volume comes from the item's own deductList, whereas the name comes from the current text.
  // Without a deductList the former volume stays.
  if (item->deductList) {
    item->deductVolume =
        calculateDeductVolume(*item->deductList, std::abs(item->weighingIn.value_or(0.0) - item->weighingOut.value_or(0.0)));
  }
  if (dependencies_.itemChanged) dependencies_.itemChanged();
}

QString WeightDeductions::hintTextDeductWeigh() const {
  const QString code = dependencies_.languageCode ? dependencies_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return QStringLiteral("Deduct weight");
  if (code == QLatin1String("my")) return QStringLiteral("အလေးချိန်နုတ်ပါ။");
  return QStringLiteral("หักน้ำหนัก");
}

// Resolves to true when the weight left is zero or more, so the save may go on. Weight 100 with
// 120 deducted leaves -20: the message is shown, if dialogs exist, and the answer is false either
// way.
QCoro::Task<bool> WeightDeductions::showDeductDialog() {
  const double weight = dependencies_.weighedWeight ? dependencies_.weighedWeight() : 0.0;
  const double deducted = calculateDeductVolume(getCurrentWeightDeductionList(), weight);
  remainingWeight_ = weight - deducted;
  qDebug().noquote() << "Calculated totalWeight after deduction: " << remainingWeight_ << " (weight=" << weight
                     << ", calculatedDeduction=" << deducted << ")";
  emit remainingWeightAfterDeductionChanged();
  if (remainingWeight_ >= 0) co_return true;
  if (!dependencies_.dialogs) co_return false;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QString(),
                                             QStringLiteral("หักน้ำหนักมากว่าน้ำหนักชั่ง กรุณาแก้ไขการหักน้ำหนัก"));
  arguments.insert(QStringLiteral("okText"), QStringLiteral("ตกลง"));
  auto asking = dependencies_.dialogs->ask(QStringLiteral("Message"), arguments);
  co_await asking;
  // "ตกลง" answers false to the save; a tap outside only closes the dialog (the save does not go on either).
  co_return false;
}

QVariantMap WeightDeductions::deductWeighingDetail() {
  const double weight = dependencies_.weighedWeight ? dependencies_.weighedWeight() : 0.0;
  const DeductionList& list = getCurrentWeightDeductionList();
  QVariantList rows;
  for (const DeductWeight& d : list) {
    // A count below 1 is shown as a single deduction.
    const qint64 count = std::max<qint64>(d.count, 1);
    double amount = d.volume.value_or(0.0) * static_cast<double>(count);
    // At weight 1000, 2 percent counted three times first makes 6, then 60.
    if (d.isPercent()) amount = amount / 100.0 * weight;
    QString name = d.name.value_or(QString());
    QString value = formatDecimal(amount, 2) + QStringLiteral("  กก.");
    if (d.count >= 2) {
      name += QStringLiteral(" * ") + QString::number(d.count);
      value = QStringLiteral("= ") + value;
    }
    rows.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
  }
  // The net shown stops at zero, whereas remainingWeight_ may go negative. The list may still be
  // scratch_ here, so no other list getter may run before this line.
  const double net = std::max(weight - calculateDeductVolume(list, weight), 0.0);
  return {{QStringLiteral("title"), QStringLiteral("รายละเอียดการหัก")},
          {QStringLiteral("weighedLabel"), QStringLiteral("น้ำหนักที่ชั่งได้")},
          {QStringLiteral("weighed"), formatDecimal(weight, 2) + QStringLiteral(" กก.")},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("netLabel"), QStringLiteral("น้ำหนักสุทธิรวม ")},
          {QStringLiteral("net"), formatDecimal(net, 2) + QStringLiteral(" กิโลกรัม")}};
}

QCoro::Task<> WeightDeductions::showDeductWeighingDetail() {
  if (!dependencies_.dialogs) co_return;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QStringLiteral("รายละเอียดการหัก"), QString());
  arguments.insert(QStringLiteral("detail"), deductWeighingDetail());
  arguments.insert(QStringLiteral("okText"), QString());
  auto showing = dependencies_.dialogs->ask(QStringLiteral("Message"), arguments);
  co_await showing;
}

}  // namespace vantora
