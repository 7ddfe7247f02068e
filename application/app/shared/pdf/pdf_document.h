#pragma once
// The one PDF layer: pages in points, drawn with QPdfWriter and QPainter (HarfBuzz shapes Thai and Myanmar).
// A document is a list of sections; each starts on a new page with its own format and margins, a header
// painted again on every page and an optional page-number footer. Blocks are laid out once, in the measuring
// pass that counts the pages of the whole document, and painted from that same layout. Rows never split.
// Safe on a worker thread: it touches no GUI object.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class QPaintDevice;
class QPointF;
class QRectF;
class QTextLayout;

namespace vantora::pdf {

inline constexpr double kA4Width = 595.28;
inline constexpr double kA4Height = 841.89;

enum class Align { left, center, right };

struct Span {
  QString text;
  QFont font;
  QColor color = Qt::black;
  bool underline = false;
};
using Spans = std::vector<Span>;

struct Paragraph {
  Spans spans;
  Align align = Align::left;
  bool wrap = true;
};

// A paragraph of one span.
Paragraph plain(const QString& text, const QFont& font, QColor color = Qt::black, Align align = Align::left);

// One paragraph laid out once (the measuring pass) and painted from that layout wherever a block puts it;
// blocks of their own (a chart's legend, a row of mixed cells) use it too.
class LaidText {
 public:
  LaidText() = default;
  explicit LaidText(Paragraph p) : paragraph_(std::move(p)) {}
  void setParagraph(Paragraph p) { paragraph_ = std::move(p); }
  const Paragraph& paragraph() const { return paragraph_; }
  // Lays the text out `width` points wide and gives its height.
  double layout(double width, QPaintDevice* device);
  // The widest line, for blocks that place something beside the text.
  double naturalWidth() const { return natural_; }
  double height() const { return height_; }
  void paint(QPainter& painter, const QPointF& at) const;

 private:
  Paragraph paragraph_;
  std::shared_ptr<QTextLayout> layout_;
  double natural_ = 0, height_ = 0;
  bool single_ = false;
  QColor color_;
};

// Where a page stands among all pages of the document and among those of its section (zero-based).
struct PageInfo {
  int page = 0, pages = 1;
  int sectionPage = 0, sectionPages = 1;
};

class Block {
 public:
  virtual ~Block() = default;
  // Lays the block out `width` points wide for `device` and gives its height.
  virtual double layout(double width, QPaintDevice* device) = 0;
  virtual void paint(QPainter& painter, const QPointF& topLeft) const = 0;
  // Painting on a known page (a header's page label); most blocks look the same on every page.
  virtual void paintOnPage(QPainter& painter, const QPointF& topLeft, const PageInfo&) const { paint(painter, topLeft); }
};
using BlockPtr = std::unique_ptr<Block>;
using Blocks = std::vector<BlockPtr>;

BlockPtr text(Paragraph paragraph);
// A picture `size` points large, `gap` points before the paragraph, the pair aligned as the paragraph says
// (a logo beside a name). A null image leaves the paragraph alone; `circle` crops the picture to a disc.
BlockPtr imageAndText(QImage image, QSizeF size, double gap, Paragraph paragraph, bool circle = false);
BlockPtr space(double height);
// Drawing of its own: `paint` gets the block's rectangle.
BlockPtr drawing(double height, std::function<void(QPainter&, const QRectF&)> paint);
// Drawing that depends on the page it is painted on.
BlockPtr pageDrawing(double height, std::function<void(QPainter&, const QRectF&, const PageInfo&)> paint);

struct RowStyle {
  double padding = 1;  // around every cell's text
  QColor fill;         // invalid: none
  bool ruleAbove = false, ruleBelow = false;
  double ruleWidth = 0.8;
  QColor ruleColor = QColor(0x32, 0x4C, 0x7B);
  bool grid = false;  // a box around every cell
  double gridWidth = 0.5;
  QColor gridColor = QColor(0x32, 0x4C, 0x7B);
  double minHeight = 0;
  // Lines between columns (after the columns of these indexes) and at both sides, in the rule's pen.
  std::vector<size_t> linesAfter;
  bool sides = false;
  // Padding per column where it differs from `padding` (left and right; top and bottom stay `padding`).
  std::vector<double> sidePadding;
};
struct Row {
  std::vector<Paragraph> cells;
  RowStyle style;
};
// One row of a table whose columns share the width by `flex`.
BlockPtr tableRow(std::vector<double> flex, Row row);
// A rule across the width with `gap` points above and below it.
BlockPtr rule(double width, QColor color, double gap);

struct Footer {
  bool pageNumber = false;
  double space = 0;  // above the number
  QFont font;
  QColor color = Qt::black;
};

struct Section {
  Section() = default;
  Section(Section&&) noexcept = default;
  Section& operator=(Section&&) noexcept = default;
  Section(const Section&) = delete;
  Section& operator=(const Section&) = delete;

  bool landscape = false;
  QMarginsF margins{40, 40, 40, 40};
  Blocks header;  // on every page of the section
  Blocks body;
  Footer footer;
  // Room kept free at the foot of the pages: `pageFooter` is painted on every page but the section's last,
  // in at least `footerRoom`; `lastPageFooter` (totals, signatures) on the last one, in at least as much.
  // When the last page's rows would stand under its taller footer, its last row opens a further page.
  double footerRoom = 0;
  Blocks pageFooter;
  Blocks lastPageFooter;
};

struct WriteResult {
  bool ok = false;
  int pages = 0;
  QString error;
};

// "หน้า 3 / 5".
QString pageNumberText(int page, int pages);

class Document {
 public:
  void add(Section section) { sections_.push_back(std::move(section)); }
  bool isEmpty() const { return sections_.empty(); }
  // Lays out every section, counts the pages of all of them and paints them into the file at `path`.
  WriteResult write(const QString& path, const QString& title = {});
  // The same into an open device (a buffer for the bytes of the file).
  WriteResult write(QIODevice& device, const QString& title = {});

 private:
  std::vector<Section> sections_;
};

}  // namespace vantora::pdf
