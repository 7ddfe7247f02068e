/*
 * Prints a bill as an invoice table with numbered material rows, totals and signatures.
 * generatePdf fills the section's header with the shop, title, date, codes, seller and column
 * titles, then gets its rows from buildTable, which calls groupWeighingAll unless the items are to
 * stay separate. buildTable also sums the totals from those same rows. Titles, rows and totals are
 * InvoiceRowBlocks sharing one set of column widths, so they line up. invoiceEpochMs reads the
 * bill's date both here and for the in/out ticket.
 */
#include "app/modules/weighing_summary/views/pdf/pdf_invoice.h"

#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice_blocks.h"
#include "app/shared/utils/bill_code_util.h"
#include "app/shared/utils/date_time_util.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <cmath>
#include <nlohmann/json.hpp>

namespace vantora {

// Named, not anonymous: the unity build puts the module's files into one.
namespace one_time_invoice_pdf {

// Relative widths that add up to 21. InvoiceRowBlock::layout and underlineRow carry that sum as a
// plain number, so a changed width needs a change there too. In a 525 pt table one part is 25 pt,
// which gives columns of 50 and 100 pt and five of 75 pt.
const std::vector<double> kColumns{2, 4, 3, 3, 3, 3, 3};

// Lines belong together when their trimmed names are equal, with case counting. An absent name
// gets the key "-" and so shares a group with a material of that name, while a name of blanks
// becomes the empty key, a group of its own.
QString keyOf(const Weighing& line) {
  const QString name = line.materialName.value_or(QString()).trimmed();
  return line.materialName ? name : QStringLiteral("-");
}

QString orDash(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }
QString money(double v) { return formatNumber(v, NumberPattern::Grouped2); }

// Cells are filled by position, so a new member belongs at the end, with a default.
struct Cell {
  QString text;
  QFont font;
  pdf::Align align = pdf::Align::center;
  bool fit = false;      // shrunk to the column when too wide
  bool underline = false;
  bool wrap = false;
};

// A row of the invoice table: cells top-aligned with `top` points above, `side` points left and right.
class InvoiceRowBlock final : public pdf::Block {
 public:
  InvoiceRowBlock(std::vector<Cell> cells, double top, double side, double bottom, bool ruleBelow)
      : cells_(std::move(cells)), top_(top), side_(side), bottom_(bottom), ruleBelow_(ruleBelow) {}
  double layout(double width, QPaintDevice* device) override {
    const double total = 21;
    widths_.clear();
    for (double f : kColumns) widths_.push_back(width * f / total);
    width_ = width;
    laid_.clear();
    double inner = 0;
    for (size_t i = 0; i < cells_.size() && i < widths_.size(); ++i) {
      const Cell& c = cells_[i];
      // Leaves at least 1 pt for the text when the side padding uses up a narrow column.
      const double room = std::max(1.0, widths_[i] - 2 * side_);
      const QFont font = c.fit ? invoice_pdf::fitFont(c.text, c.font, room, device) : c.font;
      laid_.emplace_back(pdf::Paragraph{{pdf::Span{c.text, font, Qt::black, c.underline}}, c.align, c.wrap});
      // An empty cell adds no height but is still laid out below, so that laid_, cells_ and
      // widths_ keep the same index, on which paint relies.
      inner = std::max(inner, c.text.isEmpty() ? 0.0 : laid_.back().layout(room, device));
      if (c.text.isEmpty()) laid_.back().layout(room, device);
    }
    height_ = top_ + inner + bottom_;
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    double x = at.x();
    for (size_t i = 0; i < laid_.size(); ++i) {
      if (!cells_[i].text.isEmpty()) laid_[i].paint(painter, QPointF(x + side_, at.y() + top_));
      x += widths_[i];
    }
    if (ruleBelow_) {
      painter.save();
      painter.setPen(QPen(Qt::black, 1));
      // Half a point up, so that the 1 pt line stays inside the row's height.
      painter.drawLine(QPointF(at.x(), at.y() + height_ - 0.5), QPointF(at.x() + width_, at.y() + height_ - 0.5));
      painter.restore();
    }
  }

