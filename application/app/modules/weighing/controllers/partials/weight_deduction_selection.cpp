// Deductions of the item being weighed and of the saved items: the lists per material, the amount to
// deduct, the short text on the item, the check before a save and the breakdown.
#include "app/modules/weighing/controllers/weighing_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/widget/message_util.h"

#include <QDebug>

#include <cmath>

namespace vantora {

namespace {

// Counts `d` once more where the list holds the same deduction (by id), else appends it; deductions
// without id are always entries of their own.
void addOrCountDeduction(QList<DeductWeight>& list, const DeductWeight& d) {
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

qint64 WeighingController::itemKey(const Weighing& item) {
  if (item.transactionItemId) return *item.transactionItemId;
  if (item.id) return *item.id;
  return -1;
}

WeighingController::DeductionList& WeighingController::getCurrentWeightDeductionList() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  scratchDeductions_.clear();
  if (!item) return scratchDeductions_;
  if (isCurrentItemTheLast()) {
    if (!item->materialId) return currentWeightDeductions_;
    const auto it = workingWeightDeductions_.find(*item->materialId);
    if (it != workingWeightDeductions_.end()) return it->second;
    scratchDeductions_ = currentWeightDeductions_;
    return scratchDeductions_;
  }
  const auto byItem = savedWeightDeductions_.find(itemKey(*item));
  if (byItem == savedWeightDeductions_.end() || !item->materialId) return scratchDeductions_;
  const auto byMaterial = byItem->second.find(*item->materialId);
  return byMaterial == byItem->second.end() ? scratchDeductions_ : byMaterial->second;
}

WeighingController::DeductionList& WeighingController::getCurrentWeightDeductionListFor(const Weighing& item) {
  scratchDeductions_.clear();
  const auto byItem = savedWeightDeductions_.find(itemKey(item));
  if (byItem == savedWeightDeductions_.end() || !item.materialId) return scratchDeductions_;
  return byItem->second[*item.materialId];
}

void WeighingController::addCurrentWeightDeduction(DeductWeight deduction) {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return;
  if (isCurrentItemTheLast()) {
    if (!item->materialId) {
      addOrCountDeduction(currentWeightDeductions_, deduction);
    } else {
      DeductionList& list = workingWeightDeductions_.empty()
                                ? (workingWeightDeductions_[*item->materialId] = currentWeightDeductions_)
                                : workingWeightDeductions_[*item->materialId];
      addOrCountDeduction(list, deduction);
    }
  } else {
    if (!item->materialId) return;
    markOneTimedEditChanged();
    addOrCountDeduction(savedWeightDeductions_[itemKey(*item)][*item->materialId], deduction);
  }
  emit weightDeductionsChanged();
}

void WeighingController::clearCurrentWeightDeduction() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return;
  if (isCurrentItemTheLast()) {
    if (!item->materialId) {
      currentWeightDeductions_.clear();
    } else {
      workingWeightDeductions_.erase(*item->materialId);
    }
  } else if (itemKey(*item) != -1 && item->materialId) {
    const auto byItem = savedWeightDeductions_.find(itemKey(*item));
    if (byItem != savedWeightDeductions_.end() && byItem->second.erase(*item->materialId) > 0) markOneTimedEditChanged();
  }
  emit weightDeductionsChanged();
}

void WeighingController::_clearCachedWeightDeduction() {
  currentWeightDeductions_.clear();
  workingWeightDeductions_.clear();
  emit weightDeductionsChanged();
}

void WeighingController::_saveCurrentWeightDeduction(qint64 key, qint64 materialId) {
  const auto it = workingWeightDeductions_.find(materialId);
  savedWeightDeductions_[key] = DeductionsByMaterial{{materialId, it != workingWeightDeductions_.end() ? it->second : DeductionList{}}};
  emit weightDeductionsChanged();
}

void WeighingController::_clearCurrentWeightDeductionIfInvalidMaterialUnitCaught(const QString& unit) {
  if (unit == QLatin1String("KG")) return;
  currentWeightDeductions_.clear();
  emit weightDeductionsChanged();
}

void WeighingController::_clearSavedWeightDeductionListFromCurrentWeighingItemWhileChangingMaterialInEditingMode() {
  if (!isCurrentlyOneTimedEditingMode_) return;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || itemKey(*item) == -1) return;
  savedWeightDeductions_[itemKey(*item)] = DeductionsByMaterial{};
  emit weightDeductionsChanged();
}

QString WeighingController::getCurrentWeightDeductionText() { return _generateWeightDeductionText(getCurrentWeightDeductionList()); }

QString WeighingController::_generateWeightDeductionText(const DeductionList& list) {
  QString text;
  for (const DeductWeight& d : list) {
    text += d.name.value_or(QString()) + QLatin1Char(' ');
    if (d.count >= 2) text += QLatin1Char('*') + QString::number(d.count);
    text += QStringLiteral(", ");
  }
  if (text.size() > 2) text.chop(2);
  return text;
}

