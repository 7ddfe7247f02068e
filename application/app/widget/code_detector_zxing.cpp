// The code reading through zxing-cpp, a module beside app.so (code_reader_zxing.so) opened with the first
// frame to read (code_detector.cpp), so that the start does not load zxing.
#include "app/widget/code_detector.h"

#include <QtGlobal>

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

}  // namespace vantora

// `grey` is a Format_Grayscale8 picture; the codes found are appended to `codes`.
extern "C" Q_DECL_EXPORT void vantora_read_codes(const QImage& grey, QList<vantora::ScannedCode>& codes) {
  using namespace vantora;
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Any);
  hints.setTryHarder(true);
  hints.setTryRotate(true);
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (!result.isValid()) continue;
    ScannedCode code;
    code.format = formatOf(result.format());
    const std::wstring text = result.text();
    if (!text.empty()) code.text = QString::fromStdWString(text);
    codes << code;
  }
}
