#pragma once
// QR codes for the printed papers (libqrencode, opened with the first code: the start and the screens that
// print nothing do not load it).
#include <QByteArray>
#include <QString>

#include <vector>

namespace vantora {

struct QrModules {
  int width = 0;                    // modules on a side; 0 when no code could be made
  std::vector<unsigned char> dark;  // width * width, row by row, 1 for a dark module
  bool isDark(int x, int y) const { return dark[std::size_t(y) * std::size_t(width) + std::size_t(x)] != 0; }
};

// `level` 0..3 is L, M, Q, H. No code (width 0) for empty bytes, for more than the largest code holds, or
// when libqrencode cannot be loaded.
QrModules encodeQr(const QByteArray& bytes, int level);
// The code of one space in the smallest version, which the receipts print where their text gives none.
QrModules encodeQrOfSpace(int level);

}  // namespace vantora
