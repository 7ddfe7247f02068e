#include "app/shared/utils/printer_util.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

QImage oneColour(QColor colour, int w = 3, int h = 2) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(colour);
  return image;
}

TEST(PrinterUtilThreshold, LumaOfExactly180IsBlackAndAHalfAboveIsWhite) {
  ASSERT_EQ(PrinterUtil::lumaMilli(180, 180, 180), 180000);
  EXPECT_EQ(PrinterUtil::applyThreshold(oneColour(QColor(180, 180, 180))).pixelColor(0, 0), QColor(0, 0, 0));
  // 0.299·150 + 0.587·214 + 0.114·88 = 180.5
  ASSERT_EQ(PrinterUtil::lumaMilli(150, 214, 88), 180500);
  EXPECT_EQ(PrinterUtil::applyThreshold(oneColour(QColor(150, 214, 88))).pixelColor(0, 0), QColor(255, 255, 255));
  // Green weighs most: pure green 255 is luma 149.7, black.
  EXPECT_EQ(PrinterUtil::applyThreshold(oneColour(QColor(0, 255, 0))).pixelColor(0, 0), QColor(0, 0, 0));
  const QImage out = PrinterUtil::applyThreshold(oneColour(Qt::white, 5, 4));
  EXPECT_EQ(out.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(out.size(), QSize(5, 4));
}

TEST(PrinterUtilFlatten, BlendsOverOpaqueWhite) {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixelColor(0, 0, QColor(0, 0, 0, 0));       // transparent: white paper
  image.setPixelColor(1, 0, QColor(0, 0, 0, 128));     // half black: grey
  const QImage flat = PrinterUtil::flattenOnWhite(image);
  EXPECT_EQ(flat.format(), QImage::Format_RGB888);
  EXPECT_EQ(flat.pixelColor(0, 0), QColor(255, 255, 255));
  EXPECT_NEAR(flat.pixelColor(1, 0).red(), 127, 2);
  // A transparent capture would print black if it were thresholded without flattening.
  EXPECT_EQ(PrinterUtil::toRaster(image, 2).pixelColor(0, 0), QColor(255, 255, 255));
}

TEST(PrinterUtilTrim, DropsWhiteRowsAtTheBottomOnly) {
  QImage image(10, 100, QImage::Format_RGB888);
  image.fill(Qt::white);
  image.setPixelColor(4, 10, Qt::black);
  image.setPixelColor(4, 69, QColor(249, 249, 249));  // just below the blank level
  EXPECT_EQ(PrinterUtil::trimBottomWhite(image).height(), 70);
  QImage white(10, 40, QImage::Format_RGB888);
  white.fill(Qt::white);
  EXPECT_EQ(PrinterUtil::trimBottomWhite(white).height(), 40);
}

TEST(PrinterUtilRaster, ScalesToTheDotWidthWithNearestNeighbour) {
  QImage captured(960, 50, QImage::Format_ARGB32);
  captured.fill(Qt::white);
  for (int y = 0; y < 50; ++y) {
    for (int x = 480; x < 485; ++x) captured.setPixelColor(x, y, Qt::black);  // five captured pixels wide
  }
  const QImage raster = PrinterUtil::toRaster(captured, 576);
  EXPECT_EQ(raster.size(), QSize(576, 30));
  int black = 0;
  for (int x = 0; x < 576; ++x) black += raster.pixelColor(x, 10) == QColor(0, 0, 0);
  EXPECT_GE(black, 2);
  EXPECT_LE(black, 4);
  EXPECT_EQ(raster.pixelColor(288, 10), QColor(0, 0, 0));  // 480 × 0.6 = 288, the stripe's first dot
  EXPECT_EQ(raster.pixelColor(287, 10), QColor(255, 255, 255));
  for (int x = 0; x < 576; ++x) {
    const int v = raster.constScanLine(10)[x];
    ASSERT_TRUE(v == 0 || v == 255);
  }
}

TEST(PrinterUtilRaster, EveryCaptureFormatGivesTheSameRaster) {
  // One picture: a grey ramp across (both sides of the threshold), a black bar, and a half-transparent
  // dark square that must print as grey paper, i.e. white.
  QImage reference(300, 90, QImage::Format_ARGB32);
  reference.fill(Qt::white);
  for (int y = 0; y < 90; ++y) {
    for (int x = 0; x < 300; ++x) {
      if (y < 30) reference.setPixelColor(x, y, QColor(x % 256, x % 256, x % 256));
      else if (y < 60 && x >= 100 && x < 140) reference.setPixelColor(x, y, Qt::black);
      else if (y >= 60 && x < 50) reference.setPixelColor(x, y, QColor(60, 60, 60, 60));
    }
  }
  const QImage expected = PrinterUtil::toRaster(reference, 200);
  ASSERT_EQ(expected.size(), QSize(200, 60));
  EXPECT_EQ(expected.pixelColor(10, 50), QColor(255, 255, 255));  // the pale square
  EXPECT_EQ(expected.pixelColor(80, 30), QColor(0, 0, 0));        // the bar at 120 of 300
  for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBA8888}) {
    EXPECT_EQ(PrinterUtil::toRaster(reference.convertToFormat(format), 200), expected) << format;
  }
  // Opaque formats: the pale square flattened first.
  const QImage flat = PrinterUtil::flattenOnWhite(reference);
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32}) {
    EXPECT_EQ(PrinterUtil::toRaster(flat.convertToFormat(format), 200), expected) << format;
  }
  // Up-scaling, as the painted 573 pixels go to 576 dots: every column and row is a captured one.
  const QImage up = PrinterUtil::toRaster(reference.convertToFormat(QImage::Format_ARGB32_Premultiplied), 576);
  ASSERT_EQ(up.size(), QSize(576, 173));
  EXPECT_EQ(up.pixelColor(575, 172), QColor(255, 255, 255));
  EXPECT_EQ(up.pixelColor(192, 60), QColor(0, 0, 0));  // 100 × 1.92: the bar's first dot
  EXPECT_EQ(up.pixelColor(191, 60), QColor(255, 255, 255));
}

}  // namespace
}  // namespace vantora
