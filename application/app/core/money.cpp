#include "app/core/money.h"

#include <QString>
#include <cmath>
#include <limits>

namespace vantora {

namespace {
double powerOfTen(int decimals) {
  double p = 1.0;
  for (int i = 0; i < decimals; ++i) p *= 10.0;
  return p;
}
}  // namespace

std::int64_t roundScaled(double value, int decimals) {
  if (!std::isfinite(value)) return 0;
  const bool negative = std::signbit(value);
  const double x = std::fabs(value);
  const double scale = powerOfTen(decimals);
  // x * scale = product + residual exactly (fma gives the rounding error of the product), so the
  // comparison with the half below is made on the exact decimal value of the stored binary number.
  const double product = x * scale;
  const double residual = std::fma(x, scale, -product);
  const double whole = std::floor(product);
  const double aboveHalf = (product - whole - 0.5) + residual;
  double rounded = whole;
  if (aboveHalf >= 0.0) rounded = whole + 1.0;  // ties (exactly 0) go away from zero
  if (rounded > static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
    rounded = static_cast<double>(std::numeric_limits<std::int64_t>::max());
  }
  const auto n = static_cast<std::int64_t>(rounded);
  return negative ? -n : n;
}

QString formatDecimal(double value, int decimals) {
  const std::int64_t n = roundScaled(value, decimals);
  const bool negative = n < 0;
  const std::uint64_t magnitude = n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1u : static_cast<std::uint64_t>(n);
  QString digits = QString::number(magnitude);
  if (decimals <= 0) return (negative ? QStringLiteral("-") : QString()) + digits;
  if (digits.size() <= decimals) digits = QString(decimals + 1 - digits.size(), QLatin1Char('0')) + digits;
  const qsizetype point = digits.size() - decimals;
  return (negative ? QStringLiteral("-") : QString()) + digits.left(point) + QLatin1Char('.') + digits.mid(point);
}

double roundDecimal(double value, int decimals) {
  return static_cast<double>(roundScaled(value, decimals)) / powerOfTen(decimals);
}

}  // namespace vantora
