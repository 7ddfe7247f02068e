#pragma once
// The summary's print areas: each laid-out receipt of the summary, painted by app/shared/utils/receipt_paint.h
// when the print engine asks for it.
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/utils/receipt_paint.h"

#include <QHash>
#include <QImage>
#include <QString>

#include <functional>

namespace vantora {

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
