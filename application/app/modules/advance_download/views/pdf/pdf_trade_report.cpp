/*
 * Prints purchases and sales as separate tables of the same shape. generatePdf splits the rows by
 * type, groupData sums each half by category and material name, and a Writer turns each non-empty
 * result into a section. The table is driven by the catalogue, not by the sums: it walks
 * in.materials and looks each one up, so order and selection come from there. Lookups go by text,
 * so a category or material name has to read the same in the rows and in the catalogue.
 */
#include "app/modules/advance_download/views/pdf/pdf_trade_report.h"

#include "app/modules/product_add/models/product_category.h"

namespace vantora {

using namespace report_pdf;

// Named, not anonymous: the unity build puts the writers into one file.
namespace trade_pdf {

const std::vector<double> kColumns{2, 1, 1, 1};

// An exact 0 becomes a dash. The grand total calls amountText directly and so shows a figure even
// at 0.
QString valueOrDash(double v) { return v == 0 ? QStringLiteral("-") : amountText(v); }

// Holds references, not copies: the input and the fonts must outlive the Writer. generatePdf keeps
// to this by using it as a local.
struct Writer {
  const PdfTradeReport::Input& in;
  const ReportFonts& fonts;

  pdf::Paragraph cell(const QString& text, const QFont& font, pdf::Align align) const {
    return pdf::Paragraph{{pdf::Span{text, font, Qt::black, false}}, align, true};
  }

  pdf::Blocks header(const QString& sectionWord) const {
    pdf::Blocks h;
    append(h, buildCompanyInfo(in.logo, in.branch, {fonts.thai.bold(18)}, {fonts.thai.bold(13)}));
    h.push_back(pdf::space(10 + 30));
    h.push_back(buildTitle({fonts.thai.bold(19)}, QStringLiteral("รายงานการ") + sectionWord));
    h.push_back(pdf::space(5));
    h.push_back(buildDateAndWeightCode({fonts.thai.bold(18)}, in.firstDay, in.lastDay));
    h.push_back(pdf::space(10));
    pdf::Row columns;
    const QFont b = fonts.thai.bold(16);
    columns.cells = {cell(QStringLiteral("วัสดุ"), b, pdf::Align::left), cell(QStringLiteral("ปริมาณสุทธิ"), b, pdf::Align::right),
                     cell(QStringLiteral("ราคาเฉลี่ย"), b, pdf::Align::right), cell(QStringLiteral("จำนวนเงิน"), b, pdf::Align::right)};
    columns.style.padding = 2;
    columns.style.ruleAbove = columns.style.ruleBelow = true;
    h.push_back(pdf::tableRow(kColumns, std::move(columns)));
    h.push_back(pdf::space(10));
    return h;
  }

