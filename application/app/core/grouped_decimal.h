#pragma once
// Decimal texts with thousands separators ("#,##0.00", "#,##0.##" and the like) on the money rounding.
#include <QString>

namespace vantora {

// The value with ',' every three digits and between minDecimals and maxDecimals decimals, rounded with
// the money rule (halves away from zero); a value that rounds to zero has no sign.
QString groupedDecimal(double value, int minDecimals, int maxDecimals);

}  // namespace vantora
