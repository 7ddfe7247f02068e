#pragma once
// The texts of the QR codes that zxing reads in a picture (a receipt, a printed page). Programs that include
// this link ZXing themselves.
#include <QImage>
#include <QString>
#include <QStringList>
#include <ZXing/ReadBarcode.h>

namespace vantora::test {

inline QStringList qrTexts(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  QStringList texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
    if (result.isValid()) texts << QString::fromStdWString(result.text());
  return texts;
}

}  // namespace vantora::test
