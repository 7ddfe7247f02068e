/*
 * Writes a payment report of two sections: purchase bills by how and when they were paid, then
 * payment slips by payment method. generatePdf() starts both bodies with the same kind of heading
 * and appends the table from Writer::bills() or Writer::methods(). The bill figures, their total
 * included, are printed as the report delivers them, while the slip totals are added up here from
 * the three methods. The rows are built through cell(), which fixes the text colour, and tables
 * with differing column splits share the same total width so that their edges line up.
 */
#include "app/modules/advance_download/views/pdf/pdf_daily_payment_report.h"

namespace vantora {

using namespace report_pdf;

// Named, not anonymous: the unity build puts the writers into one file.
namespace daily_pdf {

// Keeps references to the input and the fonts, so both have to outlive it; generatePdf() uses it
// within one call.
struct Writer {
  const PdfDailyPaymentReport::Input& in;
  const ReportFonts& fonts;

  pdf::Paragraph cell(const QString& text, const QFont& font, pdf::Align align = pdf::Align::left) const {
    return pdf::Paragraph{{pdf::Span{text, font, kDarkBlue, false}}, align, true};
  }

  // The suffix completes the title: "ใบจ่ายเงิน" gives "รายงานใบจ่ายเงิน". The blocks are returned
  // for the start of a section's body, so the table has to be appended after them.
  pdf::Blocks heading(const QString& suffix) const {
    pdf::Blocks h;
    append(h, buildCompanyInfo(in.logo, in.branch, {fonts.thai.bold(18), kDarkBlue}, {fonts.thai.bold(13), kDarkBlue}));
    h.push_back(pdf::space(10 + 30));
    h.push_back(buildTitle({fonts.thai.bold(19), kDarkBlue}, QStringLiteral("รายงาน") + suffix));
    h.push_back(pdf::space(5 + 5));
    h.push_back(buildDateAndWeightCode({fonts.thai.bold(18), kDarkBlue}, in.fromText, in.toText));
    h.push_back(pdf::space(10 + 20));
    return h;
  }

  // Used for the bill counts, where zero shows as a dash. The slip counts in methods() are
  // formatted directly and show 0.
  static QString count(qint64 n) { return n == 0 ? QStringLiteral("-") : QString::number(n); }

