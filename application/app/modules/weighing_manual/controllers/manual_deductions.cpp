/*
 * Builds and prices the list of deductions on a manual item. Entries are added or counted up in a
 * list passed by value, and the changed copy is returned for the caller to keep. The save check
 * and the detail pop-up both go through calculateDeductVolume, which sums deductionPart over the
 * list, so they agree on the weight taken off.
 */
#include "app/modules/weighing_manual/controllers/manual_deductions.h"

#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/modules/weighing_manual/controllers/manual_keypad.h"

#include <cmath>

namespace vantora {

QList<DeductWeight> addCurrentWeightDeduction(QList<DeductWeight> list, const DeductWeight& deduction) {
  if (deduction.id) {
    for (DeductWeight& entry : list) {
      if (entry.id == deduction.id) {
        ++entry.count;
        return list;
      }
    }
  }
  list.append(deduction);
  return list;
}

qint64 getCurrentDeductWeightCount(const QList<DeductWeight>& list, const DeductWeight& deduction) {
  // A custom entry has no id to look up, so its count reads as 0 even when it is in the list.
  if (!deduction.id) return 0;
  for (const DeductWeight& entry : list) {
    if (entry.id == deduction.id) return entry.count;
  }
  return 0;
}

double deductionPart(const DeductWeight& deduction, double weight) {
  const double volume = deduction.volume.value_or(0.0);
  // The percentage is taken of the absolute weight, so a negative weight still gives a positive
  // part. At 10 percent with a count of 2, 50.50 gives 5.05 * 2 = 10.10.
  const double part = deduction.isPercent() ? std::abs(weight) * volume * 0.01 : volume;
  return part * static_cast<double>(deduction.count);
}

double calculateDeductVolume(const QList<DeductWeight>& list, double weight) {
  double sum = 0.0;
  for (const DeductWeight& deduction : list) sum += deductionPart(deduction, weight);
  return roundDecimal(sum, 2);
}

QString generateWeightDeductionText(const QList<DeductWeight>& list) {
  QString text;
  for (const DeductWeight& deduction : list) {
    text += deduction.name.value_or(QString()) + QLatin1Char(' ');
    if (deduction.count >= 2) text += QLatin1Char('*') + QString::number(deduction.count);
    text += QStringLiteral(", ");
  }
  // Each entry adds at least three characters, so only an empty list skips the cut.
  if (text.size() > 2) text.chop(2);
  return text;
}

std::optional<DeductWeight> customDeduction(const QString& name, const QString& amount) {
  if (amount.trimmed().isEmpty()) return std::nullopt;
  // The dialog's filter lets a lone point through: it is no amount.
  const auto volume = readTypedNumber(amount);
  if (!volume) return std::nullopt;
  DeductWeight deduction;
  deduction.name = name;
  deduction.type = DeductWeight::kCustomType;
  deduction.volume = *volume;
  deduction.count = 1;
  return deduction;
}

bool deductionsFitWeight(const QList<DeductWeight>& list, double typedWeight) {
  // A typed 10.004 is weighed as 10.00, so deductions of exactly 10.00 still fit.
  const double weighed = roundDecimal(typedWeight, 2);
  return weighed - calculateDeductVolume(list, std::abs(weighed)) >= 0.0;
}

DeductionDetail deductionDetail(const QList<DeductWeight>& list, double typedWeight) {
  const double weighed = roundDecimal(typedWeight, 2);
  DeductionDetail detail;
  detail.weighed = formatNumber(typedWeight, NumberPattern::Grouped2) + QStringLiteral(" กก.");
  for (const DeductWeight& deduction : list) {
    DeductionDetailRow row;
    row.name = deduction.name.value_or(QString());
    if (deduction.count >= 2) row.name += QStringLiteral(" * ") + QString::number(deduction.count);
    if (deduction.count >= 2) row.amount = QStringLiteral("= ");
    // Each row shows its own unrounded part, formatted, while the net uses the sum rounded once,
    // so the rows need not add up exactly to the difference.
    row.amount += formatNumber(deductionPart(deduction, std::abs(weighed)), NumberPattern::Grouped2) +
                  QStringLiteral("  กก.");
    detail.rows.append(row);
  }
  const double net = std::max(weighed - calculateDeductVolume(list, std::abs(weighed)), 0.0);
  detail.net = formatNumber(net, NumberPattern::Grouped2) + QStringLiteral(" กิโลกรัม");
  return detail;
}

}  // namespace vantora
