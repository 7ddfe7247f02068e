/*
 * Draws a four-colour picture and encodes it in memory; a turned picture gets its orientation tag
 * spliced into the finished bytes. Separately, it frames bytes as gzip by hand, uncompressed, with
 * its own checksum table.
 */
#include "support/test_images.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTransform>

#include <array>

namespace vantora::test {

QImage quarteredImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  // A new QImage holds undefined pixels, so the quarters must cover it all: at width 5 the left
  // gets 2 columns and the right the other 3.
  const int w = width / 2, h = height / 2;
  painter.fillRect(0, 0, w, h, Qt::red);
  painter.fillRect(w, 0, width - w, h, Qt::green);
  painter.fillRect(0, h, w, height - h, Qt::blue);
  painter.fillRect(w, h, width - w, height - h, Qt::yellow);
  return image;
}

QByteArray encodedImage(int width, int height, const char* format, bool exifTurn) {
  QImage image = quarteredImage(width, height);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format);
  // Stored turned left; orientation 6 ("rotate 90 clockwise") shows it upright.
  if (exifTurn) image = image.transformed(QTransform().rotate(-90));
  writer.write(image);
  if (exifTurn) {
    // Qt's JPEG writer turns the pixels instead of writing the tag: the EXIF block with orientation 6 goes in
    // by hand, right after the start-of-image marker (big-endian TIFF, one IFD entry 0x0112 SHORT = 6).
    static const char app1[] = "\xFF\xE1\x00\x22" "Exif\0\0" "MM\x00\x2A\x00\x00\x00\x08"
                               "\x00\x01" "\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00" "\x00\x00\x00\x00";
    // The explicit length keeps the zero bytes inside the literal; the minus one drops its
    // terminator.
    bytes.insert(2, QByteArray(app1, sizeof(app1) - 1));
  }
  return bytes;
}

namespace {

quint32 crc32(const QByteArray& data) {
  static const std::array<quint32, 256> table = [] {
    std::array<quint32, 256> t{};
    for (quint32 i = 0; i < 256; ++i) {
      quint32 c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  quint32 crc = 0xFFFFFFFFu;
  for (char byte : data) crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

void appendLe32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

}  // namespace

// A stored block holds at most 65535 bytes, so 70000 bytes become one of 65535 and a final one of
// 4465. The loop tests at its end so that empty data still gets the one final block a stream
// needs.
QByteArray gzipStored(const QByteArray& data) {
  QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
  qsizetype pos = 0;
  do {
    const quint16 len = quint16(std::min<qsizetype>(0xFFFF, data.size() - pos));
    const bool last = pos + len >= data.size();
    out.append(char(last ? 1 : 0));
    out.append(char(len & 0xFF));
    out.append(char(len >> 8));
    // The length is repeated inverted, as the format demands; the masks cut off the bits that
    // integer promotion adds.
    out.append(char(~len & 0xFF));
    out.append(char((~len >> 8) & 0xFF));
    out.append(data.mid(pos, len));
    pos += len;
  } while (pos < data.size());
  appendLe32(out, crc32(data));
  appendLe32(out, quint32(data.size()));
  return out;
}

}  // namespace vantora::test
