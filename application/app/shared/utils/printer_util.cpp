/*
 * Turns rendered receipts into black-and-white dots by comparing integer luma with fixed limits.
 * flattenOnWhite, applyThreshold and trimBottomWhite are separate steps that each take and return
 * an image. toRaster does scaling, flattening and thresholding in one pass over the dots, without
 * calling the other steps, and shares their luma formula and threshold. Nothing is kept between
 * calls.
 */
#include "app/shared/utils/printer_util.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vantora {

QImage PrinterUtil::flattenOnWhite(const QImage& image) {
  QImage out(image.size(), QImage::Format_RGB888);
  out.fill(Qt::white);
  if (image.isNull()) return out;
  QPainter painter(&out);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.drawImage(0, 0, image);
  painter.end();
  return out;
}

QImage PrinterUtil::applyThreshold(const QImage& image) {
  QImage out(image.size(), QImage::Format_Grayscale8);
  if (image.isNull()) return out;
  // A grey image is its own luma; anything else is read as RGB (alpha is not looked at here: flatten first).
  if (image.format() == QImage::Format_Grayscale8) {
    for (int y = 0; y < image.height(); ++y) {
      const uchar* in = image.constScanLine(y);
      uchar* row = out.scanLine(y);
      // The comparison is strict: grey 180 gives 180000 and prints black, 181 gives 181000 and
      // turns white.
      for (int x = 0; x < image.width(); ++x) row[x] = in[x] * 1000 > kThresholdMilli ? 255 : 0;
    }
    return out;
  }
  const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* in = rgb.constScanLine(y);
    uchar* row = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      const uchar* p = in + 3 * x;
      row[x] = lumaMilli(p[0], p[1], p[2]) > kThresholdMilli ? 255 : 0;
    }
  }
  return out;
}

QImage PrinterUtil::trimBottomWhite(const QImage& image) {
  if (image.isNull() || image.height() <= 1) return image;
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  // keep counts the rows that stay; the scan climbs from the bottom and stops at the first row
  // with a pixel darker than the limit, so blank rows between printed ones survive.
  int keep = rgb.height();
  while (keep > 0) {
    const uchar* in = rgb.constScanLine(keep - 1);
    bool white = true;
    for (int x = 0; x < rgb.width() && white; ++x) {
      const uchar* p = in + 3 * x;
      white = lumaMilli(p[0], p[1], p[2]) >= kWhiteRowMilli;
    }
    if (!white) break;
    --keep;
  }
  // Zero means every row was blank, and an unchanged count means nothing to cut; both hand back
  // the input in its own format.
  if (keep == 0 || keep == image.height()) return image;
  return image.copy(0, 0, image.width(), std::max(1, keep));
}

QImage PrinterUtil::toRaster(const QImage& captured, int widthDots) {
  if (captured.isNull() || captured.width() <= 0 || widthDots <= 0) return QImage();
  const int sourceWidth = captured.width();
  const int sourceHeight = captured.height();
  // Height follows the width's scale, rounded, at least one dot: a 400 x 301 capture at 200 dots
  // gives 150.5, so 151 rows.
  const int height = std::max(
      1, static_cast<int>(std::lround(static_cast<double>(sourceHeight) * widthDots / sourceWidth)));
  // Read 32-bit pixels straight from the scanlines; the painter's own format needs no conversion.
  const QImage::Format format = captured.format();
  const bool direct = format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32 ||
                      format == QImage::Format_RGB32;
  const QImage source = direct ? captured : captured.convertToFormat(QImage::Format_ARGB32);
  const bool premultiplied = source.format() == QImage::Format_ARGB32_Premultiplied;
  const bool opaque = source.format() == QImage::Format_RGB32;  // its top byte is not alpha

  // Nearest neighbour: each dot takes the captured pixel under its centre.
  std::vector<int> columns(static_cast<std::size_t>(widthDots));
  for (int x = 0; x < widthDots; ++x) {
    // Worked out once, as the columns are the same for every row. The doubled terms put the sample
    // at the dot's centre in whole numbers: 4 pixels onto 2 dots reads columns 1 and 3. 64-bit
    // products keep wide captures from overflowing, and the min stays inside the row.
    columns[std::size_t(x)] =
        std::min(sourceWidth - 1, static_cast<int>((2LL * x + 1) * sourceWidth / (2LL * widthDots)));
  }
  QImage out(widthDots, height, QImage::Format_Grayscale8);
  int lastSourceRow = -1;
  for (int y = 0; y < height; ++y) {
    const int sy = std::min(sourceHeight - 1, static_cast<int>((2LL * y + 1) * sourceHeight / (2LL * height)));
    uchar* row = out.scanLine(y);
    // Source rows never go backwards as y grows, so a repeat is always the row just written and
    // can be copied. The starting -1 matches no row, so y = 0 is always computed.
    if (sy == lastSourceRow) {  // a captured row that spans two dots
      std::memcpy(row, out.constScanLine(y - 1), std::size_t(widthDots));
      continue;
    }
    lastSourceRow = sy;
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    for (int x = 0; x < widthDots; ++x) {
      QRgb p = in[columns[std::size_t(x)]];
      const int a = opaque ? 255 : qAlpha(p);
      if (a == 255) {
        row[x] = lumaMilli(qRed(p), qGreen(p), qBlue(p)) > kThresholdMilli ? 255 : 0;
        continue;
      }
      // Flattened onto white paper first, or a transparent capture would print black.
      if (premultiplied) p = qUnpremultiply(p);
      // The white paper's share of the blend; adding 127 rounds the division by 255 to nearest.
      // Alpha 0 gives (65025 + 127) / 255 = 255, white; black at alpha 128 gives 127, which prints
      // black.
      const int paper = 255 * (255 - a);
      const int r = (qRed(p) * a + paper + 127) / 255;
      const int g = (qGreen(p) * a + paper + 127) / 255;
      const int b = (qBlue(p) * a + paper + 127) / 255;
      row[x] = lumaMilli(r, g, b) > kThresholdMilli ? 255 : 0;
    }
  }
  return out;
}

}  // namespace vantora
