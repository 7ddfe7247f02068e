// The report PDFs. BM_LayerAgainstPlainWriter: an A4 document of 100 pages of Thai table rows (30 rows of
// four cells a page) through our layer, and the same texts drawn by plain QPdfWriter + QPainter at the same
// places, alternating in one loop (goal: ours within 1.5× of the plain drawing). BM_Ledger: the dealer's
// ledger of 10,000 and 20,000 bill lines (goal: time linear in rows, 20,000 within 2.2× of 10,000).
// BM_MergedInvoice: the summary's one-time invoice of 20 merged bills of 10 lines each, separate items on
// and off (goal: under 1 s).
#include "app/modules/advance_download/views/pdf/pdf_seller_report.h"
#include "app/modules/weighing_summary/views/pdf/pdf_invoice.h"
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace vantora;

constexpr int kPages = 100;
constexpr int kRowsPerPage = 30;
// The shares add up to 5, the divisor written out in plainDocument; change both together or the
// two documents stop matching.
const std::vector<double> kFlex{2, 1, 1, 1};

// Both documents take their texts from here, so they draw the same strings. Row 5 gives the second
// name followed by 5, then 5 x 4 = 20 as "20.25", "25.25" and "30.25".
QString cellText(int row, int column) {
  static const QString names[] = {QStringLiteral("ทองแดงเส้นใหญ่"), QStringLiteral("กระดาษลังน้ำตาล"), QStringLiteral("ขวดพลาสติกใส"),
                                  QStringLiteral("อะลูมิเนียมกระป๋อง")};
  return column == 0 ? names[row % 4] + QStringLiteral(" %1").arg(row) : QStringLiteral("%1.25").arg(row * (column + 3));
}

// All 3000 rows go into one section and the layer breaks the pages itself, work that plainDocument
// replaces with a fixed 30 rows a page.
void layerDocument(const pdf::PdfFonts& fonts, const QString& path) {
  pdf::Document document;
  pdf::Section s;
  const QFont font = fonts.regular(14);
  for (int r = 0; r < kPages * kRowsPerPage; ++r) {
    pdf::Row row;
    for (int c = 0; c < 4; ++c) row.cells.push_back(pdf::plain(cellText(r, c), font, Qt::black, c ? pdf::Align::right : pdf::Align::left));
    s.body.push_back(pdf::tableRow(kFlex, std::move(row)));
  }
  document.add(std::move(s));
  // There is no benchmark state here to report to, so a failed write ends the whole program rather
  // than yielding a time for a missing document.
  if (!document.write(path).ok) std::abort();
}

