/*
 * Decodes picture bytes, resizes or pads the picture and encodes it as JPEG. The three coroutines
 * only pack their arguments into a Worker; reduce and square do the work synchronously and share
 * decode and encodeJpeg. Input that does not decode travels back as an empty optional, not as an
 * exception.
 */
#include "app/shared/utils/image_compress_util.h"

#include "app/middleware/worker/worker.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

// `upright` applies the stored EXIF orientation to the pixels: reduce asks for it, square takes
// the picture as stored.
std::optional<QImage> decode(const QByteArray& bytes, bool upright) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return std::nullopt;
  QImageReader reader(&buffer);  // the format is told from the data
  reader.setAutoTransform(upright);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  return image;
}

// Pixels only: a copy made from the bare bits carries none of the decoded text keys (EXIF, comments).
QImage withoutMetadata(const QImage& image) {
  // The QImage built around constBits only borrows the pixels; copy() gives the result a buffer of
  // its own.
  return QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(), image.format()).copy();
}

QByteArray encodeJpeg(const QImage& image, int quality) {
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  writer.write(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image);
  return out;
}

}  // namespace

std::optional<QByteArray> ImageCompressUtil::reduce(const ReduceJob& job) {
  const auto decoded = decode(job.bytes, true);
  if (!decoded) return std::nullopt;
  // The orientation is already in the pixels by now, so dropping the metadata does not turn the
  // picture.
  QImage image = withoutMetadata(*decoded);
  const int w = image.width();
  const int h = image.height();
  const double rw = static_cast<double>(w) / job.width;
  const double rh = static_cast<double>(h) / job.height;
  // The smaller ratio covers the box, the larger fits inside it. For 1400 × 1500 and a box of 700
  // × 500 the ratios are 2 and 3: covering gives 700 × 750, fitting 467 × 500.
  const double scale = job.fitInside ? std::max(rw, rh) : std::min(rw, rh);
  // A picture already small enough keeps its size but is still encoded anew.
  if (scale > 1.0) {
    const int nw = static_cast<int>(std::lround(w / scale));  // halves away from zero
    const int nh = static_cast<int>(std::lround(h / scale));
    // A very thin picture can round to zero: 3000 × 1 fitted into 960 has a height of 0.32, which
    // is kept at 1.
    image = image.scaled(std::max(nw, 1), std::max(nh, 1), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return encodeJpeg(image, job.quality);
}

std::optional<QByteArray> ImageCompressUtil::square(const QByteArray& bytes, int quality) {
  const auto decoded = decode(bytes, false);
  if (!decoded) return std::nullopt;
  const int w = decoded->width();
  const int h = decoded->height();
  if (w == h) return bytes;
  const int side = std::max(w, h);
  QImage canvas(side, side, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  {
    QPainter painter(&canvas);
    // A 1920 × 1080 picture is drawn 420 rows down on a 1920 square; an odd difference leaves the
    // extra line at the bottom or right.
    painter.drawImage(QPoint((side - w) / 2, (side - h) / 2), *decoded);
  }
  return encodeJpeg(canvas, quality);
}

QCoro::Task<std::optional<QByteArray>> ImageCompressUtil::compressJpeg(QByteArray bytes, int width, int height,
                                                                      int quality) {
  Worker<std::optional<QByteArray>, ReduceJob> worker(&ImageCompressUtil::reduce,
                                                      ReduceJob{std::move(bytes), false, width, height, quality});
  co_return co_await worker.run();
}

QCoro::Task<std::optional<QByteArray>> ImageCompressUtil::fitJpeg(QByteArray bytes) {
  Worker<std::optional<QByteArray>, ReduceJob> worker(
      &ImageCompressUtil::reduce, ReduceJob{std::move(bytes), true, kFitSide, kFitSide, kFitQuality});
  co_return co_await worker.run();
}

QCoro::Task<std::optional<QByteArray>> ImageCompressUtil::letterboxToSquare(QByteArray bytes) {
  Worker<std::optional<QByteArray>, QByteArray> worker(
      [](const QByteArray& b) { return square(b, kSquareQuality); }, std::move(bytes));
  co_return co_await worker.run();
}

}  // namespace vantora
