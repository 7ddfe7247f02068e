#pragma once
// The shop's name stamped over an evidence photo as a repeated diagonal line of half-transparent red text,
// and the JPEG file that is uploaded in place of the picked photo (which is never changed).
#include <QByteArray>
#include <QFont>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <stdexcept>

namespace vantora {

class WatermarkError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class EvidenceWatermarkUtil {
 public:
  static constexpr int kJpegQuality = 70;

  // "บันทึกข้อมูลโดย ร้าน<name>"; "บันทึกข้อมูล" without a name.
  static QString watermarkTextFromBillName(const std::optional<QString>& billName);
  // The photo with the watermark, as a JPEG of the photo's own size. Decoding and drawing run on a worker.
  // Fails with WatermarkError ("Invalid image size WxH", "Failed to read rendered image bytes", or the
  // decoder's message).
  static QCoro::Task<QByteArray> embedWatermark(QByteArray imageBytes, QString text);
  // The picked file itself without a watermark; else a new "evidence_wm_<ms>.jpg" in the temporary folder.
  // The caller discards the new file (TemporaryPictures::discard) once it is uploaded.
  static QCoro::Task<QString> buildUploadFile(bool addWatermark, std::optional<QString> billName, QString imagePath);

  // 0.035 × width, kept within 12..44 pixels.
  static double fontSizeFor(int width);
  // The watermark's font at `pixels`: the app's own Thai-capable family, bold.
  static QFont font(double pixels);
  // The work itself, as the worker runs it.
  static QByteArray stamp(const QByteArray& imageBytes, const QString& text);
};

}  // namespace vantora
