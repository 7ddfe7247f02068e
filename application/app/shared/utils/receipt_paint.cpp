#include "app/shared/utils/receipt_paint.h"

#include "app/shared/utils/qr_encode.h"

#include <QFont>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

namespace vantora {

namespace {

void paintReceiptQr(QPainter& painter, const ReceiptItem& item) {
  const QRectF& box = item.rect;
  const QByteArray bytes = item.text.toUtf8();
  // An empty text still gets a code (of no data), as the tracking section promises.
  QrModules code = encodeQr(bytes, item.qrLevel);
  if (code.width == 0) code = encodeQrOfSpace(item.qrLevel);
  if (code.width == 0) return;
  const int n = code.width;
  const double quiet = item.qrQuiet;  // the box keeps a white border around the modules
  const double module = (box.width() - 2 * quiet) / n;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      if (code.isDark(x, y)) {
        painter.fillRect(QRectF(box.x() + quiet + x * module, box.y() + quiet + y * module, module, module), Qt::black);
      }
    }
  }
  if (!item.picture.isNull()) {
    // The middle picture covers about a fifth of the code, on white, within what level Q restores.
    const double side = box.width() * 0.22;
    const QRectF middle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.fillRect(middle.adjusted(-1, -1, 1, 1), Qt::white);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(middle, item.picture);
  }
  painter.restore();
}

// The logo prints in grey tones: the thermal paper has no colour, and a flat grey keeps its shapes apart
// after the threshold better than the colours would.
QImage receiptLogoTones(const QImage& logo) {
  QImage grey = logo.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < grey.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
    for (int x = 0; x < grey.width(); ++x) {
      const int l = qGray(row[x]);
      row[x] = qRgba(l, l, l, qAlpha(row[x]));
    }
  }
  return grey;
}

}  // namespace

QImage paintReceipt(const ReceiptLayout& layout, double ratio) {
  const int width = static_cast<int>(std::ceil(layout.width * ratio));
  const int height = std::max(1, static_cast<int>(std::ceil(layout.height * ratio)));
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(ReceiptLayout::kDotsPerMeter);
  image.setDotsPerMeterY(ReceiptLayout::kDotsPerMeter);
  image.fill(Qt::white);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  paintReceiptItems(painter, layout);
  painter.end();
  image.setDevicePixelRatio(1.0);
  return image;
}

void paintReceiptAtWidth(QPainter& painter, const ReceiptLayout& layout, double width, double devicePixelRatio) {
  if (width <= 0 || layout.width <= 0) return;
  const QImage image = paintReceipt(layout, width / layout.width * devicePixelRatio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter.drawImage(QRectF(0, 0, width, width * image.height() / std::max(1, image.width())), image);
}

void paintReceiptItems(QPainter& painter, const ReceiptLayout& layout) {
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  for (const ReceiptItem& item : layout.items) {
    switch (item.kind) {
      case ReceiptItem::Kind::Text: {
        if (item.text.isEmpty()) break;
        QFont font = receiptFont(item.face, item.fontSize);
        font.setUnderline(item.underline);
        painter.setFont(font);
        painter.setPen(item.color);
        // No clip: the layout gives every text a cell it fits (glyphs draw a little past their advance, Thai
        // marks above the ascent, and that ink belongs to the text).
        const int flags = int(item.align) | Qt::AlignTop | Qt::TextSingleLine;
        if (item.lines.isEmpty()) {
          painter.drawText(item.rect, flags, item.text);
        } else {
          // The lines as the layout broke them, so the picture keeps the layout's height.
          const double lineHeight = item.rect.height() / item.lines.size();
          for (qsizetype i = 0; i < item.lines.size(); ++i) {
            const QRectF line(item.rect.x(), item.rect.y() + i * lineHeight, item.rect.width(), lineHeight);
            // A line's trailing blanks take no room, or a centred line would sit off its middle.
            QString shown = item.lines.at(i);
            while (!shown.isEmpty() && shown.back().isSpace()) shown.chop(1);
            painter.drawText(line, flags, shown);
          }
        }
        break;
      }
      case ReceiptItem::Kind::Rule:
        painter.fillRect(item.rect, item.color);
        break;
      case ReceiptItem::Kind::QrCode:
        paintReceiptQr(painter, item);
        break;
      case ReceiptItem::Kind::Target:
        break;
      case ReceiptItem::Kind::Picture:
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(item.rect, item.role.startsWith(QStringLiteral("logo")) ? receiptLogoTones(item.picture) : item.picture);
        painter.restore();
        break;
    }
  }
}

}  // namespace vantora
