#pragma once
// One rounding rule for money and decimal texts: the nearest hundredth (or other step) of the stored
// binary value, exact halves away from zero. printf rounds exact ties to even and is wrong here.
#include <cstdint>

#include <QString>

namespace vantora {

// value × 10^decimals rounded as above, as an integer (satang for decimals = 2).
std::int64_t roundScaled(double value, int decimals = 2);
// "1234.50", "-0.13", "10.00": no grouping, '.' as the point.
QString formatDecimal(double value, int decimals = 2);
inline QString formatMoney(double value) { return formatDecimal(value, 2); }
// The rounded value back as a double (for sums that must match printed figures).
double roundDecimal(double value, int decimals = 2);

}  // namespace vantora
