/*
 * Lays out blocks of text, pictures, table rows and rules on A4 pages and paints them into a PDF.
 * Document::write works in two passes: the first calls layout on each block and assigns the body
 * blocks to pages, the second paints them. Blocks keep their width and text layout from the first
 * pass, so layout must run before paint and the sections must stay unchanged in between. The page
 * total is known only after the first pass, which is why numbers and PageInfo are settled in the
 * second.
 */
#include "app/shared/pdf/pdf_document.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace vantora::pdf {

namespace {

class TextBlock final : public Block {
 public:
  explicit TextBlock(Paragraph p) { text_.setParagraph(std::move(p)); }
  double layout(double width, QPaintDevice* device) override { return text_.layout(width, device); }
  void paint(QPainter& painter, const QPointF& at) const override { text_.paint(painter, at); }

 private:
  LaidText text_;
};

// Aligns picture and text as one unit. The paragraph's own alignment is taken over by the block,
// and its text is set to the left without wrapping, so that its natural width can be added to the
// picture's.
class ImageTextBlock final : public Block {
 public:
  ImageTextBlock(QImage image, QSizeF size, double gap, Paragraph p, bool circle)
      : image_(std::move(image)), size_(size), gap_(gap), circle_(circle) {
    align_ = p.align;
    p.align = Align::left;
    p.wrap = false;
    text_.setParagraph(std::move(p));
  }
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    // Without a picture the gap goes too, so the text starts at the block's edge.
    const double imageWidth = image_.isNull() ? 0 : size_.width() + gap_;
    text_.layout(std::max(1.0, width - imageWidth), device);
    return std::max(text_.height(), image_.isNull() ? 0.0 : size_.height());
  }
  // With a width of 500, a picture of 40, a gap of 10 and text 150 wide, the pair takes 200:
  // centred it starts 150 in, right-aligned 300 in.
  void paint(QPainter& painter, const QPointF& at) const override {
    const double imageWidth = image_.isNull() ? 0 : size_.width() + gap_;
    const double total = imageWidth + text_.naturalWidth();
    double x = at.x();
    if (align_ == Align::right) x += width_ - total;
    if (align_ == Align::center) x += (width_ - total) / 2;
    const double rowHeight = std::max(text_.height(), image_.isNull() ? 0.0 : size_.height());
    if (!image_.isNull()) {
      const QRectF box(x, at.y() + (rowHeight - size_.height()) / 2, size_.width(), size_.height());
      painter.save();
      if (circle_) {
        // Fills the disc: the picture is scaled to cover it and cropped.
        QPainterPath disc;
        disc.addEllipse(box);
        painter.setClipPath(disc);
        // A 200 x 100 picture in a 40 x 40 box becomes 80 x 40, and the clip cuts 20 off each
        // side.
        const QSizeF cover = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(box.center().x() - cover.width() / 2, box.center().y() - cover.height() / 2,
                                 cover.width(), cover.height()),
                          image_);
      } else {
        // Fits without cropping.
        const QSizeF fit = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
        // Here the same 200 x 100 picture becomes 40 x 20, with 10 points left free above and
        // below it.
        painter.drawImage(QRectF(box.center().x() - fit.width() / 2, box.center().y() - fit.height() / 2, fit.width(),
                                 fit.height()),
                          image_);
      }
      // Drops the disc's clip before the text is painted; otherwise the text, which lies outside
      // the disc, would be cut away.
      painter.restore();
    }
    text_.paint(painter, QPointF(x + imageWidth, at.y() + (rowHeight - text_.height()) / 2));
  }

 private:
  QImage image_;
  QSizeF size_;
  double gap_;
  bool circle_;
  Align align_ = Align::left;
  LaidText text_;
  double width_ = 0;
};

class SpaceBlock final : public Block {
 public:
  explicit SpaceBlock(double h) : h_(h) {}
  double layout(double, QPaintDevice*) override { return h_; }
  void paint(QPainter&, const QPointF&) const override {}

 private:
  double h_;
};

// Hands the painting to a callback. The painter is saved and restored around it, so a pen, clip or
// transform set there does not reach the next block.
class DrawingBlock final : public Block {
 public:
  DrawingBlock(double h, std::function<void(QPainter&, const QRectF&)> paint) : h_(h), paint_(std::move(paint)) {}
  double layout(double width, QPaintDevice*) override {
    width_ = width;
    return h_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    painter.save();
    paint_(painter, QRectF(at, QSizeF(width_, h_)));
    painter.restore();
  }