void plainDocument(const pdf::PdfFonts& fonts, const QString& path) {
  QPdfWriter writer(path);
  // At 72 dpi one painter unit is one point, so the coordinates below can be given in points.
  writer.setResolution(72);
  // With zero margins the painter's origin is the corner of the sheet; the 40-point margins are
  // added by hand in the coordinates.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
  // Declared after the writer so that it is destroyed first: the painter's end completes the PDF
  // while the writer still exists, and inside the caller's timing.
  QPainter painter(&writer);
  painter.setFont(fonts.regular(14));
  // The 80 is the left and right margin of 40 each. Downwards, 40 + 30 x 25 = 790 points, which
  // fits A4's 842.
  const double width = pdf::kA4Width - 80, rowHeight = 25;
  // `r` runs on across pages and picks the text, while `i` restarts on each page and sets the
  // height: the second page begins with r = 30 at i = 0.
  int r = 0;
  for (int page = 0; page < kPages; ++page) {
    // The writer already starts on a first page; calling newPage() for it too would put a blank
    // one in front.
    if (page) writer.newPage();
    for (int i = 0; i < kRowsPerPage; ++i, ++r) {
      double x = 40;
      for (int c = 0; c < 4; ++c) {
        const double w = width * kFlex[c] / 5;
        painter.drawText(QRectF(x + 1, 40 + i * rowHeight, w - 2, rowHeight), (c ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         cellText(r, c));
        x += w;
      }
    }
  }
}

// Both documents are written in every iteration, so a slow spell of the machine tends to touch
// both. The benchmark's own time covers the pair; the separate figures are in the counters.
void BM_LayerAgainstPlainWriter(benchmark::State& state) {
  const auto fonts = pdf::PdfFonts::load();
  if (!fonts) return state.SkipWithError("THSarabun is not among the built assets");
  QTemporaryDir dir;
  double ours = 0, plain = 0;
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    layerDocument(*fonts, dir.filePath(QStringLiteral("ours.pdf")));
    ours += t.nsecsElapsed() / 1e6;
    t.restart();
    plainDocument(*fonts, dir.filePath(QStringLiteral("plain.pdf")));
    plain += t.nsecsElapsed() / 1e6;
  }
  state.counters["ours_ms"] = ours / state.iterations();
  state.counters["plain_ms"] = plain / state.iterations();
  // Taken from the summed times, so it is a ratio of averages: 300 ms against 200 ms gives 1.5,
  // the limit of the goal.
  state.counters["ratio"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_LayerAgainstPlainWriter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows are built before the loop, so the time is that of generating the PDF. Materials,
// customers, days and the category repeat in fixed cycles, so 20,000 rows bring no more distinct
// values than 10,000 and the two times compare row count alone.
void BM_Ledger(benchmark::State& state) {
  const auto fonts = report_pdf::ReportFonts::load(nullptr);
  if (!fonts) return state.SkipWithError("the report fonts are not among the built assets");
  PdfSellerReport::Input in;
  in.firstDay = QStringLiteral("1 มีนาคม 2568");
  in.lastDay = QStringLiteral("30 มีนาคม 2568");
  for (int i = 0; i < state.range(0); ++i) {
    WeighingReportResponseList r;
    // Every fifth row, starting with row 0, is a sale: 2,000 of 10,000.
    r.type = i % 5 ? QStringLiteral("BUY") : QStringLiteral("SELL");
    r.materialName = QStringLiteral("วัสดุ %1").arg(i % 50);
    r.categoryName = QStringLiteral("โลหะ");
    // The day is padded to two digits and runs from 01 to 30, which keeps each row inside the
    // period set above.
    r.date = QStringLiteral("2025-03-%1T10:00:00").arg(1 + i % 30, 2, 10, QLatin1Char('0'));
    r.netWeight = 10 + i % 7;
    r.price = 5 + i % 3;
    r.customerName = QStringLiteral("ลูกค้า %1").arg(i % 40);
    in.rows.push_back(r);
  }
  QTemporaryDir dir;
  for (auto _ : state)
    if (!PdfSellerReport::generatePdf(in, *fonts, dir.filePath(QStringLiteral("ledger.pdf"))).ok) state.SkipWithError("no ledger");
  state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_Ledger)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MergedInvoice(benchmark::State& state) {
  const auto fonts = pdf::PdfFonts::load(nullptr);
  if (!fonts) return state.SkipWithError("the invoice fonts are not among the built assets");
  QList<Report> bills;
  for (int b = 0; b < 20; ++b) {
    Report bill;
    bill.code = QStringLiteral("KVR-%1").arg(b + 1);
    auto lines = std::make_shared<WeighingList>();
    for (int l = 0; l < 10; ++l) {
      auto w = std::make_shared<Weighing>();
      w->materialName = QStringLiteral("วัสดุรีไซเคิล %1").arg((b + l) % 15);
      w->weighingIn = 10 + l;
      w->weighingOut = 0;
      w->price = 4.5 + l;
      w->sumPriceItem = (10 + l) * (4.5 + l);
      lines->append(w);
    }
    bill.weighing = lines;
    bills << bill;
  }
  // Merged once before the loop, so the figures leave out the cost of merging.
  const Report merged = mergedSummaryReport(bills);
  PdfInvoice::Input in;
  in.bill = merged;
  for (const auto& w : *merged.weighing) in.lines << *w;
  in.separateItems = state.range(0) != 0;
  in.showReceiverSignature = in.showWeigherSignature = true;
  QTemporaryDir dir;
  int pages = 0;
  for (auto _ : state) {
    const pdf::WriteResult r = PdfInvoice::generatePdf(in, *fonts, dir.filePath(QStringLiteral("invoice.pdf")));
    if (!r.ok) state.SkipWithError("no invoice");
    pages = r.pages;
  }
  // Read from the merged bill rather than from the constants, so a merge that dropped or joined
  // lines would show as something other than 200.
  state.counters["lines"] = double(in.lines.size());
  state.counters["pages"] = pages;
}
BENCHMARK(BM_MergedInvoice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QStandardPaths::setTestModeEnabled(true);
  // Fonts and text drawing need a QGuiApplication; a QCoreApplication would not do here.
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
