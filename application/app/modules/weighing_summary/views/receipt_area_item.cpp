/*
 * Paints one laid-out receipt area inside a QML scene. The setters store a changed property,
 * signal it and ask for a repaint; paint() then fetches the layout from the source by key, so no
 * layout is kept here.
 */
#include "app/modules/weighing_summary/views/receipt_area_item.h"

#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/utils/receipt_paint.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>

namespace vantora {

ReceiptAreaItem::ReceiptAreaItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setOpaquePainting(true);
  setFillColor(Qt::white);
  setAntialiasing(true);
}

// The cast holds because setSource() is the one place that fills source_.
WeighingSummaryController* ReceiptAreaItem::source() const {
  return static_cast<WeighingSummaryController*>(source_.data());
}

void ReceiptAreaItem::setSource(WeighingSummaryController* source) {
  if (source_ == source) return;
  source_ = source;
  emit sourceChanged();
  update();
}

void ReceiptAreaItem::setAreaKey(const QString& key) {
  if (key_ == key) return;
  key_ = key;
  emit areaKeyChanged();
  update();
}

void ReceiptAreaItem::setRevision(int revision) {
  // paint() does not read the number; its change is what triggers the repaint when an area is laid
  // out again under the same key.
  if (revision_ == revision) return;
  revision_ = revision;
  emit revisionChanged();
  update();
}

void ReceiptAreaItem::paint(QPainter* painter) {
  const ReceiptLayout* layout = source_ ? source()->receiptArea(key_) : nullptr;
  if (!layout || width() <= 0) return;
  paintReceiptAtWidth(*painter, *layout, width(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

}  // namespace vantora
