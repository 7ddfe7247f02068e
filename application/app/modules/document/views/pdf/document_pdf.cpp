/*
 * Draws a stored expense or VAT document as a PDF held in memory. generatePdf loads the fonts,
 * fetches the shop's logo and calls build, which translates the record into a Layout; write then
 * turns that Layout into two sections, the original and the copy. The blocks defined here measure
 * themselves in layout and draw in paint, so paint relies on the sizes the last layout stored. A
 * missing record is no error: the document is drawn with dashes, default texts and zeros. Failures
 * come back as the error text of the result.
 */
#include "app/modules/document/views/pdf/document_pdf.h"

#include "app/core/number_format.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_images.h"
#include "app/shared/utils/date_time_util.h"
#include "l10n/current_language.h"

#include <QBuffer>
#include <QPainter>

namespace vantora {

// Named, not anonymous: the unity build puts the module's files into one.
namespace stored_document_pdf {

const QColor kLineGrey(0x9E, 0x9E, 0x9E);
const QColor kDividerGrey(0xBD, 0xBD, 0xBD);
// Used twice in write, as the room a section keeps for its footer and as the blank space in the
// ordinary page footer; the two should stay equal.
constexpr double kFooterRoom = 150;
// The table columns from columns() add up to exactly this width.
constexpr double kPageWidth = pdf::kA4Width - 80;
constexpr double kNumberColumn = 50;
// The text layout breaks a line at the Unicode line separator, not at "\n".
const QString kBreak = QString(QChar(QChar::LineSeparator));

QString money(double v) { return formatNumber(v, NumberPattern::Grouped2); }
// A text, or "-" when it is absent or empty.
QString checkStringEmpty(const std::optional<QString>& s) { return s && !s->isEmpty() ? *s : QStringLiteral("-"); }
// Unlike checkStringEmpty, an empty text stays empty here and only an absent one becomes a dash.
QString orDash(const std::optional<QString>& s) { return s ? *s : QStringLiteral("-"); }
// An absent amount prints as zero, so the totals show no gap for it.
double numberOf(const std::optional<JsonNumber>& n) { return n ? n->value : 0; }

// Everything a section needs, the same for both kinds.
struct Layout {
  // Borrowed, not owned: the fonts must outlive the Layout. Both build methods set it first, since
  // the blocks, header and body dereference it without a check.
  const pdf::PdfFonts* fonts = nullptr;
  // Chooses the size of the copy label (12 or 10) and the number of signature columns (2 or 3).
  bool vat = false;
  QString title;
  // Counterparty rows: label and value at the left, label and value at the right.
  struct Pair {
    // An empty label takes no room in PairsBlock, so its value moves to the place of the label.
    QString leftLabel, leftValue, rightLabel, rightValue;
  };
  std::vector<Pair> pairs;
  struct Line {
    QString name, note;
    double quantity = 0, price = 0, value = 0;
  };
  std::vector<Line> lines;
  struct Sum {
    QString label;
    double amount = 0;
  };
  // The order counts: TotalsBlock draws its short rule above index 4, so the net amount has to be
  // the fifth entry.
  std::vector<Sum> sums;
  QStringList footnotes;  // VAT only, italic at the left of the totals
  QString certification;  // empty: an empty line
  bool sellerSignature = false;  // expense: the third column
  QString sellerLabel, sellerName;
  QString payer, approver;
};

// The counterparty rows: each a label/value pair at the left and one at the right edge.
class PairsBlock final : public pdf::Block {
 public:
  // The texts are laid into rows here, and no reference to the Layout is kept.
  explicit PairsBlock(const Layout& l) {
    for (const Layout::Pair& p : l.pairs)
      rows_.push_back(Row{pdf::LaidText(pdf::plain(p.leftLabel, l.fonts->bold(15))), pdf::LaidText(pdf::plain(p.leftValue, l.fonts->regular(15))),
                          pdf::LaidText(pdf::plain(p.rightLabel, l.fonts->bold(15))),
                          pdf::LaidText(pdf::plain(p.rightValue, l.fonts->regular(15), Qt::black, pdf::Align::right))});
  }
  // Measures the right pair first, because the left value gets what remains. With a width of 500,
  // a left label of 60, a right label of 40 and a right value of 80, the left label takes 70 and
  // the right pair 130, leaving 500 - 70 - 130 - 16 = 284 for the left value.
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    double y = 0;
    for (Row& r : rows_) {
      // The first span is read without a check, so each paragraph in a row needs at least one. An
      // empty label is not laid out and adds no indent.
      const double lLabel = r.leftLabel.paragraph().spans.front().text.isEmpty() ? 0 : r.leftLabel.layout(width, device);
      const double lw = r.leftLabel.paragraph().spans.front().text.isEmpty() ? 0 : r.leftLabel.naturalWidth() + 10;
      r.rightLabel.layout(width, device);
      // The value is aligned right within half the width. paint starts it at the middle of the
      // block, so its text ends at the block's right edge.
      r.rightValue.layout(width / 2, device);
      const double rValueWidth = r.rightValue.naturalWidth();
      const double rLabelWidth = r.rightLabel.paragraph().spans.front().text.isEmpty() ? 0 : r.rightLabel.naturalWidth();
      r.rightWidth = rValueWidth + (rLabelWidth > 0 ? rLabelWidth + 10 : 0);
      // The left value wraps within the width left beside the right pair.
      const double room = std::max(40.0, width - lw - r.rightWidth - 16);
      // The room is at least 40 points, so a very wide right pair cannot push the wrap width to
      // zero or below.
      const double lValue = r.leftValue.layout(room, device);
      r.leftLabelWidth = lw;
      r.y = y;
      // The tallest of the four texts sets the row height, so a wrapped address pushes the next
      // row down.
      r.height = std::max({lLabel, lValue, r.rightLabel.height(), r.rightValue.height()});
      y += r.height + 8;
    }
    // The last row's gap is taken off again: two rows of 20 bring y to 56 and the height to 48.
    // Without rows the height is 0, not -8.
    height_ = rows_.empty() ? 0 : y - 8;
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    for (const Row& r : rows_) {
      const double y = at.y() + r.y;
      if (r.leftLabelWidth > 0) r.leftLabel.paint(painter, QPointF(at.x(), y));
      r.leftValue.paint(painter, QPointF(at.x() + r.leftLabelWidth, y));
      // The right label starts where the whole right pair begins, which puts it 10 points before
      // the text of the value.
      const double x = at.x() + width_ - r.rightWidth;
      r.rightLabel.paint(painter, QPointF(x, y));
      r.rightValue.paint(painter, QPointF(at.x() + width_ / 2, y));
    }
  }

