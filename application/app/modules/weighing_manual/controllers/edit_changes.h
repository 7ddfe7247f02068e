#pragma once
// What an edit of a saved manual line compares with the line as it was opened.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QList>

#include <optional>

namespace vantora {

// None counts as 0; equal within 0.0001 (a typed 10.00 against a stored 10.00004).
bool isSameDouble(std::optional<double> a, std::optional<double> b);
// The same ids as multisets: lengths equal, distinct counts equal, every id of the first in the second.
bool isSameIntSet(const QList<qint64>& a, const QList<qint64>& b);
// Position by position: id, name, type, volume within 0.0001 (none as 0) and count.
bool isDeductWeightListEqual(const QList<DeductWeight>& current, const QList<DeductWeight>& initial);

struct ManualEditSnapshot {
  std::optional<qint64> materialId;
  double inputWeight = 0.0;
  double price = 0.0;
  bool isEditPrice = false;
  QList<DeductWeight> deductions;
  QList<qint64> packProductIds;
};

// The first difference in the order material, weight, price, edited-price flag, deductions, packs.
bool hasEditChanges(const ManualEditSnapshot& initial, const ManualEditSnapshot& now);

}  // namespace vantora
