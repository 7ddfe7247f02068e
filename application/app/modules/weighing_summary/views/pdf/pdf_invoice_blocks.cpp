/*
 * Supplies the page blocks an invoice is put together from: shrinking one-line texts, label and
 * value pairs, spread-out lines and signature rows. The free functions at the end wrap the classes
 * as BlockPtr, and the header shows just those functions. Each block works in two steps: layout()
 * measures its texts for a width and keeps the results, then paint() places them from the kept
 * measures. paint() therefore needs an earlier layout() and draws for the width given there.
 */
#include "app/modules/weighing_summary/views/pdf/pdf_invoice_blocks.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace vantora::invoice_pdf {

// Named, not anonymous: the unity build puts the module's files into one.
namespace invoice_blocks {

class FitTextBlock final : public pdf::Block {
 public:
  FitTextBlock(QString text, QFont font, pdf::Align align, bool underline)
      : text_(std::move(text)), font_(std::move(font)), align_(align), underline_(underline) {}
  double layout(double width, QPaintDevice* device) override {
    // The fit starts again from the untouched font_ on each layout, so laying out narrow and then
    // wide does not leave the text small. Wrapping is off because the font is what gives way.
    laid_.setParagraph(pdf::Paragraph{{pdf::Span{text_, fitFont(text_, font_, width, device), Qt::black, underline_}}, align_, false});
    return laid_.layout(width, device);
  }
  void paint(QPainter& painter, const QPointF& at) const override { laid_.paint(painter, at); }

 private:
  QString text_;
  QFont font_;
  pdf::Align align_;
  bool underline_;
  pdf::LaidText laid_;
};

class LabelValueBlock final : public pdf::Block {
 public:
  LabelValueBlock(pdf::Paragraph label, pdf::Paragraph value, double gap) : label_(std::move(label)), value_(std::move(value)), gap_(gap) {}
  double layout(double width, QPaintDevice* device) override {
    label_.layout(width, device);
    // The value wraps in what the label leaves: width 200, label 60 and gap 4 give it 136. The
    // floor of 1 keeps the width positive when the label fills the line.
    value_.layout(std::max(1.0, width - label_.naturalWidth() - gap_), device);
    height_ = std::max(label_.height(), value_.height());
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    // The shorter of the two is pushed down by the height difference, so a one-line label ends
    // level with the last line of a wrapped value.
    label_.paint(painter, QPointF(at.x(), at.y() + height_ - label_.height()));
    value_.paint(painter, QPointF(at.x() + label_.naturalWidth() + gap_, at.y() + height_ - value_.height()));
  }

 private:
  pdf::LaidText label_, value_;
  double gap_;
  double height_ = 0;
};

class SpreadBlock final : public pdf::Block {
 public:
  explicit SpreadBlock(std::vector<pdf::Paragraph> items) {
    for (pdf::Paragraph& p : items) {
      // Overrides what the caller set: paint() adds up natural widths, which holds just for
      // unwrapped, left-aligned items.
      p.wrap = false;
      p.align = pdf::Align::left;
      items_.emplace_back(std::move(p));
    }
  }
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    height_ = 0;
    for (pdf::LaidText& t : items_) height_ = std::max(height_, t.layout(width, device));
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    double used = 0;
    for (const pdf::LaidText& t : items_) used += t.naturalWidth();
    // Three items using 180 of 300 points get gaps of (300 - 180) / 2 = 60. Items that overfill
    // the line keep 4 points between them and run past the right edge. The size test also keeps
    // size() - 1 from wrapping round on an empty list.
    const double gap = items_.size() > 1 ? std::max(4.0, (width_ - used) / double(items_.size() - 1)) : 0;
    double x = at.x();
    for (const pdf::LaidText& t : items_) {
      t.paint(painter, QPointF(x, at.y() + height_ - t.height()));
      x += t.naturalWidth() + gap;
    }
  }

 private:
  std::vector<pdf::LaidText> items_;
  double width_ = 0, height_ = 0;
};

