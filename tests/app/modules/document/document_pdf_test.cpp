// The PDFs of the stored documents read back by poppler: the original and the copy with the same pages,
// the page labels only when a section runs over pages, the totals and signatures only on a section's last
// page and never over its rows, the title, number and reference row by kind and receipt flag, the seller
// columns and the certification. Pages land as pictures in the screenshots folder.
#include "app/modules/document/views/pdf/document_pdf.h"
#include "app/shared/pdf/pdf_read.h"

#include <gtest/gtest.h>

#include <QFile>
#include <iostream>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace vantora::test {
namespace {

// Takes the loader's error text into the failure message. The two builders get their fonts as an
// argument, so the tests call this next to each build.
pdf::PdfFonts documentPdfFonts() {
  QString error;
  auto f = pdf::PdfFonts::load(&error);
  EXPECT_TRUE(f.has_value()) << error.toStdString();
  return *f;
}

// Owns the folder the PDFs are written to. QTemporaryDir deletes it on destruction, so a path from
// write() is good only while this object lives; the tests keep both in the same scope.
class StoredPdfFile {
 public:
  // Writes the bytes and gives the file's path.
  QString write(const DocumentPdfResult& made, const QString& name = QStringLiteral("document.pdf")) {
    EXPECT_TRUE(made.ok()) << made.error.toStdString();
    const QString path = dir_.filePath(name);
    QFile f(path);
    // WriteOnly truncates, so a second write under the same name replaces the first file.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The QFile closes when the method returns, which flushes the bytes before poppler, a separate
    // process, opens the path.
    f.write(made.bytes);
    return path;
  }