 private:
  struct Row {
    pdf::LaidText leftLabel, leftValue, rightLabel, rightValue;
    double leftLabelWidth = 0, rightWidth = 0, y = 0, height = 0;
  };
  std::vector<Row> rows_;
  double width_ = 0, height_ = 0;
};

// The totals at the right (label in 200 points, 10 points, amount in 80 points), the footnotes at the left.
class TotalsBlock final : public pdf::Block {
 public:
  explicit TotalsBlock(const Layout& l) {
    for (const Layout::Sum& s : l.sums) {
      // The underline hangs on the wording of the label. An expense gets it on its grand total and
      // its net amount; a VAT document only on the net amount, as its total is worded differently.
      // Changing a label in build can therefore change the drawing.
      const bool underline = s.label.contains(QStringLiteral("จำนวนเงินสุทธิ")) || s.label.contains(QStringLiteral("จำนวนเงินทั้งสิ้น"));
      rows_.push_back({pdf::LaidText(pdf::Paragraph{{pdf::Span{s.label, l.fonts->regular(15), Qt::black, false}}, pdf::Align::right, false}),
                       pdf::LaidText(pdf::Paragraph{{pdf::Span{money(s.amount), l.fonts->regular(15), Qt::black, underline}}, pdf::Align::right, false}),
                       0});
    }
    QFont italic = l.fonts->regular(10);
    italic.setItalic(true);
    for (const QString& n : l.footnotes) notes_.emplace_back(pdf::Paragraph{{pdf::Span{n, italic, Qt::black, false}}, pdf::Align::left, false});
  }
  // Stores the y of each row for paint. With rows 20 high they start at 17, 42, 67, 92 and, after
  // the 3 extra points, 120; the last ends at 140 and the rows need 152 in all.
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    double y = 12;
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (i == 4) y += 3;  // the short line before the net row
      y += 5;
      rows_[i].y = y;
      y += std::max(rows_[i].label.layout(200, device), rows_[i].amount.layout(80, device));
    }
    y += 12;
    double ny = 12;
    // The footnotes wrap 10 points short of the labels, which begin 290 from the right edge. The
    // lower bound of 1 keeps the wrap width positive in a narrow block.
    for (pdf::LaidText& n : notes_) ny += n.layout(std::max(1.0, width - 300), device);
    // The taller side decides, so long footnotes are not cut off by a short list of totals.
    height_ = std::max(y, ny + 12);
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    const double right = at.x() + width_;
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (i == 4) {
        painter.save();
        painter.setPen(QPen(kLineGrey, 1));
        // Four points above the net row, inside the gap of 8 that layout opened: with rows of 20
        // the line lies at 116, between 112 and 120.
        const double ly = at.y() + rows_[i].y - 4;
        painter.drawLine(QPointF(right - 250, ly), QPointF(right, ly));
        painter.restore();
      }
      // The offsets follow from the widths used in layout: 200 + 10 + 80 = 290. A change to one of
      // them needs the same change in the other place.
      rows_[i].label.paint(painter, QPointF(right - 290, at.y() + rows_[i].y));
      rows_[i].amount.paint(painter, QPointF(right - 80, at.y() + rows_[i].y));
    }
    // Starts at the same 12 points as in layout and adds the same heights, so the notes stay
    // within the measured block.
    double ny = at.y() + 12;
    for (const pdf::LaidText& n : notes_) {
      n.paint(painter, QPointF(at.x(), ny));
      ny += n.height();
    }
  }

 private:
  struct SumRow {
    pdf::LaidText label, amount;
    double y;
  };
  std::vector<SumRow> rows_;
  std::vector<pdf::LaidText> notes_;
  double width_ = 0, height_ = 0;
};

