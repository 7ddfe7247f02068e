#pragma once
// The bill preview of a one-time bill: every saved line with its net weight, its deductions, what remains
// after them, its unit price and amount, and the bill's totals. Computed once from the lines as they
// stand; the dialog only draws the rows.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace vantora {

struct BillPreviewInput {
  QString materialName;
  double netWeight = 0.0;
  QString unit;  // the material's unit text; empty: "-"
  QList<DeductWeight> deductions;
  double pricePerUnit = 0.0;
};

struct BillPreviewDeduction {
  QString name;
  qint64 count = 0;
  double value = 0.0;  // kilograms taken off
};

struct BillPreviewLine {
  QString materialName;
  double netWeight = 0.0;
  QString unitText;
  QList<BillPreviewDeduction> deductions;
  double remainder = 0.0;  // net less the deductions, not floored
  double pricePerUnit = 0.0;
  double amount = 0.0;     // the floored remainder × the unit price
};

struct BillPreview {
  QList<BillPreviewLine> lines;
  double totalWeight = 0.0;  // the sum of the unfloored remainders (shown to the hundredth, at least one decimal)
  double totalAmount = 0.0;
};

// A deduction's weight on a line of `netWeight`: volume × count, a percentage of the net weight for
// PERCENT. A count of 0 adds nothing, as the stored deduction amount counts it.
double previewDeductionValue(const DeductWeight& deduction, double netWeight);
BillPreview buildBillPreview(const QList<BillPreviewInput>& lines);

// The rows the dialog draws, in order: {"kind": "line"|"deduction"|"remainder"|"price"|"divider"|"total",
// "number", "name", "value", "unit"}; the labels in the UI language ("th", "en" or "my").
QVariantList billPreviewRows(const BillPreview& preview, const QString& languageCode);

}  // namespace vantora
