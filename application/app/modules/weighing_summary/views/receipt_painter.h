#pragma once
// Paints a laid-out receipt on a QImage, at 2.5 image pixels per strip unit as the printer captures it
// (229 units give 573 pixels). The same picture is what the summary shows and what the print engine
// scales to the printer's dots. Painting touches no widget, so it runs on a worker.
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

class QPainter;

namespace vantora {

inline constexpr double kReceiptCaptureRatio = 2.5;

// The receipt on opaque white, ceil(width × ratio) by ceil(height × ratio) pixels.
QImage paintReceipt(const ReceiptLayout& layout, double ratio = kReceiptCaptureRatio);
// The items on `painter`, in strip units (the caller scales and fills the white ground).
void paintReceiptItems(QPainter& painter, const ReceiptLayout& layout);

// What a printer gets of a receipt: the layout without the signature edit marks, which belong to the
// screen only, whatever state the summary was in when the area was laid out.
ReceiptLayout printedLayout(const ReceiptLayout& layout);

// The print areas of a summary: each key that the engine handed out holds one laid-out receipt.
class ReceiptAreaRenderer : public PrintAreaRenderer {
 public:
  void setArea(const QString& key, ReceiptLayout layout) { areas_.insert(key, std::move(layout)); }
  bool hasArea(const QString& key) const { return areas_.contains(key); }
  const ReceiptLayout* area(const QString& key) const;

  // Throws when nothing was laid out under `key`.
  QImage renderPrintArea(const QString& key) override;
  // A copy of the layout, painted later on the worker.
  std::function<QImage()> prepareArea(const QString& key) override;

 private:
  QHash<QString, ReceiptLayout> areas_;
};

// Lays out one bill's receipt and registers it as that bill's print area, under the key the engine gives
// its id ("nullReportId" for a bill without one); a bill drawn again replaces its area. Returns the key.
QString registerBillReceipt(ReceiptPrintEngine& engine, ReceiptAreaRenderer& areas, const ReceiptInput& input);

}  // namespace vantora
