#pragma once
// The printer form's test print: a fixed Thai sample receipt, laid out as placed items and painted with the
// receipt painter, so that the test proves the same path as a real receipt (Thai text, pictures, the
// raster and the paper width).
#include "app/shared/utils/receipt_items.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vantora {

class ThaiReceiptWidget {
 public:
  ThaiReceiptWidget() = delete;

  static constexpr double kWidth = 560;
  static constexpr double kMargin = 12;

  // The sample on a white sheet 560 units wide: the document picture, the heading, date, branch, two
  // priced rows between rules, the total and the thanks with its sign.
  static ReceiptLayout layout();
  // The sample as the printer takes it: painted at the capture's 2.5, nearest-neighbour to the paper's
  // dots (58mm 384, 72mm 512, anything else 576), flattened on white, grey, thresholded.
  static QImage captureToImage(const QString& paperSize);
  // The job: initialise, the raster without its blank bottom rows (no alignment command), the cut.
  static QByteArray testJob(const QImage& raster);
};

}  // namespace vantora
