#pragma once
// Reading QR codes and barcodes from a camera frame (zxing-cpp). Blocking: run it off the GUI thread.
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace vantora {

enum class CodeFormat {
  Unknown,
  QRCode,
  MicroQRCode,
  DataMatrix,
  PDF417,
  Aztec,
  MaxiCode,
  EAN13,
  EAN8,
  UPCA,
  UPCE,
  Code128,
  Code39,
  Code93,
  Codabar,
  ITF,
  DataBar,
  DataBarExpanded,
};

struct ScannedCode {
  CodeFormat format = CodeFormat::Unknown;
  std::optional<QString> text;  // none when the code carries no text value
};

class CodeDetector {
 public:
  // Every code found in `frame`, in the order the reader reports them. `area` (frame pixels), when valid,
  // limits the search to that rectangle.
  static QList<ScannedCode> detect(const QImage& frame, const QRect& area = {});
  // The linear barcodes (EAN, UPC, Code 128/39/93, Codabar, ITF, DataBar).
  static bool isLinear(CodeFormat format);
};

}  // namespace vantora
