/*
 * Reworks the text of formatDecimal: sets the sign aside, trims spare zeros, groups the whole part
 * and joins the pieces again.
 */
#include "app/core/grouped_decimal.h"

#include "app/core/money.h"

namespace vantora {

QString groupedDecimal(double value, int minDecimals, int maxDecimals) {
  QString text = formatDecimal(value, maxDecimals);
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  QString whole = point < 0 ? text : text.left(point);
  QString fraction = point < 0 ? QString() : text.mid(point + 1);
  while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
  // Goes from the right so earlier positions stay valid: 1234567 gets a comma at 4, then at 1,
  // giving 1,234,567.
  for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
  // For -0.00 both decimals are zeros, so the sign is dropped.
  const bool zero = whole == QLatin1String("0") && fraction.count(QLatin1Char('0')) == fraction.size();
  return (negative && !zero ? QStringLiteral("-") : QString()) + whole +
         (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

}  // namespace vantora