// The certification, the signing labels, their lines and the names in brackets.
class SignatureBlock final : public pdf::Block {
 public:
  explicit SignatureBlock(const Layout& l) : seller_(l.sellerSignature) {
    certification_.setParagraph(pdf::plain(l.certification, l.fonts->regular(10)));
    labels_[0].setParagraph(pdf::Paragraph{{pdf::Span{QStringLiteral("ผู้จ่าย / ผู้เบิกจ่าย"), l.fonts->bold(15), Qt::black, false}}, pdf::Align::center, false});
    labels_[1].setParagraph(pdf::plain(QStringLiteral("ผู้อนุมัติ"), l.fonts->bold(15), Qt::black, pdf::Align::center));
    labels_[2].setParagraph(pdf::plain(l.sellerLabel, l.fonts->bold(15), Qt::black, pdf::Align::center));
    const QFont nameFont = l.fonts->bold(12);
    names_[0].setParagraph(pdf::plain(l.payer, nameFont, Qt::black, pdf::Align::center));
    names_[1].setParagraph(pdf::plain(l.approver, nameFont, Qt::black, pdf::Align::center));
    names_[2].setParagraph(pdf::plain(l.sellerName, nameFont, Qt::black, pdf::Align::center));
    open_.setParagraph(pdf::plain(QStringLiteral("("), nameFont));
    close_.setParagraph(pdf::plain(QStringLiteral(")"), nameFont));
    // Three cases arise for an expense. A seller with a name gets label, line and bracketed name;
    // an absent name leaves label and line; an empty name leaves the column blank.
    showSellerName_ = l.sellerSignature && !l.sellerName.isEmpty();
    columns_ = l.vat ? 2 : 3;
  }
  // Works downwards and stores where labels, lines and names begin; paint adds these offsets to
  // its own position.
  double layout(double width, QPaintDevice* device) override {
    width_ = width;
    double y = 4;
    y += certification_.layout(width, device);
    y += 20;
    labelsY_ = y;
    double lh = 0;
    // The third label is measured even when it is not painted; it can therefore still raise the
    // common label height.
    for (pdf::LaidText& t : labels_) lh = std::max(lh, t.layout(100, device));
    y += lh + 20;
    linesY_ = y;
    y += 4;
    namesY_ = y;
    double nh = 0;
    // A name gets 95 of the 100 points under its line. paint puts it 2.5 points in, between the
    // two brackets.
    for (pdf::LaidText& t : names_) nh = std::max(nh, t.layout(95, device));
    open_.layout(10, device);
    close_.layout(10, device);
    // With empty names the height of a bracket still counts, so the brackets fit into the block.
    nh = std::max(nh, open_.height());
    height_ = y + nh;
    return height_;
  }
  void paint(QPainter& painter, const QPointF& at) const override {
    certification_.paint(painter, at + QPointF(0, 4));
    // Two columns stand at fixed places from the left, the third ends at the right edge: at a
    // width of 515 they start at 0, 150 and 415.
    const double xs[3] = {at.x(), at.x() + 150, at.x() + width_ - 100};
    for (int i = 0; i < columns_; ++i) {
      if (i < 2 || seller_) labels_[i].paint(painter, QPointF(xs[i], at.y() + labelsY_));
      painter.save();
      // The seller's line of a document without a seller name is drawn white.
      painter.setPen(QPen(i == 2 && !seller_ ? QColor(Qt::white) : kLineGrey, 1));
      painter.drawLine(QPointF(xs[i], at.y() + linesY_), QPointF(xs[i] + 100, at.y() + linesY_));
      painter.restore();
      if (i < 2 || showSellerName_) {
        open_.paint(painter, QPointF(xs[i], at.y() + namesY_));
        names_[i].paint(painter, QPointF(xs[i] + 2.5, at.y() + namesY_));
        close_.paint(painter, QPointF(xs[i] + 97.5, at.y() + namesY_));
      }
    }
  }

