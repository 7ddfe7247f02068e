/*
 * Turns the saved lines of a bill into a table of text rows in two steps. buildBillPreview does
 * the arithmetic line by line and adds up the totals; billPreviewRows formats that result in the
 * order the rows are drawn. Neither keeps state, so the preview has to be built again when the
 * lines change. Negative remainders stay in the figures and are floored only for the amount and
 * the shown remainder.
 */
#include "app/modules/weighing/controllers/bill_preview.h"

#include "app/core/number_format.h"
#include "app/shared/enum/product_unit_type.h"

#include <QVariantMap>

#include <algorithm>

namespace vantora {

namespace {

QString pick(const QString& language, const char* thai, const char* english, const char* myanmar) {
  if (language == QLatin1String("en")) return QString::fromUtf8(english);
  if (language == QLatin1String("my")) return QString::fromUtf8(myanmar);
  // Any code other than "en" and "my", an empty one included, gets Thai.
  return QString::fromUtf8(thai);
}

QVariantMap row(const char* kind, QString name, QString value, QString unit, int number = 0) {
  return {{QStringLiteral("kind"), QString::fromLatin1(kind)},
          {QStringLiteral("number"), number},
          {QStringLiteral("name"), std::move(name)},
          {QStringLiteral("value"), std::move(value)},
          {QStringLiteral("unit"), std::move(unit)}};
}

}  // namespace

double previewDeductionValue(const DeductWeight& deduction, double netWeight) {
  const double volume = deduction.volume.value_or(0.0);
  // A negative count is held at 0, so it takes nothing off and adds nothing back.
  const double count = double(std::max<qint64>(deduction.count, 0));
  const bool percent = deduction.type && deduction.type->toUpper() == QLatin1String("PERCENT");
  // With volume 2, count 3 and net weight 500, PERCENT takes 2 × 3 / 100 × 500 = 30; another type,
  // or none, takes 2 × 3 = 6.
  return percent ? volume * count / 100.0 * netWeight : volume * count;
}

BillPreview buildBillPreview(const QList<BillPreviewInput>& lines) {
  BillPreview preview;
  for (const BillPreviewInput& input : lines) {
    BillPreviewLine line;
    line.materialName = input.materialName;
    line.netWeight = input.netWeight;
    line.unitText = input.unit.isEmpty() ? QStringLiteral("-") : getShortTextOfUnitType(getUnitTypeByName(input.unit));
    double taken = 0.0;
    for (const DeductWeight& d : input.deductions) {
      const double value = previewDeductionValue(d, input.netWeight);
      line.deductions.push_back({d.name.value_or(QString()), d.count, value});
      taken += value;
    }
    line.remainder = input.netWeight - taken;
    line.pricePerUnit = input.pricePerUnit;
    // Deductions above the net weight must not turn the amount negative: net 10 less 12 leaves a
    // remainder of -2, which lowers totalWeight by 2 but adds 0 to totalAmount.
    line.amount = std::max(line.remainder, 0.0) * input.pricePerUnit;
    preview.totalWeight += line.remainder;
    preview.totalAmount += line.amount;
    // Moved last, since the totals above still read the line.
    preview.lines.push_back(std::move(line));
  }
  return preview;
}

QVariantList billPreviewRows(const BillPreview& preview, const QString& language) {
  const QString kg = QStringLiteral("กก.");
  const QString baht = pick(language, "บาท", "Baht", "ဘတ်");
  QVariantList rows;
  int number = 0;
  for (const BillPreviewLine& line : preview.lines) {
    // Set between lines only; number is still 0 at the first one.
    if (number > 0) rows << row("divider", {}, {}, {});
    ++number;
    rows << row("line", line.materialName, formatNumber(line.netWeight, NumberPattern::Grouped2), line.unitText, number);
    if (!line.deductions.isEmpty()) {
      for (const BillPreviewDeduction& d : line.deductions) {
        const QString name = d.count >= 2 ? QStringLiteral("%1 (x%2)").arg(d.name).arg(d.count) : d.name;
        rows << row("deduction", name, QLatin1Char('-') + formatNumber(d.value, NumberPattern::Grouped2), kg);
      }
      rows << row("remainder", QStringLiteral("คงเหลือ"), formatNumber(std::max(line.remainder, 0.0), NumberPattern::Grouped2), kg);
    }
    rows << row("price",
                pick(language, "ราคาต่อหน่วย", "Price per unit", "တစ်ယူနစ်စျေးနှုန်း") + QStringLiteral(" @") +
                    formatNumber(line.pricePerUnit, NumberPattern::Grouped2),
                formatNumber(line.amount, NumberPattern::GroupedUpTo2), baht);
  }
  // Closes the list even without lines, so an empty bill still gives a divider and a total row.
  rows << row("divider", {}, {}, {});
  rows << row("total",
              // The shortest form of the sum to the hundredth: 12.34 three times is 37.02, not the
              // 37.019999999999996 its binary sum reads back as.
              pick(language, "รวม", "Total", "စုစုပေါင်း") + QLatin1Char(' ') + formatNumber(preview.totalWeight, NumberPattern::Plain) +
                  QLatin1Char(' ') + kg,
              formatNumber(preview.totalAmount, NumberPattern::GroupedUpTo2), baht);
  return rows;
}

}  // namespace vantora