  pdf::Blocks bills() const {
    const std::vector<double> columns{3, 1, 2};
    const QFont head = fonts.thai.bold(16), body = fonts.thai.regular(16), total = fonts.thai.bold(16);
    pdf::Blocks rows;
    pdf::Row header;
    header.cells = {cell(QStringLiteral(" "), head), cell(QStringLiteral("จำนวนบิล"), head, pdf::Align::right),
                    cell(QStringLiteral("รวมเงิน"), head, pdf::Align::right)};
    header.style.padding = 0;
    header.style.minHeight = 25;
    header.style.ruleBelow = true;
    rows.push_back(pdf::tableRow(columns, std::move(header)));
    const DailyPaymentSummary& s = in.report.summary;
    // Ten spaces set the same-day and later-day lines in under their channel line, which carries
    // no figures itself.
    const QString indent(10, QLatin1Char(' '));
    // A null bill marks such a channel line: both number cells stay empty but are still made, as
    // the row needs its three columns. The pointers passed below point into the report and are
    // read at once, not kept.
    const auto line = [&](const QString& label, const DailyPaymentBill* bill) {
      pdf::Row r;
      r.cells = {cell(label, body), cell(bill ? count(bill->billCount) : QString(), body, pdf::Align::right),
                 cell(bill ? amountText(bill->amount) : QString(), body, pdf::Align::right)};
      r.style.padding = 4;
      rows.push_back(pdf::tableRow(columns, std::move(r)));
    };
    line(QStringLiteral("บิลยังไม่ได้จ่ายเงิน"), &s.billNotPaidYet);
    line(QStringLiteral("บิลจ่ายช่องทางเดียว"), nullptr);
    line(indent + QStringLiteral("จ่ายภายในวัน"), &s.singleChannelPayment.inDay);
    line(indent + QStringLiteral("จ่ายข้ามวัน"), &s.singleChannelPayment.crossDay);
    line(QStringLiteral("บิลจ่ายหลายช่องทาง"), nullptr);
    line(indent + QStringLiteral("จ่ายภายในวัน"), &s.multiChannelPayment.inDay);
    line(indent + QStringLiteral("จ่ายข้ามวัน"), &s.multiChannelPayment.crossDay);
    pdf::Row sum;
    // Taken from the report's own total and not summed from the lines above, so a new kind of bill
    // has to be counted in that total by whoever fills the report.
    sum.cells = {cell(QStringLiteral("บิลซื้อทั้งหมด"), total), cell(count(s.totalBillBuy.billCount), total, pdf::Align::right),
                 cell(amountText(s.totalBillBuy.amount), total, pdf::Align::right)};
    sum.style.padding = 8;
    // One side padding for each of the three columns.
    sum.style.sidePadding.assign(3, 4);
    sum.style.ruleAbove = sum.style.ruleBelow = true;
    sum.style.ruleWidth = 0.5;
    rows.push_back(pdf::tableRow(columns, std::move(sum)));
    rows.push_back(pdf::space(24));
    rows.push_back(pdf::text(cell(QStringLiteral("บิลที่ถูกยกเลิกการจ่ายเงิน:"), body)));
    // The cancelled bills are joined into one text, for example "A1, A2"; an empty list leaves the
    // label above with an empty text below it.
    rows.push_back(pdf::text(cell(s.cancelBillList.join(QStringLiteral(", ")), fonts.thai.regular(15))));
    return rows;
  }

  pdf::Blocks methods() const {
    // The middle column is split in two halves: 3 : 1.5 : 1.5 : 2.
    const std::vector<double> columns{3, 1.5, 1.5, 2};
    const QFont head = fonts.thai.bold(16), body = fonts.thai.regular(16), total = fonts.thai.bold(16);
    pdf::Blocks rows;
    rows.push_back(methodHeader(columns, head));
    const DailyPaymentMethod& m = in.report.paymentMethod;
    // Both counts are plain numbers under the two halves of the middle column: slips paid through
    // one channel, then slips that share a payment with others.
    const auto line = [&](const QString& label, const DailyPaymentMethodDetail& d) {
      pdf::Row r;
      r.cells = {cell(label, body), cell(QString::number(d.singleChannel), body, pdf::Align::center),
                 cell(QString::number(d.coPayChannel), body, pdf::Align::center), cell(amountText(d.amount), body, pdf::Align::right)};
      r.style.padding = 4;
      rows.push_back(pdf::tableRow(columns, std::move(r)));
    };
    line(QStringLiteral("Kestrel Pay"), m.kestrelPay);
    line(QStringLiteral("เงินสด"), m.cash);
    line(QStringLiteral("โอน"), m.transfer);
    // Adds both counts of all three methods: 2 + 1, 5 + 0 and 3 + 1 give 12. A method added to the
    // lines above has to be added here and to the amount below, or the total row no longer matches
    // its table.
    const qint64 slips = m.kestrelPay.singleChannel + m.kestrelPay.coPayChannel + m.cash.singleChannel + m.cash.coPayChannel +
                         m.transfer.singleChannel + m.transfer.coPayChannel;
    pdf::Row sum;
    // The slip count is centred across the whole middle column.
    sum.cells = {cell(QStringLiteral("ใบจ่ายเงินทั้งหมด"), total), cell(QString::number(slips), total, pdf::Align::center),
                 cell(amountText(m.kestrelPay.amount + m.cash.amount + m.transfer.amount), total, pdf::Align::right)};
    sum.style.padding = 8;
    sum.style.sidePadding.assign(3, 4);
    sum.style.ruleAbove = sum.style.ruleBelow = true;
    sum.style.ruleWidth = 0.5;
    // The two middle widths are merged, 1.5 + 1.5 = 3, and both splits add up to 8, so the amount
    // column starts at the same place as in the rows above.
    rows.push_back(pdf::tableRow({3, 3, 2}, std::move(sum)));
    return rows;
  }