 private:
  bool seller_;
  bool showSellerName_ = false;
  int columns_ = 2;
  pdf::LaidText certification_, open_, close_;
  pdf::LaidText labels_[3], names_[3];
  double width_ = 0, height_ = 0, labelsY_ = 0, linesY_ = 0, namesY_ = 0;
};

// A rule across the full width in a block 1 point high. The colour is captured by value because
// the drawing runs after this function has returned.
pdf::BlockPtr line(QColor color) {
  return pdf::drawing(1, [color](QPainter& p, const QRectF& r) {
    p.setPen(QPen(color, 1));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
  });
}

// The number column is fixed and the rest is split 2:1:2:2. With a page width of 515 the rest is
// 465, giving 50, about 132.9, 66.4, 132.9 and 132.9. The title row and the body rows both use
// these widths, which keeps them aligned.
std::vector<double> columns() {
  const double rest = kPageWidth - kNumberColumn;
  return {kNumberColumn, rest * 2 / 7, rest / 7, rest * 2 / 7, rest * 2 / 7};
}

pdf::Paragraph cell(const QString& text, const QFont& font, pdf::Align align, bool wrap = true) {
  return pdf::Paragraph{{pdf::Span{text, font, Qt::black, false}}, align, wrap};
}

// The header of every page: the copy label, the shop block, the title, the counterparty, the column titles.
pdf::Blocks header(const Layout& l, const DocumentPdfParties& parties, const QString& copyLabel) {
  const pdf::PdfFonts& f = *l.fonts;
  pdf::Blocks h;
  h.push_back(pdf::text(pdf::plain(copyLabel, f.bold(l.vat ? 12 : 10), Qt::black, pdf::Align::right)));
  // The page label "หน้า x/y" at the right of the shop name, only when a section runs over pages.
  const QFont labelFont = f.bold(10);
  // The height of 0 makes the label take no room, so it shares the line with the shop name. The
  // font is captured by value, as the drawing runs once the page count is known.
  h.push_back(pdf::pageDrawing(0, [labelFont](QPainter& p, const QRectF& r, const pdf::PageInfo& page) {
    // The page count covers both copies, so half of it belongs to one; this relies on the copies
    // having equally many pages. For page.page 4 of 6, y is 3 and x is 4 % 3 + 1 = 2, printed as
    // 2/3. With 2 pages y is 1 and nothing is drawn.
    const int y = std::max(1, page.pages / 2);
    if (y <= 1) return;
    const int x = page.page % y + 1;
    pdf::LaidText label(pdf::plain(QStringLiteral("หน้า %1/%2").arg(x).arg(y), labelFont, Qt::black, pdf::Align::right));
    label.layout(r.width(), p.device());
    label.paint(p, QPointF(r.left(), r.top() + 4));
  }));
  const std::optional<Branch>& b = parties.branch;
  const pdf::Paragraph name = pdf::plain(b && b->billName ? *b->billName : QStringLiteral("-"), f.bold(16));
  // A logo that is absent or a null image falls back to the name alone.
  if (parties.logo && !parties.logo->isNull()) h.push_back(pdf::imageAndText(*parties.logo, QSizeF(25, 25), 10, name));
  else h.push_back(pdf::text(name));
  h.push_back(pdf::text(pdf::plain(b && b->address ? *b->address : QStringLiteral("-"), f.bold(14))));
  // Here an empty text also becomes a dash, whereas the bill name and the address above are dashed
  // only when absent.
  h.push_back(pdf::text(pdf::plain(QStringLiteral("เลขประจำตัวผู้เสียภาษี ") + checkStringEmpty(b ? b->taxId : std::nullopt) +
                                       QStringLiteral(" Tel ") + checkStringEmpty(b ? b->tel : std::nullopt) +
                                       QStringLiteral("  E-mail ") + checkStringEmpty(b ? b->email : std::nullopt),
                                   f.bold(14))));
  h.push_back(pdf::space(16));
  h.push_back(pdf::text(pdf::Paragraph{{pdf::Span{l.title, f.bold(22), Qt::black, true}}, pdf::Align::right, true}));
  h.push_back(pdf::space(16 + 12));
  h.push_back(std::make_unique<PairsBlock>(l));
  h.push_back(pdf::space(20));
  pdf::Row titles;
  const QFont bold = f.bold(15);
  // Five cells, one for each width from columns(); the body rows must keep the same number and
  // order.
  titles.cells = {cell(QStringLiteral("ลำดับ"), bold, pdf::Align::center, false), cell(QStringLiteral("รายการ"), bold, pdf::Align::left),
                  cell(QStringLiteral("ปริมาณ"), bold, pdf::Align::center), cell(QStringLiteral("ราคา/หน่วย"), bold, pdf::Align::right),
                  cell(QStringLiteral("มูลค่าก่อนภาษี"), bold, pdf::Align::right)};
  titles.style.padding = 8;
  titles.style.ruleBelow = true;
  titles.style.ruleWidth = 1;
  titles.style.ruleColor = kLineGrey;
  h.push_back(pdf::tableRow(columns(), std::move(titles)));
  return h;
}

