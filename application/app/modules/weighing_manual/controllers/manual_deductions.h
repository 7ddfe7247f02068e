#pragma once
// The deductions of a manual item: a shop deduction is held once with its count, each custom one apart;
// the weight they take off the typed weight and the text that names them.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

// The same shop deduction (same id) counts once more; one without an id (custom) is always a new entry.
QList<DeductWeight> addCurrentWeightDeduction(QList<DeductWeight> list, const DeductWeight& deduction);
qint64 getCurrentDeductWeightCount(const QList<DeductWeight>& list, const DeductWeight& deduction);

// One deduction's part of the weight times its count: PERCENT |weight| × volume %, else its volume.
double deductionPart(const DeductWeight& deduction, double weight);
// The parts summed, then rounded once to the hundredth.
double calculateDeductVolume(const QList<DeductWeight>& list, double weight);
// "ถุง *3, ดิน ": each name, " *n" from a count of 2, joined with ", " and the last ", " cut.
QString generateWeightDeductionText(const QList<DeductWeight>& list);

// The custom deduction the dialog makes: none for an empty or unreadable amount.
std::optional<DeductWeight> customDeduction(const QString& name, const QString& amount);

// The check before a save: the typed weight, rounded, less the deductions, is not negative.
bool deductionsFitWeight(const QList<DeductWeight>& list, double typedWeight);

// The detail pop-up, computed over the rounded typed weight.
struct DeductionDetailRow {
  QString name;    // "ถุง * 2" from a count of 2
  QString amount;  // "= 10.10  กก." from a count of 2, else "3.00  กก."
};
struct DeductionDetail {
  QString weighed;  // "50.50 กก."
  QList<DeductionDetailRow> rows;
  QString net;      // "40.40 กิโลกรัม", never below 0
};
DeductionDetail deductionDetail(const QList<DeductWeight>& list, double typedWeight);

}  // namespace vantora
