#include "app/shared/enum/bill_print_font_size_type.h"

#include <cmath>

namespace vantora {
namespace {

constexpr long long kMicro = 1'000'000;

// The scale in whole millionths: 1.35 is stored as 1.3500000000000000888 and 0.85 as 0.8499999999999999778;
// both must land on the exact midpoint for the tie rule to apply.
long long millionths(double scale) { return std::llround(scale * kMicro); }

}  // namespace

double normalizeBillPrintFontScale(double scale) {
  if (!(scale > 0)) return 1.0;  // NaN included
  const double lowest = kBillPrintFontScales.front();
  const double highest = kBillPrintFontScales.back();
  if (scale <= lowest) return lowest;
  if (scale >= highest) return highest;
  const long long value = millionths(scale);
  double best = lowest;
  long long bestDistance = std::llabs(value - millionths(lowest));
  for (double step : kBillPrintFontScales) {
    const long long distance = std::llabs(value - millionths(step));
    if (distance < bestDistance) {  // strictly nearer: a tie keeps the lower step
      best = step;
      bestDistance = distance;
    }
  }
  return best;
}

QString billPrintFontScaleLabel(double scale) {
  double percent;
  if (std::isfinite(scale) && std::fabs(scale) < 1e9) {
    // Whole millionths first, so that 1.005 reads as the half it is meant to be.
    percent = std::round(double(millionths(scale)) / 1e4);
  } else {
    percent = std::isfinite(scale) ? std::round(scale * 100) : 0;
  }
  return QString::number(static_cast<long long>(percent)) + QLatin1Char('%');
}

bool isSameBillPrintFontScale(double a, double b) { return std::fabs(a - b) < 0.001; }

}  // namespace vantora