  pdf::Blocks table(const PdfTradeReport::Grouped& grouped) const {
    // The categories of the catalogue in the order they first occur.
    std::vector<QString> categories;
    // Missing and empty categories both fall under kUncategorised and share one group; rows must
    // carry that same text for their sums to be found.
    const auto categoryOf = [](const Product& p) {
      return p.categories && !p.categories->isEmpty() ? *p.categories : ProductCategory::kUncategorised;
    };
    for (const Product& p : in.materials)
      if (std::find(categories.begin(), categories.end(), categoryOf(p)) == categories.end()) categories.push_back(categoryOf(p));

    pdf::Blocks rows;
    const QFont regular = fonts.thai.regular(14), bold = fonts.thai.bold(16);
    double allWeight = 0, allAmount = 0;
    // Each category is a fresh pass over the catalogue, so materials keep their catalogue order
    // within it even where categories alternate there.
    for (const QString& category : categories) {
      pdf::Blocks own;
      double weight = 0, amount = 0;
      const auto group = grouped.find(category);
      for (const Product& p : in.materials) {
        if (categoryOf(p) != category) continue;
        const QString name = p.name.value_or(QStringLiteral("-"));
        // Stays at zero when the material has no sums; its line then shows dashes, or is dropped
        // when skipZeroItems is set.
        PdfTradeReport::Sum sum;
        if (group != grouped.end())
          if (const auto it = group->second.find(name); it != group->second.end()) sum = it->second;
        // Both sums must be 0 to drop a line: weight without money, or money without weight, is
        // still printed.
        if (in.skipZeroItems && sum.netWeight == 0 && sum.amount == 0) continue;
        pdf::Row row;
        // The average is weighted: 10 kg for 50 and 30 kg for 180 give 230 / 40 = 5.75. The test
        // for 0 also keeps a zero weight out of the division.
        row.cells = {pdf::mixedScriptText(name, {regular}, fonts.myanmar.regular()),
                     cell(valueOrDash(sum.netWeight), regular, pdf::Align::right),
                     cell(sum.netWeight == 0 || sum.amount == 0 ? QStringLiteral("-") : amountText(sum.amount / sum.netWeight),
                          regular, pdf::Align::right),
                     cell(valueOrDash(sum.amount), regular, pdf::Align::right)};
        row.style.padding = 1;
        own.push_back(pdf::tableRow(kColumns, std::move(row)));
        weight += sum.netWeight;
        amount += sum.amount;
      }
      // A category whose lines were all dropped gets no subtotal either. This is why the lines
      // wait in own until here instead of going straight into rows.
      if (in.skipZeroItems && own.empty()) continue;
      append(rows, std::move(own));
      pdf::Row subtotal;
      subtotal.cells = {pdf::mixedScriptText(QStringLiteral("รวม ") + category, {bold}, fonts.myanmar.bold()),
                        cell(valueOrDash(weight), bold, pdf::Align::right), cell(QString(), bold, pdf::Align::right),
                        cell(valueOrDash(amount), bold, pdf::Align::right)};
      subtotal.style.padding = 5;
      subtotal.style.fill = kShade;
      subtotal.style.ruleAbove = subtotal.style.ruleBelow = true;
      rows.push_back(pdf::tableRow(kColumns, std::move(subtotal)));
      // The grand total adds up the subtotals, so it covers the catalogue lines above it; dropped
      // lines were 0 and change nothing.
      allWeight += weight;
      allAmount += amount;
    }
    pdf::Row total;
    total.cells = {cell(QStringLiteral("รวม"), fonts.thai.bold(18), pdf::Align::left), cell(amountText(allWeight), bold, pdf::Align::right),
                   cell(QString(), bold, pdf::Align::right), cell(amountText(allAmount), bold, pdf::Align::right)};
    total.style.padding = 5;
    total.style.ruleAbove = total.style.ruleBelow = true;
    rows.push_back(pdf::tableRow(kColumns, std::move(total)));
    rows.push_back(pdf::rule(0.8, kDarkBlue, 3));
    rows.push_back(pdf::space(36));
    return rows;
  }

  pdf::Section section(const QString& word, const PdfTradeReport::Grouped& grouped) const {
    pdf::Section s;
    s.margins = QMarginsF(40, 40, 40, 40);
    s.header = header(word);
    s.body = table(grouped);
    s.footer = pdf::Footer{true, 0, fonts.thai.regular(12), Qt::black};
    return s;
  }
};

}  // namespace trade_pdf

PdfTradeReport::Grouped PdfTradeReport::groupData(const std::vector<WeighingReportResponseList>& rows) {
  Grouped grouped;
  for (const WeighingReportResponseList& r : rows) {
    // operator[] creates a missing category or material with zero sums, so the first row of a pair
    // needs no special case.
    Sum& sum = grouped[r.categoryName][r.materialName];
    sum.netWeight += r.netWeight;
    sum.amount += r.amount;
  }
  return grouped;
}

pdf::WriteResult PdfTradeReport::generatePdf(const Input& input, const ReportFonts& fonts, const QString& path) {
  using namespace trade_pdf;
  std::vector<WeighingReportResponseList> buys, sells;
  for (const WeighingReportResponseList& r : input.rows) {
    // A row of another type goes into neither list and does not reach the report.
    if (r.type == QStringLiteral("BUY")) buys.push_back(r);
    if (r.type == QStringLiteral("SELL")) sells.push_back(r);
  }
  const Grouped bought = groupData(buys), sold = groupData(sells);
  const Writer writer{input, fonts};
  pdf::Document document;
  // Empty means no row of that type at all; rows that sum to 0 still bring a section.
  if (!bought.empty()) document.add(writer.section(QStringLiteral("ซื้อ"), bought));
  if (!sold.empty()) document.add(writer.section(QStringLiteral("ขาย"), sold));
  // Returned before write is called, so a range without trade fails with a reason and path is not
  // written.
  if (document.isEmpty()) return pdf::WriteResult{false, 0, QStringLiteral("no purchase or sale line")};
  return document.write(path, QStringLiteral("รายงานซื้อขาย"));
}

}  // namespace vantora
