/*
 * Lays out a table that sets bought against sold quantities, prices and amounts per material, with
 * a profit column. generatePdf() puts the company block, title, dates and column captions into the
 * section's header and the rows from Writer::body() into its body, then writes the document.
 * body() groups the weighing rows once for buying and once for selling, then walks the catalogue's
 * materials by category and looks their sums up by category and name. Totals flow upwards from
 * material to category to the closing row, and captions and number rows share the same eight
 * columns.
 */
#include "app/modules/advance_download/views/pdf/pdf_compare_trading_report.h"

#include "app/modules/product_add/models/product_category.h"

#include <algorithm>

namespace vantora {

using namespace report_pdf;

// Named, not anonymous: the unity build puts the writers into one file.
namespace compare_pdf {

// The outer columns 2 : 4 : 4 : 1.6, the buy and sell cells split 1.4 : 1.0 : 1.6.
const std::vector<double> kColumns{2, 1.4, 1.0, 1.6, 1.4, 1.0, 1.6, 1.6};
// Zero-based columns that get a line after them: the material, the buy amount and the sell amount.
// This frames the three buy columns as one cell of 1.4 + 1.0 + 1.6 = 4, and the three sell columns
// likewise.
const std::vector<size_t> kOuterLines{0, 3, 6};

// Holds sums only. A price cannot be added up, so numbersRow() derives it from amount and weight;
// profit is added up from the materials and not worked out again for a subtotal.
struct Totals {
  double buyWeight = 0, buyAmount = 0, sellWeight = 0, sellAmount = 0, profit = 0;
  void add(const Totals& o) {
    buyWeight += o.buyWeight;
    buyAmount += o.buyAmount;
    sellWeight += o.sellWeight;
    sellAmount += o.sellAmount;
    profit += o.profit;
  }
};

// Keeps references, so the input and the fonts have to outlive it; generatePdf() uses it within
// one call.
struct Writer {
  const PdfCompareTradingReport::Input& in;
  const ReportFonts& fonts;

  static pdf::Paragraph cell(const QString& text, const QFont& font, pdf::Align align) {
    return pdf::Paragraph{{pdf::Span{text, font, Qt::black, false}}, align, true};
  }

  static pdf::RowStyle style(double vertical) {
    pdf::RowStyle s;
    s.padding = vertical;
    // One entry per column, so the padding follows kColumns when a column is added.
    s.sidePadding.assign(kColumns.size(), 4);
    s.linesAfter = kOuterLines;
    s.sides = true;
    return s;
  }

  // The last caption follows profitMode, the same switch by which body() picks the profit formula;
  // a new mode needs both.
  pdf::BlockPtr columnHeader() const {
    const QFont b = fonts.thai.bold(13);
    pdf::Row row;
    row.cells = {cell(QStringLiteral("วัสดุ"), b, pdf::Align::center),
                 cell(QStringLiteral("ปริมาณซื้อ"), b, pdf::Align::right),
                 cell(QStringLiteral("ซื้อ@"), b, pdf::Align::right),
                 cell(QStringLiteral("จำนวนเงิน"), b, pdf::Align::right),
                 cell(QStringLiteral("ปริมาณขาย"), b, pdf::Align::right),
                 cell(QStringLiteral("ขาย@"), b, pdf::Align::right),
                 cell(QStringLiteral("จำนวนเงิน"), b, pdf::Align::right),
                 cell(in.profitMode == ReportProfitMode::daily ? QStringLiteral("กำไรในวัน") : QStringLiteral("กำไรคาดการณ์"), b,
                      pdf::Align::center)};
    row.style = style(6);
    row.style.ruleAbove = row.style.ruleBelow = true;
    return pdf::tableRow(kColumns, std::move(row));
  }

