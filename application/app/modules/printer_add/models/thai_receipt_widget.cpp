/*
 * Lays out a fixed sample receipt, paints it and turns the painted picture into a printer job. A
 * local builder collects the placed items while a cursor runs down the sheet, and the cursor's
 * final position becomes the sheet's height. The three public steps are separate: the layout is in
 * sheet units, the capture paints it and scales it to the paper's dots, and the job wraps such a
 * raster in printer commands. A picture that cannot be read raises a runtime error, which passes
 * through the layout and the capture to the caller.
 */
#include "app/modules/printer_add/models/thai_receipt_widget.h"

#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"

#include <QFontMetricsF>
#include <QImageReader>

#include <cmath>
#include <stdexcept>

namespace vantora {

namespace {

constexpr double kDefaultSize = 18;
constexpr double kLineHeight = 1.2;
// A divider takes this much room, its rule in the middle.
constexpr double kDividerSpace = 16;
// Counted inside the 16 units of the divider, not added to them.
constexpr double kDividerThickness = 2;

// One of our pictures at the capture's resolution in `tint`: dark ink takes the tint, light parts (the gaps
// drawn in white) become paper.
QImage tintedPicture(const QString& path, QSizeF size, const QColor& tint) {
  QImageReader reader(path);
  // Scaling is set before reading, so an SVG is drawn at its final pixel size instead of being
  // enlarged afterwards. A width of 110 units at the ratio 2.5 gives 275 pixels.
  reader.setScaledSize(QSize(int(std::lround(size.width() * kReceiptCaptureRatio)),
                             int(std::lround(size.height() * kReceiptCaptureRatio))));
  QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error("the test print's picture cannot be read: " + path.toStdString());
  // The loop below reads each pixel as a QRgb with plain alpha. In a premultiplied format the
  // colours would already be scaled by alpha, and soft edges would count as darker than they are.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Darkness times opacity becomes the new alpha. Opaque black gives 255 * 255 / 255 = 255,
      // opaque white gives 0, and black at alpha 128 gives 128. A transparent pixel stays at 0
      // whatever its colour.
      const int ink = qAlpha(row[x]) * (255 - qGray(row[x])) / 255;
      row[x] = qRgba(tint.red(), tint.green(), tint.blue(), ink);
    }
  }
  return image;
}

// Keeps the picture's own proportions at the given width: a natural size of 100 by 150 at width
// 110 gives a height of 110 * 150 / 100 = 165. The check for an empty size also keeps the division
// from meeting a zero width.
QSizeF pictureSize(const QString& path, double width) {
  const QSize natural = QImageReader(path).size();
  if (natural.isEmpty()) throw std::runtime_error("the test print's picture cannot be read: " + path.toStdString());
  return {width, width * natural.height() / natural.width()};
}

// Collects items from top to bottom. `y` is the top of the next item: line, row, divider and gap
// move it down, while text and picture only place an item at the rectangle they are given, so
// their caller has to add the space.
class Sheet {
 public:
  ReceiptLayout layout;
  double y = ThaiReceiptWidget::kMargin;

  // The usable width is 560 - 2 * 12 = 536 units.
  static constexpr double left = ThaiReceiptWidget::kMargin;
  static constexpr double width = ThaiReceiptWidget::kWidth - 2 * ThaiReceiptWidget::kMargin;

  // A line's height: the style's 1.2, or the font's own when its marks reach further.
  static double lineHeight(ReceiptFace face, double size) {
    // Measured against the receipt's measuring device, not the screen, so the layout does not
    // depend on the display's resolution.
    const QFontMetricsF metrics(receiptFont(face, size), &receiptMeasuringDevice());
    // Size 18 gives at least 21.6 units. Thai vowel and tone marks stack above and below the
    // letters, and a font that needs more room for them gets it, so neighbouring lines do not run
    // into each other.
    return std::max(size * kLineHeight, metrics.height());
  }
  static double advance(const QString& text, ReceiptFace face, double size) {
    return QFontMetricsF(receiptFont(face, size), &receiptMeasuringDevice()).horizontalAdvance(text);
  }
  // The reference points into the item list, so use it before the next item is added: the list may
  // move its items when it grows.
  ReceiptItem& text(const QString& role, const QString& text, QRectF rect, Qt::Alignment align, ReceiptFace face,
                    double size) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Text;
    item.role = role;
    item.text = text;
    item.rect = rect;
    item.align = align;
    item.face = face;
    item.fontSize = size;
    layout.items.push_back(item);
    return layout.items.back();
  }
  void line(const QString& role, const QString& value, Qt::Alignment align = Qt::AlignLeft,
            ReceiptFace face = ReceiptFace::SemiBold, double size = kDefaultSize) {
    const double h = lineHeight(face, size);
    text(role, value, QRectF(left, y, width, h), align, face, size);
    y += h;
  }
  // A label at the left and an amount at the right of one line.
  void row(const QString& role, const QString& label, const QString& amount) {
    const double h = lineHeight(ReceiptFace::SemiBold, kDefaultSize);
    // Label and amount each get half the width, 268 units, and share one top and height, so `y`
    // moves once, after both are placed.
    text(role + QStringLiteral(".label"), label, QRectF(left, y, width / 2, h), Qt::AlignLeft, ReceiptFace::SemiBold,
         kDefaultSize);
    text(role + QStringLiteral(".amount"), amount, QRectF(left + width / 2, y, width / 2, h), Qt::AlignRight,
         ReceiptFace::SemiBold, kDefaultSize);
    y += h;
  }
  void divider() {
    ReceiptItem rule;
    rule.kind = ReceiptItem::Kind::Rule;
    rule.role = QStringLiteral("divider");
    // (16 - 2) / 2 leaves 7 units free above the rule and 7 below it.
    rule.rect = QRectF(left, y + (kDividerSpace - kDividerThickness) / 2, width, kDividerThickness);
    layout.items.push_back(rule);
    y += kDividerSpace;
  }
  void picture(const QString& role, const QImage& image, QRectF rect) {
    ReceiptItem item;
    item.kind = ReceiptItem::Kind::Picture;
    item.role = role;
    item.rect = rect;
    item.picture = image;
    layout.items.push_back(item);
  }
  void gap(double space) { y += space; }
};

}  // namespace

