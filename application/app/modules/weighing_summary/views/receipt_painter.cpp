/*
 * Keeps laid-out receipts by print key and turns them into images through paintReceipt, at once or
 * in a closure that runs later. Both ways pass through printedLayout, so neither prints edit
 * marks. A bill needs registerBillReceipt first, since an unknown key throws.
 */
#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <stdexcept>

namespace vantora {

// The pointer leads into the hash, so a later setArea may leave it dangling; the callers here copy
// from it at once.
const ReceiptLayout* ReceiptAreaRenderer::area(const QString& key) const {
  const auto found = areas_.constFind(key);
  return found == areas_.constEnd() ? nullptr : &found.value();
}

ReceiptLayout printedLayout(const ReceiptLayout& layout) {
  ReceiptLayout printed = layout;
  // Only items go; the height stays, so the strip keeps its length.
  std::erase_if(printed.items, [](const ReceiptItem& item) { return item.role.endsWith(QLatin1String(".edit")); });
  return printed;
}

QImage ReceiptAreaRenderer::renderPrintArea(const QString& key) {
  const ReceiptLayout* layout = area(key);
  if (!layout) throw std::runtime_error("print area " + key.toStdString() + " is not laid out");
  return paintReceipt(printedLayout(*layout));
}

std::function<QImage()> ReceiptAreaRenderer::prepareArea(const QString& key) {
  const ReceiptLayout* layout = area(key);
  if (!layout) throw std::runtime_error("print area " + key.toStdString() + " is not laid out");
  // The closure owns its copy, so a later setArea cannot change a job already prepared.
  return [copy = printedLayout(*layout)] { return paintReceipt(copy); };
}

QString registerBillReceipt(ReceiptPrintEngine& engine, ReceiptAreaRenderer& areas, const ReceiptInput& input) {
  const QString id = input.bill.id ? QString::number(*input.bill.id) : QStringLiteral("nullReportId");
  const QString key = engine.getPrintingAreaWidgetKey(id);
  areas.setArea(key, layoutReceipt(input));
  return key;
}

}  // namespace vantora