 private:
  double h_;
  double width_ = 0;
  std::function<void(QPainter&, const QRectF&)> paint_;
};

// Like DrawingBlock, but the callback also learns the page. Document::write calls paintOnPage for
// headers and footers and plain paint for body blocks, so in a body the callback gets the default
// PageInfo, page 0 of 1.
class PageDrawingBlock final : public Block {
 public:
  PageDrawingBlock(double h, std::function<void(QPainter&, const QRectF&, const PageInfo&)> paint)
      : h_(h), paint_(std::move(paint)) {}
  double layout(double width, QPaintDevice*) override {
    width_ = width;
    return h_;
  }
  void paint(QPainter& painter, const QPointF& at) const override { paintOnPage(painter, at, PageInfo{}); }
  void paintOnPage(QPainter& painter, const QPointF& at, const PageInfo& page) const override {
    painter.save();
    paint_(painter, QRectF(at, QSizeF(width_, h_)), page);
    painter.restore();
  }

 private:
  double h_;
  double width_ = 0;
  std::function<void(QPainter&, const QRectF&, const PageInfo&)> paint_;
};

// The columns come from flex, not from the cells: a cell beyond the last column is neither laid
// out nor painted, and a column without a cell stays blank but still gets its grid box.
class RowBlock final : public Block {
 public:
  RowBlock(std::vector<double> flex, Row row) : flex_(std::move(flex)), style_(row.style) {
    cells_.resize(row.cells.size());
    for (size_t i = 0; i < row.cells.size(); ++i) cells_[i].setParagraph(std::move(row.cells[i]));
  }
  double layout(double width, QPaintDevice* device) override {
    const double total = std::accumulate(flex_.begin(), flex_.end(), 0.0);
    widths_.assign(flex_.size(), 0);
    // Flex 1 and 3 over a width of 400 give 100 and 300. A total of zero gives columns without
    // width instead of a division by zero.
    for (size_t i = 0; i < flex_.size(); ++i) widths_[i] = total > 0 ? width * flex_[i] / total : 0;
    double inner = 0;
    for (size_t i = 0; i < cells_.size() && i < widths_.size(); ++i)
      inner = std::max(inner, cells_[i].layout(std::max(1.0, widths_[i] - 2 * side(i)), device));
    // The tallest cell sets the height: cells of 12 and 24 with a padding of 1 give 26, unless
    // minHeight is larger.
    height_ = std::max(style_.minHeight, inner + 2 * style_.padding);
    width_ = width;
    return height_;
  }
  // The order matters: the fill goes first so that it does not cover the text, and the rules come
  // last so that they lie over the fill and the grid.
  void paint(QPainter& painter, const QPointF& at) const override {
    const QRectF box(at, QSizeF(width_, height_));
    if (style_.fill.isValid()) painter.fillRect(box, style_.fill);
    double x = at.x();
    for (size_t i = 0; i < widths_.size(); ++i) {
      const QRectF cell(x, at.y(), widths_[i], height_);
      if (i < cells_.size()) {
        // Centred in the row's height, so a one-line cell beside a wrapped one sits in the middle.
        const double top = at.y() + (height_ - cells_[i].height()) / 2;
        cells_[i].paint(painter, QPointF(x + side(i), top));
      }
      if (style_.grid) {
        painter.save();
        painter.setPen(QPen(style_.gridColor, style_.gridWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell);
        painter.restore();
      }
      x += widths_[i];
    }
    painter.save();
    painter.setPen(QPen(style_.ruleColor, style_.ruleWidth));
    if (style_.ruleAbove) painter.drawLine(box.topLeft(), box.topRight());
    if (style_.ruleBelow) painter.drawLine(box.bottomLeft(), box.bottomRight());
    if (style_.sides) {
      painter.drawLine(box.topLeft(), box.bottomLeft());
      painter.drawLine(box.topRight(), box.bottomRight());
    }
    double edge = at.x();
    for (size_t i = 0; i < widths_.size(); ++i) {
      edge += widths_[i];
      if (std::find(style_.linesAfter.begin(), style_.linesAfter.end(), i) != style_.linesAfter.end())
        painter.drawLine(QPointF(edge, box.top()), QPointF(edge, box.bottom()));
    }
    painter.restore();
  }

 private:
  // Columns past the end of sidePadding fall back to the general padding, so a short list is
  // enough when only the first columns differ.
  double side(size_t column) const { return column < style_.sidePadding.size() ? style_.sidePadding[column] : style_.padding; }

 public:

 private:
  std::vector<double> flex_;
  RowStyle style_;
  std::vector<LaidText> cells_;
  std::vector<double> widths_;
  double height_ = 0, width_ = 0;
};

class RuleBlock final : public Block {
 public:
  RuleBlock(double w, QColor color, double gap) : w_(w), color_(color), gap_(gap) {}
  double layout(double width, QPaintDevice*) override {
    width_ = width;
    return 2 * gap_ + w_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    painter.save();
    painter.setPen(QPen(color_, w_));
    // A pen paints half its width to each side of the line, hence w_ / 2. With a width of 1 and a
    // gap of 4, the block is 9 high and the line runs at 4.5.
    const double y = at.y() + gap_ + w_ / 2;
    painter.drawLine(QPointF(at.x(), y), QPointF(at.x() + width_, y));
    painter.restore();
  }