pdf::Blocks body(const Layout& l) {
  pdf::Blocks rows;
  const QFont font = l.fonts->regular(15);
  int n = 0;
  for (const Layout::Line& line : l.lines) {
    pdf::Row row;
    // A note goes on a second line of the same cell: the name "Copper" with the note "wet" prints
    // "Copper" and below it "(wet)". Without a note there are no brackets.
    const QString name = line.note.isEmpty() ? line.name : line.name + kBreak + QStringLiteral("(") + line.note + QStringLiteral(")");
    row.cells = {cell(QString::number(++n), font, pdf::Align::center), cell(name, font, pdf::Align::left),
                 cell(money(line.quantity), font, pdf::Align::center), cell(money(line.price), font, pdf::Align::right),
                 cell(money(line.value), font, pdf::Align::right)};
    row.style.padding = 2;
    // One entry for each of the five columns.
    row.style.sidePadding = {8, 8, 8, 8, 8};
    rows.push_back(pdf::tableRow(columns(), std::move(row)));
  }
  return rows;
}

// The blocks of a section are moved into the document, so header, body and footers are built anew
// for each copy; only the copy label differs between the two.
DocumentPdfResult write(const Layout& l, const DocumentPdfParties& parties) {
  pdf::Document document;
  for (const QString& copy : {QStringLiteral("ต้นฉบับ"), QStringLiteral("สำเนา")}) {
    pdf::Section s;
    s.header = header(l, parties, copy);
    s.body = body(l);
    s.footerRoom = kFooterRoom;
    s.pageFooter.push_back(line(kLineGrey));
    s.pageFooter.push_back(pdf::space(kFooterRoom));
    // The totals and signatures belong to the last page's footer, while the ordinary page footer
    // has a rule and blank space.
    s.lastPageFooter.push_back(line(kLineGrey));
    s.lastPageFooter.push_back(std::make_unique<TotalsBlock>(l));
    s.lastPageFooter.push_back(line(kDividerGrey));
    s.lastPageFooter.push_back(std::make_unique<SignatureBlock>(l));
    document.add(std::move(s));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const pdf::WriteResult written = document.write(buffer, l.title);
  DocumentPdfResult result;
  // The fallback text makes sure a failed write has a non-empty error. The bytes are not handed
  // over in that case, even if some were already written to the buffer.
  if (!written.ok) {
    result.error = written.error.isEmpty() ? QStringLiteral("the PDF could not be written") : written.error;
    return result;
  }
  result.bytes = bytes;
  result.pages = written.pages;
  return result;
}

// An absent and an empty date both print as a dash, so the conversion is never given an empty
// text.
QString dateOf(const std::optional<QString>& iso) {
  return iso && !iso->isEmpty() ? DateTimeUtil::convertDateToStringDate(*iso) : QStringLiteral("-");
}

// Without a branch or a logo address it ends with no image and no network access. The branch is
// taken by reference and must stay alive while the task needs it; in generatePdf it is part of
// `input`, which lives in the waiting coroutine.
QCoro::Task<std::optional<QImage>> logoOf(const std::optional<Branch>& branch) {
  if (!branch || !branch->logo || branch->logo->isEmpty()) co_return std::nullopt;
  auto fetching = pdf::fetchNetworkImage(*branch->logo);
  co_return co_await fetching;
}

}  // namespace stored_document_pdf