 private:
  QTemporaryDir dir_;
};

// The names come back in the checks: payer and approver in brackets under the signatures, the
// branch's bill name inside the certification sentence. Changing one here means changing the
// expected texts too.
DocumentPdfParties shopParties() {
  DocumentPdfParties p;
  Branch b;
  b.id = 1;
  b.billName = QStringLiteral("ร้านรับซื้อทดสอบ");
  b.address = QStringLiteral("99 ถนนพหลโยธิน กรุงเทพฯ");
  b.taxId = QStringLiteral("0105551234567");
  p.branch = b;
  p.payer = QStringLiteral("Somchai");
  p.approver = QStringLiteral("Manee");
  return p;
}

JsonNumber num(double v) { return JsonNumber{v}; }

// A record whose figures can be told apart on the page: 1000 before VAT plus 70 VAT gives 1070.
// These are fixed and do not follow the lines, so two lines worth 10 and 20 still print a total of
// 1,070.00.
DocumentVatHistoryResultModel vatRecord(const QString& type, std::optional<bool> isReceive = false) {
  DocumentVatHistoryResultModel d;
  d.id = 7;
  d.type = type;
  d.documentDate = QStringLiteral("2026-03-15");
  // The document number and the reference differ so that a test can see which of the two was
  // printed as the number.
  d.documentId = QStringLiteral("IV2026030001");
  d.documentRef = QStringLiteral("RT2026030009");
  d.customerName = QStringLiteral("Company Buyer");
  d.customerAddress = QStringLiteral("1 Road");
  d.customerTaxId = QStringLiteral("1234567890123");
  d.isReceive = isReceive;
  d.totalValueBeforeVat = num(1000);
  d.vatAmount = num(70);
  d.totalAmount = num(1070);
  // Set so that a net amount less the withheld tax would read 1,040.00 and not be mistaken for the
  // 1,070.00 total.
  d.withHoldingTaxAmount = num(30);
  d.valueRefDocument = num(5000);
  d.correctValue = num(4000);
  return d;
}

QList<VatHistoryItem> vatLines(int n, const QString& note = {}) {
  QList<VatHistoryItem> lines;
  for (int i = 1; i <= n; ++i) {
    VatHistoryItem v;
    v.name = QStringLiteral("Copper%1").arg(i);
    v.note = note;
    v.amount = i;
    v.price = 10;
    v.value = 10.0 * i;
    v.vatRate = 7;
    lines.push_back(v);
  }
  return lines;
}

// The receipt flag belongs to the input and is separate from the record's isReceive, which stays
// false here until a test sets it. The with-VAT and without-VAT amounts go in as finished texts.
VatPdf::Input vatInput(const QString& type, int lines, bool receipt = false) {
  VatPdf::Input in;
  in.parties = shopParties();
  in.record = vatRecord(type);
  in.lines = vatLines(lines);
  in.receipt = receipt;
  in.withVatText = QStringLiteral("600.00");
  in.withoutVatText = QStringLiteral("400.00");
  return in;
}

// The name has three states that print differently: a text, an empty text and no value at all. The
// amount to pay is the total less the withheld tax, 1500 - 45 = 1455.
ExpenseHistoryData expenseRecord(const QString& type, std::optional<QString> name = QStringLiteral("Seller Shop")) {
  ExpenseHistoryData d;
  d.id = 3;
  d.type = type;
  d.documentDate = QStringLiteral("2026-03-15");
  d.documentId = QStringLiteral("PV2026030004");
  d.customerName = name;
  d.customerAddress = QStringLiteral("5 Lane");
  d.customerTax = QStringLiteral("9876543210987");
  d.totalValueBeforeVat = num(1500);
  d.vatAmount = num(0);
  d.totalAmount = num(1500);
  d.withHoldingTaxAmount = num(45);
  d.payAmount = num(1455);
  return d;
}

// Leaves the description unset, so a line prints without its bracketed second row unless a test
// fills it in.
std::vector<DocumentItem> expenseLinesOf(int n) {
  std::vector<DocumentItem> lines;
  for (int i = 1; i <= n; ++i) {
    DocumentItem d;
    d.name = QStringLiteral("Service%1").arg(i);
    d.quantity = 1;
    d.unitPrice = 100;
    d.total = 100;
    lines.push_back(d);
  }
  return lines;
}

// The top of the first word `word` on page `page`, in points; -1 when it is not there.
double wordTop(const QString& pdf, int page, const QString& word) {
  // With -bbox pdftotext writes each word with its box. Giving the same number to -f and -l limits
  // it to one page, and the final dash sends the result to standard output.
  const QString html = runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                                                                QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
  // Captures the word's yMin, skips its other attributes up to the closing bracket, then captures
  // the text. The y values grow down the page, so a smaller one stands higher.
  const QRegularExpression re(QStringLiteral("yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  for (auto it = re.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    // Compares whole words, not parts, so looking for Copper1 does not stop at Copper10.
    if (bare(m.captured(2)) == bare(word)) return m.captured(1).toDouble();
  }
  return -1;
}

TEST(DocumentPdf, OnePageOfLinesGivesTheOriginalAndTheCopyWithoutPageLabels) {
  StoredPdfFile file;
  const DocumentPdfResult made = VatPdf::build(vatInput(QStringLiteral("INVOICE_VAT"), 2), documentPdfFonts());
  const QString pdf = file.write(made);
  // Fatal, because the reads below ask for pages 1 and 2 by number.
  ASSERT_EQ(pdfPages(pdf), 2);
  EXPECT_EQ(made.pages, 2);
  const PdfText first = squeezed(pdfText(pdf, 1)), second = squeezed(pdfText(pdf, 2));
  EXPECT_TRUE(first.contains(QStringLiteral("ต้นฉบับ"))) << first.toStdString();
  EXPECT_FALSE(first.contains(QStringLiteral("สำเนา")));
  EXPECT_TRUE(second.contains(QStringLiteral("สำเนา")));
  // The copy has to repeat what the original shows; the two differ in their mark. Copper2 is the
  // last of the two lines, so finding it shows that the rows were not cut short.
  for (const PdfText& page : {first, second}) {
    EXPECT_FALSE(page.contains(QStringLiteral("หน้า"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Copper2")));
    EXPECT_TRUE(page.contains(QStringLiteral("จำนวนเงินสุทธิ")));
    EXPECT_TRUE(page.contains(QStringLiteral("รายการมีภาษี: 600.00 รายการไม่มีภาษี: 400.00")));
    EXPECT_TRUE(page.contains(QStringLiteral("(Somchai)")));
    EXPECT_TRUE(page.contains(QStringLiteral("(Manee)")));
  }
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("document-vat-p1.png"), 100).isNull());
}

TEST(DocumentPdf, ThreePagesPerSectionAreLabelledOnTheirOwnAndOnlyTheLastCarriesTheTotals) {
  StoredPdfFile file;
  // The fewest lines that need three pages per section.
  int lines = 1;
  // Declared outside the loop because the last build is the one written and checked below.
  DocumentPdfResult made;
  // Grows the document one line at a time, so the search ends on the first count that reaches six
  // pages. The bound of 400 ends it when that never happens, and the page count check below then
  // fails.
  for (; lines < 400; ++lines) {
    made = VatPdf::build(vatInput(QStringLiteral("INVOICE_VAT"), lines), documentPdfFonts());
    if (made.pages >= 6) break;
  }
  // Exactly six: a step from four pages straight to eight would leave the loop as well and must
  // not pass.
  ASSERT_EQ(made.pages, 6);
  const QString pdf = file.write(made);
  ASSERT_EQ(pdfPages(pdf), 6);
  for (int page = 1; page <= 6; ++page) {
    const PdfText text = squeezed(pdfText(pdf, page));
    // Turns the page in the file into the page in its section: 1 to 6 become 1, 2, 3, 1, 2, 3.
    // Page 5, for example, gives 4 % 3 + 1 = 2.
    const int x = (page - 1) % 3 + 1;
    EXPECT_TRUE(text.contains(QStringLiteral("หน้า %1/3").arg(x))) << page << ": " << text.toStdString();
    EXPECT_TRUE(text.contains(page <= 3 ? QStringLiteral("ต้นฉบับ") : QStringLiteral("สำเนา")));
    // Comparing with x == 3 checks both sides at once: the net row must be on the third page of a
    // section and missing from the first two.
    EXPECT_EQ(text.contains(QStringLiteral("จำนวนเงินสุทธิ")), x == 3) << page;
    EXPECT_EQ(text.contains(QStringLiteral("ผู้อนุมัติ")), x == 3) << page;
  }
  // The last row of a section stands above its totals; the copy breaks where the original does.
  const QString lastRow = QStringLiteral("Copper%1").arg(lines);
  for (int page : {3, 6}) {
    const double row = wordTop(pdf, page, lastRow), totals = wordTop(pdf, page, QStringLiteral("รวมมูลค่าก่อนภาษี"));
    // Rules out the -1 that wordTop gives for a missing word; otherwise -1 + 15 would lie below
    // any real totals position and the comparison would pass without a row.
    ASSERT_GT(row, 0) << page;
    ASSERT_GT(totals, 0) << page;
    // The top of the row must be more than 15 points above the top of the totals, so that the two
    // do not print over each other.
    EXPECT_LT(row + 15, totals) << page;
  }
  for (int page : {1, 2})
    EXPECT_EQ(squeezed(pdfText(pdf, page)).indexOf(QStringLiteral("Copper")) >= 0, squeezed(pdfText(pdf, page + 3)).indexOf(QStringLiteral("Copper")) >= 0);
  // Page 2 of the original and its partner, page 5, must hold the same number of rows, which shows
  // that both sections break at the same line.
  EXPECT_EQ(pdfText(pdf, 2).count(QStringLiteral("Copper")), pdfText(pdf, 5).count(QStringLiteral("Copper")));
  EXPECT_FALSE(pdfPicture(pdf, 1, QStringLiteral("document-vat-p1-of-6.png"), 100).isNull());
  EXPECT_FALSE(pdfPicture(pdf, 3, QStringLiteral("document-vat-p3-of-6.png"), 100).isNull());
  std::cout << "lines for three pages a section: " << lines << "\n";
}

TEST(DocumentPdf, TheVatTitleNumberAndReferenceFollowTheKindAndTheReceiptFlag) {
  struct Case {
    const char* type;
    std::optional<bool> isReceive;
    bool receipt;
    QString title, number;
    bool reference;
  };
  // The three invoice rows show how the flags combine: received and printed as a receipt gives the
  // receipt title, the document's own number and a reference row; received but printed as the
  // invoice shows the reference as its number; not received shows its own number. The last row is
  // an unknown type, which falls back to the general title.
  const std::vector<Case> cases{
      {"INVOICE_VAT", true, true, QStringLiteral("ใบเสร็จรับเงิน"), QStringLiteral("IV2026030001"), true},
      {"INVOICE_VAT", true, false, QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral("RT2026030009"), false},
      {"INVOICE_VAT", false, false, QStringLiteral("ใบแจ้งหนี้ / ใบกำกับภาษี"), QStringLiteral("IV2026030001"), false},
      {"CREDIT_NOTE_TAX", std::nullopt, true, QStringLiteral("ใบลดหนี้ / ใบกำกับภาษี"), QStringLiteral("IV2026030001"), true},
      {"DEBIT_NOTE_TAX", std::nullopt, true, QStringLiteral("ใบเพิ่มหนี้ / ใบกำกับภาษี"), QStringLiteral("IV2026030001"), true},
      {"RECEIVE_VAT_ABB", std::nullopt, false, QStringLiteral("ใบเสร็จรับเงิน / ใบกำกับภาษีอย่างย่อ"), QStringLiteral("IV2026030001"), false},
      {"SOMETHING", std::nullopt, false, QStringLiteral("เอกสารอื่นๆ"), QStringLiteral("IV2026030001"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + (c.receipt ? " receipt" : ""));
    StoredPdfFile file;
    VatPdf::Input in = vatInput(QString::fromLatin1(c.type), 2, c.receipt);
    // Set after the input is built, since vatInput leaves it false; the cases without a value need
    // it really absent.
    in.record->isReceive = c.isReceive;
    // The whole document: the totals stand on each section's last page.
    const QString pdf = file.write(VatPdf::build(in, documentPdfFonts()));
    const PdfText text = squeezed(pdfText(pdf));
    EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
    // Label and number are searched as one text, so a number standing elsewhere on the page does
    // not count.
    EXPECT_TRUE(text.contains(QStringLiteral("เลขที่") + c.number)) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("อ้างอิง")), c.reference);
    // Compares for equality because the short-form tax receipt's title begins with the same words.
    if (c.title == QStringLiteral("ใบเสร็จรับเงิน")) EXPECT_FALSE(text.contains(QStringLiteral("ใบแจ้งหนี้")));
    // Only a note has the line of the referenced document's value, above the with/without-VAT line.
    const bool note = QString::fromLatin1(c.type).contains(QStringLiteral("TAX"));
    // (pdftotext splits the small italic line at times: its parts are looked for.)
    EXPECT_EQ(text.contains(QStringLiteral("มูลค่าตามเอกสารเดิม 5,000.00")), note) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("4,000.00")), note);
    if (note) EXPECT_LT(text.indexOf(QStringLiteral("มูลค่าตามเอกสารเดิม")), text.indexOf(QStringLiteral("รายการมีภาษี")));
    // The net row repeats the total although 30.00 was withheld.
    EXPECT_EQ(QString(text.text).count(QStringLiteral("1,070.00")), 4);
  }
}

