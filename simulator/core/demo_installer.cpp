/*
 * Generates a reproducible block of installer-like bytes, its SHA-256, and a gzip wrapping for any
 * bytes. The content comes from a fixed seed and is built once, on first use; changing the seed,
 * the text or the size changes the digest.
 */
#include "simulator/core/demo_installer.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>

namespace vantora::sim {

namespace {

// Table-driven CRC-32 in the reflected form that gzip's trailer needs; the table is built on the
// first call.
quint32 crc32Of(const QByteArray& bytes) {
  static const auto table = [] {
    std::array<quint32, 256> t{};
    for (quint32 n = 0; n < 256; ++n) {
      quint32 c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  quint32 crc = 0xFFFFFFFFu;
  for (const char byte : bytes) crc = table[(crc ^ static_cast<quint8>(byte)) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

}  // namespace

QByteArray demoInstallerBytes() {
  static const QByteArray bytes = [] {
    constexpr int kSize = 192 * 1024;
    QByteArray out;
    out.reserve(kSize);
    out.append("MZ");
    // Text-like runs with a slowly changing counter: compressible, yet no two blocks alike.
    quint32 state = 0x2545F491u;
    // Each block is 26 fixed characters, up to three hex digits and one raw byte, so the last one
    // usually overshoots and is cut by truncate.
    while (out.size() < kSize) {
      state = state * 1664525u + 1013904223u;
      out.append("vantora-store-setup-block-");
      out.append(QByteArray::number(state >> 20, 16));
      out.append(static_cast<char>(state >> 24));
    }
    out.truncate(kSize);
    return out;
  }();
  return bytes;
}

QString demoInstallerDigest() {
  return QString::fromLatin1(QCryptographicHash::hash(demoInstallerBytes(), QCryptographicHash::Sha256).toHex());
}

QByteArray gzipEncode(const QByteArray& bytes) {
  // qCompress gives a 4-byte length, then a zlib stream: a 2-byte header, raw deflate, a 4-byte Adler-32.
  const QByteArray zlib = qCompress(bytes, 9);
  // Of a 100-byte qCompress result, this skips 6 bytes and keeps 90, leaving out the last 4.
  const QByteArray deflate = zlib.mid(4 + 2, zlib.size() - 4 - 2 - 4);
  QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\xff", 10);
  out.append(deflate);
  char trailer[8];
  // The trailer holds the CRC and then the length of the uncompressed input, both little-endian.
  qToLittleEndian<quint32>(crc32Of(bytes), trailer);
  qToLittleEndian<quint32>(static_cast<quint32>(bytes.size()), trailer + 4);
  out.append(trailer, 8);
  return out;
}

}  // namespace vantora::sim
