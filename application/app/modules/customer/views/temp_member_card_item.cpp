/*
 * Paints the controller's screen card across the item's width. Setting another controller or
 * another revision number schedules a repaint; the number itself is not used in the drawing, it
 * only tells that the layout has changed.
 */
#include "app/modules/customer/views/temp_member_card_item.h"

#include "app/modules/customer/controllers/temp_member_card_controller.h"
#include "app/shared/utils/receipt_paint.h"

#include <QPainter>
#include <QQuickWindow>

namespace vantora {

TempMemberCardItem::TempMemberCardItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setOpaquePainting(true);
  setFillColor(Qt::white);
  setAntialiasing(true);
}

TempMemberCardController* TempMemberCardItem::controller() const {
  return static_cast<TempMemberCardController*>(controller_.data());
}

void TempMemberCardItem::setController(TempMemberCardController* controller) {
  if (controller_ == controller) return;
  controller_ = controller;
  emit changed();
  update();
}

void TempMemberCardItem::setRevision(int revision) {
  if (revision_ == revision) return;
  revision_ = revision;
  emit changed();
  update();
}

void TempMemberCardItem::paint(QPainter* painter) {
  // The pointer turns null when the controller is destroyed, and the item then draws nothing.
  if (!controller_ || width() <= 0) return;
  paintReceiptAtWidth(*painter, controller()->screenCard(), width(), window() ? window()->effectiveDevicePixelRatio() : 1.0);
}

}  // namespace vantora