TEST(DocumentPdf, TheExpenseDocumentNamesItsKindSellerAndCertification) {
  struct Case {
    const char* type;
    std::optional<QString> name;
    QString title;
    bool certification;
  };
  // The last two cases differ only in how the name is lacking: QString() is a present but empty
  // name, nullopt is no name.
  const std::vector<Case> cases{
      {"CERTIFICATE_IN_RECEIPT", QStringLiteral("Seller Shop"), QStringLiteral("ใบรับรองแทนใบเสร็จรับเงิน"), true},
      {"RECEIVE_VAT", QStringLiteral("Seller Shop"), QStringLiteral("บันทึกสินค้า VAT ซื้อ"), false},
      {"OTHERS", QString(), QStringLiteral("เอกสารอื่นๆ"), false},
      {"PAYMENT_VOCHER", std::nullopt, QStringLiteral("ใบสำคัญจ่าย"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    StoredPdfFile file;
    ExpensePdf::Input in;
    in.parties = shopParties();
    in.record = expenseRecord(QString::fromLatin1(c.type), c.name);
    in.lines = expenseLinesOf(2);
    // Only the first line gets a description, so the second shows the case without one.
    in.lines[0].description = QStringLiteral("monthly");
    const QString pdf = file.write(ExpensePdf::build(in, documentPdfFonts()));
    const int pages = pdfPages(pdf);
    // The page count is left open, but it must be even because the original and the copy have the
    // same length.
    ASSERT_TRUE(pages >= 2 && pages % 2 == 0) << pages;
    const PdfText text = squeezed(pdfText(pdf));
    EXPECT_TRUE(text.contains(c.title)) << text.toStdString();
    // The description on its own line under the name; a line without one has none.
    EXPECT_LT(text.indexOf(QStringLiteral("Service1")), text.indexOf(QStringLiteral("(monthly)")));
    EXPECT_LT(text.indexOf(QStringLiteral("(monthly)")), text.indexOf(QStringLiteral("Service2")));
    EXPECT_EQ(QString(text.text).count(QStringLiteral("(monthly)")), 2) << "the original and the copy";
    EXPECT_TRUE(text.contains(QStringLiteral("1,455.00")));
    EXPECT_EQ(text.contains(QStringLiteral("ข้าพเจ้าขอรับรองว่า")), c.certification);
    EXPECT_EQ(text.contains(QStringLiteral("ในงานของทาง ร้านรับซื้อทดสอบ โดยแท้")), c.certification);
    // True only for a name that is present and empty, which removes the seller columns. With no
    // name at all this is false: the columns and the tax number still print, with the "not
    // specified" text in place of the name.
    const bool empty = c.name && c.name->isEmpty();
    EXPECT_EQ(text.contains(QStringLiteral("ผู้ขาย")), !empty) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("9876543210987")), !empty);
    EXPECT_EQ(text.contains(QStringLiteral("ไม่ระบุ")), !c.name.has_value());
    EXPECT_EQ(text.contains(QStringLiteral("(Seller Shop)")), c.name && !c.name->isEmpty());
  }
}

