#pragma once
// The number texts the screens show, all on roundScaled (halves away from zero), '.' as the point and
// ',' between thousands. printf-style formatting rounds ties to even and is not used for these.
#include <QString>

namespace vantora {

enum class NumberPattern {
  Grouped2,       // "#,##0.00": 1,234.50
  GroupedUpTo2,   // "#,##0.##": 1,234.5, 1,234
  GroupedWhole,   // "#,##0":    1,235
  Plain,          // the hundredth without grouping, at least one decimal: 12.0, 1.25, 1234.5
};

QString formatNumber(double value, NumberPattern pattern);

// The shortest text that reads back to the same double, always with a point or an exponent ("15.5",
// "3.0", "1e+20"): how stored texts write reals.
QString shortestRealText(double value);

}  // namespace vantora
