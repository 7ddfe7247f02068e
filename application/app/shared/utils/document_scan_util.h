#pragma once
// The reduction of a business-document photo before upload.
#include <QByteArray>

#include <QCoro/QCoroTask>

namespace vantora {

class DocumentScanUtil {
 public:
  static constexpr int kWidth = 700;
  static constexpr int kHeight = 500;
  static constexpr int kQuality = 80;

  // The photo covering 700 × 500 at quality 80; the input itself when it does not decode.
  static QCoro::Task<QByteArray> compress(QByteArray bytes);
};

}  // namespace vantora
