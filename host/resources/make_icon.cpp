// Draws the program's icon (a dark blue tile with the orange loop of a returned item and a "V") in the
// sizes that Windows picks from, and writes them as one .ico file: 32-bit bitmaps up to 128 pixels, a PNG
// for 256 (as Windows itself stores large icons).
//   vantora_make_icon <output.ico>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

QImage draw(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 256.0, size / 256.0);
  // The tile.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x3a, 0x5f));
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 48, 48);
  // The loop: most of a ring, ending in an arrow head.
  QPen ring(QColor(0xf2, 0x8c, 0x28), 22, Qt::SolidLine, Qt::RoundCap);
  p.setPen(ring);
  p.setBrush(Qt::NoBrush);
  const QRectF circle(44, 44, 168, 168);
  p.drawArc(circle, 120 * 16, 300 * 16);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf2, 0x8c, 0x28));
  QPainterPath head;
  head.moveTo(76, 34);
  head.lineTo(124, 62);
  head.lineTo(72, 92);
  head.closeSubpath();
  p.drawPath(head);
  // The "V".
  QPen letter(Qt::white, 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setPen(letter);
  p.setBrush(Qt::NoBrush);
  QPainterPath v;
  v.moveTo(94, 96);
  v.lineTo(128, 166);
  v.lineTo(162, 96);
  p.drawPath(v);
  return image;
}

void put16(QByteArray& out, quint16 v) {
  const quint16 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 2);
}
void put32(QByteArray& out, quint32 v) {
  const quint32 le = qToLittleEndian(v);
  out.append(reinterpret_cast<const char*>(&le), 4);
}

// A 32-bit device-independent bitmap as icons hold it: the header gives twice the height (colour rows, then
// the AND mask rows), rows bottom-up, pixels B, G, R, A.
QByteArray bitmapEntry(const QImage& image) {
  const int w = image.width();
  const int h = image.height();
  const int maskRow = ((w + 31) / 32) * 4;
  QByteArray out;
  put32(out, 40);
  put32(out, static_cast<quint32>(w));
  put32(out, static_cast<quint32>(h * 2));
  put16(out, 1);
  put16(out, 32);
  put32(out, 0);  // BI_RGB
  put32(out, static_cast<quint32>(w * h * 4 + maskRow * h));
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const QRgb c = line[x];
      out.append(static_cast<char>(qBlue(c)));
      out.append(static_cast<char>(qGreen(c)));
      out.append(static_cast<char>(qRed(c)));
      out.append(static_cast<char>(qAlpha(c)));
    }
  }
  out.append(QByteArray(maskRow * h, '\0'));  // the alpha channel decides; the mask stays clear
  return out;
}

QByteArray pngEntry(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen: painting needs no display, but fonts and the raster engine want an application object.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vantora_make_icon <output.ico>\n");
    return 2;
  }
  std::vector<QByteArray> entries;
  for (const int size : kSizes) entries.push_back(size >= 256 ? pngEntry(draw(size)) : bitmapEntry(draw(size)));

  QByteArray ico;
  put16(ico, 0);
  put16(ico, 1);  // icon
  put16(ico, static_cast<quint16>(entries.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const int size = kSizes[i];
    ico.append(static_cast<char>(size >= 256 ? 0 : size));  // 0 stands for 256
    ico.append(static_cast<char>(size >= 256 ? 0 : size));
    ico.append('\0');  // no palette
    ico.append('\0');
    put16(ico, 1);   // planes
    put16(ico, 32);  // bits per pixel
    put32(ico, static_cast<quint32>(entries[i].size()));
    put32(ico, offset);
    offset += static_cast<quint32>(entries[i].size());
  }
  for (const QByteArray& entry : entries) ico += entry;

  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(ico) != ico.size() || !file.flush()) {
    std::fprintf(stderr, "vantora_make_icon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