 private:
  double w_;
  QColor color_;
  double gap_;
  double width_ = 0;
};

QSizeF pageSizeOf(const Section& s) { return s.landscape ? QSizeF(kA4Height, kA4Width) : QSizeF(kA4Width, kA4Height); }

// Points to a block that the section owns, so the sections must not change while pages exist. y
// counts from the top of the body, below the header.
struct Placed {
  const Block* block;
  double y;
  double h = 0;
};
// One page as planned by the measuring pass; sectionPage is zero-based and starts again in each
// section.
struct Page {
  size_t section;
  std::vector<Placed> items;
  int sectionPage = 0;
};
// Heights measured in the first pass and reused when painting, so both passes agree on where
// things stand. The two rooms hold the larger of the section's footerRoom and the summed footer
// blocks.
struct SectionGeometry {
  std::vector<double> headerHeights;
  double headerHeight = 0;
  double footerHeight = 0;
  std::vector<double> pageFooterHeights, lastFooterHeights;
  double pageFooterRoom = 0, lastFooterRoom = 0;
  int pages = 0;
};

}  // namespace

// May be called again; each call builds a new layout for the given width and replaces the old
// height and natural width.
double LaidText::layout(double width, QPaintDevice* device) {
    QString all;
    QList<QTextLayout::FormatRange> formats;
    for (const Span& span : paragraph_.spans) {
      QTextCharFormat format;
      format.setFont(span.font, QTextCharFormat::FontPropertiesAll);
      format.setForeground(span.color);
      format.setFontUnderline(span.underline);
      // The range starts at the length gathered so far, so it must be added before the text is:
      // spans "ab" and "cde" give ranges at 0 with length 2 and at 2 with length 3.
      formats.append({int(all.size()), int(span.text.size()), format});
      all += span.text;
    }
    QFont base = paragraph_.spans.empty() ? QFont() : paragraph_.spans.front().font;
    // One span needs no format ranges: the font and the pen carry it, and drawing is much cheaper.
    single_ = paragraph_.spans.size() == 1;
    if (single_) {
      base.setUnderline(paragraph_.spans.front().underline);
      color_ = paragraph_.spans.front().color;
    }
    layout_ = std::make_shared<QTextLayout>(all, base, device);
    if (!single_) layout_->setFormats(formats);
    QTextOption option;
    option.setAlignment(paragraph_.align == Align::left    ? Qt::AlignLeft
                        : paragraph_.align == Align::right ? Qt::AlignRight
                                                           : Qt::AlignHCenter);
    option.setWrapMode(paragraph_.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->setCacheEnabled(true);
    layout_->beginLayout();
    double y = 0;
    natural_ = 0;
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
      // The width must be set before the line is measured, since this is what decides how much
      // text the line takes.
      line.setLineWidth(width);
      line.setPosition(QPointF(0, y));
      y += line.height();
      natural_ = std::max(natural_, line.naturalTextWidth());
    }
    layout_->endLayout();
    // An empty paragraph still takes the height of one line, so an empty cell or text block does
    // not collapse.
    if (all.isEmpty()) y = QFontMetricsF(base, device).height();
    height_ = y;
    return y;
}

// Draws nothing before the first layout. The pen set for a single span is not put back here, so
// callers that draw lines afterwards set their own.
void LaidText::paint(QPainter& painter, const QPointF& at) const {
    if (!layout_) return;
    if (single_) painter.setPen(color_);
    layout_->draw(&painter, at);
}