class SignatureBlock final : public pdf::Block {
 public:
  SignatureBlock(std::vector<SignaturePart> parts, QFont font, SignatureSpread how, double labelGap, double minGap)
      : parts_(std::move(parts)), how_(how), labelGap_(labelGap), minGap_(minGap) {
    for (const SignaturePart& p : parts_) labels_.emplace_back(pdf::Paragraph{{pdf::Span{p.label, font}}, pdf::Align::left, false});
  }
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    double label = 0;
    for (pdf::LaidText& t : labels_) label = std::max(label, t.layout(width, device));
    height_ = 16 + labelGap_ + label;
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    std::vector<double> widths;
    // A part is as wide as the wider of its line and its label, so that long labels push their
    // neighbours away.
    for (size_t i = 0; i < parts_.size(); ++i) widths.push_back(std::max(parts_[i].lineLength, labels_[i].naturalWidth()));
    const double used = std::accumulate(widths.begin(), widths.end(), 0.0);
    const double free = std::max(0.0, width_ - used - minGap_ * double(parts_.size() > 1 ? parts_.size() - 1 : 0));
    const size_t n = parts_.size();
    double x = at.x(), gap = minGap_;
    // With width 500, two parts of 150 and no minimum gap, 200 is free. evenly puts 66.7 before,
    // between and after; around puts 50 at the ends and 100 between; between puts all 200 in the
    // middle; rightEdge puts it in front. The spread is added on top of minGap_, which was taken
    // out of the free space first.
    switch (how_) {
      case SignatureSpread::evenly: x += free / double(n + 1); gap += free / double(n + 1); break;
      case SignatureSpread::around: x += free / double(2 * n); gap += free / double(n); break;
      case SignatureSpread::between:
        if (n > 1) gap += free / double(n - 1); else x += free / 2;
        break;
      case SignatureSpread::rightEdge: x += free; break;
    }
    painter.save();
    for (size_t i = 0; i < n; ++i) {
      const double centre = x + widths[i] / 2;
      painter.setPen(QPen(Qt::black, 0.8));
      painter.drawLine(QPointF(centre - parts_[i].lineLength / 2, at.y() + 8), QPointF(centre + parts_[i].lineLength / 2, at.y() + 8));
      labels_[i].paint(painter, QPointF(centre - labels_[i].naturalWidth() / 2, at.y() + 16 + labelGap_));
      x += widths[i] + gap;
    }
    painter.restore();
  }

 private:
  std::vector<SignaturePart> parts_;
  std::vector<pdf::LaidText> labels_;
  SignatureSpread how_;
  double labelGap_, minGap_;
  double width_ = 0, height_ = 0;
};

}  // namespace invoice_blocks

QFont fitFont(const QString& text, const QFont& font, double width, QPaintDevice* device) {
  if (text.isEmpty() || width <= 0) return font;
  const double natural = QFontMetricsF(font, device).horizontalAdvance(text);
  if (natural <= width) return font;
  QFont smaller = font;
  // Text width grows about in step with the size, and the 0.98 covers the small deviation: 12 pt
  // text 240 wide in 180 becomes 12 * 180 / 240 * 0.98 = 8.82 pt. Below 1 pt it stops shrinking
  // and may overflow. The font must be sized in points, as pointSizeF() is -1 for a pixel-sized
  // one.
  smaller.setPointSizeF(std::max(1.0, font.pointSizeF() * width / natural * 0.98));
  return smaller;
}

pdf::BlockPtr fitText(const QString& text, const QFont& font, pdf::Align align, bool underline) {
  return std::make_unique<invoice_blocks::FitTextBlock>(text, font, align, underline);
}

pdf::BlockPtr labelAndValue(const QString& label, const QFont& labelFont, const QString& value, const QFont& valueFont, double gap) {
  return std::make_unique<invoice_blocks::LabelValueBlock>(pdf::Paragraph{{pdf::Span{label, labelFont}}, pdf::Align::left, false},
                                                           pdf::Paragraph{{pdf::Span{value, valueFont}}, pdf::Align::left, true}, gap);
}

pdf::BlockPtr spread(std::vector<pdf::Paragraph> items) { return std::make_unique<invoice_blocks::SpreadBlock>(std::move(items)); }

pdf::BlockPtr signatures(std::vector<SignaturePart> parts, const QFont& labelFont, SignatureSpread how, double labelGap, double minGap) {
  return std::make_unique<invoice_blocks::SignatureBlock>(std::move(parts), labelFont, how, labelGap, minGap);
}

}  // namespace vantora::invoice_pdf