  // 40 pt high: the label, "จำนวนใบจ่ายเงิน" over "ช่องทางเดียว" and "หลายช่องทาง", the amount; a rule below.
  pdf::BlockPtr methodHeader(const std::vector<double>& columns, const QFont& head) const {
    // The upper row has three cells and the lower one four, so a single table row could not hold
    // both; each gets its own column split.
    pdf::Row upper;
    upper.cells = {cell(QStringLiteral("วิธีการจ่ายเงิน"), head), cell(QStringLiteral("จำนวนใบจ่ายเงิน"), head, pdf::Align::center),
                   cell(QStringLiteral("รวมเงิน"), head, pdf::Align::right)};
    upper.style.padding = 0;
    upper.style.minHeight = 20;
    pdf::Row lower;
    lower.cells = {cell(QString(), head), cell(QStringLiteral("ช่องทางเดียว"), head, pdf::Align::center),
                   cell(QStringLiteral("หลายช่องทาง"), head, pdf::Align::center), cell(QString(), head)};
    lower.style.padding = 0;
    lower.style.minHeight = 20;
    // Only the lower row carries a rule, which leaves the two captions of a column without a line
    // between them.
    lower.style.ruleBelow = true;
    auto top = std::shared_ptr<pdf::Block>(pdf::tableRow({3, 3, 2}, std::move(upper)));
    auto bottom = std::shared_ptr<pdf::Block>(pdf::tableRow(columns, std::move(lower)));
    // Returned as one block, so whoever places it sees one height and cannot put anything between
    // the two rows.
    return std::make_unique<Stack>(top, bottom);
  }

  // Two rows that stay together.
  class Stack final : public pdf::Block {
   public:
    Stack(std::shared_ptr<pdf::Block> a, std::shared_ptr<pdf::Block> b) : a_(std::move(a)), b_(std::move(b)) {}
    double layout(double width, QPaintDevice* device) override {
      // The upper height is kept because paint() needs it as the lower row's offset. With heights
      // of 20 and 20 the block reports 40 and the lower row starts 20 below the top.
      ha_ = a_->layout(width, device);
      return ha_ + b_->layout(width, device);
    }
    // Needs a layout() before it: until then ha_ is 0 and both rows would be drawn over each
    // other.
    void paint(QPainter& painter, const QPointF& at) const override {
      a_->paint(painter, at);
      b_->paint(painter, QPointF(at.x(), at.y() + ha_));
    }

   private:
    std::shared_ptr<pdf::Block> a_, b_;
    double ha_ = 0;
  };
};

}  // namespace daily_pdf

pdf::WriteResult PdfDailyPaymentReport::generatePdf(const Input& input, const ReportFonts& fonts, const QString& path) {
  using namespace daily_pdf;
  const Writer writer{input, fonts};
  pdf::Document document;
  pdf::Section bills;
  // The heading is the beginning of the body here, not the section's header, so it has to be
  // assigned before the rows are appended.
  bills.body = writer.heading(QStringLiteral("การจ่ายเงินตามบิลซื้อ"));
  append(bills.body, writer.bills());
  document.add(std::move(bills));
  pdf::Section slips;
  slips.body = writer.heading(QStringLiteral("ใบจ่ายเงิน"));
  append(slips.body, writer.methods());
  // The sections stand in the document in the order they are added, bills before slips. The
  // section is moved in and must not be used afterwards.
  document.add(std::move(slips));
  return document.write(path, QStringLiteral("รายงานยอดเงินประจำวัน"));
}

}  // namespace vantora