  pdf::BlockPtr numbersRow(pdf::Paragraph label, const Totals& t, bool withPrices, const QFont& font, pdf::RowStyle s) const {
    const auto n = [&](double v) { return cell(amountText(v), font, pdf::Align::right); };
    const auto price = [&](double amount, double weight) {
      // The average is weighted by quantity: 1200 paid for 400 gives 3. A weight of zero gives 0
      // instead of a division by zero, and a row without prices still gets an empty cell so that
      // its later numbers stay in their columns.
      return withPrices ? n(weight == 0 ? 0 : amount / weight) : cell(QString(), font, pdf::Align::right);
    };
    pdf::Row row;
    row.cells = {std::move(label),       n(t.buyWeight),  price(t.buyAmount, t.buyWeight),   n(t.buyAmount),
                 n(t.sellWeight),        price(t.sellAmount, t.sellWeight), n(t.sellAmount), n(t.profit)};
    row.style = std::move(s);
    return pdf::tableRow(kColumns, std::move(row));
  }

  pdf::Blocks body() const {
    const PdfTradeReport::Grouped bought = group(QStringLiteral("BUY")), sold = group(QStringLiteral("SELL"));
    // A missing and an empty category both become kUncategorised. The result is also the key into
    // the grouped sums, so it has to match the key groupData() files such rows under.
    const auto categoryOf = [](const Product& p) {
      return p.categories && !p.categories->isEmpty() ? *p.categories : ProductCategory::kUncategorised;
    };
    std::vector<QString> categories;
    for (const Product& p : in.materials)
      if (std::find(categories.begin(), categories.end(), categoryOf(p)) == categories.end()) categories.push_back(categoryOf(p));
    std::sort(categories.begin(), categories.end(), [](const QString& a, const QString& b) {
      const bool na = a == ProductCategory::kUncategorised, nb = b == ProductCategory::kUncategorised;
      // Reached when exactly one side is uncategorised: a comes first if b is that one. Two equal
      // names fall through to the plain comparison and yield false, as std::sort requires.
      if (na != nb) return nb;
      return a < b;  // by character codes
    });
    // Uses find() because the grouped maps are const; a material without trades of that type gets
    // a default Sum, so it still has a row unless zero items are skipped.
    const auto sumOf = [](const PdfTradeReport::Grouped& g, const QString& category, const QString& name) {
      if (const auto c = g.find(category); c != g.end())
        if (const auto m = c->second.find(name); m != c->second.end()) return m->second;
      return PdfTradeReport::Sum{};
    };
    const QFont regular = fonts.thai.regular(13), bold = fonts.thai.bold(13);
    pdf::Blocks rows;
    Totals all;
    for (const QString& category : categories) {
      std::vector<Product> materials;
      for (const Product& p : in.materials)
        if (categoryOf(p) == category) materials.push_back(p);
      // Stable, so materials with equal names keep their catalogue order. One without a name sorts
      // as empty text, ahead of the named ones, although it is shown as "-".
      std::stable_sort(materials.begin(), materials.end(),
                       [](const Product& a, const Product& b) { return a.name.value_or(QString()) < b.name.value_or(QString()); });
      pdf::Blocks own;
      Totals sub;
      for (const Product& p : materials) {
        const QString name = p.name.value_or(QStringLiteral("-"));
        const PdfTradeReport::Sum buy = sumOf(bought, category, name), sell = sumOf(sold, category, name);
        // All four figures have to be exactly zero; a material that was only bought or only sold
        // stays. A skipped one would have added nothing to the totals.
        if (in.skipZeroItems && buy.netWeight == 0 && buy.amount == 0 && sell.netWeight == 0 && sell.amount == 0) continue;
        Totals t{buy.netWeight, buy.amount, sell.netWeight, sell.amount, 0};
        if (in.profitMode == ReportProfitMode::daily) {
          // May be negative: sold for 700 and bought for 900 gives -200.
          t.profit = sell.amount - buy.amount;
        } else {
          const double price = in.sellPrices.value(name, 0);
          // With a price of 12 and 100 bought for 1000 the forecast is 12 * 100 - 1000 = 200.
          // Without a known price it is 0, since the formula would otherwise show the whole
          // purchase as a loss of 1000.
          t.profit = price != 0 && buy.netWeight != 0 ? price * buy.netWeight - buy.amount : 0;
        }
        own.push_back(numbersRow(pdf::mixedScriptText(name, {regular}, fonts.myanmar.regular()), t, true, regular, style(3)));
        sub.add(t);
      }
      // A category comes from at least one material, so it can be empty here only because its
      // materials were all skipped; its subtotal goes with them.
      if (in.skipZeroItems && own.empty()) continue;
      append(rows, std::move(own));
      pdf::RowStyle s = style(6);
      s.fill = kShade;
      s.ruleBelow = true;
      rows.push_back(numbersRow(pdf::mixedScriptText(QStringLiteral("รวม ") + category, {bold}, fonts.myanmar.bold()), sub, false,
                                bold, std::move(s)));
      // The grand total is the sum of the subtotals, so it covers exactly the categories printed.
      // With none the closing row still appears, with zero totals.
      all.add(sub);
    }
    pdf::RowStyle s = style(7);
    s.ruleAbove = s.ruleBelow = true;
    rows.push_back(numbersRow(cell(QStringLiteral("รวม"), bold, pdf::Align::left), all, false, bold, std::move(s)));
    return rows;
  }

