// The two PDF invoices of the summary: the one-time invoice's table (grouping, merged rows, totals, the cut
// total and its underline), its pages, names and font scale; the in/out ticket (the first line, the cut
// amount, the QR of the tracking address read back, the photos only with the QR); and the two buttons
// (busy flag, one document for two quick presses, names that overwrite nothing). PDFs are read back by
// poppler; pages land as pictures in the screenshots folder.
#include "summary_fixture.h"

#include "app/modules/weighing_summary/views/pdf/pdf_in_out_invoice.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice.h"
#include "app/shared/pdf/pdf_read.h"
#include "app/shared/utils/desktop_platform.h"
#include "support/qr_read.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace vantora::test {
namespace {

// The net weight is in − out − deduct. Leaving out the sum makes the invoice work the amount out
// from price and weight, while a given sum is used as it is.
Weighing line(const char* name, double in, double out, double price, std::optional<double> sum = std::nullopt,
              double deduct = 0) {
  Weighing w;
  if (name) w.materialName = QString::fromUtf8(name);
  w.weighingIn = in;
  w.weighingOut = out;
  w.price = price;
  w.sumPriceItem = sum;
  w.deductVolume = deduct;
  return w;
}

// The lines are copied into new shared objects, so a test can change a bill's line without
// touching the values it passed in. The id is just the length of the code, so codes of equal
// length share it.
Report billOf(const QString& code, QList<Weighing> lines, const char* weighType = "ONE_TIME") {
  Report r;
  r.id = code.size();
  r.code = code;
  r.reportType = QStringLiteral("BUY");
  r.weighingType = QString::fromLatin1(weighType);
  r.date = std::make_shared<const Json>(Json(qint64(1736060400000)));  // 5 January 2025, 14:00 in Bangkok
  r.customer->name = QStringLiteral("นายสมชาย ใจดี");
  auto list = std::make_shared<WeighingList>();
  for (const Weighing& w : lines) list->append(std::make_shared<Weighing>(w));
  r.weighing = list;
  return r;
}

// Has no e-mail address or tax number, which the invoice prints as a dash.
Branch shopBranch() {
  Branch b;
  b.id = 1;
  b.name = QStringLiteral("สาขาหลัก");
  b.billName = QStringLiteral("ร้านทดสอบ");
  b.address = QStringLiteral("1 ถนนสุขุมวิท");
  b.tel = QStringLiteral("0812345678");
  return b;
}

class PdfFile {
 public:
  // A constructor cannot use the ASSERT macros because they return from the function, hence
  // EXPECT.
  PdfFile() { EXPECT_TRUE(dir_.isValid()); }
  QString path(const QString& name = QStringLiteral("invoice.pdf")) const { return dir_.filePath(name); }

