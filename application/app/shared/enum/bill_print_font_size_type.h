#pragma once
// The scale of the receipt font: nine steps from 0.7 to 1.5; 1.0 is the normal size.
#include <QString>

#include <array>

namespace vantora {

inline constexpr std::array<double, 9> kBillPrintFontScales = {0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5};

// 1.0 for a scale not above 0 (or not a number); else the nearest step, the lower one on a tie. Decided
// on whole millionths, so that 0.85 or 1.35 count as the ties they are meant to be.
double normalizeBillPrintFontScale(double scale);
// The scale in percent, to the nearest integer with halves away from zero, then "%" (1.1 gives "110%").
QString billPrintFontScaleLabel(double scale);
// True when the two scales differ by less than 0.001.
bool isSameBillPrintFontScale(double a, double b);

}  // namespace vantora
