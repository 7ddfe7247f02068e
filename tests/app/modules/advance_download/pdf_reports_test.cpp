// The report PDFs built from their rows and read back by standard readers (pdftotext, pdffonts, pdfinfo,
// pdftoppm): the trade report's sums by catalogue category, its sections and page numbers.
#include "app/modules/advance_download/views/pdf/pdf_compare_trading_report.h"
#include "app/modules/advance_download/views/pdf/pdf_seller_report.h"
#include "app/modules/advance_download/views/pdf/pdf_trade_report.h"
#include "app/modules/advance_download/views/pdf/pdf_waste_bank_report.h"
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/shared/pdf/pdf_read.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <nlohmann/json.hpp>

namespace vantora::test {
namespace {

// A null category leaves categories unset, which differs from an empty string; the tests then
// expect the material under "No Categories". Names and categories hold Thai or Myanmar text, hence
// fromUtf8.
Product material(const char* name, const char* category) {
  Product p;
  p.name = QString::fromUtf8(name);
  if (category) p.categories = QString::fromUtf8(category);
  return p;
}

// Fills only what the trade and comparison reports are tested on. Date, price and customer keep
// their defaults; line() further down adds them for the ledger.
WeighingReportResponseList row(const char* type, const char* category, const char* name, double net, double amount) {
  WeighingReportResponseList r;
  r.type = QString::fromLatin1(type);
  r.categoryName = QString::fromUtf8(category);
  r.materialName = QString::fromUtf8(name);
  r.netWeight = net;
  r.amount = amount;
  return r;
}

// googletest builds a new fixture for each TEST_F, so every test has its own temporary directory,
// deleted with its PDFs when the test ends, and its own freshly loaded fonts.
class ReportPdfs : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the bodies may dereference
    // fonts without checking it.
    ASSERT_TRUE(dir.isValid());
    QString error;
    auto f = report_pdf::ReportFonts::load(&error);
    ASSERT_TRUE(f) << error.toStdString();
    fonts.emplace(std::move(*f));
    branch.billName = QStringLiteral("ร้านรับซื้อของเก่า วันทนา");
    branch.address = QStringLiteral("99 ถนนสุขุมวิท กรุงเทพฯ");
    // An empty tax number and a telephone that is never set: the address line is expected as "Tax
    // ID: Tel: - E-mail: ...", with nothing after the first label and a dash after the second.
    branch.taxId = QString();
    branch.email = QStringLiteral("shop@example.com");
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // The shared input of the trade tests, built anew on each call so that a test can change its
  // copy. The category of the paper box has no row at all, and aluminium has one only under a
  // foreign category, so both count as untraded.
  PdfTradeReport::Input trade() const {
    PdfTradeReport::Input in;
    in.branch = branch;
    in.firstDay = in.lastDay = QStringLiteral("5 มีนาคม 2568");
    in.materials = {material("ทองแดง", "โลหะ"), material("อลูมิเนียม", "โลหะ"), material("ทองเหลือง ကိုကို", "โลหะ"),
                    material("ขวดใส", nullptr), material("กล่องกระดาษ", "กระดาษ")};
    // Copper adds up to 10 + 30 = 40 for 50 + 90 = 140, an average of 3.50. With brass at 2 for
    // 240 the metals make 42 for 380, and the bottles' 5 without an amount bring the whole to 47
    // for 380.
    in.rows = {row("BUY", "โลหะ", "ทองแดง", 10, 50), row("BUY", "โลหะ", "ทองแดง", 30, 90),
               row("BUY", "โลหะ", "ทองเหลือง ကိုကို", 2, 240), row("BUY", "No Categories", "ขวดใส", 5, 0),
               // Outside the catalogue, or under another category than the material's: in no sum.
               row("BUY", "โลหะ", "เหล็กหนา", 100, 1000), row("BUY", "พลาสติก", "อลูมิเนียม", 7, 70),
               row("OTHER", "โลหะ", "ทองแดง", 1, 1)};
    return in;
  }