 private:
  // Removes the folder with its documents when the object goes out of scope, so paths must not be
  // used after that.
  QTemporaryDir dir_;
};

pdf::PdfFonts fonts() {
  QString error;
  auto f = pdf::PdfFonts::load(&error);
  EXPECT_TRUE(f.has_value()) << error.toStdString();
  return *f;
}

// ---- the one-time invoice's table ------------------------------------------------------------------------

TEST(InvoiceTable, GroupsByTrimmedNameAndPricesMergedRowsByTheirAmount) {
  // The second name has a trailing space and still joins the first group: 10 + 15 = 25 kg and 80 +
  // 120 = 200, so the unit price is 200 / 25 = 8. The third line has no amount and gets 5 × 3 =
  // 15, for a total of 215.
  const QList<Weighing> lines{line("ทองแดง", 10, 0, 8, 80), line("ทองแดง ", 15, 0, 8, 120), line("เหล็ก", 5, 0, 3)};
  const PdfInvoice::Table grouped = PdfInvoice::buildTable(lines, false, false);
  ASSERT_EQ(grouped.rows.size(), 2u);
  EXPECT_EQ(grouped.rows[0].name, QStringLiteral("ทองแดง"));
  EXPECT_DOUBLE_EQ(grouped.rows[0].weight, 25);
  EXPECT_TRUE(grouped.rows[0].merged);
  EXPECT_DOUBLE_EQ(grouped.rows[0].unitPrice, 8);
  EXPECT_DOUBLE_EQ(grouped.rows[0].amount, 200);
  EXPECT_FALSE(grouped.rows[1].merged);
  EXPECT_DOUBLE_EQ(grouped.rows[1].amount, 15) << "price × weight without an amount";
  EXPECT_EQ(grouped.totalText, QStringLiteral("215.00"));

  // With separate items nothing is merged, even where names are equal after trimming.
  const PdfInvoice::Table separate = PdfInvoice::buildTable(lines, true, false);
  ASSERT_EQ(separate.rows.size(), 3u);
  for (const auto& r : separate.rows) EXPECT_FALSE(r.merged);
  EXPECT_EQ(separate.rows[1].name, QStringLiteral("ทองแดง ")) << "a separate row keeps its name as it came";
}

TEST(InvoiceTable, NetZeroRowsAndAmountsBeforeDeductions) {
  struct Case {
    const char* what;
    QList<Weighing> lines;
    bool separate;
    double unitPrice, amount;
  };
  // Dividing by a net weight of 0 has to be avoided: a merged row then shows its amount, 30 + 20 =
  // 50, as the unit price, and a single line shows 0. In the last two cases the amount is 4 × 10 =
  // 40 from the weight before deductions. A separate row keeps its price of 4, while a group
  // divides 40 by the net 8 and shows 5.
  const Case cases[] = {
      {"merged net 0 shows its amount", {line("A", 5, 0, 0, 30, 5), line("A", 0, 0, 0, 20)}, false, 50, 50},
      {"single group net 0 shows 0", {line("B", 5, 0, 9, 40, 5)}, false, 0, 40},
      {"no amount: unit price × weight before deductions", {line("C", 10, 0, 4, std::nullopt, 2)}, true, 4, 40},
      {"a group prices its amount over its net", {line("C", 10, 0, 4, std::nullopt, 2)}, false, 5, 40},
  };
  for (const Case& c : cases) {
    const PdfInvoice::Table t = PdfInvoice::buildTable(c.lines, c.separate, false);
    // The checks below read row 0, so a wrong row count must stop the test.
    ASSERT_EQ(t.rows.size(), 1u) << c.what;
    EXPECT_NEAR(t.rows[0].unitPrice, c.unitPrice, 1e-9) << c.what;
    EXPECT_NEAR(t.rows[0].amount, c.amount, 1e-9) << c.what;
  }
}

TEST(InvoiceTable, ARoundedTotalIsCutToWholeBahtAndTheUnderlineKeepsTheUncutLength) {
  const PdfInvoice::Table t = PdfInvoice::buildTable({line("A", 1, 0, 1234.99, 1234.99)}, false, true);
  EXPECT_EQ(t.totalText, QStringLiteral("1,234.00"));
  EXPECT_EQ(t.underlineText, QStringLiteral("1,234.99"));
  EXPECT_EQ(PdfInvoice::buildTable({line("A", 1, 0, 1234.99, 1234.99)}, false, false).totalText, QStringLiteral("1,234.99"));
  EXPECT_EQ(PdfInvoice::buildTable({line("A", 1, 0, 0.999, 0.999)}, false, true).totalText, QStringLiteral("1.00"))
      << "the cut is of the amount as it prints";
}

// The length in pixels of the longest dark horizontal run that ends within 3 px left of `right`.
int underlineLength(const QImage& page, int right) {
  int best = 0;
  for (int y = 0; y < page.height(); ++y) {
    // The few pixels of tolerance absorb how the rendering places the line's right end on the
    // pixel grid.
    for (int end = right - 3; end <= right; ++end) {
      // Skips columns outside the picture and pixels too light to belong to a line; 100 on the
      // grey scale of 0 to 255 is the limit for dark.
      if (end < 0 || end >= page.width() || qGray(page.pixel(end, y)) > 100) continue;
      int x = end;
      while (x > 0 && qGray(page.pixel(x - 1, y)) <= 100) --x;
      // Rules across the whole table are not the amount's underline.
      if (x > 60) best = std::max(best, end - x + 1);
    }
  }
  // Stays 0 if no such run exists, which fails the callers' comparison with the expected length.
  return best;
}

TEST(InvoicePdf, OnePageWithTheMergedRowUnderlinedTheTotalsAndNoPageNumber) {
  PdfFile file;
  PdfInvoice::Input in;
  // The bill itself has no lines; the table is built from the input's own list, so the two are set
  // apart here.
  in.bill = billOf(QStringLiteral("KVR-1"), {});
  in.languageCode = QStringLiteral("th");
  in.branch = shopBranch();
  in.lines = {line("ทองแดง", 10, 0, 8, 80), line("ทองแดง", 15, 0, 8, 120)};
  in.roundedTotal = true;
  in.showReceiverSignature = true;
  in.showWeigherSignature = true;
  const pdf::WriteResult r = PdfInvoice::generatePdf(in, fonts(), file.path());
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(pdfPages(file.path()), 1);
  // Text from a PDF comes with layout spacing, so it is squeezed before whole rows are compared.
  const PdfText text = squeezed(pdfText(file.path()));
  // The merged row reads number, name, weight 25.00, deduction 0.00, net 25.00, unit price 8.00
  // and amount 200.00. The date shows the Buddhist year, 2025 + 543 = 2568.
  for (const char* s : {"ร้านทดสอบ", "1 ถนนสุขุมวิท", "โทร 0812345678 อีเมล -", "เลขประจำตัวผู้เสียภาษีอากร -",
                        "ใบสำคัญจ่ายเงิน/ใบรับสินค้า", "วันที่ 5 มกราคม 2568", "เลขที่ KVR-1", "ผู้ขาย นายสมชาย ใจดี", "ที่อยู่ -",
                        "ลำดับ รายการวัสดุ ปริมาณ หักสุทธิ ปริมาณสุทธิ ราคาต่อหน่วย จำนวนเงิน", "1 ทองแดง 25.00 0.00 25.00 8.00 200.00",
                        "200.00", "ผู้ชั่ง / ผู้จ่ายเงิน", "ผู้ขาย / ผู้รับเงิน"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  // A document of one page carries no page number.
  EXPECT_FALSE(text.contains(QStringLiteral("หน้า")));
  EXPECT_FALSE(text.contains(QStringLiteral("รวม 25.00"))) << "no total weights without the setting";
  // At 72 dots per inch one pixel is one point, so lengths measured in the picture can be compared
  // with layout sizes directly.
  const QImage page = pdfPicture(file.path(), 1, QStringLiteral("pdf-one-time-1-page.png"), 72);
  ASSERT_FALSE(page.isNull());
  // "200.00" is six characters: an underline of 36 pt under the amount at the right margin (555 pt).
  EXPECT_NEAR(underlineLength(page, 555), 36, 3);
}

TEST(InvoicePdf, TheCutTotalKeepsTheUnderlineOfEightCharacters) {
  PdfFile file;
  PdfInvoice::Input in;
  in.bill = billOf(QStringLiteral("KVR-2"), {});
  in.lines = {line("ทองแดง", 1, 0, 1234.99, 1234.99)};
  in.roundedTotal = true;
  in.showTotalWeight = true;
  ASSERT_TRUE(PdfInvoice::generatePdf(in, fonts(), file.path()).ok);
  const PdfText text = squeezed(pdfText(file.path()));
  // The total weights come as weight, deduction and net, followed by the amount after the cut.
  EXPECT_TRUE(text.contains(QStringLiteral("รวม 1.00 0.00 1.00 1,234.00"))) << text.toStdString();
  const QImage page = pdfPicture(file.path(), 1, QStringLiteral("pdf-one-time-rounded.png"), 72);
  // Six points for each of the eight characters of the uncut 1,234.99 make 48.
  EXPECT_NEAR(underlineLength(page, 555), 48, 3);
}

// An empty bill must still give a valid document with the table's header row and a total, not an
// error.
TEST(InvoicePdf, NoLinesGiveTheHeaderTheSpacerAndATotalOfZero) {
  PdfFile file;
  PdfInvoice::Input in;
  in.bill = billOf(QStringLiteral("KVR-3"), {});
  in.showNameAndLogo = false;
  ASSERT_TRUE(PdfInvoice::generatePdf(in, fonts(), file.path()).ok);
  const PdfText text = squeezed(pdfText(file.path()));
  EXPECT_TRUE(text.contains(QStringLiteral("ลำดับ รายการวัสดุ ปริมาณ")));
  EXPECT_TRUE(text.contains(QStringLiteral("0.00")));
  EXPECT_FALSE(text.contains(QStringLiteral("ร้านทดสอบ")));
  // Neither signature was asked for in this input, so the weigher's caption is missing.
  EXPECT_FALSE(text.contains(QStringLiteral("ผู้ชั่ง")));
}

TEST(InvoicePdf, TwoPagesRepeatTheHeaderAndNumberBothPages) {
  PdfFile file;
  PdfInvoice::Input in;
  in.bill = billOf(QStringLiteral("KVR-4"), {});
  in.branch = shopBranch();
  // The twenty lines share one name and would otherwise merge into a single row that fits on one
  // page.
  in.separateItems = true;
  for (int i = 0; i < 20; ++i) in.lines << line("เหล็ก", 10 + i, 0, 3);
  const pdf::WriteResult r = PdfInvoice::generatePdf(in, fonts(), file.path());
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(pdfPages(file.path()), 2);
  for (int p = 1; p <= 2; ++p) {
    const PdfText page = squeezed(pdfText(file.path(), p));
    EXPECT_TRUE(page.contains(QStringLiteral("หน้า %1 / 2").arg(p))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("ร้านทดสอบ")));
    EXPECT_TRUE(page.contains(QStringLiteral("ลำดับ รายการวัสดุ")));
  }
  // The numbering runs on across the page break: the last line has index 19, so it is row 20 with
  // 10 + 19 = 29 kg.
  EXPECT_TRUE(squeezed(pdfText(file.path(), 2)).contains(QStringLiteral("20 เหล็ก 29.00")));
  pdfPicture(file.path(), 2, QStringLiteral("pdf-one-time-2-pages-p2.png"), 72);
}

// The height of the box of the first word `word` on page 1, from pdftotext's word boxes.
double wordHeight(const QString& pdf, const QString& word) {
  const QString html = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  // Captures the top edge, the bottom edge and the text of a word box, in that order; the
  // horizontal edges are matched but not kept.
  const QRegularExpression box(QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
  for (auto it = box.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // Compares by containment because a word box may hold more than the text looked for.
    if (bare(m.captured(3)).contains(bare(word))) return m.captured(2).toDouble() - m.captured(1).toDouble();
  }
  // Zero stands for not found, which callers must rule out before they divide by it.
  return 0;
}

TEST(InvoicePdf, AFontScaleOfOneAndAHalfEnlargesTitleAndTable) {
  PdfFile file;
  PdfInvoice::Input in;
  in.bill = billOf(QStringLiteral("KVR-5"), {});
  in.lines = {line("ทองแดง", 10, 0, 8, 80)};
  in.title = QStringLiteral("ใบรับซื้อ");
  ASSERT_TRUE(PdfInvoice::generatePdf(in, fonts(), file.path(QStringLiteral("normal.pdf"))).ok);
  // The same input is used again with the scale as the one difference, so the ratio of the heights
  // comes from the scale alone.
  in.fontScale = 1.5;
  ASSERT_TRUE(PdfInvoice::generatePdf(in, fonts(), file.path(QStringLiteral("large.pdf"))).ok);
  for (const char* word : {"ใบรับซื้อ", "80.00"}) {
    const double normal = wordHeight(file.path(QStringLiteral("normal.pdf")), QString::fromUtf8(word));
    const double large = wordHeight(file.path(QStringLiteral("large.pdf")), QString::fromUtf8(word));
    // Guards the division below and tells a missing word apart from a wrong size.
    ASSERT_GT(normal, 0) << word;
    EXPECT_NEAR(large / normal, 1.5, 0.05) << word;
  }
}

// ---- the in/out ticket -----------------------------------------------------------------------------------

TEST(InOutTicket, TheVehicleNumberAndTheAmount) {
  Report r;
  EXPECT_EQ(PdfInOutInvoice::vehicleNumber(r), QStringLiteral("-"));
  r.carPlate = QStringLiteral("กข 1234");
  EXPECT_EQ(PdfInOutInvoice::vehicleNumber(r), QStringLiteral("กข 1234"));
  // A truck id without a truck number changes nothing, so the plate still shows; once the number
  // is there, it wins over the plate.
  r.truckId = 0;
  EXPECT_EQ(PdfInOutInvoice::vehicleNumber(r), QStringLiteral("กข 1234"));
  r.truckNumber = QStringLiteral("70-1234");
  EXPECT_EQ(PdfInOutInvoice::vehicleNumber(r), QStringLiteral("70-1234"));
  // The ticket's cut amount drops the decimals altogether, unlike the invoice's total, which keeps
  // .00.
  EXPECT_EQ(PdfInOutInvoice::amountText(1234.56, true), QStringLiteral("1,234"));
  EXPECT_EQ(PdfInOutInvoice::amountText(1234.56, false), QStringLiteral("1,234.56"));
}

}  // namespace

// ---- the buttons -----------------------------------------------------------------------------------------

class Downloads final : public DesktopPlatform {
 public:
  explicit Downloads(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  bool startDetached(const QString&, const QStringList&) override { return true; }
  QString findExecutable(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }

 private:
  QString folder_;
};

class PdfButtons : public SummaryFixture {
 public:
  // The base class goes first because the folder and the host used below come from it.
  void SetUp() override {
    SummaryFixture::SetUp();
    ASSERT_TRUE(QDir().mkpath(folder()));
    desktop = std::make_unique<Downloads>(folder());
    // Installs a plain pointer; the fixture keeps the ownership and has to uninstall it before the
    // object dies.
    DesktopPlatform::install(desktop.get());
    host->branchRecord = shopBranch();
    host->branchRecord->logo = url(QStringLiteral("/images/logo.png")).toString();
  }
  // Uninstalling comes after the base has been torn down, so the platform stays available until
  // then, and before the members are destroyed.
  void TearDown() override {
    SummaryFixture::TearDown();
    DesktopPlatform::install(nullptr);
  }
  QString folder() const { return dir.filePath(QStringLiteral("Downloads")); }
  QStringList saved() const {
    QStringList names = QDir(folder()).entryList(QDir::Files);
    // A fixed order lets tests compare the whole list.
    names.sort();
    return names;
  }
  QString savedPath(const QString& name) const { return QDir(folder()).filePath(name); }
  // The first bill doubles as the page's own report. Automatic printing is off, so a document
  // comes from a press and not from opening the page.
  WeighingSummaryController& openMerged(const QList<Report>& bills) {
    return open(QVariantMap{{"report", QVariant::fromValue(bills.first())},
                            {"mergingBillMode", true},
                            {"mergingBillPrintingMode", QStringLiteral("MERGED")},
                            {"mergingBillReportList", QVariant::fromValue(bills)},
                            {"autoPrint", false}});
  }
  // The count is the total number of files in the folder after the press, not the number added.
  // Both conditions are needed: the flag alone could be seen before the file is there. The second
  // wait, driven by the fixture's clock, runs only if the first one gives up.
  bool pressAndWait(WeighingSummaryController& c, bool inOut, int files) {
    inOut ? c.onInOutPdfButtonPressed() : c.onPdfButtonPressed();
    return waitFor([&] { return !c.isPrinting() && saved().size() == files; }) ||
           pumpUntil(*clock, [&] { return !c.isPrinting() && saved().size() == files; }, 0, 5000);
  }
  std::unique_ptr<Downloads> desktop;
};

TEST_F(PdfButtons, MergedBillsNameTheFileByTheirCodes) {
  struct Case {
    QStringList codes;
    QString name;
  };
  // Two codes are joined with a dash, five shrink to the first and the number of the others,
  // missing codes are skipped, and without one left the name is "bill".
  const Case cases[] = {{{"A", "B", "C", "D", "E"}, "A+4"}, {{"A", "B"}, "A-B"}, {{"", ""}, "bill"}, {{"A", "", "C"}, "A-C"}};
  for (const Case& c : cases) {
    QList<Report> bills;
    for (const QString& code : c.codes) {
      Report b = billOf(code, {line("ทองแดง", 10, 0, 8, 80)});
      // An empty code in the table stands for a bill that has none, so the field is unset rather
      // than left as an empty text.
      if (code.isEmpty()) b.code.reset();
      bills << b;
    }
    auto& s = openMerged(bills);
    EXPECT_EQ(s.pdfFileName(), c.name) << c.codes.join(QLatin1Char(',')).toStdString();
    // Each bill has one line, so the merged list must be as long as the list of bills.
    EXPECT_EQ(s.weighingListForPdf().size(), bills.size());
    // The loop opens a page for each case, so the previous controller is closed and released
    // before the next one is made.
    LifecycleAccess::close(*controller);
    controller.reset();
  }
}

TEST_F(PdfButtons, AMergedInvoiceListsEveryCodeAndTwoQuickPressesMakeOneDocument) {
  // With separate items off, lines of different bills merge too: 10 + 15 kg and 80 + 120 baht give
  // the single row checked below.
  QCoro::waitFor(billSettings->setSeparateItems(false));
  auto& c = openMerged({billOf(QStringLiteral("A-1"), {line("ทองแดง", 10, 0, 8, 80)}),
                        billOf(QStringLiteral("B-2"), {line("ทองแดง", 15, 0, 8, 120)})});
  EXPECT_FALSE(c.showInOutInvoice());
  c.onPdfButtonPressed();
  // The flag must be up as soon as the press returns, because it is what turns away the presses
  // that follow.
  EXPECT_TRUE(c.isPrinting());
  c.onPdfButtonPressed();  // ignored: the first is still building
  c.pressPrint(QStringLiteral("print"));  // and so is printing
  ASSERT_TRUE(waitFor([&] { return !c.isPrinting() && !saved().isEmpty(); }) ||
              pumpUntil(*clock, [&] { return !c.isPrinting() && !saved().isEmpty(); }, 0, 5000));
  // Gives a wrongly started second document or print the time to show up before they are ruled
  // out.
  settle();
  EXPECT_EQ(saved(), QStringList{QStringLiteral("A-1-B-2.pdf")});
  EXPECT_TRUE(prints.empty());
  ASSERT_TRUE(c.cachedPdf().has_value());
  // A PDF file starts with this signature, so the cache holds the document itself and not its
  // path.
  EXPECT_TRUE(c.cachedPdf()->startsWith("%PDF"));
  const PdfText text = squeezed(pdfText(savedPath(saved().first())));
  for (const char* s : {"ใบสำคัญจ่ายเงิน/ใบรับสินค้า", "เลขที่ A-1\nB-2", "1 ทองแดง 25.00 0.00 25.00 8.00 200.00"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  // The logo was fetched as a plain picture, without the API's headers.
  const auto logo = sim().journalFor(QStringLiteral("/images/logo.png"));
  // One request, although the button was pressed twice.
  ASSERT_EQ(logo.size(), 1);
  EXPECT_TRUE(logo.first().header("Authorization").isEmpty());
}

TEST_F(PdfButtons, TheSameBillTwiceGetsACounterAndAFailedBuildFreesTheButtons) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billOf(QStringLiteral("KVR-9"), {line("ทองแดง", 10, 0, 8, 80)}))},
                             {"autoPrint", false}});
  EXPECT_EQ(c.pdfFileName(), QStringLiteral("KVR-9"));
  ASSERT_TRUE(pressAndWait(c, false, 1));
  ASSERT_TRUE(pressAndWait(c, false, 2));
  // The second file gets a counter and the first is left alone. The space sorts before the full
  // stop, so the one with the counter comes first.
  EXPECT_EQ(saved(), (QStringList{QStringLiteral("KVR-9 (1).pdf"), QStringLiteral("KVR-9.pdf")}));
  // An unwritable temporary folder: no file, no message, the flag cleared.
  LifecycleAccess::close(*controller);
  controller.reset();
  auto& broken = open(QVariantMap{{"report", QVariant::fromValue(billOf(QStringLiteral("KVR-10"), {}))}, {"autoPrint", false}}, true,
                      [](WeighingSummaryServices& s) { s.temporaryFolder = [] { return QStringLiteral("/proc/no-such-folder"); }; });
  broken.onPdfButtonPressed();
  // Without this the buttons would stay blocked after one failure.
  ASSERT_TRUE(waitFor([&] { return !broken.isPrinting(); }));
  EXPECT_EQ(saved().size(), 2);
  EXPECT_TRUE(dialogs.opened().empty());
  EXPECT_FALSE(broken.snackVisible());
}