double WeighingController::calculateDeductVolume(const DeductionList& list, double weight) {
  double sum = 0.0;
  for (const DeductWeight& d : list) {
    const double volume = d.volume.value_or(0.0);
    const double one = d.isPercent() ? std::abs(weight) * volume * 0.01 : volume;
    sum += one * static_cast<double>(d.count);
  }
  return roundDecimal(sum, 2);
}

void WeighingController::updateCurrentWeightDeductionToWeighingList() {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return;
  if (item->qcStatus && item->qcStatus->trimmed().toUpper() == QLatin1String("COMPLETE")) return;
  item->deductName = getCurrentWeightDeductionText();
  if (item->deductList) {
    item->deductVolume =
        calculateDeductVolume(*item->deductList, std::abs(item->weighingIn.value_or(0.0) - item->weighingOut.value_or(0.0)));
  }
  emit currentReportChanged();
}

bool WeighingController::isWeightDeductionAvailable() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item && item->materialId.has_value();
}

QString WeighingController::hintTextDeductWeigh() const {
  return tr3(QStringLiteral("หักน้ำหนัก"), QStringLiteral("Deduct weight"), QStringLiteral("အလေးချိန်နုတ်ပါ။"));
}

double WeighingController::deductionWeighedWeight() const {
  double in = 0.0;
  double out = 0.0;
  if (weighingType() == ReportWeighType::OUT) {
    const std::shared_ptr<Weighing> first = firstWeighingItem();
    in = first ? first->weighingIn.value_or(0.0) : 0.0;
    out = newItemWeight();
  } else {
    const int i = currentWeighingItemIndex_;
    const int n = weighingItemCount();
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    in = i >= n ? newItemWeight() : (item ? item->weighingIn.value_or(0.0) : 0.0);
    out = item && item->weighingOut ? *item->weighingOut : 0.0;
  }
  return std::abs(in - out);
}

QCoro::Task<bool> WeighingController::showDeductDialog() {
  const LifetimeGuard guard = lifetimeGuard();
  const double weight = deductionWeighedWeight();
  const double deducted = calculateDeductVolume(getCurrentWeightDeductionList(), weight);
  remainingWeightAfterDeduction_ = weight - deducted;
  qDebug().noquote() << "Calculated totalWeight after deduction: " << remainingWeightAfterDeduction_
                     << " (weight=" << weight << ", calculatedDeduction=" << deducted << ")";
  update();
  if (remainingWeightAfterDeduction_ >= 0) co_return true;
  if (!dialogs()) co_return false;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QString(),
                                             QStringLiteral("หักน้ำหนักมากว่าน้ำหนักชั่ง กรุณาแก้ไขการหักน้ำหนัก"));
  arguments.insert(QStringLiteral("okText"), QStringLiteral("ตกลง"));
  auto asking = dialogs()->ask(QStringLiteral("Message"), arguments);
  const DialogOutcome outcome = co_await asking;
  if (!guard.alive()) co_return false;
  // "ตกลง" answers false to the save; a tap outside only closes the dialog (the save does not go on either).
  (void)outcome;
  co_return false;
}

QVariantMap WeighingController::deductWeighingDetail() {
  const double weight = deductionWeighedWeight();
  const DeductionList& list = getCurrentWeightDeductionList();
  QVariantList rows;
  for (const DeductWeight& d : list) {
    const qint64 count = std::max<qint64>(d.count, 1);
    double amount = d.volume.value_or(0.0) * static_cast<double>(count);
    if (d.isPercent()) amount = amount / 100.0 * weight;
    QString name = d.name.value_or(QString());
    QString value = formatDecimal(amount, 2) + QStringLiteral("  กก.");
    if (d.count >= 2) {
      name += QStringLiteral(" * ") + QString::number(d.count);
      value = QStringLiteral("= ") + value;
    }
    rows.append(QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
  }
  const double net = std::max(weight - calculateDeductVolume(list, weight), 0.0);
  return {{QStringLiteral("title"), QStringLiteral("รายละเอียดการหัก")},
          {QStringLiteral("weighedLabel"), QStringLiteral("น้ำหนักที่ชั่งได้")},
          {QStringLiteral("weighed"), formatDecimal(weight, 2) + QStringLiteral(" กก.")},
          {QStringLiteral("rows"), rows},
          {QStringLiteral("netLabel"), QStringLiteral("น้ำหนักสุทธิรวม ")},
          {QStringLiteral("net"), formatDecimal(net, 2) + QStringLiteral(" กิโลกรัม")}};
}

QCoro::Task<> WeighingController::showDeductWeighingDetail() {
  if (!dialogs()) co_return;
  QVariantMap arguments = MessageUtil::frame(MessageUtil::Kind::None, QStringLiteral("รายละเอียดการหัก"), QString());
  arguments.insert(QStringLiteral("detail"), deductWeighingDetail());
  arguments.insert(QStringLiteral("okText"), QString());
  auto showing = dialogs()->ask(QStringLiteral("Message"), arguments);
  co_await showing;
}

}  // namespace vantora
