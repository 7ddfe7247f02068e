/*
 * Paints one laid-out stock card across the item's width, fetched by index from the controller at
 * paint time. Each setter ignores an equal value and otherwise emits the shared signal and
 * requests a repaint.
 */
#include "app/modules/inventory/views/inventory_card_item.h"

#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/shared/utils/receipt_paint.h"

#include <QPainter>
#include <QQuickWindow>

#include <algorithm>

namespace vantora {

InventoryCardItem::InventoryCardItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setOpaquePainting(true);
  setFillColor(Qt::white);
  setAntialiasing(true);
}

// The cast holds because setController is the only writer of the pointer; a destroyed controller
// reads as null through QPointer.
InventoryController* InventoryCardItem::controller() const {
  return static_cast<InventoryController*>(controller_.data());
}

void InventoryCardItem::setController(InventoryController* controller) {
  if (controller_ == controller) return;
  controller_ = controller;
  emit changed();
  update();
}

void InventoryCardItem::setCardIndex(int index) {
  if (index_ == index) return;
  index_ = index;
  emit changed();
  update();
}

// paint never reads the revision: changing it only forces a repaint when the same index has new
// content.
void InventoryCardItem::setRevision(int revision) {
  if (revision_ == revision) return;
  revision_ = revision;
  emit changed();
  update();
}

void InventoryCardItem::paint(QPainter* painter) {
  const ReceiptLayout* card = controller_ ? controller()->stockCard(index_) : nullptr;
  if (!card || width() <= 0) return;
  paintReceiptAtWidth(*painter, *card, width(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

}  // namespace vantora