Paragraph plain(const QString& text, const QFont& font, QColor color, Align align) {
  return Paragraph{{Span{text, font, color, false}}, align, true};
}

BlockPtr text(Paragraph paragraph) { return std::make_unique<TextBlock>(std::move(paragraph)); }
BlockPtr imageAndText(QImage image, QSizeF size, double gap, Paragraph paragraph, bool circle) {
  return std::make_unique<ImageTextBlock>(std::move(image), size, gap, std::move(paragraph), circle);
}
BlockPtr space(double height) { return std::make_unique<SpaceBlock>(height); }
BlockPtr drawing(double height, std::function<void(QPainter&, const QRectF&)> paint) {
  return std::make_unique<DrawingBlock>(height, std::move(paint));
}
BlockPtr pageDrawing(double height, std::function<void(QPainter&, const QRectF&, const PageInfo&)> paint) {
  return std::make_unique<PageDrawingBlock>(height, std::move(paint));
}
BlockPtr tableRow(std::vector<double> flex, Row row) { return std::make_unique<RowBlock>(std::move(flex), std::move(row)); }
BlockPtr rule(double width, QColor color, double gap) { return std::make_unique<RuleBlock>(width, color, gap); }

// Expects a page number that starts at 1; Document::write adds one to its zero-based index.
QString pageNumberText(int page, int pages) { return QStringLiteral("หน้า %1 / %2").arg(page).arg(pages); }

WriteResult Document::write(const QString& path, const QString& title) {
  WriteResult result;
  // Checked before the file is opened, since opening truncates it: an empty document leaves an
  // existing file as it was.
  if (sections_.empty()) {
    result.error = QStringLiteral("the document has no section");
    return result;
  }
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    result.error = file.errorString();
    return result;
  }
  result = write(static_cast<QIODevice&>(file), title);
  if (!result.ok) return result;
  // Closing flushes buffered bytes, so a write error such as a full disk may show only now. The
  // result is turned back into a failure in that case.
  file.close();
  if (file.error() != QFileDevice::NoError) {
    result.ok = false;
    result.error = file.errorString();
  }
  return result;
}

