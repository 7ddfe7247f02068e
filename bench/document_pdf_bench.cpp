// The stored VAT document's PDF. BM_VatPdfAgainstPlainWriter: a 60-line tax invoice, original and copy,
// through the layout on our PDF layer, and the same texts (header, rows, totals, signatures of both sections)
// drawn by plain QPdfWriter + QPainter with the same page rules (plainDocument), alternating in one loop
// (goal: ours within 1.5× of the plain drawing).
#include "app/modules/document/views/pdf/document_pdf.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vantora;

// Sixty rows force page breaks: they would fit on one page only at under 5 points each, and the
// padding alone takes 4.
constexpr int kLines = 60;

// The plain drawing dereferences the branch, its name, address, tax id and phone, and the record's
// type, number and customer fields without checking them, so a field it prints must be given a
// value here.
VatPdf::Input sixtyLines() {
  VatPdf::Input in;
  Branch b;
  b.billName = QStringLiteral("ร้านรับซื้อของเก่าทดสอบ");
  b.address = QStringLiteral("99 ถนนพหลโยธิน แขวงสามเสนใน เขตพญาไท กรุงเทพมหานคร");
  b.taxId = QStringLiteral("0105551234567");
  b.tel = QStringLiteral("021234567");
  in.parties.branch = b;
  in.parties.payer = QStringLiteral("สมชาย");
  in.parties.approver = QStringLiteral("มานี");
  DocumentVatHistoryResultModel d;
  d.type = QStringLiteral("INVOICE_VAT");
  d.documentDate = QStringLiteral("2026-03-15");
  d.documentId = QStringLiteral("IV2026030001");
  d.customerName = QStringLiteral("บริษัท ผู้ซื้อ จำกัด");
  d.customerAddress = QStringLiteral("1 ถนนสุขุมวิท");
  d.customerTaxId = QStringLiteral("1234567890123");
  d.isReceive = false;
  // The four totals are set to a flat 1000 rather than summed from the rows, which matches the
  // fixed "1,000.00" that the plain drawing prints.
  for (auto* n : {&d.totalValueBeforeVat, &d.vatAmount, &d.totalAmount, &d.withHoldingTaxAmount}) *n = JsonNumber{1000};
  in.record = d;
  for (int i = 0; i < kLines; ++i) {
    VatHistoryItem v;
    v.name = QStringLiteral("ทองแดงเส้นใหญ่ %1").arg(i + 1);
    // Every third row (i = 0, 3, ... 57, twenty in all) has a note, which adds a second text line,
    // so the pagination has to deal with rows of unequal height.
    v.note = i % 3 ? QString() : QStringLiteral("คัดแยก");
    v.amount = 10 + i;
    v.price = 180.5;
    // The first row comes to 10 x 180.5 = 1805, the last to 69 x 180.5 = 12454.5.
    v.value = v.amount * v.price;
    in.lines.push_back(v);
  }
  in.withVatText = QStringLiteral("1,000.00");
  in.withoutVatText = QStringLiteral("0.00");
  return in;
}

