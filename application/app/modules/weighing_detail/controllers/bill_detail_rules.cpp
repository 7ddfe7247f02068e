/*
 * Computes a bill line's price and deductions, and the texts and flags its sections show. The
 * deduction list is the source: addPreset changes it, and recalculateDeductions then derives the
 * name, amount, weight and price from it. clearDeductions empties the list and restores the stored
 * values from before the deductions. The display functions only read the line and return plain
 * values.
 */
#include "app/modules/weighing_detail/controllers/bill_detail_rules.h"

#include "app/core/money.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/section_rules.h"
#include "app/modules/weighing/controllers/weight_deductions.h"

#include <cmath>

namespace vantora::bill_detail {

double unitPrice(const Product& material, const QString& billType, const QString& pricingType,
                 const std::optional<qint64>& customerId, const std::optional<QString>& customerGrade, double netWeight) {
  if (billType == QLatin1String("SELL")) return material.sellPrice;
  if (pricingType == QLatin1String("NORMAL")) return material.normalPrice;
  if (pricingType == QLatin1String("CUSTOMER")) {
    // A customer without a grade does not match here and falls through to the normal price; only a
    // missing customer or the grade "NORMAL" gives the low one.
    if (!customerId || customerGrade == QLatin1String("NORMAL")) return material.lowPrice;
    if (customerGrade == QLatin1String("RECURRING")) return material.normalPrice;
    if (customerGrade == QLatin1String("VIP")) return material.highPrice;
    return material.normalPrice;
  }
  if (pricingType == QLatin1String("LOW_PRICE"))
    return netWeight >= material.minimumVolume ? material.normalPrice : material.lowPrice;
  return material.normalPrice;
}

double calculateDeductVolume(const QList<DeductWeight>& list, double netWeight) {
  double sum = 0.0;
  for (const DeductWeight& d : list) {
    const double volume = d.volume.value_or(0.0);
    // With a net weight of -200, 1.5 % counted 3 times gives 200 × 1.5 × 0.01 × 3 = 9; a fixed 0.5
    // counted twice adds 1, so the sum is 10.
    const double one = d.isPercent() ? std::abs(netWeight) * volume * 0.01 : volume;
    sum += roundDecimal(one * static_cast<double>(d.count), 2);
  }
  return roundDecimal(sum, 2);
}

QString getDeductNameText(const QList<DeductWeight>& list) { return WeightDeductions::_generateWeightDeductionText(list); }

// The order matters: the amount feeds the weight and the weight feeds the price. With 1500 in, 500
// out, 1000 before deductions, a 2 % entry and a price of 5, the amount is 20, the weight 980 and
// the price 4900.
void recalculateDeductions(Weighing& line) {
  if (!line.deductList) line.deductList = std::make_shared<QList<DeductWeight>>();
  // Percentages are taken from the difference of the two weighings, a missing one counting as 0,
  // while the amount is subtracted from totalWeightBeforeDeduct.
  const double net = std::abs(line.weighingIn.value_or(0.0) - line.weighingOut.value_or(0.0));
  line.deductName = getDeductNameText(*line.deductList);
  line.deductVolume = calculateDeductVolume(*line.deductList, net);
  // Deductions larger than the weight leave 0, so the weight and the price do not turn negative
  // through them.
  const double weight = std::max(line.totalWeightBeforeDeduct.value_or(0.0) - *line.deductVolume, 0.0);
  line.totalWeight = roundDecimal(weight, 2);
  line.totalPrice = roundDecimal(*line.totalWeight * line.price.value_or(0.0), 2);
}

// Changes only the list, in place; the line's name, amount, weight and price stay as they were
// until recalculateDeductions runs.
void addPreset(Weighing& line, const DeductWeight& preset) {
  if (!line.deductList) line.deductList = std::make_shared<QList<DeductWeight>>();
  for (DeductWeight& entry : *line.deductList) {
    if (entry.id == preset.id) {
      ++entry.count;
      return;
    }
  }
  DeductWeight entry;
  entry.id = preset.id;
  entry.name = preset.name;
  entry.type = preset.type;
  entry.volume = preset.volume;
  // Starts at 1 whatever count the preset itself carries.
  entry.count = 1;
  line.deductList->append(entry);
}

std::optional<DeductWeight> customEntry(const QString& name, const QString& amount) {
  if (amount.trimmed().isEmpty()) return std::nullopt;
  bool ok = false;
  const double volume = amount.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(volume)) return std::nullopt;
  DeductWeight entry;
  entry.id = 0;
  entry.name = name;
  entry.type = DeductWeight::kCustomType;
  entry.volume = volume;
  entry.count = 1;
  return entry;
}