 private:
  std::vector<Cell> cells_;
  double top_, side_, bottom_;
  bool ruleBelow_;
  std::vector<pdf::LaidText> laid_;
  std::vector<double> widths_;
  double width_ = 0, height_ = 0;
};

// A 2 pt row holding a right-aligned 1 pt line in the amount column, or a line across the table.
pdf::BlockPtr underlineRow(double length, bool across) {
  // The short line is capped at the amount column: in a 525 pt table a length of 48 stays 48 and
  // one of 90 becomes 75. The line across ignores the length.
  return pdf::drawing(2, [length, across](QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(Qt::black, 1));
    const double y = box.bottom() - 0.5;
    if (across) {
      painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
      return;
    }
    const double column = box.width() * 3 / 21;
    const double len = std::min(length, column);
    painter.drawLine(QPointF(box.right() - len, y), QPointF(box.right(), y));
  });
}

}  // namespace one_time_invoice_pdf

// A number counts as epoch milliseconds; read as a double, whole and fractional JSON numbers both
// work, and the cast drops the fraction. A text must parse as a written date. Anything else, JSON
// null included, gives nullopt.
std::optional<qint64> invoiceEpochMs(const std::shared_ptr<const Json>& date) {
  if (!date) return std::nullopt;
  if (date->is_number()) return static_cast<qint64>(date->get<double>());
  if (date->is_string()) {
    const QDateTime written = DateTimeUtil::parseWrittenDate(QString::fromStdString(date->get<std::string>()));
    if (written.isValid()) return written.toMSecsSinceEpoch();
  }
  return std::nullopt;
}

// Sums the lines by keyOf, in the order in which the names first turn up. A line of 1000 in, 400
// out, 20 deducted and amount 2900, and one of 500 in, 200 out and price 5 without an amount, give
// gross 600 + 300 = 900, net 880, amount 2900 + 1500 = 4400 and price 5.
QList<Weighing> PdfInvoice::groupWeighingAll(const QList<Weighing>& lines) {
  using namespace one_time_invoice_pdf;
  struct Summary {
    QString name;
    double gross = 0, deduction = 0, net = 0, amount = 0;
  };
  QList<Summary> groups;
  QHash<QString, int> index;
  for (const Weighing& line : lines) {
    const QString key = keyOf(line);
    const double gross = std::abs(line.weighingIn.value_or(0) - line.weighingOut.value_or(0));
    const double deduction = line.deductVolume.value_or(0);
    // A stored amount wins, even a zero; price times gross weight serves when there is none.
    const double amount = line.sumPriceItem ? *line.sumPriceItem : line.price.value_or(0) * gross;
    // The hash holds positions and not pointers, because append may move the groups in memory.
    auto it = index.constFind(key);
    if (it == index.constEnd()) {
      it = index.insert(key, int(groups.size()));
      groups.append(Summary{key});
    }
    Summary& g = groups[*it];
    g.gross += gross;
    g.deduction += deduction;
    g.net += gross - deduction;
    g.amount += amount;
  }
  QList<Weighing> out;
  for (const Summary& g : groups) {
    Weighing w;
    w.materialName = g.name;
    // The summed gross weight travels in weighingIn with weighingOut empty, and buildTable reads
    // it from there as it stands.
    w.weighingIn = g.gross;
    w.weighingOut.reset();
    w.deductVolume = g.deduction;
    // The average price over the net weight; a net of 0 gives 0 instead of a division by zero.
    w.price = g.net == 0 ? 0.0 : g.amount / g.net;
    w.sumPriceItem = g.amount;
    out.append(w);
  }
  return out;
}

PdfInvoice::Table PdfInvoice::buildTable(const QList<Weighing>& input, bool separateItems, bool roundedTotal) {
  using namespace one_time_invoice_pdf;
  QHash<QString, int> counts;
  // Counted before the grouping, after which a name occurs once and a merged row could not be told
  // from a single one. The grouped names are the keys themselves, so keyOf finds their counts
  // again.
  for (const Weighing& line : input) ++counts[keyOf(line)];
  const QList<Weighing> lines = separateItems ? input : groupWeighingAll(input);
  Table t;
  for (const Weighing& line : lines) {
    TableRow r;
    r.name = line.materialName.value_or(QStringLiteral("-"));
    r.weight = separateItems ? std::abs(line.weighingIn.value_or(0) - line.weighingOut.value_or(0)) : line.weighingIn.value_or(0);
    r.merged = !separateItems && counts.value(keyOf(line)) > 1;
    r.deduction = line.deductVolume.value_or(0);
    r.net = r.weight - r.deduction;
    // A merged row divides its amount by the net weight, or by 1 when the net is 0, so that the
    // amount itself then shows as the price. Other rows show the price of their line.
    r.unitPrice = r.merged ? line.sumPriceItem.value_or(0) / (r.net == 0 ? 1 : r.net) : line.price.value_or(0);
    // Grouped lines carry an amount in any case, so the product is reached only with separate
    // items.
    r.amount = line.sumPriceItem ? *line.sumPriceItem : r.unitPrice * r.weight;
    t.totalWeight += r.weight;
    t.totalDeduction += r.deduction;
    t.totalNet += r.net;
    t.totalAmount += r.amount;
    t.rows.push_back(r);
  }
  // Stays uncut, since generatePdf sizes the lines under the total by this text. With the rounded
  // total 1234.56 gives 1,234.00 in totalText and 1,234.56 here.
  t.underlineText = money(t.totalAmount);
  // Rounded total: the fraction is cut (towards zero, from the amount as it prints), never rounded up.
  t.totalText = roundedTotal ? money(std::trunc(double(roundScaled(t.totalAmount, 2)) / 100.0)) : t.underlineText;
  return t;
}