using namespace stored_document_pdf;

// The codes are compared exactly, including case and spelling, and an unknown or empty one gets
// the title for other documents. These titles follow the current language, while the labels on the
// page are fixed Thai texts.
QString documentPdfTitle(const QString& code) {
  const AppLocalizations& t = currentLocalizations();
  if (code == QLatin1String("PAYMENT_VOCHER")) return t.txtDocumentPaymentVoucher();
  if (code == QLatin1String("CERTIFICATE_IN_RECEIPT")) return t.txtDocumentCertificateInReceipt();
  if (code == QLatin1String("UPLOAD_RECEIPT")) return t.txtDocumentUploadReceipt();
  if (code == QLatin1String("RECEIVE_VAT")) return t.txtDocumentReceiptVat();
  if (code == QLatin1String("UPLOAD_TAX_INVOICE")) return t.txtDocumentUploadExpense();
  if (code == QLatin1String("INVOICE_VAT")) return t.txtDocumentInvoiceVat();
  if (code == QLatin1String("RECEIVE_VAT_RT")) return t.txtDocumentReceiptVatSale();
  if (code == QLatin1String("RECEIVE_VAT_ABB")) return t.txtDocumentReceiptVatAbb();
  if (code == QLatin1String("CREDIT_NOTE_TAX")) return t.txtDocumentCreditNoteTax();
  if (code == QLatin1String("DEBIT_NOTE_TAX")) return t.txtDocumentDebitNoteTax();
  return t.txtDocumentOthers();
}

