#pragma once
// Image steps between a rendered receipt and the printer's 1-bit raster. Luma is 0.299 R + 0.587 G +
// 0.114 B, compared in thousandths so that a luma of exactly 180 (or 250) is not lost to rounding.
#include <QImage>

namespace vantora {

class PrinterUtil {
 public:
  PrinterUtil() = delete;

  static constexpr int kThresholdMilli = 180000;  // luma above 180 is white
  static constexpr int kWhiteRowMilli = 250000;   // rows at 250 or more count as blank paper

  // 1000 × luma of one colour, exact.
  static constexpr int lumaMilli(int r, int g, int b) { return 299 * r + 587 * g + 114 * b; }

  // A new three-channel image of the same size: opaque white with `image` blended over it.
  static QImage flattenOnWhite(const QImage& image);
  // A new one-channel image of the same size: 255 where the luma is above 180, else 0.
  static QImage applyThreshold(const QImage& image);
  // Drops the rows at the bottom whose every pixel has a luma of 250 or more; an all-white image comes
  // back whole, and the result is never lower than one row.
  static QImage trimBottomWhite(const QImage& image);
  // The whole way from a captured area to the raster: nearest-neighbour to `widthDots` wide (height in
  // proportion), flattened onto white and thresholded.
  static QImage toRaster(const QImage& captured, int widthDots);
};

}  // namespace vantora
