#pragma once
// The bill detail's arithmetic and the rules its sections bind: the unit price a line takes by the
// branch's pricing type, the deductions of a line and their text, and what the deduction section and
// its QC flag show. Plain functions, so that both layouts and the tests read one rule.
#include "app/modules/deduct_weight_add/models/deduct_weight.h"

#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class Weighing;
struct Product;

namespace bill_detail {

// The unit price of `material` on a line of `netWeight`. Every comparison is exact (case matters): a
// "SELL" bill takes the sell price; otherwise "CUSTOMER" goes by the customer (none or "NORMAL": low,
// "RECURRING": normal, "VIP": high, else normal), "LOW_PRICE" by the weight against the minimum volume,
// and any other type the normal price.
double unitPrice(const Product& material, const QString& billType, const QString& pricingType,
                 const std::optional<qint64>& customerId, const std::optional<QString>& customerGrade, double netWeight);

// Each entry's amount (PERCENT: |net| × volume %, else the volume) times its stored count, rounded to the
// hundredth, then summed and rounded again.
double calculateDeductVolume(const QList<DeductWeight>& list, double netWeight);
// "W *3, B ": each name, a blank, "*n" from a count of 2, joined with ", ", the last ", " cut.
QString getDeductNameText(const QList<DeductWeight>& list);

// The line's deduction name, amount, and weight and price after them, from its whole list.
void recalculateDeductions(Weighing& line);
// A shop preset chosen: merged by id (its count + 1), else a new entry with count 1.
void addPreset(Weighing& line, const DeductWeight& preset);
// A custom entry: none when the amount text is empty or not a number.
std::optional<DeductWeight> customEntry(const QString& name, const QString& amount);
// The portrait picker's clear: no entries, the weight and price before deductions.
void clearDeductions(Weighing& line);

// The deduction section of a line. `weighed`: a manual or one-time bill, a line weighed on a scale or
// weighed out, or a material sold by the kilogram.
struct DeductionSection {
  QString value;    // the deduction text shown, or empty
  QString hint;     // "ไม่มีหัก" without deductions, else the language's "deduct weight"
  bool enabled = false;
  bool detailsLink = false;  // the line has entries: the details dialog can open
  bool qcFlagShown = false;
  QString qcFlagImage;       // flag_green/red/yellow/blue
  QString qcStatus;          // the result the flag follows
};
bool isWeighedLine(const Weighing& line, const std::optional<QString>& weighingType,
                   const std::optional<QString>& materialUnit);
DeductionSection deductionSection(const Weighing& line, bool weighed, bool editMode, bool enableQc,
                                  const QString& controllerQcResult, const QString& languageCode);

// The QC result dialog's values for a line: status text, colour, photos, inspector, comment, deduction.
struct QcResultValues {
  QString inspector;
  QString statusText;
  QString statusColor;  // "#RRGGBB"
  bool statusDark = false;  // no result yet: a grey box with dark text
  QStringList photos;
  QString comment;
  QString deduction;
};
QcResultValues qcResultValues(const Weighing& line, const QString& controllerQcResult);

}  // namespace bill_detail
}  // namespace vantora