DocumentPdfResult ExpensePdf::build(const Input& in, const pdf::PdfFonts& fonts) {
  Layout l;
  l.fonts = &fonts;
  // Without a record an empty one stands in; the places that would show its plain, non-optional
  // fields ask for in.record again so that they print a dash.
  const ExpenseHistoryData d = in.record.value_or(ExpenseHistoryData{});
  l.title = documentPdfTitle(in.record ? d.type : QString());
  // True only for a name that is present but empty. That hides the seller's labels, address, tax
  // number and signature, whereas an absent name prints "ไม่ระบุ" and keeps the rest.
  const bool noName = d.customerName && d.customerName->isEmpty();
  l.pairs.push_back({noName ? QString() : QStringLiteral("ผู้ขาย"), d.customerName.value_or(QStringLiteral("ไม่ระบุ")),
                     QStringLiteral("วันที่"), dateOf(in.record ? std::optional(d.documentDate) : std::nullopt)});
  l.pairs.push_back({noName ? QString() : QStringLiteral("ที่อยู่"), noName ? QString() : orDash(d.customerAddress),
                     QStringLiteral("เลขที่"), in.record ? d.documentId : QStringLiteral("-")});
  l.pairs.push_back({noName ? QString() : QStringLiteral("เลขประจำตัวผู้เสียภาษี"), noName ? QString() : orDash(d.customerTax), {}, {}});
  // The rows come from in.lines and the sums from the record; nothing here adds the lines up.
  for (const DocumentItem& i : in.lines)
    l.lines.push_back({i.name, i.description.value_or(QString()), i.quantity, i.unitPrice, i.total});
  l.sums = {{QStringLiteral("รวมมูลค่าก่อนภาษี"), d.totalValueBeforeVat.value},
            {QStringLiteral("ภาษีมูลค่าเพิ่ม"), d.vatAmount.value},
            {QStringLiteral("จำนวนเงินทั้งสิ้น"), d.totalAmount.value},
            {QStringLiteral("หัก ณ ที่จ่าย"), d.withHoldingTaxAmount.value},
            {QStringLiteral("จำนวนเงินสุทธิ"), d.payAmount.value}};
  // The sentence names the shop by its bill name, or leaves that place empty without one. Other
  // types keep an empty certification.
  if (d.type == QLatin1String("CERTIFICATE_IN_RECEIPT"))
    l.certification = QStringLiteral("ข้าพเจ้าขอรับรองว่า รายจ่ายข้างต้นนี้ไม่อาจจะเรียกเก็บใบเสร็จรับเงินจากผู้รับได้") + kBreak +
                      QStringLiteral("และข้าพเจ้าได้จ่ายไปในงานของทาง ") +
                      (in.parties.branch ? in.parties.branch->billName.value_or(QString()) : QString()) + QStringLiteral(" โดยแท้");
  l.sellerSignature = !noName;
  l.sellerLabel = noName ? QString() : QStringLiteral("ผู้ขาย / ผู้รับเงิน");
  l.sellerName = d.customerName.value_or(QString());
  l.payer = in.parties.payer;
  l.approver = in.parties.approver;
  return write(l, in.parties);
}