ReceiptLayout ThaiReceiptWidget::layout() {
  Sheet sheet;
  sheet.layout.width = kWidth;

  const QString document = QStringLiteral(":/Vantora/assets/svg/document_ic.svg");
  const QSizeF documentSize = pictureSize(document, 110);
  sheet.picture(QStringLiteral("document"), tintedPicture(document, documentSize, Qt::black),
                QRectF((kWidth - documentSize.width()) / 2, sheet.y, documentSize.width(), documentSize.height()));
  // Placing the picture did not move the cursor, so its height is added here together with the 14
  // units of space under it.
  sheet.gap(documentSize.height() + 14);
  sheet.line(QStringLiteral("title"), QStringLiteral("--- ทดสอบ ---"), Qt::AlignHCenter, ReceiptFace::Bold, 28);
  sheet.gap(8);
  sheet.line(QStringLiteral("date"), QStringLiteral("วันที่: 24/12/2025  12:00"));
  sheet.line(QStringLiteral("branch"), QStringLiteral("สาขา: ลำลูกกา"));
  sheet.divider();
  sheet.row(QStringLiteral("header"), QStringLiteral("รายการ"), QStringLiteral("จำนวนเงิน"));
  sheet.gap(6);
  sheet.row(QStringLiteral("row"), QStringLiteral("พลาสติก PET"), QStringLiteral("฿ 120.50"));
  sheet.row(QStringLiteral("row"), QStringLiteral("กระดาษลัง"), QStringLiteral("฿ 80.00"));
  sheet.divider();
  sheet.line(QStringLiteral("total"), QStringLiteral("รวม: ฿ 200.50"), Qt::AlignRight, ReceiptFace::Bold, 26);
  sheet.gap(8);

  // The thanks and its sign, centred together: the receipt fonts have no such sign, so it is our picture
  // in the place the glyph would take.
  const double size = 20;
  // From here the line is placed by hand, because Sheet::line always spans the full width and
  // cannot centre text and picture as one block.
  const double h = Sheet::lineHeight(ReceiptFace::SemiBold, size);
  const QString thanks = QStringLiteral("ขอบคุณค่ะ ");
  const double textWidth = Sheet::advance(thanks, ReceiptFace::SemiBold, size);
  const double sign = size * kLineHeight;
  // Equal space stays on both sides of text and sign together. The sign is 20 * 1.2 = 24 wide;
  // with a text 200 wide, x is (560 - 200 - 24) / 2 = 168 and the sign ends at 392, again 168 from
  // the right edge.
  const double x = (kWidth - textWidth - sign) / 2;
  // The text box is one unit wider than measured. The sign's position uses the measured width
  // without that unit, so the centring is not shifted.
  sheet.text(QStringLiteral("thanks"), thanks, QRectF(x, sheet.y, textWidth + 1, h), Qt::AlignLeft,
             ReceiptFace::SemiBold, size);
  const QString hands = QStringLiteral(":/Vantora/assets/svg/folded_hands.svg");
  // The sign is centred on the line's height. The offset cannot be negative, since lineHeight
  // returns at least size * 1.2, which is the sign's own height.
  sheet.picture(QStringLiteral("thanks.sign"), tintedPicture(hands, QSizeF(sign, sign), Qt::black),
                QRectF(x + textWidth, sheet.y + (h - sign) / 2, sign, sign));
  sheet.gap(h + kMargin);
  // Read only after the last gap, which closes the sheet with the line's height and the bottom
  // margin. Anything added later has to come before this, or the sheet ends above it.
  sheet.layout.height = sheet.y;
  return sheet.layout;
}

QImage ThaiReceiptWidget::captureToImage(const QString& paperSize) {
  const QImage painted = paintReceipt(layout(), kReceiptCaptureRatio);
  // Painting comes first at the fixed ratio, 560 * 2.5 = 1400 pixels wide, and only then is the
  // picture brought to the paper's dots, so the layout is the same for every paper size.
  return PrinterUtil::toRaster(painted, escpos::rasterWidthDots(paperSize));
}

// Expects a raster already at the paper's width, as captureToImage returns it; nothing is scaled
// here.
QByteArray ThaiReceiptWidget::testJob(const QImage& raster) {
  // ESC @ has to come first: it resets the printer, so modes left by an earlier job do not affect
  // the raster. Trimming comes before encoding, so blank bottom rows, the sheet's bottom margin
  // among them, are not sent.
  return QByteArray("\x1B\x40", 2) + escpos::encodeRaster(PrinterUtil::trimBottomWhite(raster), false) +
         escpos::cutSequence();
}

}  // namespace vantora