// Does not open or close the device. On each early return ok stays false and error says why.
WriteResult Document::write(QIODevice& device, const QString& title) {
  WriteResult result;
  if (sections_.empty()) {
    result.error = QStringLiteral("the document has no section");
    return result;
  }
  QPdfWriter writer(&device);
  // One device unit is one point: every size of the documents is given in points.
  writer.setResolution(72);
  writer.setCreator(QStringLiteral("Vantora Store"));
  if (!title.isEmpty()) writer.setTitle(title);
  const auto setFormat = [&writer](const Section& s) {
    // The writer's own margins are zero, so painting coordinates start at the corner of the paper
    // and the section's margins are added by hand below.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), s.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
  };

  // The measuring pass: every block laid out once, the pages of every section counted together.
  std::vector<SectionGeometry> geometry(sections_.size());
  std::vector<Page> pages;
  for (size_t si = 0; si < sections_.size(); ++si) {
    Section& s = sections_[si];
    const QSizeF size = pageSizeOf(s);
    const double width = size.width() - s.margins.left() - s.margins.right();
    SectionGeometry& g = geometry[si];
    for (const BlockPtr& b : s.header) {
      g.headerHeights.push_back(b->layout(width, &writer));
      g.headerHeight += g.headerHeights.back();
    }
    // The room is reserved even if the document ends up with one page and shows no number, because
    // the total is not known yet.
    if (s.footer.pageNumber) g.footerHeight = s.footer.space + QFontMetricsF(s.footer.font, &writer).height();
    double pageFooter = 0, lastFooter = 0;
    for (const BlockPtr& b : s.pageFooter) pageFooter += g.pageFooterHeights.emplace_back(b->layout(width, &writer));
    for (const BlockPtr& b : s.lastPageFooter) lastFooter += g.lastFooterHeights.emplace_back(b->layout(width, &writer));
    g.pageFooterRoom = std::max(s.footerRoom, pageFooter);
    g.lastFooterRoom = std::max(s.footerRoom, lastFooter);
    // What is left for body and footer blocks. Portrait with margins of 40 and neither header nor
    // page number gives 841.89 - 80 = 761.89; a footer room of 100 then leaves 661.89 for rows.
    const double full = size.height() - s.margins.top() - s.margins.bottom() - g.headerHeight - g.footerHeight;
    const double room = full - g.pageFooterRoom, lastRoom = full - g.lastFooterRoom;
    // Each section gets a page even when its body is empty, so its header and last footer are
    // still painted.
    pages.push_back(Page{si, {}, 0});
    double y = 0;
    for (const BlockPtr& b : s.body) {
      const double h = b->layout(width, &writer);
      // The y > 0 test places a block taller than the page at the top of one instead of opening
      // pages forever in vain. The 0.01 absorbs rounding in the summed heights.
      if (y > 0 && y + h > room + 0.01) {
        pages.push_back(Page{si, {}, pages.back().sectionPage + 1});
        y = 0;
      }
      pages.back().items.push_back({b.get(), y, h});
      y += h;
    }
    // The section's last page keeps room for its own (taller) footer: when its rows would stand under it,
    // the page keeps all but its last row under the plain footer and that row opens the last page.
    if (Page& last = pages.back(); last.items.size() > 1 && last.items.back().y + last.items.back().h > lastRoom + 0.01) {
      // With room for 700 points on a plain page and 600 on the last, rows ending at 650 send
      // their final row to a new page. A page with a single row is left alone, as moving it would
      // leave an empty page behind.
      Page next{si, {}, last.sectionPage + 1};
      next.items.push_back({last.items.back().block, 0, last.items.back().h});
      // Must happen before the push below, which may move the pages in memory and end the
      // reference last.
      last.items.pop_back();
      pages.push_back(std::move(next));
    }
    g.pages = pages.back().sectionPage + 1;
  }

  // The painting pass.
  setFormat(sections_.front());
  QPainter painter;
  if (!painter.begin(&writer)) {
    result.error = QStringLiteral("the PDF writer could not start");
    return result;
  }
  const int total = int(pages.size());
  for (int pi = 0; pi < total; ++pi) {
    const Page& page = pages[pi];
    const Section& s = sections_[page.section];
    const SectionGeometry& g = geometry[page.section];
    if (pi > 0) {
      // A new layout applies from the next page on, so it is set before newPage; this lets
      // portrait and landscape sections follow each other.
      setFormat(s);
      writer.newPage();
    }
    const QSizeF size = pageSizeOf(s);
    const PageInfo where{pi, total, page.sectionPage, g.pages};
    double y = s.margins.top();
    for (size_t i = 0; i < s.header.size(); ++i) {
      s.header[i]->paintOnPage(painter, QPointF(s.margins.left(), y), where);
      y += g.headerHeights[i];
    }
    // y now stands below the header, and item.y is the offset found in the measuring pass.
    for (const Placed& item : page.items) item.block->paint(painter, QPointF(s.margins.left(), y + item.y));
    const bool last = page.sectionPage + 1 == g.pages;
    const Blocks& footer = last ? s.lastPageFooter : s.pageFooter;
    const std::vector<double>& footerHeights = last ? g.lastFooterHeights : g.pageFooterHeights;
    // Footer blocks start at the top of their reserved room, so spare room stays below them. With
    // a height of 841.89, a margin of 40, 20 for the number and a room of 100, they start at
    // 681.89.
    double fy = size.height() - s.margins.bottom() - g.footerHeight - (last ? g.lastFooterRoom : g.pageFooterRoom);
    for (size_t i = 0; i < footer.size(); ++i) {
      footer[i]->paintOnPage(painter, QPointF(s.margins.left(), fy), where);
      fy += footerHeights[i];
    }
    // Numbers run through the whole document, not per section, and a document of one page shows
    // none. The number sits on the bottom margin, which leaves the footer's space above it.
    if (s.footer.pageNumber && total > 1) {
      LaidText number;
      number.setParagraph(plain(pageNumberText(pi + 1, total), s.footer.font, s.footer.color, Align::center));
      const double width = size.width() - s.margins.left() - s.margins.right();
      const double h = number.layout(width, &writer);
      number.paint(painter, QPointF(s.margins.left(), size.height() - s.margins.bottom() - h));
    }
  }
  // Ending the painter completes the PDF, so success and the page count are reported only after
  // it.
  if (!painter.end()) {
    result.error = QStringLiteral("the PDF could not be finished");
    return result;
  }
  result.ok = true;
  result.pages = total;
  return result;
}

}  // namespace vantora::pdf