DocumentPdfResult VatPdf::build(const Input& in, const pdf::PdfFonts& fonts) {
  Layout l;
  l.fonts = &fonts;
  l.vat = true;
  const DocumentVatHistoryResultModel d = in.record.value_or(DocumentVatHistoryResultModel{});
  const QString type = d.type.value_or(QString());
  // A plain search for "TAX" in the code: "CREDIT_NOTE_TAX" and "DEBIT_NOTE_TAX" match,
  // "INVOICE_VAT" does not. A match keeps the document's own title even for a receipt and adds the
  // footnote with the two values.
  const bool note = type.contains(QLatin1String("TAX"));
  l.title = in.receipt && !note ? QStringLiteral("ใบเสร็จรับเงิน") : documentPdfTitle(type);
  const bool noName = d.customerName && d.customerName->isEmpty();
  // With documentId "R-2", documentRef "I-1" and isReceive true, the receipt shows R-2 and names
  // I-1 as its reference, while the other print shows I-1. An absent isReceive counts as not true
  // and leaves documentId.
  const std::optional<QString> number = in.receipt ? d.documentId : (d.isReceive == true ? d.documentRef : d.documentId);
  l.pairs.push_back({noName ? QString() : QStringLiteral("ผู้ซื้อ"), d.customerName.value_or(QStringLiteral("ไม่ระบุ")),
                     QStringLiteral("วันที่"), dateOf(d.documentDate)});
  l.pairs.push_back({noName ? QString() : QStringLiteral("ที่อยู่"), noName ? QString() : orDash(d.customerAddress),
                     QStringLiteral("เลขที่"), orDash(number)});
  // This label depends on the tax number and not on the name: an empty number hides it, an absent
  // one shows it with a dash. The reference at the right appears on receipts only.
  l.pairs.push_back({d.customerTaxId && d.customerTaxId->isEmpty() ? QString() : QStringLiteral("เลขประจำตัวผู้เสียภาษี"), orDash(d.customerTaxId),
                     in.receipt ? QStringLiteral("อ้างอิง") : QString(), in.receipt ? orDash(d.documentRef) : QString()});
  for (const VatHistoryItem& i : in.lines) l.lines.push_back({i.name, i.note, i.amount, i.price, i.value});
  // The net row repeats the total, whatever was withheld.
  l.sums = {{QStringLiteral("รวมมูลค่าก่อนภาษี"), numberOf(d.totalValueBeforeVat)},
            {QStringLiteral("ภาษีมูลค่าเพิ่ม"), numberOf(d.vatAmount)},
            {QStringLiteral("(ราคารวมภาษีมูลค่าเพิ่ม) รวมทั้งสิ้น"), numberOf(d.totalAmount)},
            {QStringLiteral("หัก ณ ที่จ่าย"), numberOf(d.withHoldingTaxAmount)},
            {QStringLiteral("จำนวนเงินสุทธิ"), numberOf(d.totalAmount)}};
  if (note)
    l.footnotes.push_back(QStringLiteral("มูลค่าตามเอกสารเดิม ") + money(numberOf(d.valueRefDocument)) + QStringLiteral(" มูลค่าที่ถูกต้อง ") +
                          money(numberOf(d.correctValue)));
  // Added for every VAT document, below the line for a note where there is one.
  l.footnotes.push_back(QStringLiteral("รายการมีภาษี: ") + in.withVatText + QStringLiteral(" รายการไม่มีภาษี: ") + in.withoutVatText);
  l.payer = in.parties.payer;
  l.approver = in.parties.approver;
  return write(l, in.parties);
}

QCoro::Task<DocumentPdfResult> ExpensePdf::generatePdf(Input input) {
  QString error;
  const std::optional<pdf::PdfFonts> fonts = pdf::PdfFonts::load(&error);
  // Fonts are loaded before the logo is fetched, so a failure here ends the call without a
  // download, with no bytes and 0 pages.
  if (!fonts) co_return DocumentPdfResult{{}, 0, error};
  auto fetching = logoOf(input.parties.branch);
  // Replaces any logo the caller had put in; without an image the header prints the shop name
  // alone.
  input.parties.logo = co_await fetching;
  co_return build(input, *fonts);
}

QCoro::Task<DocumentPdfResult> VatPdf::generatePdf(Input input) {
  QString error;
  const std::optional<pdf::PdfFonts> fonts = pdf::PdfFonts::load(&error);
  if (!fonts) co_return DocumentPdfResult{{}, 0, error};
  auto fetching = logoOf(input.parties.branch);
  input.parties.logo = co_await fetching;
  // The fonts live in this coroutine's frame until build returns, which the pointer kept in Layout
  // depends on.
  co_return build(input, *fonts);
}

}  // namespace vantora
