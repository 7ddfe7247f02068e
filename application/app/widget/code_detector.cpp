#include "app/widget/code_detector.h"

#include <ZXing/ReadBarcode.h>

namespace vantora {
namespace {

CodeFormat formatOf(ZXing::BarcodeFormat format) {
  using F = ZXing::BarcodeFormat;
  switch (format) {
    case F::QRCode: return CodeFormat::QRCode;
    case F::MicroQRCode: return CodeFormat::MicroQRCode;
    case F::DataMatrix: return CodeFormat::DataMatrix;
    case F::PDF417: return CodeFormat::PDF417;
    case F::Aztec: return CodeFormat::Aztec;
    case F::MaxiCode: return CodeFormat::MaxiCode;
    case F::EAN13: return CodeFormat::EAN13;
    case F::EAN8: return CodeFormat::EAN8;
    case F::UPCA: return CodeFormat::UPCA;
    case F::UPCE: return CodeFormat::UPCE;
    case F::Code128: return CodeFormat::Code128;
    case F::Code39: return CodeFormat::Code39;
    case F::Code93: return CodeFormat::Code93;
    case F::Codabar: return CodeFormat::Codabar;
    case F::ITF: return CodeFormat::ITF;
    case F::DataBar: return CodeFormat::DataBar;
    case F::DataBarExpanded: return CodeFormat::DataBarExpanded;
    default: return CodeFormat::Unknown;
  }
}

}  // namespace

bool CodeDetector::isLinear(CodeFormat format) {
  switch (format) {
    case CodeFormat::EAN13:
    case CodeFormat::EAN8:
    case CodeFormat::UPCA:
    case CodeFormat::UPCE:
    case CodeFormat::Code128:
    case CodeFormat::Code39:
    case CodeFormat::Code93:
    case CodeFormat::Codabar:
    case CodeFormat::ITF:
    case CodeFormat::DataBar:
    case CodeFormat::DataBarExpanded:
      return true;
    default:
      return false;
  }
}

QList<ScannedCode> CodeDetector::detect(const QImage& frame, const QRect& area) {
  if (frame.isNull()) return {};
  QImage grey = (area.isValid() ? frame.copy(area.intersected(frame.rect())) : frame).convertToFormat(QImage::Format_Grayscale8);
  if (grey.isNull()) return {};
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Any);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  QList<ScannedCode> codes;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    ScannedCode code;
    code.format = formatOf(result.format());
    const std::wstring text = result.text();
    if (!text.empty()) code.text = QString::fromStdWString(text);
    codes << code;
  }
  return codes;
}

}  // namespace vantora
