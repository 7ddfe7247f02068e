#include "app/shared/utils/printer_util.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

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
  if (keep == 0 || keep == image.height()) return image;
  return image.copy(0, 0, image.width(), std::max(1, keep));
}

QImage PrinterUtil::toRaster(const QImage& captured, int widthDots) {
  if (captured.isNull() || captured.width() <= 0 || widthDots <= 0) return QImage();
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(captured.height()) * widthDots /
                                                                captured.width())));
  const QImage scaled = captured.width() == widthDots && captured.height() == height
                            ? captured
                            : captured.scaled(widthDots, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // Flatten onto white and threshold in one pass (a receipt is millions of pixels).
  const QImage argb = scaled.convertToFormat(QImage::Format_ARGB32);
  QImage out(argb.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* row = out.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      const QRgb p = in[x];
      const int a = qAlpha(p);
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
