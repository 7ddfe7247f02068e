/*
 * Draws a text as seven-segment cells and reports the size it would like to have. The setters
 * store a value, refresh the implicit size where the value affects it, and schedule a repaint.
 * Painting starts from that implicit size, shrinks it to the item and walks the text from left to
 * right. Layout and painting both count in units of a twentieth of the digit height, so their cell
 * widths must stay in step.
 */
#include "app/shared/widgets/weighing/seven_segment_display.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vantora {

namespace {

// Cell geometry in units of a twentieth of the digit height.
constexpr double kDigitWidth = 11;
constexpr double kMarkWidth = 4;
// Follows each cell while the widths are added up; updateImplicitSize() takes the one after the
// last cell off again.
constexpr double kGap = 2.5;
constexpr double kThickness = 2.2;

// Marks get the narrow cell in both layout and painting; a character drawn as a mark but missing
// here would be laid out as a full digit.
bool isMark(QChar c) { return c == u'.' || c == u','; }

// One segment as a hexagon from (x1, y1) to (x2, y2), horizontal or vertical, `t` thick.
QPainterPath segment(QPointF from, QPointF to, double t) {
  QPainterPath p;
  const double h = t / 2;
  if (from.y() == to.y()) {
    p.moveTo(from.x(), from.y());
    p.lineTo(from.x() + h, from.y() - h);
    p.lineTo(to.x() - h, to.y() - h);
    p.lineTo(to.x(), to.y());
    p.lineTo(to.x() - h, to.y() + h);
    p.lineTo(from.x() + h, from.y() + h);
  } else {
    p.moveTo(from.x(), from.y());
    p.lineTo(from.x() + h, from.y() + h);
    p.lineTo(to.x() + h, to.y() - h);
    p.lineTo(to.x(), to.y());
    p.lineTo(to.x() - h, to.y() - h);
    p.lineTo(from.x() - h, from.y() + h);
  }
  p.closeSubpath();
  return p;
}

}  // namespace

SevenSegmentDisplay::SevenSegmentDisplay(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  updateImplicitSize();
}

// The implicit size is renewed before textChanged goes out, so a handler of that signal already
// reads the new size.
void SevenSegmentDisplay::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  updateImplicitSize();
  update();
  emit textChanged();
}

void SevenSegmentDisplay::setColor(const QColor& color) {
  if (color_ == color) return;
  color_ = color;
  update();
  emit colorChanged();
}

void SevenSegmentDisplay::setSizeFactor(double factor) {
  if (qFuzzyCompare(sizeFactor_, factor)) return;
  sizeFactor_ = factor;
  updateImplicitSize();
  update();
  emit sizeFactorChanged();
}

// The lowest bit is segment a: '1' is 0b0000110, bits 1 and 2, which lights b and c. Marks use bit
// 7, outside the seven bits that paint() tests.
std::uint8_t SevenSegmentDisplay::segmentsOf(QChar c) {
  // gfedcba
  switch (c.unicode()) {
    case u'0': return 0b0111111;
    case u'1': return 0b0000110;
    case u'2': return 0b1011011;
    case u'3': return 0b1001111;
    case u'4': return 0b1100110;
    case u'5': return 0b1101101;
    case u'6': return 0b1111101;
    case u'7': return 0b0000111;
    case u'8': return 0b1111111;
    case u'9': return 0b1101111;
    case u'-': return 0b1000000;
    case u'.':
    case u',': return 0b10000000;
    default: return 0;
  }
}

// Hexadecimal without padding: "-1." gives "40 6 80", and a blank cell gives "0".
QString SevenSegmentDisplay::segmentPattern() const {
  QStringList cells;
  for (QChar c : text_) cells.append(QString::number(segmentsOf(c), 16));
  return cells.join(u' ');
}

// With "12.5" and a size factor of 10, a unit is 2 pixels; three digits and a mark take 3 x 13.5 +
// 6.5 - 2.5 = 44.5 units, so 89 by 40 pixels. The lower bound of 0 covers the empty text, where
// the sum would be -2.5.
void SevenSegmentDisplay::updateImplicitSize() {
  const double unit = sizeFactor_ * 4 / 20;
  double width = 0;
  for (QChar c : text_) width += (isMark(c) ? kMarkWidth : kDigitWidth) + kGap;
  setImplicitWidth(std::max(0.0, width - kGap) * unit);
  setImplicitHeight(sizeFactor_ * 4);
}

void SevenSegmentDisplay::paint(QPainter* painter) {
  if (text_.isEmpty() || sizeFactor_ <= 0) return;
  // The natural size, shrunk (never grown) to fit the item, centred.
  double unit = sizeFactor_ * 4 / 20;
  const double naturalWidth = implicitWidth();
  if (naturalWidth > 0 && height() > 0) {
    const double fit = std::min({1.0, width() / naturalWidth, height() / implicitHeight()});
    unit *= fit;
  }
  // The natural width scaled by the same factor as the unit: 89 pixels in an item 44.5 wide halve
  // the unit from 2 to 1, and 44.5 pixels are drawn.
  const double drawnWidth = naturalWidth * unit / (sizeFactor_ * 4 / 20);
  double x = (width() - drawnWidth) / 2;
  const double top = (height() - unit * 20) / 2;
  const double t = kThickness * unit;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(Qt::NoPen);
  painter->setBrush(color_);
  for (QChar c : text_) {
    const std::uint8_t lit = segmentsOf(c);
    if (isMark(c)) {
      const double r = t * 0.6;
      const QPointF centre(x + kMarkWidth * unit / 2, top + 20 * unit - r);
      painter->drawEllipse(centre, r, r);
      if (c == u',') {
        QPainterPath tail;
        tail.moveTo(centre.x() + r, centre.y());
        tail.lineTo(centre.x() - r, centre.y() + 2.5 * r);
        tail.lineTo(centre.x() - r * 0.2, centre.y());
        painter->drawPath(tail);
      }
      x += (kMarkWidth + kGap) * unit;
      continue;
    }
    // The coordinates are centre lines, set half a thickness inside the cell so that the strokes
    // don't spill over its edges.
    const double l = x + t / 2, r = x + kDigitWidth * unit - t / 2;
    const double y0 = top + t / 2, y1 = top + 10 * unit, y2 = top + 20 * unit - t / 2;
    const double s = t * 0.15;  // the small gap between touching segments
    const QPainterPath paths[7] = {
        segment({l + s, y0}, {r - s, y0}, t),  // a
        segment({r, y0 + s}, {r, y1 - s}, t),  // b
        segment({r, y1 + s}, {r, y2 - s}, t),  // c
        segment({l + s, y2}, {r - s, y2}, t),  // d
        segment({l, y1 + s}, {l, y2 - s}, t),  // e
        segment({l, y0 + s}, {l, y1 - s}, t),  // f
        segment({l + s, y1}, {r - s, y1}, t),  // g
    };
    // Bit i picks paths[i], so the array must keep the bit order of segmentsOf().
    for (int i = 0; i < 7; ++i)
      if (lit & (1u << i)) painter->drawPath(paths[i]);
    x += (kDigitWidth + kGap) * unit;
  }
}

}  // namespace vantora