Report inOutBill(const char* weighType, double price) {
  // The net weight is 2000 − 765.5 = 1234.5 kg. The name is long on purpose: the ticket has to
  // shorten it with dots.
  Weighing w = line("ทองแดงปอกสายไฟฟ้าเบอร์ใหญ่พิเศษคัดเกรดเอ", 2000, 765.5, price);
  w.weighingInAt = 1736060400000;
  // Thirty minutes after the weighing in: the two values differ by 1,800,000 milliseconds.
  w.weighingOutAt = 1736062200000;
  // A deduction that has a name but no weight, so the ticket shows the name while the net weight
  // stays unchanged.
  w.deductName = QStringLiteral("ความชื้น");
  w.deductVolume = 0;
  Report r = billOf(QStringLiteral("IO-7"), {w}, weighType);
  r.carPlate = QStringLiteral("กข 1234");
  r.staff = QStringLiteral("พนักงาน");
  r.comment = QStringLiteral("ส่งด่วน");
  return r;
}

TEST_F(PdfButtons, TheInOutTicketWithTheTrackingQrAndThePhotos) {
  QCoro::waitFor(billSettings->setQrTracking(true));
  QCoro::waitFor(billSettings->setRoundedTotal(true));
  QCoro::waitFor(billSettings->setShowComment(true));
  Report bill = inOutBill("IN_OUT", 1.0);
  (*bill.weighing)[0]->weighingInImage = url(QStringLiteral("/images/weigh-in.png")).toString();
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"autoPrint", false}});
  ASSERT_TRUE(c.showInOutInvoice());
  // The settings and the QR text arrive after the page has opened; pressing earlier could build a
  // ticket without them.
  ASSERT_TRUE(waitFor([&] { return !c.qrcodePattern().isEmpty() && c.qrTracking(); }));
  ASSERT_TRUE(pressAndWait(c, true, 1));
  EXPECT_EQ(saved(), QStringList{QStringLiteral("IO-7.pdf")});
  const QString pdf = savedPath(saved().first());
  // Line breaks count for nothing here: poppler splits shaped words of the table's boxes at times.
  const PdfText text = squeezed(pdfText(pdf).remove(QLatin1Char('\n')));
  // 2000 − 765.5 = 1,234.50 kg at 1.00: 1,234.50 baht, cut to 1,234.
  for (const char* s : {"ร้านทดสอบ", "วันที่ 5 มกราคม 2568", "สาขา สาขาหลัก", "เลขบิล IO-7", "ลูกค้า นายสมชาย ใจดี", "ผู้ชั่ง พนักงาน",
                        "ทะเบียนรถ", "กข 1234", "ทองแดงปอกสายไฟฟ้าเบอร์...", "ชั่งเข้า 5 มกราคม 2568 07:00:00", "ออก 5 มกราคม 2568 07:30:00", "2,000.00", "765.50",
                        "หมายเหตุ : ส่งด่วน", "ดูบิลออนไลน์", "(ความชื้น)", "1,234.50", "1,234 บาท"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("1,234.50บาท")));
  // A finer picture than for the other documents, so that the code can be read back from it.
  const QImage page = pdfPicture(pdf, 1, QStringLiteral("pdf-in-out-qr.png"), 150);
  ASSERT_FALSE(page.isNull());
  // The picture holds exactly one code, and its content is the address that the controller shows.
  EXPECT_EQ(qrTexts(page), QStringList{c.qrcodePattern()});
  EXPECT_EQ(c.qrcodePattern(), QStringLiteral("https://portal.test/transaction/search/IO-7"));
  const auto photo = sim().journalFor(QStringLiteral("/images/weigh-in.png"));
  ASSERT_EQ(photo.size(), 1);
  // As with the logo, the photo is fetched without the API's authorization header.
  EXPECT_TRUE(photo.first().header("Authorization").isEmpty());
}