  QTemporaryDir dir;
  // Optional because the fixture is constructed before SetUp can load the fonts.
  std::optional<report_pdf::ReportFonts> fonts;
  Branch branch;
};

TEST_F(ReportPdfs, TheTradeReportSumsTheCatalogueByCategoryWithAveragesAndTotals) {
  const QString pdf = path("trade.pdf");
  const pdf::WriteResult r = PdfTradeReport::generatePdf(trade(), *fonts, pdf);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(pdfPages(pdf), 1);
  const PdfText text = squeezed(pdfText(pdf));
  // The "\n" after the date pins that nothing follows it on that line: with equal first and last
  // days no range is printed. Zero values show as a dash in material lines and category subtotals,
  // and a subtotal carries weight and amount but no average.
  for (const char* line : {"ร้านรับซื้อของเก่า วันทนา", "99 ถนนสุขุมวิท กรุงเทพฯ", "Tax ID: Tel: - E-mail: shop@example.com",
                           "รายงานการซื้อ", "ประจำวันที่ 5 มีนาคม 2568\n", "วัสดุ ปริมาณสุทธิ ราคาเฉลี่ย จำนวนเงิน",
                           "ทองแดง 40.00 3.50 140.00", "อลูมิเนียม - - -", "รวม โลหะ 42.00 380.00",
                           "ขวดใส 5.00 - -", "รวม No Categories 5.00 -", "กล่องกระดาษ - - -", "รวม กระดาษ - -",
                           "รวม 47.00 380.00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  // The name mixes two scripts, so its halves are looked for separately and the check does not
  // hang on how the reader joins them. The average is 240 / 2 = 120.
  EXPECT_TRUE(text.contains(QStringLiteral("ทองเหลือง")) && text.contains(QStringLiteral("ကိုကို 2.00 120.00 240.00")))
      << text.toStdString();
  // In order: the word joining a date range, the page label, which a one-page report goes without,
  // the material outside the catalogue, and the title of the sales section, as there are no SELL
  // rows.
  for (const char* absent : {"ถึง", "หน้า", "เหล็กหนา", "รายงานการขาย"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
  // Categories in the catalogue's order; "No Categories" where its material stands.
  EXPECT_LT(text.indexOf(QStringLiteral("รวม โลหะ")), text.indexOf(QStringLiteral("รวม No Categories")));
  // indexOf gives -1 for a missing text, which would pass as "earlier"; the contains checks above
  // already fail in that case.
  EXPECT_LT(text.indexOf(QStringLiteral("รวม No Categories")), text.indexOf(QStringLiteral("รวม กระดาษ")));
  // A face can be listed more than once and in any order, so the list is reduced and sorted before
  // the comparison. Exactly three faces may appear; a fourth would mean that some text fell back
  // to another font.
  QStringList faces = pdfFonts(pdf);
  faces.removeDuplicates();
  faces.sort();
  EXPECT_EQ(faces, (QStringList{QStringLiteral("Laksaman"), QStringLiteral("Laksaman-Bold"), QStringLiteral("NotoSansMyanmar-Regular")}))
      << faces.join(QLatin1Char(',')).toStdString();
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("report-trade-p1.png")).isNull());
}

// Skipping goes by trade, not by amount: a material stays if it has a weight, and a category
// disappears together with its subtotal once all its materials are skipped.
TEST_F(ReportPdfs, SkippingZeroItemsLeavesOutUntradedMaterialsAndEmptyCategories) {
  PdfTradeReport::Input in = trade();
  in.skipZeroItems = true;
  const QString pdf = path("skip.pdf");
  ASSERT_TRUE(PdfTradeReport::generatePdf(in, *fonts, pdf).ok);
  const PdfText text = squeezed(pdfText(pdf));
  EXPECT_TRUE(text.contains(QStringLiteral("ทองแดง 40.00 3.50 140.00")));
  EXPECT_TRUE(text.contains(QStringLiteral("ขวดใส 5.00 - -"))) << "a weight without an amount is a trade";
  for (const char* absent : {"อลูมิเนียม", "กล่องกระดาษ", "รวม กระดาษ"}) EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
  // A section whose rows match nothing of the catalogue: the header and the grand total at 0.00.
  in.rows = {row("SELL", "โลหะ", "เหล็กหนา", 3, 30)};
  const QString sold = path("sold.pdf");
  ASSERT_TRUE(PdfTradeReport::generatePdf(in, *fonts, sold).ok);
  const PdfText soldText = squeezed(pdfText(sold));
  EXPECT_TRUE(soldText.contains(QStringLiteral("รายงานการขาย")));
  EXPECT_FALSE(soldText.contains(QStringLiteral("รายงานการซื้อ"))) << "sales only: one section";
  // The grand total prints zeros as 0.00, unlike the dashes of the material and category lines.
  EXPECT_TRUE(soldText.contains(QStringLiteral("รวม 0.00 0.00")));
}

// Purchases and sales each start on their own page, yet the page labels run through the whole
// document. The test makes the purchases fill several pages and the sales just one, so the last
// page must be the sales page.
TEST_F(ReportPdfs, PurchasesAndSalesAreSectionsWhosePagesCountTogether) {
  PdfTradeReport::Input in = trade();
  in.lastDay = QStringLiteral("6 มีนาคม 2568");
  in.skipZeroItems = true;  // the sales section: one material, one page
  for (int i = 1; i <= 70; ++i) {
    // name has to stay a variable: material() and row() receive a raw pointer into its buffer, and
    // a temporary would be gone after its own statement.
    const QByteArray name = QStringLiteral("วัสดุทดสอบ %1").arg(i).toUtf8();
    in.materials.append(material(name.constData(), "ทดสอบ"));
    in.rows.push_back(row("BUY", "ทดสอบ", name.constData(), i, i * 2.0));
  }
  // Copper sold at 48 / 4 = 12.00, apart from its purchases at 3.50, which shows that the two
  // sections do not share sums.
  in.rows.push_back(row("SELL", "โลหะ", "ทองแดง", 4, 48));
  const QString pdf = path("sections.pdf");
  const pdf::WriteResult r = PdfTradeReport::generatePdf(in, *fonts, pdf);
  ASSERT_TRUE(r.ok);
  const int n = pdfPages(pdf);
  // At least two pages of purchases and one of sales; with fewer, the repeated header in the loop
  // below would go untested.
  ASSERT_GE(n, 3);
  EXPECT_EQ(r.pages, n);
  const PdfText last = squeezed(pdfText(pdf, n));
  EXPECT_TRUE(last.contains(QStringLiteral("รายงานการขาย")));
  EXPECT_TRUE(last.contains(QStringLiteral("ทองแดง 4.00 12.00 48.00")));
  // One arg() call replaces both %1 marks, so this reads "n / n".
  EXPECT_TRUE(last.contains(QStringLiteral("หน้า %1 / %1").arg(n)));
  // Stops before n, as the last page belongs to the sales section and has the other title.
  for (int page = 1; page < n; ++page) {
    const PdfText t = squeezed(pdfText(pdf, page));
    EXPECT_TRUE(t.contains(QStringLiteral("รายงานการซื้อ"))) << "the page header on every page " << page;
    EXPECT_TRUE(t.contains(QStringLiteral("วัสดุ ปริมาณสุทธิ ราคาเฉลี่ย จำนวนเงิน"))) << page;
    EXPECT_TRUE(t.contains(QStringLiteral("หน้า %1 / %2").arg(page).arg(n))) << page;
  }
  // With different first and last days the date line becomes a range.
  EXPECT_TRUE(squeezed(pdfText(pdf, 1)).contains(QStringLiteral("ประจำวันที่ 5 มีนาคม 2568 ถึง 6 มีนาคม 2568")));
  pdfPicture(pdf, n - 1, QStringLiteral("report-trade-p2.png"));
}

// A free function outside the fixture, so the branch is passed in. The materials are listed out of
// order on purpose, with the uncategorised one in the middle, so that the sorting checks cannot
// pass by keeping the input order.
PdfCompareTradingReport::Input comparison(const Branch& branch) {
  PdfCompareTradingReport::Input in;
  in.branch = branch;
  in.firstDay = QStringLiteral("5 มีนาคม 2568");
  in.lastDay = QStringLiteral("7 มีนาคม 2568");
  in.materials = {material("ทองแดง", "โลหะ"), material("เหล็ก", "โลหะ"), material("ขวดใส", nullptr), material("zinc", "zzz"),
                  material("กระดาษลัง", "กระดาษ"), material("ลวด", "โลหะ")};
  in.rows = {row("BUY", "โลหะ", "ทองแดง", 100, 800), row("SELL", "โลหะ", "ทองแดง", 50, 1000), row("SELL", "โลหะ", "เหล็ก", 10, 120),
             row("BUY", "No Categories", "ขวดใส", 4, 20), row("BUY", "zzz", "zinc", 1, 3)};
  return in;
}

// The day's profit is the sold amount minus the bought amount, whatever the quantities: copper
// 1,000 - 800 = 200, iron 120 - 0 = 120, bottles 0 - 20 = -20. The totals follow the same rule:
// 1,120 - 823 = 297, where 823 = 800 + 20 + 3 for zinc.
TEST_F(ReportPdfs, TheDailyComparisonSetsBuyBesideSellWithTheDaysProfitAndNoCategoriesLast) {
  const PdfCompareTradingReport::Input in = comparison(branch);
  const QString pdf = path("compare.pdf");
  const pdf::WriteResult r = PdfCompareTradingReport::generatePdf(in, *fonts, pdf);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const PdfText text = squeezed(pdfText(pdf));
  for (const char* line : {"รายงานเปรียบเทียบการซื้อ-ขาย", "ประจำวันที่ 5 มีนาคม 2568 ถึง 7 มีนาคม 2568",
                           "วัสดุ", "ซื้อ@", "ขาย@", "กำไรในวัน",
                           "ทองแดง 100.00 8.00 800.00 50.00 20.00 1,000.00 200.00",
                           "เหล็ก 0.00 0.00 0.00 10.00 12.00 120.00 120.00", "ลวด 0.00 0.00 0.00 0.00 0.00 0.00 0.00",
                           "ขวดใส 4.00 5.00 20.00 0.00 0.00 0.00 -20.00", "รวม โลหะ 100.00 800.00 60.00 1,120.00 320.00",
                           "รวม 105.00 823.00 60.00 1,120.00 297.00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line << "\n" << text.toStdString();
  // Categories by character codes, "No Categories" after all of them, even after "zzz".
  const qsizetype paper = text.indexOf(QStringLiteral("รวม กระดาษ")), metal = text.indexOf(QStringLiteral("รวม โลหะ")),
                  z = text.indexOf(QStringLiteral("รวม zzz")), none = text.indexOf(QStringLiteral("รวม No"));
  // All four must be found first: a missing subtotal would give -1 and slip through the order
  // checks below. The paper subtotal is there without any trade because skipZeroItems is left off.
  ASSERT_TRUE(paper >= 0 && metal >= 0 && z >= 0 && none >= 0);
  // Latin letters have lower codes than Thai ones, so "zzz" comes before both Thai categories.
  EXPECT_LT(z, paper);
  EXPECT_LT(paper, metal);
  EXPECT_LT(metal, none);
  // Materials by name within their category.
  EXPECT_LT(text.indexOf(QStringLiteral("ทองแดง 100")), text.indexOf(QStringLiteral("ลวด 0")));
  // The quantity is part of the searched text so that it hits the material's own line and not
  // another place where the name occurs.
  EXPECT_LT(text.indexOf(QStringLiteral("ลวด 0")), text.indexOf(QStringLiteral("เหล็ก 0")));
  EXPECT_FALSE(text.contains(QStringLiteral("หน้า")));
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("report-compare-p1.png")).isNull());
}

// Forecast profit is the bought weight times the other branch's price, minus the bought amount:
// 100 x 12 - 800 = 400. The branch's own sales at 20.00 play no part in it.
TEST_F(ReportPdfs, TheForecastPricesTheBoughtQuantityAtTheOtherBranchsSellPrice) {
  PdfCompareTradingReport::Input in = comparison(branch);
  in.profitMode = ReportProfitMode::forecast;
  in.skipZeroItems = true;
  // Only copper gets a price. Bottles and zinc were bought but have none, so they add 0 instead of
  // a loss of their whole cost, and the total stays at copper's 400.
  in.sellPrices = {{QStringLiteral("ทองแดง"), 12}};
  const QString pdf = path("forecast.pdf");
  ASSERT_TRUE(PdfCompareTradingReport::generatePdf(in, *fonts, pdf).ok);
  const PdfText text = squeezed(pdfText(pdf));
  EXPECT_TRUE(text.contains(QStringLiteral("กำไรคาด"))) << "the header of the forecast";
  EXPECT_TRUE(text.contains(QStringLiteral("ทองแดง 100.00 8.00 800.00 50.00 20.00 1,000.00 400.00"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("เหล็ก 0.00 0.00 0.00 10.00 12.00 120.00 0.00"))) << "sold, not bought";
  EXPECT_TRUE(text.contains(QStringLiteral("ขวดใส 4.00 5.00 20.00 0.00 0.00 0.00 0.00"))) << "no price of the other branch";
  EXPECT_FALSE(text.contains(QStringLiteral("ลวด"))) << "skipped: no trade";
  EXPECT_FALSE(text.contains(QStringLiteral("รวม กระดาษ"))) << "a category without trade goes with its subtotal";
  EXPECT_TRUE(text.contains(QStringLiteral("รวม 105.00 823.00 60.00 1,120.00 400.00")));
}

// Each product is entered under its trimmed name and its trimmed common name. The second product's
// common name equals the first one's name, so its 12 replaces the earlier 10.
TEST(SellPrices, TrimmedNamesAndCommonNamesWithTheLaterEntryWinning) {
  Product a;
  a.name = QStringLiteral("  ทองแดง ");
  a.sellPrice = 10;
  Product b;
  b.name = QStringLiteral("ทองแดงเส้น");
  b.commonName = QStringLiteral("ทองแดง");
  b.sellPrice = 12;
  Product c;
  c.name = QStringLiteral("   ");
  c.commonName = QStringLiteral(" เหล็ก");
  c.sellPrice = 3;
  ProductCategory metals;
  metals.materialList = QList<Product>{a, b};
  ProductCategory others;
  others.materialList = QList<Product>{c};
  // The category in the middle has no material list and must simply add nothing.
  const QHash<QString, double> prices = PdfCompareTradingReport::sellPricesOf({metals, ProductCategory{}, others});
  EXPECT_EQ(prices.value(QStringLiteral("ทองแดง")), 12);
  EXPECT_EQ(prices.value(QStringLiteral("ทองแดงเส้น")), 12);
  EXPECT_EQ(prices.value(QStringLiteral("เหล็ก")), 3);
  // Three keys in all: the name made only of blanks has left no empty key behind.
  EXPECT_EQ(prices.size(), 3);
}

// Extends row() for the ledger. The amount stays 0 because the ledger is checked on weights and
// unit prices. A null customer leaves the field unset, while "" sets it to an empty name.
WeighingReportResponseList line(const char* type, const char* date, const char* name, double net, double price, const char* customer,
                                const char* category = "โลหะ") {
  WeighingReportResponseList r = row(type, category, name, net, 0);
  r.date = QString::fromLatin1(date);
  r.price = price;
  if (customer) r.customerName = QString::fromUtf8(customer);
  return r;
}

// Lines are grouped by material name and calendar day alone; type and category do not split them.
// So the sale under another category and the purchase under plastics join the copper entry of 5
// March, giving two entries from six lines.
TEST(LedgerEntries, OneLinePerMaterialAndCalendarDayOldestFirst) {
  const std::vector<WeighingReportResponseList> rows = {
      line("BUY", "2025-03-06T09:00:00", "ทองแดง", 5, 200, "นายหนึ่ง"),
      line("BUY", "2025-03-05T08:00:00", "ทองแดง", 10, 250, "นายสอง"),
      line("BUY", "2025-03-05T15:30:00", "ทองแดง", 20, 270, "ลูกค้าทั่วไป"),
      line("BUY", "2025-03-05 16:00:00", "ทองแดง", 1, 0, ""),  // a blank instead of "T": the same day
      line("SELL", "2025-03-05T17:00:00", "ทองแดง", 25, 300, "โรงงาน ก", "อื่น"),
      line("BUY", "2025-03-05T10:00:00", "ทองแดง", 0, 0, "นายสอง", "พลาสติก"),
  };
  const auto entries = PdfSellerReport::entriesOf(rows);
  ASSERT_EQ(entries.size(), 2u);
  const PdfSellerReport::Entry& first = entries[0];
  EXPECT_EQ(first.day, QStringLiteral("2025-03-05"));
  EXPECT_EQ(first.categoryName, QStringLiteral("โลหะ")) << "the category of the first line";
  // 10 + 20 + 1 + 0 = 31; the line with zero weight still counts, which makes four purchases.
  EXPECT_DOUBLE_EQ(first.totalBuyWeight, 31);
  EXPECT_EQ(first.countBuy, 4);
  // A sum of unit prices, not of amounts: 250 + 270 + 0 + 0 = 520.
  EXPECT_DOUBLE_EQ(first.totalBuyPrice, 520);
  // Buyers are listed once each in order of appearance, and the empty name is left out.
  EXPECT_EQ(first.buyers, (QStringList{QStringLiteral("นายสอง"), QStringLiteral("ลูกค้าทั่วไป")}));
  EXPECT_EQ(first.sellers, QStringList{QStringLiteral("โรงงาน ก")});
  EXPECT_EQ(first.countSell, 1);
  EXPECT_EQ(entries[1].day, QStringLiteral("2025-03-06"));
  // The Thai calendar year is the Gregorian one plus 543, so 2025 becomes 2568. Text that is no
  // date, or no text, gives an empty string.
  EXPECT_EQ(PdfSellerReport::formatDateToThai(QStringLiteral("2025-03-05")), QStringLiteral("05/03/2568"));
  EXPECT_EQ(PdfSellerReport::formatDateToThai(QStringLiteral("ไม่ใช่วัน")), QString());
  EXPECT_EQ(PdfSellerReport::formatDateToThai(QString()), QString());
  EXPECT_EQ(PdfSellerReport::dayOf(std::nullopt), QString());
}

// Checks the finished ledger pages: paper size, the names put in place of the stored placeholders,
// and the header and page label on each page.
TEST_F(ReportPdfs, TheLedgerIsLandscapeWithItsLicenceLineAndOneTablePerEntry) {
  PdfSellerReport::Input in;
  in.branch = branch;
  in.firstDay = in.lastDay = QStringLiteral("5 มีนาคม 2568");
  in.rows = {line("BUY", "2025-03-05T08:00:00", "ทองแดง", 10, 250, "ลูกค้าทั่วไป"),
             line("BUY", "2025-03-05T09:00:00", "ทองแดง", 20, 270, "ကိုစာ ค้าของเก่า"),
             line("SELL", "2025-03-05T17:00:00", "ทองแดง", 25, 300, "โรงงาน ก"),
             line("BUY", "2025-03-05T11:00:00", "ขวดใส", 3, 5, "", "No Categories")};
  // Forty different materials on the next day make forty more entries, enough to need a second
  // page. The temporary UTF-8 buffer lives until the end of the whole statement, so its pointer is
  // still valid inside line().
  for (int i = 0; i < 40; ++i)
    in.rows.push_back(line("BUY", "2025-03-06T08:00:00", QStringLiteral("วัสดุ %1").arg(i).toUtf8().constData(), i, 1, "นายหนึ่ง"));
  const QString pdf = path("ledger.pdf");
  const pdf::WriteResult r = PdfSellerReport::generatePdf(in, *fonts, pdf);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // A4 in points, with the long side horizontal.
  EXPECT_TRUE(runPoppler(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts")));
  const int n = pdfPages(pdf);
  ASSERT_GE(n, 2);
  const PdfText text = squeezed(pdfText(pdf, 1));
  // The walk-in customer and "No Categories" are printed as Thai phrases of their own. Copper
  // weighs 10 + 20 = 30.00, and its price is the plain mean (250 + 270) / 2 = 260.00; weighting by
  // quantity would give 263.33.
  for (const char* s : {"บัญชีสำหรับผู้ทำการค้าของเก่า", "วันที่ 5 มีนาคม 2568\n",
                        "ไม่ระบุลูกค้า, ကိုစာ ค้าของเก่า", "ไม่มีหมวด", "30.00", "260.00", "05/03/2568", "โรงงาน ก 25.00 300.00 05/03/2568"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  // The licence number is a dotted blank to be filled in, so the count of 55 dots is part of the
  // expected layout.
  EXPECT_TRUE(text.contains(QStringLiteral("ใบอนุญาตเลขที่") + QString(55, QLatin1Char('.')) + QStringLiteral(" ร้านรับซื้อของเก่า วันทนา 99 ถนนสุขุมวิท กรุงเทพฯ")));
  EXPECT_FALSE(text.contains(QStringLiteral("ลูกค้าทั่วไป")));
  EXPECT_FALSE(text.contains(QStringLiteral("ถึง")));
  for (int page = 1; page <= n; ++page) {
    const PdfText t = squeezed(pdfText(pdf, page));
    EXPECT_TRUE(t.contains(QStringLiteral("หน้า %1 / %2").arg(page).arg(n))) << page;
    EXPECT_TRUE(t.contains(QStringLiteral("จำหน่ายให้แก่ใคร"))) << "the column header on every page";
  }
  pdfPicture(pdf, 1, QStringLiteral("report-ledger-p1.png"));
  EXPECT_FALSE(pdfPicture(pdf, 2, QStringLiteral("report-ledger-p2.png")).isNull());
}

// Sweeps are shares of the percents' own sum, so the pie closes even when they do not add up to
// 100: 10 of 40 gives 90 degrees and 30 of 40 gives 270. The middle values 5 and 1 have no
// influence.
TEST(WasteBankPdf, SweepsFollowThePercentsAndTheColoursRepeatEveryTen) {
  QList<MaterialShare> shares{{QStringLiteral("a"), 5, 10}, {QStringLiteral("b"), 1, 30}};
  const std::vector<double> sweeps = PdfWasteBankReport::sliceSweeps(shares);
  ASSERT_EQ(sweeps.size(), 2u);
  EXPECT_DOUBLE_EQ(sweeps[0], 90);
  EXPECT_DOUBLE_EQ(sweeps[1], 270);
  shares[0].percent = shares[1].percent = 0;
  for (double s : PdfWasteBankReport::sliceSweeps(shares)) EXPECT_EQ(s, 0) << "no division by zero";
  // Index 10 starts the second round of the palette and 19 ends it, so both test the wrap-around;
  // 3 lies in the first round.
  EXPECT_EQ(PdfWasteBankReport::sliceColor(10), QColor(0xEA, 0x86, 0x83));
  EXPECT_EQ(PdfWasteBankReport::sliceColor(3), QColor(0x3B, 0x68, 0x8E));
  EXPECT_EQ(PdfWasteBankReport::sliceColor(19), QColor(0xE0, 0xE0, 0xE0));
  // A missing resource yields a null image instead of an error, so the icons below are each
  // checked for having really loaded.
  EXPECT_TRUE(PdfWasteBankReport::safeAssetImage(QStringLiteral(":/no/such.png")).isNull());
  const PdfWasteBankReport::Icons icons = PdfWasteBankReport::Icons::load();
  for (const QImage* icon : {&icons.bin, &icons.coin, &icons.co2, &icons.allMember, &icons.member}) EXPECT_FALSE(icon->isNull());
}

TEST(WasteBankModel, CountsAreCutNumbersAndAWrongKindFailsTheRead) {
  const Json data = Json::parse(R"({"volumeWeight":12,"totalMembers":3.9,"topSpenders":[{"customerName":"ก","rank":2.0}],"materialShares":null})");
  const WasteBankReportModel m = WasteBankReportModel::fromJson(data);
  EXPECT_DOUBLE_EQ(m.volumeWeight, 12);
  EXPECT_EQ(m.totalMembers, 3);
  ASSERT_EQ(m.topSpenders.size(), 1);
  EXPECT_EQ(m.topSpenders[0].rank, 2);
  EXPECT_FALSE(m.topSpenders[0].transactionCount.has_value());
  // An absent optional is left out again on writing, not written as null.
  EXPECT_FALSE(m.topSpenders[0].toJson().contains("transactionCount"));
  EXPECT_TRUE(m.materialShares.isEmpty());
  // One case for each mismatch: a string for a number, an object for a list, a number for a
  // string, and an array where the whole model should be an object.
  for (const char* wrong : {R"({"totalMembers":"3"})", R"({"materialShares":{}})", R"({"topSpenders":[{"customerName":5}]})", "[]"})
    EXPECT_THROW(WasteBankReportModel::fromJson(Json::parse(wrong)), JsonFormatError) << wrong;
  const ProfileModel p = ProfileModel::fromJson(Json::parse(R"({"id":7,"name":"ร้าน","image":"http://127.0.0.1/p.png","private":true})"));
  EXPECT_EQ(p.name, QStringLiteral("ร้าน"));
  // The JSON key "private" is a C++ keyword, so the member has another name; the check on the
  // written object makes sure the key itself survives.
  EXPECT_EQ(p.isPrivate, true);
  const Json back = p.toJson();
  EXPECT_EQ(back.begin().key(), "id");
  EXPECT_TRUE(back["email"].is_null());
  EXPECT_EQ(back["private"], true);
}

}  // namespace
}  // namespace vantora::test
