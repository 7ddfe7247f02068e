/*
 * Turns pictures into one ESC/POS byte stream. composeJob feeds each picture to a JobBuilder,
 * which encodes it in bands and puts a separator between neighbours. The drawer pulse is held as a
 * flag and placed in front only when the bytes are read, so it can be set after the images.
 */
#include "app/shared/utils/esc_pos_job.h"

namespace vantora::escpos {

// The explicit length is needed because the sequence holds a zero byte, at which a plain C string
// would end.
QByteArray drawerPulse() { return QByteArray("\x1B\x70\x00\x19\xFA", 5); }

QByteArray cutSequence() { return QByteArray("\x0A\x0A\x0A\x0A\x0A\x1D\x56\x30", 8); }

QByteArray separator() { return QByteArray("\x1B\x64\x01", 3) + cutSequence(); }

int rasterWidthDots(const QString& paperSize) {
  if (paperSize == QLatin1String("58mm")) return 384;
  if (paperSize == QLatin1String("72mm")) return 512;
  return 576;
}

QByteArray encodeRaster(const QImage& raster, bool first) {
  const QImage grey = raster.format() == QImage::Format_Grayscale8 ? raster : raster.convertToFormat(QImage::Format_Grayscale8);
  const int width = grey.width();
  const int height = grey.height();
  const int bands = bandCount(height);
  QByteArray out;
  // A band takes 3 command bytes, 2 width bytes, 3 bytes per column and a line feed: 1734 bytes at
  // 576 dots.
  out.reserve((first ? 3 : 0) + 5 + bands * (6 + width * 3) + 2);
  if (first) out.append("\x1B\x61\x01", 3);
  // The ESC 3 0 in here sets the line spacing to zero so that the bands join without gaps; the ESC
  // 2 after the loop restores the default.
  out.append("\x1C\x2E\x1B\x33\x00", 5);
  for (int band = 0; band < bands; ++band) {
    out.append("\x1B\x2A\x21", 3);
    // The width goes low byte first: 576 is sent as 0x40, 0x02.
    out.append(static_cast<char>(width & 0xFF));
    out.append(static_cast<char>((width >> 8) & 0xFF));
    const qsizetype start = out.size();
    out.resize(start + static_cast<qsizetype>(width) * 3);
    char* data = out.data() + start;
    std::fill(data, data + width * 3, 0);
    const int top = band * kBandHeight;
    for (int dy = 0; dy < kBandHeight; ++dy) {
      const int y = top + dy;
      if (y >= height) break;
      const uchar* row = grey.constScanLine(y);
      const int byteIndex = dy / 8;
      // The top dot is the highest bit: row 10 of a band lands in byte 1 as 0x20.
      const char bit = static_cast<char>(0x80 >> (dy % 8));
      for (int x = 0; x < width; ++x) {
        if (row[x] == 0) data[x * 3 + byteIndex] |= bit;
      }
    }
    out.append('\x0A');
  }
  out.append("\x1B\x32", 2);
  return out;
}

void JobBuilder::appendImage(const QImage& raster) {
  if (!images_.isEmpty()) images_ += separator();
  images_ += encodeRaster(raster, first_);
  first_ = false;
}

QByteArray JobBuilder::body() const { return pulse_ ? drawerPulse() + images_ : images_; }

QByteArray composeJob(const std::vector<QImage>& receipts, const std::vector<QImage>& paymentBills, bool copyMode,
                      bool pulse) {
  JobBuilder job;
  for (const auto& image : receipts) job.appendImage(image);
  if (copyMode) {
    for (const auto& image : receipts) job.appendImage(image);
  }
  for (const auto& image : paymentBills) job.appendImage(image);
  job.setDrawerPulse(pulse);
  return job.body();
}

}  // namespace vantora::escpos