TEST(DocumentPdf, AMissingShopAndDeviceUserPrintPlaceholdersAndEmptyBrackets) {
  StoredPdfFile file;
  ExpensePdf::Input in;
  // The parties are left at their defaults on purpose: no branch, payer or approver.
  in.record = expenseRecord(QStringLiteral("PAYMENT_VOCHER"));
  in.lines = expenseLinesOf(1);
  const QString pdf = file.write(ExpensePdf::build(in, documentPdfFonts()), QStringLiteral("expense.pdf"));
  ASSERT_EQ(pdfPages(pdf), 2);
  // Reads the second page, so the placeholders are checked on the copy as well as its mark.
  const PdfText text = squeezed(pdfText(pdf, 2));
  EXPECT_TRUE(text.contains(QStringLiteral("เลขประจำตัวผู้เสียภาษี - Tel -  E-mail -"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("()")));
  EXPECT_TRUE(text.contains(QStringLiteral("สำเนา")));
  EXPECT_FALSE(pdfPicture(pdf, 2, QStringLiteral("document-expense-copy-p2.png"), 100).isNull());
}

TEST(DocumentPdf, NoLinesStillGiveTwoPagesWithTheColumnTitlesAndTotals) {
  StoredPdfFile file;
  // The totals come from the record and not from the rows, so they still print for an empty list.
  const QString pdf = file.write(VatPdf::build(vatInput(QStringLiteral("RECEIVE_VAT_RT"), 0), documentPdfFonts()));
  ASSERT_EQ(pdfPages(pdf), 2);
  const PdfText text = squeezed(pdfText(pdf));
  EXPECT_TRUE(text.contains(QStringLiteral("มูลค่าก่อนภาษี")));
  EXPECT_TRUE(text.contains(QStringLiteral("จำนวนเงินสุทธิ")));
  EXPECT_FALSE(text.contains(QStringLiteral("Copper")));
}

}  // namespace
}  // namespace vantora::test