void clearDeductions(Weighing& line) {
  // A new list replaces the old one instead of emptying it, so another holder of the old shared
  // list keeps its entries.
  line.deductList = std::make_shared<QList<DeductWeight>>();
  line.deductName = QString();
  line.deductVolume = 0.0;
  line.totalWeight = line.totalWeightBeforeDeduct;
  line.totalPrice = line.totalPriceBeforeDeduct;
}

bool isWeighedLine(const Weighing& line, const std::optional<QString>& weighingType,
                   const std::optional<QString>& materialUnit) {
  return weighingType == QLatin1String("MANUAL") || weighingType == QLatin1String("ONE_TIME") ||
         line.inputType == QLatin1String("weighing") || line.weighingOut.has_value() ||
         materialUnit == QLatin1String("KG");
}

DeductionSection deductionSection(const Weighing& line, bool weighed, bool editMode, bool enableQc,
                                  const QString& controllerQcResult, const QString& languageCode) {
  DeductionSection s;
  const bool qcComplete = line.qcStatus == QLatin1String("COMPLETE");
  const QString name = line.deductName.value_or(QString());
  s.value = weighed || qcComplete ? name : QString();
  // A present but empty name means no deductions; a line that has no name at all gets the
  // language's hint instead.
  if (line.deductName && line.deductName->isEmpty()) {
    s.hint = QStringLiteral("ไม่มีหัก");
  } else if (languageCode == QLatin1String("en")) {
    s.hint = QStringLiteral("Deduct weight");
  } else if (languageCode == QLatin1String("my")) {
    s.hint = QStringLiteral("အလေးချိန်နုတ်ပါ။");
  } else {
    s.hint = QStringLiteral("หักน้ำหนัก");
  }
  s.enabled = editMode && (weighed || qcComplete);
  s.detailsLink = line.deductList && !line.deductList->isEmpty();
  s.qcFlagShown = enableQc && line.qcStatus && *line.qcStatus != QLatin1String("NOT_REQUIRED");
  // The line's own result wins over the controller's, and a result other than the three named
  // below shows the blue flag.
  s.qcStatus = line.qcResultStatus.value_or(controllerQcResult);
  if (s.qcStatus == QLatin1String("APPROVE")) s.qcFlagImage = QStringLiteral("flag_green.svg");
  else if (s.qcStatus == QLatin1String("REJECT")) s.qcFlagImage = QStringLiteral("flag_red.svg");
  else if (s.qcStatus == QLatin1String("OBSERVE")) s.qcFlagImage = QStringLiteral("flag_yellow.svg");
  else s.qcFlagImage = QStringLiteral("flag_blue.svg");
  return s;
}

QcResultValues qcResultValues(const Weighing& line, const QString& controllerQcResult) {
  const SectionRules rules;
  QcResultValues v;
  const QString status = line.qcResultStatus.value_or(controllerQcResult);
  v.statusText = rules.qcResultTitle(status);
  v.statusColor = rules.qcResultColor(status);
  // No result yet: white text on the white box would not read.
  if (v.statusColor == QLatin1String("#FFFFFF")) {
    v.statusColor = QStringLiteral("#E0E0E0");
    v.statusDark = true;
  }
  v.photos = line.qcImageUrls ? QStringList(*line.qcImageUrls) : QStringList();
  v.inspector = line.inspector.value_or(QStringLiteral("-"));
  v.comment = line.qcComment.value_or(QStringLiteral("-"));
  if (line.deductVolume) {
    QString text;
    // Takes the fewest decimals that read back as the same number, at least one and at most six: 3
    // gives "3.0" and 2.25 gives "2.25".
    for (int decimals = 1; decimals <= 6; ++decimals) {
      text = QString::number(*line.deductVolume, 'f', decimals);
      if (text.toDouble() == *line.deductVolume) break;
    }
    v.deduction = text + QStringLiteral(" กก.");
  } else {
    v.deduction = QStringLiteral("-");
  }
  return v;
}

}  // namespace vantora::bill_detail