TEST_F(PdfButtons, AnEmptyCarTicketWithoutTheQrAsksForNoPhoto) {
  QCoro::waitFor(billSettings->setQrTracking(false));
  QCoro::waitFor(billSettings->setShowWeigherSignature(true));
  QCoro::waitFor(billSettings->setRoundedTotal(false));
  // Both photos are given below, so their absence from the requests comes from the QR setting and
  // not from missing addresses.
  Report bill = inOutBill("IN_OUT_ONLY", 2.0);
  (*bill.weighing)[0]->weighingInImage = url(QStringLiteral("/images/weigh-in.png")).toString();
  (*bill.weighing)[0]->weighingOutImage = url(QStringLiteral("/images/weigh-out.png")).toString();
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"autoPrint", false}});
  // Waits for the stored settings to reach the page, since the ticket is built from them.
  ASSERT_TRUE(waitFor([&] { return c.showWeigherSignature() && !c.qrTracking(); }));
  ASSERT_TRUE(pressAndWait(c, true, 1));
  const QString pdf = savedPath(saved().first());
  const PdfText text = squeezed(pdfText(pdf).remove(QLatin1Char('\n')));
  EXPECT_TRUE(text.contains(QStringLiteral("ใช้น้ำหนักรถเปล่าที่บันทึกไว้"))) << text.toStdString();
  // The bill does have an out time, but here the second weight is a stored one, so printing a time
  // for it would mislead.
  EXPECT_FALSE(text.contains(QStringLiteral("07:30:00"))) << "no out time";
  EXPECT_FALSE(text.contains(QStringLiteral("ดูบิลออนไลน์")));
  EXPECT_FALSE(text.contains(QStringLiteral("ผู้ชั่ง พนักงาน"))) << "the weigher signs instead";
  EXPECT_TRUE(text.contains(QStringLiteral("พนักงานชั่ง")));
  // 1234.5 kg × 2.00 = 2,469.00, with decimals because the cut is off.
  EXPECT_TRUE(text.contains(QStringLiteral("2,469.00")));
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/images/weigh-in.png")).isEmpty());
  EXPECT_TRUE(sim().journalFor(QStringLiteral("/images/weigh-out.png")).isEmpty());
  const QImage page = pdfPicture(pdf, 1, QStringLiteral("pdf-in-out-only.png"), 100);
  EXPECT_TRUE(qrTexts(page).isEmpty());
}

}  // namespace vantora::test
