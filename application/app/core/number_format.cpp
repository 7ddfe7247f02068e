/*
 * Turns doubles into display and storage texts. Screen numbers pass through roundScaled first, so
 * sign, grouping and decimals all come from one rounded integer; shortestRealText skips that
 * rounding to keep the value. NaN and infinities come out as zero on the first path and as words
 * on the second.
 */
#include "app/core/number_format.h"

#include "app/core/money.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace vantora {

namespace {

// Expects no minus sign, which would count as a digit: -123 would become -,123.
QString grouped(std::int64_t whole) {
  QString digits = QString::number(whole);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
  return digits;
}

}  // namespace

QString formatNumber(double value, NumberPattern pattern) {
  const int decimals = pattern == NumberPattern::GroupedWhole ? 0 : 2;
  const std::int64_t scaled = roundScaled(value, decimals);
  // Taken after rounding, so -0.001 gives 0.00 without a minus.
  const bool negative = scaled < 0;
  const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  const auto whole = static_cast<std::int64_t>(decimals == 0 ? magnitude : magnitude / 100);
  const int hundredths = decimals == 0 ? 0 : static_cast<int>(magnitude % 100);
  QString text = pattern == NumberPattern::Plain ? QString::number(whole) : grouped(whole);
  switch (pattern) {
    case NumberPattern::Grouped2:
      text += QLatin1Char('.') + QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
      break;
    case NumberPattern::GroupedUpTo2:
    case NumberPattern::Plain: {
      // For 1234.5 this is 50, cut to 5; for 1234.0 nothing is left, and only Plain puts a 0 back.
      QString fraction = QStringLiteral("%1").arg(hundredths, 2, 10, QLatin1Char('0'));
      while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
      if (fraction.isEmpty() && pattern == NumberPattern::Plain) fraction = QStringLiteral("0");
      if (!fraction.isEmpty()) text += QLatin1Char('.') + fraction;
      break;
    }
    case NumberPattern::GroupedWhole:
      break;
  }
  return negative ? QLatin1Char('-') + text : text;
}

QString shortestRealText(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? QStringLiteral("NaN") : value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
  // 3.0 prints as 3 and gains .0; 1e+20 already reads as a real.
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}

}  // namespace vantora
