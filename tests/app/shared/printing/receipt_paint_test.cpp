#include "app/shared/utils/receipt_paint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vantora {
namespace {

bool isWhite(QRgb pixel) { return qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250; }
bool isBlack(QRgb pixel) { return qRed(pixel) < 5 && qGreen(pixel) < 5 && qBlue(pixel) < 5; }

// The image rectangle of strip units `rect`, grown by `margin` pixels.
QRect pixels(const QRectF& rect, int margin = 0) {
  const double r = kReceiptCaptureRatio;
  return QRect(QPoint(int(std::floor(rect.left() * r)) - margin, int(std::floor(rect.top() * r)) - margin),
               QPoint(int(std::ceil(rect.right() * r)) + margin, int(std::ceil(rect.bottom() * r)) + margin));
}

ReceiptItem item(ReceiptItem::Kind kind, QRectF rect, QString text = {}) {
  ReceiptItem it;
  it.kind = kind;
  it.rect = rect;
  it.text = std::move(text);
  return it;
}

// A paper laid out by hand, as the prints outside the bill summary lay theirs out: a title, a rule and a
// QR code, and a tap region that is never painted. The painter draws each where the layout puts it.
TEST(SharedReceiptPainter, DrawsEachItemOfAnyLayoutWhereItLiesAndNothingElse) {
  ReceiptLayout layout;
  layout.height = 150;
  ReceiptItem title = item(ReceiptItem::Kind::Text, {12, 6, 205, 20}, QString::fromUtf8("บัตรชั่งรถ กข 1234"));
  title.face = ReceiptFace::Bold;
  title.fontSize = 14;
  title.align = Qt::AlignHCenter;
  layout.items = {title, item(ReceiptItem::Kind::Rule, {12, 34, 205, 2}),
                  item(ReceiptItem::Kind::QrCode, {64.5, 44, 100, 100}, QStringLiteral("https://example.invalid/t/1234")),
                  item(ReceiptItem::Kind::Target, {0, 0, 229, 150})};

  const QImage image = paintReceipt(layout);
  ASSERT_EQ(image.size(), QSize(573, 375));  // ceil(229 × 2.5) by ceil(150 × 2.5)

  // Ink only inside the items (a text's glyphs and Thai marks above the ascent reach a little past its
  // cell: they belong to the text).
  const QRect titleBox = pixels(title.rect, 10);
  const QRect ruleBox = pixels(layout.items[1].rect);
  const QRect qrBox = pixels(layout.items[2].rect);
  int titleInk = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QPoint at(x, y);
      const bool white = isWhite(image.pixel(at));
      if (titleBox.contains(at)) {
        titleInk += !white;
      } else if (!ruleBox.contains(at) && !qrBox.contains(at)) {
        ASSERT_TRUE(white) << "ink outside every item at " << x << "," << y;
      }
    }
  }
  EXPECT_GT(titleInk, 200) << "the title is drawn";
  // The rule is solid black along its length.
  for (int x = ruleBox.left() + 1; x < ruleBox.right(); x += 10) EXPECT_TRUE(isBlack(image.pixel(x, 87))) << x;
  // The QR code keeps its white border (10 units) and starts with a finder pattern's black corner.
  const QRect modules = pixels(layout.items[2].rect.adjusted(10, 10, -10, -10));
  EXPECT_TRUE(isWhite(image.pixel(modules.left() - 4, modules.top() - 4)));
  EXPECT_TRUE(isBlack(image.pixel(modules.left() + 2, modules.top() + 2)));
  EXPECT_TRUE(isBlack(image.pixel(modules.right() - 2, modules.top() + 2)));
  EXPECT_TRUE(isBlack(image.pixel(modules.left() + 2, modules.bottom() - 2)));
}

}  // namespace
}  // namespace vantora
