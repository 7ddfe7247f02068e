#pragma once
// A camera picture for the photo benches: a diagonal gradient under coloured patches, as a JPEG of
// quality 90 (what a camera hands over).
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QSize>

namespace vantora::bench {

struct SyntheticPhoto {
  QSize size;
  QColor from, to;  // the gradient's ends, top left to bottom right
  int patches = 0;
  QSize patch;  // each patch's size
  QSize wrap;   // patch i at ((i × 97) mod wrap.width, (i × 53) mod wrap.height)
};

inline QByteArray syntheticPhotoJpeg(const SyntheticPhoto& shape) {
  QImage image(shape.size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, shape.size.width(), shape.size.height());
  gradient.setColorAt(0, shape.from);
  gradient.setColorAt(1, shape.to);
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < shape.patches; ++i)
    painter.fillRect((i * 97) % shape.wrap.width(), (i * 53) % shape.wrap.height(), shape.patch.width(), shape.patch.height(),
                     QColor::fromHsv(i % 360, 200, 220));
  painter.end();
  QByteArray out;
  QBuffer buffer(&out);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(90);
  writer.write(image);
  return out;
}

}  // namespace vantora::bench