// The same texts by hand with plain QPdfWriter + QPainter and the same page rules: the header on every page,
// each row as tall as its wrapped name, a page break where the rows would reach the footer's room, totals and
// signatures on each section's last page. So both sides draw the same pages of the same texts.
void plainDocument(const pdf::PdfFonts& fonts, const VatPdf::Input& in, const QString& path, int* pages = nullptr) {
  QPdfWriter writer(path);
  // At 72 dots per inch one painter unit is one point, the unit of all the coordinates below. It
  // has to be set before the painter and the font metrics are made from the writer.
  writer.setResolution(72);
  // With no page margins the origin is the corner of the sheet; the 40-point margins are added by
  // hand in each rectangle.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
  // Declared after the writer, so it is destroyed first and ends the document before the writer
  // goes. The file is therefore finished inside the time the caller measures.
  QPainter painter(&writer);
  const QFont body = fonts.regular(15), bold = fonts.bold(15), title = fonts.bold(22);
  const double width = pdf::kA4Width - 80;
  // The number column takes 50 points and the other four share the rest in sevenths, 2 + 1 + 2 +
  // 2, so the columns fill the width exactly. On a sheet about 595 points wide that is 515 in all:
  // 50, 133, 66, 133 and 133.
  const double columns[] = {50, (width - 50) * 2 / 7, (width - 50) / 7, (width - 50) * 2 / 7, (width - 50) * 2 / 7};
  constexpr double kHeaderBottom = 365, kFooterRoom = 150, kPadding = 2;  // where our header ends
  // On a sheet about 842 points high this is near 651, which leaves about 286 points for rows
  // below the header.
  const double rowsEnd = pdf::kA4Height - 40 - kFooterRoom - 1;
  // Pagination first, as a layout does: where each page's rows start.
  QStringList names;
  std::vector<double> heights;
  // Measuring against the writer, not the screen, gives the sizes the text will have on the page,
  // so the heights agree with what is drawn later.
  const QFontMetricsF metrics(body, &writer);
  for (const VatHistoryItem& v : in.lines) {
    names << (v.note.isEmpty() ? v.name : v.name + QStringLiteral("\n(") + v.note + QStringLiteral(")"));
    // The width must equal that of the name cell when drawn, the column less 8 points on each
    // side; otherwise the text would wrap differently from the height reserved for it.
    const QRectF box = metrics.boundingRect(QRectF(0, 0, columns[1] - 16, 1000), Qt::TextWordWrap, names.back());
    heights.push_back(std::max(box.height(), metrics.height()) + 2 * kPadding);
  }
  // Holds the index of the first row of each page, so it starts with one entry, row 0.
  std::vector<int> pageStarts{0};
  double y = kHeaderBottom;
  for (int r = 0; r < int(heights.size()); ++r) {
    // The second condition keeps a row taller than the page on the page it starts; without it such
    // a row would open a page with no rows. With rows of 24 points, eleven end at 365 + 264 = 629,
    // and the twelfth would reach 653, past 651, so row index 11 starts page two.
    if (y + heights[r] > rowsEnd && r > pageStarts.back()) {
      pageStarts.push_back(r);
      y = kHeaderBottom;
    }
    y += heights[r];
  }
  const int pagesPerSection = int(pageStarts.size());
  // The writer already has its first page once painting begins, so a new one is asked for only
  // before the later pages. The flag spans both sections, as the copy has to start on a fresh
  // page.
  bool first = true;
  for (const QString& copy : {QStringLiteral("ต้นฉบับ"), QStringLiteral("สำเนา")}) {
    for (int page = 0; page < pagesPerSection; ++page) {
      if (!first) writer.newPage();
      first = false;
      painter.setFont(bold);
      painter.drawText(QRectF(40, 40, width, 20), Qt::AlignRight, copy);
      // Numbering restarts in each section, and a section of a single page shows no number.
      if (pagesPerSection > 1)
        painter.drawText(QRectF(40, 60, width, 20), Qt::AlignRight, QStringLiteral("หน้า %1/%2").arg(page + 1).arg(pagesPerSection));
      painter.drawText(QRectF(40, 60, width, 20), Qt::AlignLeft, *in.parties.branch->billName);
      painter.drawText(QRectF(40, 84, width, 20), Qt::AlignLeft, *in.parties.branch->address);
      painter.drawText(QRectF(40, 106, width, 20), Qt::AlignLeft,
                       QStringLiteral("เลขประจำตัวผู้เสียภาษี ") + *in.parties.branch->taxId + QStringLiteral(" Tel ") +
                           *in.parties.branch->tel + QStringLiteral("  E-mail -"));
      painter.setFont(title);
      painter.drawText(QRectF(40, 140, width, 30), Qt::AlignRight, documentPdfTitle(*in.record->type));
      painter.setFont(body);
      painter.drawText(QRectF(40, 190, width, 20), Qt::AlignLeft, QStringLiteral("ผู้ซื้อ ") + *in.record->customerName);
      painter.drawText(QRectF(40, 214, width, 20), Qt::AlignLeft, QStringLiteral("ที่อยู่ ") + *in.record->customerAddress);
      painter.drawText(QRectF(40, 238, width, 20), Qt::AlignLeft,
                       QStringLiteral("เลขประจำตัวผู้เสียภาษี ") + *in.record->customerTaxId);
      // The record's date, 2026-03-15, written out by hand with the Buddhist year: 2026 + 543 =
      // 2569.
      painter.drawText(QRectF(40, 190, width, 20), Qt::AlignRight, QStringLiteral("วันที่ 15 มีนาคม 2569"));
      painter.drawText(QRectF(40, 214, width, 20), Qt::AlignRight, QStringLiteral("เลขที่ ") + *in.record->documentId);
      painter.setFont(bold);
      double x = 40;
      const char* heads[] = {"ลำดับ", "รายการ", "ปริมาณ", "ราคา/หน่วย", "มูลค่าก่อนภาษี"};
      for (int c = 0; c < 5; ++c) {
        painter.drawText(QRectF(x + 8, 270, columns[c] - 16, 22), c == 1 ? Qt::AlignLeft : Qt::AlignRight, QString::fromUtf8(heads[c]));
        x += columns[c];
      }
      painter.drawLine(QPointF(40, kHeaderBottom - 2), QPointF(40 + width, kHeaderBottom - 2));
      painter.setFont(body);
      y = kHeaderBottom;
      // A page's rows end where the next page's start; the last page runs to the end of the list.
      const int end = page + 1 < pagesPerSection ? pageStarts[page + 1] : int(in.lines.size());
      for (int r = pageStarts[page]; r < end; ++r) {
        const VatHistoryItem& v = in.lines[r];
        // The row number comes from the index in the whole list, so it carries on across pages.
        const QString cells[] = {QString::number(r + 1), names[r], QString::number(v.amount, 'f', 2),
                                 QString::number(v.price, 'f', 2), QString::number(v.value, 'f', 2)};
        x = 40;
        for (int c = 0; c < 5; ++c) {
          painter.drawText(QRectF(x + 8, y + kPadding, columns[c] - 16, heights[r]),
                           (c == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::TextWordWrap, cells[c]);
          x += columns[c];
        }
        y += heights[r];
      }
      painter.drawLine(QPointF(40, rowsEnd), QPointF(40 + width, rowsEnd));
      // The five totals start 8 points below the rule, 22 apart, and end at 8 + 4 x 22 + 20 = 116,
      // within the 150 points kept for the footer. The room is reserved on every page, though only
      // the last one fills it.
      if (page + 1 == pagesPerSection) {
        y = rowsEnd + 8;
        for (const char* label : {"รวมมูลค่าก่อนภาษี", "ภาษีมูลค่าเพิ่ม", "รวมทั้งสิ้น", "หัก ณ ที่จ่าย", "จำนวนเงินสุทธิ"}) {
          painter.drawText(QRectF(pdf::kA4Width - 330, y, 200, 20), Qt::AlignRight, QString::fromUtf8(label));
          painter.drawText(QRectF(pdf::kA4Width - 120, y, 80, 20), Qt::AlignRight, QStringLiteral("1,000.00"));
          y += 22;
        }
        painter.drawText(QRectF(40, rowsEnd + 20, 100, 20), Qt::AlignCenter, QStringLiteral("ผู้จ่าย / ผู้เบิกจ่าย"));
        painter.drawText(QRectF(190, rowsEnd + 20, 100, 20), Qt::AlignCenter, QStringLiteral("ผู้อนุมัติ"));
        painter.drawText(QRectF(40, rowsEnd + 60, 100, 20), Qt::AlignCenter, QStringLiteral("(สมชาย)"));
        painter.drawText(QRectF(190, rowsEnd + 60, 100, 20), Qt::AlignCenter, QStringLiteral("(มานี)"));
      }
    }
  }
  // Both sections have the same rows and so the same page count.
  if (pages) *pages = 2 * pagesPerSection;
}

void BM_VatPdfAgainstPlainWriter(benchmark::State& state) {
  // Loaded once, outside the loop, so neither side's time includes reading the fonts.
  const auto fonts = pdf::PdfFonts::load();
  if (!fonts) return state.SkipWithError("THSarabun is not among the built assets");
  const VatPdf::Input in = sixtyLines();
  QTemporaryDir dir;
  double ours = 0, plain = 0;
  int pages = 0, plainPages = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    const DocumentPdfResult made = VatPdf::build(in, *fonts);
    if (!made.ok()) return state.SkipWithError("no VAT PDF");
    pages = made.pages;
    ours += t.nsecsElapsed() / 1e6;
    // Restarting here gives each side its own span on the same clock.
    t.restart();
    plainDocument(*fonts, in, dir.filePath(QStringLiteral("plain.pdf")), &plainPages);
    plain += t.nsecsElapsed() / 1e6;
  }
  // Both page counts are reported because the ratio means something only when the two sides draw
  // equally many pages.
  state.counters["pages"] = pages;
  state.counters["plain_pages"] = plainPages;
  state.counters["ours_ms"] = ours / state.iterations();
  state.counters["plain_ms"] = plain / state.iterations();
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
// The benchmark's own time covers both drawings together; the comparison is in the counters,
// averaged over these five rounds.
BENCHMARK(BM_VatPdfAgainstPlainWriter)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Sends the standard paths to test locations, and comes before the application so that nothing
  // resolves the user's real ones first.
  QStandardPaths::setTestModeEnabled(true);
  // Fonts need the GUI application, so it must exist before any benchmark loads them.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
