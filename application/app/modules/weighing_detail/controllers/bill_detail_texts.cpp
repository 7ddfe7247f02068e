/*
 * Turns a bill's date and its weighing lines into the strings and amounts the detail screen shows.
 * The functions keep no state between calls; recomputePickedTotals is the one that writes to its
 * argument, the others return new values. Row texts and the bill total both go through lineAmount,
 * so they share one pricing rule and differ only in where rounding happens. Missing weights and
 * prices count as 0 in the arithmetic, while several of the texts show a dash for them.
 */
#include "app/modules/weighing_detail/controllers/bill_detail_texts.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/modules/report/models/weighing.h"
#include "app/shared/utils/date_time_util.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vantora::bill_detail {

std::optional<QDateTime> billDate(const Json* date) {
  if (!date) return std::nullopt;
  if (date->is_number_integer()) return QDateTime::fromMSecsSinceEpoch(date->get<qint64>());
  if (date->is_number_float()) {
    const double ms = date->get<double>();
    // Converting NaN or infinity to an integer is undefined in C++, so such a number is treated as
    // no date. A finite value loses its fraction of a millisecond.
    if (!std::isfinite(ms)) return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms));
  }
  if (date->is_string()) {
    const QDateTime parsed = DateTimeUtil::parseWrittenDate(QString::fromStdString(date->get<std::string>()));
    if (parsed.isValid()) return parsed;
  }
  return std::nullopt;
}

namespace {

QLocale localeOf(const QString& languageCode) {
  if (languageCode == QLatin1String("en")) return QLocale(QLocale::English, QLocale::UnitedStates);
  if (languageCode == QLatin1String("my")) return QLocale(QLocale::Burmese, QLocale::Myanmar);
  return QLocale(QLocale::Thai, QLocale::Thailand);
}

}  // namespace

std::optional<QString> dateHeader(const Json* date, bool hasLines, ReportWeighType appType, bool editable,
                                  const QString& languageCode, const QDateTime& now) {
  if (!hasLines || appType == ReportWeighType::IN) return std::nullopt;
  const std::optional<QDateTime> read = billDate(date);
  const QDateTime when = read ? *read : now;
  const QLocale locale = localeOf(languageCode);
  const QString month = locale.standaloneMonthName(when.date().month(), QLocale::LongFormat);
  const QString day = QString::number(when.date().day());
  // "MMMMd": the month first in English, the day first in Thai and Myanmar.
  const QString monthDay = languageCode == QLatin1String("en") ? month + QLatin1Char(' ') + day : day + QLatin1Char(' ') + month;
  // The Buddhist year is the Gregorian one plus 543 in all three languages, English included: 2024
  // shows as 2567.
  QString text = monthDay + QLatin1Char(' ') + QString::number(when.date().year() + 543) + QLatin1Char(' ');
  if (editable) {
    QVariant stamp;
    // A written date is handed on as its original text, not as parsed milliseconds. Numeric dates
    // and the `now` fallback go as milliseconds. `read` is tested first because it is empty when
    // `date` is null.
    if (read && date->is_string()) stamp = QString::fromStdString(date->get<std::string>());
    else stamp = QVariant(when.toMSecsSinceEpoch());
    text += DateTimeUtil::convertTimeStampToStringTimeFormat(stamp, languageCode);
  }
  return text;
}

QString weighInText(const Weighing* line, const QString& unit) {
  const double in = line && line->weighingIn ? *line->weighingIn : 0.0;
  QString text = formatNumber(in, NumberPattern::Grouped2);
  if (line && line->weighingOut) text += QLatin1Char('\n') + unit;
  return text;
}

std::optional<QString> weighOutText(const Weighing* line, const QString& unit) {
  if (!line || !line->weighingOut) return std::nullopt;
  return formatNumber(*line->weighingOut, NumberPattern::Plain) + QLatin1Char('\n') + unit;
}

QString scaleText(const Weighing* line) {
  const double in = line && line->weighingIn ? *line->weighingIn : 0.0;
  const double out = line && line->weighingOut ? *line->weighingOut : 0.0;
  const double value = in - out;
  // Negative zero compares equal to 0.0, so this swaps it for plain zero before formatting and no
  // minus sign can come from it.
  return formatNumber(value == 0.0 ? 0.0 : value, NumberPattern::Plain);
}

double lineAmount(const Weighing& line) {
  const double remaining = std::max(line.netWeight() - line.deductionWeight(), 0.0);
  // With net 100, deduction 5 and price 8.5 this gives 95 × 8.5 = 807.5. A deduction of 120 would
  // give 0, not a negative amount. The result is not rounded here.
  return remaining * line.price.value_or(0.0);
}

LineRow lineRow(const Weighing& line) {
  LineRow row;
  row.name = line.materialName ? *line.materialName : QStringLiteral("-");
  row.hasDeduction = line.deductVolume && *line.deductVolume != 0.0;
  row.deductLabel = QStringLiteral("หัก ") + line.deductName.value_or(QStringLiteral("-"));
  row.priceText = QStringLiteral("@") + (line.price ? formatNumber(*line.price, NumberPattern::Grouped2) : QStringLiteral("-"));
  row.netText = line.weighingIn ? formatNumber(line.netWeight(), NumberPattern::Grouped2) : QStringLiteral("-");
  row.deductionText = formatNumber(line.deductionWeight(), NumberPattern::Grouped2);
  row.remainingText = formatNumber(std::max(line.netWeight() - line.deductionWeight(), 0.0), NumberPattern::Grouped2);
  row.amountText = formatNumber(lineAmount(line), NumberPattern::Grouped2);
  return row;
}

// Adds the unrounded line amounts and formats once, so the total can differ by a hundredth or so
// from the sum of the row texts. Null entries are skipped, and an empty list gives the text for 0.
QString totalAmountText(const QList<std::shared_ptr<Weighing>>& lines) {
  double sum = 0.0;
  for (const auto& line : lines)
    if (line) sum += lineAmount(*line);
  return formatMoney(sum);
}

void recomputePickedTotals(Weighing& line) {
  const double weight =
      roundDecimal(std::max(line.totalWeightBeforeDeduct.value_or(0.0) - line.deductVolume.value_or(0.0), 0.0), 2);
  line.totalWeight = weight;
  // The price is applied to the weight already rounded: 100.456 at price 3 is stored as 100.46 and
  // 301.38, where the unrounded weight would give 301.37.
  line.totalPrice = roundDecimal(weight * line.price.value_or(0.0), 2);
}

QString typeDigit(const QString& text, int index, bool restart, int limit) {
  QString field = restart ? QString() : text;
  // Keys 0 to 8 type 1 to 9 and key 9 types 0. An index outside that range adds nothing, though a
  // restart has already emptied the field.
  if (index < 0 || index > 9) return field;
  if (limit > 0 && field.size() >= limit) return field;
  return field + QString::number((index + 1) % 10);
}

}  // namespace vantora::bill_detail
