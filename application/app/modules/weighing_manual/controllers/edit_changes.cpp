/*
 * Decides whether an edited manual line still matches the snapshot taken when it was opened.
 * hasEditChanges compares the two snapshots field by field and returns at the first difference,
 * with a tolerance for weight, price and deduction volumes and exact comparison for the rest. No
 * state is kept here, so the caller supplies both snapshots.
 */
#include "app/modules/weighing_manual/controllers/edit_changes.h"

#include <QSet>

#include <cmath>

namespace vantora {

namespace {
constexpr double kSameWithin = 0.0001;
}

bool isSameDouble(std::optional<double> a, std::optional<double> b) {
  return std::abs(a.value_or(0.0) - b.value_or(0.0)) <= kSameWithin;
}

bool isSameIntSet(const QList<qint64>& a, const QList<qint64>& b) {
  if (a.size() != b.size()) return false;
  const QSet<qint64> first(a.cbegin(), a.cend());
  const QSet<qint64> second(b.cbegin(), b.cend());
  if (first.size() != second.size()) return false;
  // One direction is enough: with equal distinct counts, the second set cannot hold an id that the
  // first lacks.
  for (const qint64 id : first)
    if (!second.contains(id)) return false;
  return true;
}

bool isDeductWeightListEqual(const QList<DeductWeight>& current, const QList<DeductWeight>& initial) {
  if (current.size() != initial.size()) return false;
  // Order counts, so the same deductions in another order are a change.
  for (qsizetype i = 0; i < current.size(); ++i) {
    const DeductWeight& a = current[i];
    const DeductWeight& b = initial[i];
    if (a.id != b.id || a.name != b.name || a.type != b.type || a.count != b.count) return false;
    if (!isSameDouble(a.volume, b.volume)) return false;
  }
  return true;
}

bool hasEditChanges(const ManualEditSnapshot& initial, const ManualEditSnapshot& now) {
  if (now.materialId != initial.materialId) return true;
  if (!isSameDouble(now.inputWeight, initial.inputWeight)) return true;
  if (!isSameDouble(now.price, initial.price)) return true;
  if (now.isEditPrice != initial.isEditPrice) return true;
  if (!isDeductWeightListEqual(now.deductions, initial.deductions)) return true;
  return !isSameIntSet(now.packProductIds, initial.packProductIds);
}

}  // namespace vantora
