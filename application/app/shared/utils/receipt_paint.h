#pragma once
// Paints a laid-out receipt on a QImage, at 2.5 image pixels per strip unit as the printer captures it
// (229 units give 573 pixels). The same picture is what a screen shows and what the print engine scales
// to the printer's dots. Painting touches no widget, so it runs on a worker.
#include "app/shared/utils/receipt_items.h"

#include <QImage>

class QPainter;

namespace vantora {

inline constexpr double kReceiptCaptureRatio = 2.5;

// The receipt on opaque white, ceil(width × ratio) by ceil(height × ratio) pixels.
QImage paintReceipt(const ReceiptLayout& layout, double ratio = kReceiptCaptureRatio);
// The receipt as a screen item shows it: painted on a picture of the receipt's own resolution (so the fonts
// keep the sizes the layout measured, whatever the screen's density) and drawn `width` logical pixels wide
// from the painter's origin.
void paintReceiptAtWidth(QPainter& painter, const ReceiptLayout& layout, double width, double devicePixelRatio);
// The items on `painter`, in strip units (the caller scales and fills the white ground).
void paintReceiptItems(QPainter& painter, const ReceiptLayout& layout);

}  // namespace vantora
