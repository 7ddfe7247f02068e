#include "app/shared/utils/collage_composer.h"

#include "app/middleware/worker/worker.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace vantora {

namespace {

QByteArray jpegOf(const QImage& image, int quality) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", quality)) throw std::runtime_error("JPEG encoding failed");
  return bytes;
}

QImage decode(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();  // the first frame
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_RGB32);
}

bool bright(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) > 24; }

// The first of `half` lines from an edge that has at least 3 bright samples; 0 when none has.
template <class Sample>
int firstContent(int half, int length, Sample sample) {
  const int step = std::max(1, length / 64);
  for (int line = 0; line < half; ++line) {
    int hits = 0;
    for (int at = 0; at < length; at += step) {
      if (bright(sample(line, at)) && ++hits >= 3) return line;
    }
  }
  return 0;
}

struct CollageJob {
  std::vector<std::optional<QByteArray>> pictures;
  std::vector<bool> crop;
};

struct RawJob {
  QByteArray pixels;
  int width = 0;
  int height = 0;
  int stride = 0;
};

}  // namespace

QList<QRect> CollageComposer::cellsOf(int count, int size) {
  const int half = size / 2;
  if (count == 2) return {QRect(0, 0, size, half), QRect(0, half, size, size - half)};
  return {QRect(0, 0, half, half), QRect(half, 0, size - half, half), QRect(0, half, half, size - half),
          QRect(half, half, size - half, size - half)};
}

QRectF CollageComposer::fit(const QSizeF& source, const QRectF& cell) {
  if (source.isEmpty()) return {};
  const double scale = std::min(cell.width() / source.width(), cell.height() / source.height());
  const QSizeF size(source.width() * scale, source.height() * scale);
  return QRectF(cell.center().x() - size.width() / 2, cell.center().y() - size.height() / 2, size.width(),
                size.height());
}

QRect CollageComposer::trimBlackBars(const QImage& image) {
  if (image.isNull()) return {};
  const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  const int w = rgb.width();
  const int h = rgb.height();
  auto row = [&](int y, int x) { return rgb.pixel(x, y); };
  const int top = firstContent(h / 2, w, row);
  const int bottom = firstContent(h / 2, w, [&](int j, int x) { return rgb.pixel(x, h - 1 - j); });
  const int left = firstContent(w / 2, h, [&](int x, int y) { return rgb.pixel(x, y); });
  const int right = firstContent(w / 2, h, [&](int j, int y) { return rgb.pixel(w - 1 - j, y); });
  const int t = std::min(top, bottom);
  const int l = std::min(left, right);
  return QRect(QPoint(l, t), QPoint(w - l - 1, h - t - 1));
}

QImage CollageComposer::composeCollageImage(const std::vector<std::optional<QByteArray>>& pictures,
                                            const std::vector<bool>& cropToSquare) {
  QImage canvas(kSize, kSize, QImage::Format_RGB32);
  canvas.fill(Qt::black);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);  // medium filtering
  const QList<QRect> cells = cellsOf(static_cast<int>(pictures.size()));
  for (size_t i = 0; i < pictures.size() && i < static_cast<size_t>(cells.size()); ++i) {
    if (!pictures[i]) continue;
    const QImage image = decode(*pictures[i]);
    if (image.isNull()) continue;
    QRect source = image.rect();
    if (i < cropToSquare.size() && cropToSquare[i]) {
      const int side = std::min(image.width(), image.height());
      source = QRect((image.width() - side) / 2, (image.height() - side) / 2, side, side);
    } else if (i == 0) {
      source = trimBlackBars(image);
    }
    painter.drawImage(fit(source.size(), cells[static_cast<int>(i)]), image, source);
  }
  painter.end();
  return canvas;
}

QCoro::Task<QByteArray> CollageComposer::composeCollageJpeg(std::vector<std::optional<QByteArray>> pictures,
                                                            std::vector<bool> cropToSquare) {
  Worker<QByteArray, CollageJob> worker(
      [](const CollageJob& job) { return jpegOf(composeCollageImage(job.pictures, job.crop), kQuality); },
      CollageJob{std::move(pictures), std::move(cropToSquare)});
  auto running = worker.run();
  co_return co_await running;
}

QImage CollageComposer::imageFromBgrx(const QByteArray& pixels, int width, int height, int stride) {
  if (width < 1 || height < 1 || stride < 4 * width || qint64(stride) * height > pixels.size()) return {};
  QImage image(width, height, QImage::Format_RGB888);
  const auto* data = reinterpret_cast<const uchar*>(pixels.constData());
  for (int y = 0; y < height; ++y) {
    const uchar* in = data + qint64(y) * stride;
    uchar* out = image.scanLine(y);
    for (int x = 0; x < width; ++x, in += 4, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return image;
}

QCoro::Task<QByteArray> CollageComposer::encodeBgrxJpeg(QByteArray pixels, int width, int height, int stride) {
  Worker<QByteArray, RawJob> worker(
      [](const RawJob& job) {
        const QImage image = imageFromBgrx(job.pixels, job.width, job.height, job.stride);
        if (image.isNull()) throw std::runtime_error("raw frame does not add up");
        return jpegOf(image, kRawQuality);
      },
      RawJob{std::move(pixels), width, height, stride});
  auto running = worker.run();
  co_return co_await running;
}

}  // namespace vantora