pdf::WriteResult PdfInvoice::generatePdf(const Input& in, const pdf::PdfFonts& fonts, const QString& path) {
  using namespace one_time_invoice_pdf;
  // Scales the fonts and the lines under the total; margins, gaps and cell padding stay fixed.
  const double s = in.fontScale;
  const QFont titleFont = fonts.bold(24 * s), shopFont = fonts.regular(18 * s), valueFont = fonts.regular(16 * s),
              labelFont = fonts.bold(16 * s), pageFont = fonts.regular(15 * s);
  const Branch branch = in.branch.value_or(Branch());

  pdf::Section section;
  section.margins = QMarginsF(40, 40, 40, 40);
  pdf::Blocks& h = section.header;
  if (in.showNameAndLogo) {
    const auto right = [&](const QString& text) { return pdf::Paragraph{{pdf::Span{text, shopFont}}, pdf::Align::right, true}; };
    h.push_back(pdf::imageAndText(in.logo.value_or(QImage()), QSizeF(25, 25), 10, right(branch.billName.value_or(QStringLiteral("-")))));
    h.push_back(pdf::text(right(branch.address.value_or(QStringLiteral("-")))));
    h.push_back(pdf::text(right(QStringLiteral("โทร ") + orDash(branch.tel) + QStringLiteral("  อีเมล ") + orDash(branch.email))));
    h.push_back(pdf::text(right(QStringLiteral("เลขประจำตัวผู้เสียภาษีอากร ") + orDash(branch.taxId))));
  }
  h.push_back(pdf::space(20));
  h.push_back(pdf::text(pdf::Paragraph{{pdf::Span{in.title.value_or(kDefaultTitle), titleFont, Qt::black, true}}, pdf::Align::center, true}));
  h.push_back(pdf::space(20));

  // Date and codes, right-aligned.
  const std::optional<qint64> ms = invoiceEpochMs(in.bill.date);
  const QString date = ms ? DateTimeUtil::convertTimeStampToStringDate(ms, in.languageCode) : QStringLiteral("-");
  h.push_back(pdf::text(pdf::Paragraph{{pdf::Span{QStringLiteral("วันที่ "), labelFont}, pdf::Span{date, valueFont}}, pdf::Align::right, true}));
  const QString codeText = in.fullBillCode ? in.bill.code.value_or(QString()) : BillCodeUtil::shortCodeLines(in.bill.code);
  // Blank lines are dropped, the first code goes beside the label and the others on lines of their
  // own below it. If nothing remains, the text is printed as it came.
  QStringList codes;
  for (const QString& c : codeText.split(QLatin1Char('\n')))
    if (!c.trimmed().isEmpty()) codes << c;
  h.push_back(pdf::text(pdf::Paragraph{{pdf::Span{QStringLiteral("เลขที่ "), labelFont}, pdf::Span{codes.isEmpty() ? codeText : codes.first(), valueFont}},
                                       pdf::Align::right, true}));
  for (int i = 1; i < codes.size(); ++i) h.push_back(pdf::text(pdf::Paragraph{{pdf::Span{codes[i], valueFont}}, pdf::Align::right, true}));

  // The seller.
  const Customer& customer = *in.bill.customer;
  h.push_back(invoice_pdf::labelAndValue(QStringLiteral("ผู้ขาย"), labelFont, orDash(customer.name), valueFont, 20));
  h.push_back(invoice_pdf::labelAndValue(QStringLiteral("ที่อยู่"), labelFont, orDash(customer.address), valueFont, 20));
  h.push_back(invoice_pdf::labelAndValue(QStringLiteral("เลขประจำตัวผู้เสียภาษี"), labelFont, orDash(customer.tax), valueFont, 20));
  h.push_back(pdf::space(15));

  // The column titles, repeated with the header.
  std::vector<Cell> titles;
  for (const char* t : {"ลำดับ", "รายการวัสดุ", "ปริมาณ", "หักสุทธิ", "ปริมาณสุทธิ", "ราคาต่อหน่วย"})
    titles.push_back(Cell{QString::fromUtf8(t), labelFont, pdf::Align::center, true});
  titles.push_back(Cell{QStringLiteral("จำนวนเงิน"), labelFont, pdf::Align::right, true});
  // Pushed last, so that the titles stand directly above the rows.
  h.push_back(std::make_unique<InvoiceRowBlock>(std::move(titles), 4, 4, 4, true));

  // The rows.
  const Table table = buildTable(in.lines, in.separateItems, in.roundedTotal);
  pdf::Blocks& b = section.body;
  int number = 0;
  for (const TableRow& r : table.rows) {
    // The number counts printed rows, not the bill's lines. A long name wraps while the figures
    // after it shrink to fit, and an underlined weight marks a row merged from several lines.
    std::vector<Cell> cells{Cell{QString::number(++number), valueFont},
                            Cell{r.name, valueFont, pdf::Align::center, false, false, true},
                            Cell{money(r.weight), valueFont, pdf::Align::center, true, r.merged},
                            Cell{money(r.deduction), valueFont, pdf::Align::center, true},
                            Cell{money(r.net), valueFont, pdf::Align::center, true},
                            Cell{money(r.unitPrice), valueFont, pdf::Align::center, true},
                            Cell{money(r.amount), valueFont, pdf::Align::right, true}};
    b.push_back(std::make_unique<InvoiceRowBlock>(std::move(cells), 4, 4, 0, false));
  }
  // The 8 pt spacer with its line across.
  b.push_back(pdf::drawing(8, [](QPainter& painter, const QRectF& box) {
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(box.left(), box.bottom() - 0.5), QPointF(box.right(), box.bottom() - 0.5));
  }));
  // Hidden weight totals leave empty cells behind instead of being left out, so the amount stays
  // in the seventh column.
  std::vector<Cell> totals{Cell{in.showTotalWeight ? QStringLiteral("รวม") : QString(), labelFont},
                           Cell{QString(), labelFont},
                           Cell{in.showTotalWeight ? money(table.totalWeight) : QString(), labelFont, pdf::Align::center, true},
                           Cell{in.showTotalWeight ? money(table.totalDeduction) : QString(), labelFont, pdf::Align::center, true},
                           Cell{in.showTotalWeight ? money(table.totalNet) : QString(), labelFont, pdf::Align::center, true},
                           Cell{QString(), labelFont},
                           Cell{table.totalText, labelFont, pdf::Align::right, true}};
  b.push_back(std::make_unique<InvoiceRowBlock>(std::move(totals), 4, 4, 0, false));
  // Reckoned as 6 pt a character at scale 1 instead of being measured: 1,234.56 has 8 characters
  // and gets 48 pt.
  const double underline = 6 * s * double(table.underlineText.size());
  // With the weights shown, one line crosses the table and one stands under the amount; otherwise
  // both stand under the amount. The 2 pt rows set the distance between them.
  if (in.showTotalWeight) {
    b.push_back(underlineRow(0, true));
    b.push_back(underlineRow(underline, false));
  } else {
    b.push_back(underlineRow(underline, false));
    b.push_back(underlineRow(underline, false));
  }
  if (in.showWeigherSignature || in.showReceiverSignature) {
    std::vector<invoice_pdf::SignaturePart> parts;
    if (in.showWeigherSignature) parts.push_back({QStringLiteral("ผู้ชั่ง / ผู้จ่ายเงิน"), 150});
    if (in.showReceiverSignature) parts.push_back({QStringLiteral("ผู้ขาย / ผู้รับเงิน"), 150});
    const double gap = parts.size() > 1 ? 20 : 0;
    b.push_back(pdf::space(20));
    b.push_back(invoice_pdf::signatures(std::move(parts), labelFont, invoice_pdf::SignatureSpread::evenly, 10, gap));
    b.push_back(pdf::space(5));
  }
  section.footer.pageNumber = true;
  section.footer.font = pageFont;
  section.footer.space = 0;

  pdf::Document document;
  // Moves the section away, so h and b must not be used after this.
  document.add(std::move(section));
  return document.write(path, in.title.value_or(kDefaultTitle));
}

}  // namespace vantora