  // Copies the rows of one type into a vector of their own, because groupData() is given no type
  // to filter by.
  PdfTradeReport::Grouped group(const QString& type) const {
    std::vector<WeighingReportResponseList> lines;
    for (const WeighingReportResponseList& r : in.rows)
      if (r.type == type) lines.push_back(r);
    return PdfTradeReport::groupData(lines);
  }
};

}  // namespace compare_pdf

QHash<QString, double> PdfCompareTradingReport::sellPricesOf(const QList<ProductCategory>& catalogue) {
  QHash<QString, double> prices;
  for (const ProductCategory& c : catalogue) {
    if (!c.materialList) continue;
    for (const Product& p : *c.materialList) {
      const QString name = p.name.value_or(QString()).trimmed();
      const QString common = p.commonName.value_or(QString()).trimmed();
      // Blank names are left out, or nameless materials would overwrite each other under one empty
      // key. A material named " Copper " with the common name "Cu" at 250 is found as "Copper" and
      // as "Cu".
      if (!name.isEmpty()) prices.insert(name, p.sellPrice);
      if (!common.isEmpty()) prices.insert(common, p.sellPrice);
    }
  }
  return prices;
}

pdf::WriteResult PdfCompareTradingReport::generatePdf(const Input& input, const ReportFonts& fonts, const QString& path) {
  using namespace compare_pdf;
  const Writer writer{input, fonts};
  pdf::Section s;
  s.margins = QMarginsF(40, 40, 40, 40);
  // The blocks are pushed in the order in which they stand from top to bottom, with the column
  // captions last so that they sit directly above the body.
  append(s.header, buildCompanyInfo(input.logo, input.branch, {fonts.thai.bold(18)}, {fonts.thai.bold(13)}));
  s.header.push_back(pdf::space(8 + 14));
  s.header.push_back(buildTitle({fonts.thai.bold(19)}, QStringLiteral("รายงานเปรียบเทียบการซื้อ-ขาย")));
  s.header.push_back(pdf::space(3));
  s.header.push_back(buildDateAndWeightCode({fonts.thai.bold(18)}, input.firstDay, input.lastDay));
  s.header.push_back(pdf::space(6));
  s.header.push_back(writer.columnHeader());
  s.body = writer.body();
  s.footer = pdf::Footer{true, 14, fonts.thai.regular(12), Qt::black};
  pdf::Document document;
  document.add(std::move(s));
  return document.write(path, QStringLiteral("รายงานเปรียบเทียบการซื้อ-ขาย"));
}

}  // namespace vantora
