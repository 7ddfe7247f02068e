// The one PDF layer read back by standard readers: the Myanmar runs of a mixed text set in their own face at
// the scaled size (the fonts embedded say which face drew what), page numbers that count every section and
// show only on a document of more pages than one, headers painted on every page, and rows that never split.
#include "app/shared/pdf/pdf_document.h"
#include "app/shared/pdf/pdf_fonts.h"
#include "app/shared/pdf/pdf_mixed_script_text.h"
#include "app/shared/pdf/pdf_read.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace vantora::test {
namespace {

using namespace pdf;

// Writes small PDFs with Document and reads them back through poppler tools, so the checks rest on
// the finished file and not only on the objects that built it. SetUp loads the Thai and Myanmar
// faces, a test builds one or more Section values from them, and write() puts the file into a
// temporary folder that goes away with the fixture. Text is compared through squeezed(), which
// drops blanks and Thai marks on both sides.
class PdfLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QString error;
    auto t = PdfFonts::load(&error);
    // A fatal failure in SetUp keeps the test body from running, so the fonts are dereferenced
    // only after a successful load.
    ASSERT_TRUE(t) << error.toStdString();
    auto m = PdfMyanmarFonts::load(&error);
    ASSERT_TRUE(m) << error.toStdString();
    thai = *t;
    myanmar = *m;
  }
  QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  QTemporaryDir dir;
  PdfFonts thai;
  PdfMyanmarFonts myanmar;
};

// myanmarSize is baseSize times scale, 16 x 0.7 = 11.2 or 16 x 0.5 = 8. It is 0 in cases where no
// span takes the Myanmar face, since it is not compared there.
struct SpanCase {
  const char* name;
  const char* text;
  bool withMyanmarFont;
  double baseSize;
  double scale;
  // Each span: its text and whether the Myanmar face sets it.
  std::vector<std::pair<const char*, bool>> spans;
  double myanmarSize;
  // List the names in alphabetical order: the names read from the PDF are sorted before the
  // comparison, this list is not.
  std::vector<const char*> embedded;  // the faces the PDF embeds for the text
};

// PdfLayer already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Spans : public PdfLayer, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(Spans, MyanmarRunsTakeTheirFaceAndScaledSizeAndTheRestTheBaseStyle) {
  const SpanCase& c = GetParam();
  const TextStyle style{thai.regular(c.baseSize), QColor(0x32, 0x4C, 0x7B), true};
  const std::optional<QFont> face = c.withMyanmarFont ? std::optional(myanmar.regular()) : std::nullopt;
  // Written as pdf::Spans because plain Spans means the test fixture inside this body.
  const pdf::Spans spans = mixedScriptSpans(QString::fromUtf8(c.text), style, face, c.scale);
  ASSERT_EQ(spans.size(), c.spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_EQ(spans[i].text, QString::fromUtf8(c.spans[i].first)) << i;
    const bool isMyanmar = spans[i].font.family() == myanmar.regular().family();
    EXPECT_EQ(isMyanmar, c.spans[i].second) << i;
    // The scaled size is a floating-point product, so it is compared with a tolerance of a few
    // units in the last place and not bit by bit.
    EXPECT_DOUBLE_EQ(spans[i].font.pointSizeF(), isMyanmar ? c.myanmarSize : c.baseSize) << i;
    EXPECT_EQ(spans[i].color, style.color) << "the colour stays";
    EXPECT_TRUE(spans[i].underline) << "the decoration stays";
  }
  // Drawn into a PDF: the faces embedded are the faces of the runs.
  Document document;
  Section s;
  s.body.push_back(text(mixedScriptText(QString::fromUtf8(c.text), style, face, c.scale)));
  document.add(std::move(s));
  const QString pdf = path("spans.pdf");
  ASSERT_TRUE(document.write(pdf).ok);
  QStringList expected;
  for (const char* f : c.embedded) expected << QString::fromLatin1(f);
  QStringList fonts = pdfFonts(pdf);
  fonts.sort();
  EXPECT_EQ(fonts, expected) << fonts.join(QLatin1Char(',')).toStdString();
  EXPECT_TRUE(squeezed(pdfText(pdf)).contains(QString::fromUtf8(c.text).simplified())) << pdfText(pdf).toStdString();
}

// A blank between two Myanmar words stays in their run, but a blank next to other script goes with
// that script: the Latin 5 takes both its blanks as " 5 ". Myanmar digits count as Myanmar text.
// Without a Myanmar face the text stays one span in the base font, yet the PDF still embeds
// NotoSansMyanmar-Regular, because font fallback picks it while drawing.
INSTANTIATE_TEST_SUITE_P(
    MixedScript, Spans,
    ::testing::Values(
        SpanCase{"latin_with_a_myanmar_font", "ABC", true, 16, 0.7, {{"ABC", false}}, 0, {"Laksaman"}},
        SpanCase{"myanmar_without_a_myanmar_font", "ကို ဘ", false, 16, 0.7, {{"ကို ဘ", false}}, 0,
                 {"Laksaman", "NotoSansMyanmar-Regular"}},
        SpanCase{"myanmar_words_only", "ကို စာ သူ", true, 16, 0.7, {{"ကို စာ သူ", true}}, 11.2, {"NotoSansMyanmar-Regular"}},
        SpanCase{"thai_then_myanmar", "ทองแดง ကိုကို", true, 16, 0.7, {{"ทองแดง ", false}, {"ကိုကို", true}}, 11.2,
                 {"Laksaman", "NotoSansMyanmar-Regular"}},
        SpanCase{"a_latin_digit_breaks_the_run", "ကို 5 စာ", true, 16, 0.7, {{"ကို", true}, {" 5 ", false}, {"စာ", true}}, 11.2,
                 {"Laksaman", "NotoSansMyanmar-Regular"}},
        SpanCase{"half_scale", "ขวด ၁၂ ကို", true, 16, 0.5, {{"ขวด ", false}, {"၁၂ ကို", true}}, 8,
                 {"Laksaman", "NotoSansMyanmar-Regular"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A body of `rows` one-line rows under a header line.
Section sectionOf(const PdfFonts& thai, const QString& name, int rows) {
  Section s;
  s.header.push_back(text(plain(QStringLiteral("หัวกระดาษ ") + name, thai.bold(16))));
  for (int i = 1; i <= rows; ++i) {
    Row row;
    // Both cells carry the row number, and the right one opens with a fixed word; the page test
    // uses that word to see that the two cells of a row stay together.
    row.cells = {plain(QStringLiteral("%1 แถว %2").arg(name).arg(i), thai.regular(14)),
                 plain(QStringLiteral("ปี่ ฝั่ง %1").arg(i), thai.regular(14), Qt::black, Align::right)};
    row.style.ruleBelow = true;
    s.body.push_back(tableRow({2, 1}, std::move(row)));
  }
  s.footer = Footer{true, 0, thai.regular(12), Qt::black};
  return s;
}

TEST_F(PdfLayer, AOnePageDocumentHasNoPageNumber) {
  Document document;
  document.add(sectionOf(thai, QStringLiteral("ซื้อ"), 3));
  const QString pdf = path("one.pdf");
  const WriteResult r = document.write(pdf);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.pages, 1);
  EXPECT_EQ(pdfPages(pdf), 1);
  EXPECT_FALSE(squeezed(pdfText(pdf)).contains(QStringLiteral("หน้า")));
  // Also guards the check above it: runPoppler gives empty text when a tool is missing or fails,
  // and empty text would pass a test for absence.
  EXPECT_TRUE(squeezed(pdfText(pdf)).contains(QStringLiteral("ซื้อ แถว 3")));
}

TEST_F(PdfLayer, PageNumbersCountEverySectionAndHeadersRepeatAndRowsStayWhole) {
  Document document;
  document.add(sectionOf(thai, QStringLiteral("ซื้อ"), 60));  // more than one page
  document.add(sectionOf(thai, QStringLiteral("ขาย"), 2));
  const QString pdf = path("two.pdf");
  const WriteResult r = document.write(pdf);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const int n = pdfPages(pdf);
  // Two pages at least for the 60 rows and one for the second section. With fewer, the check of
  // the last page would not prove that the section started a new one.
  ASSERT_GE(n, 3);
  EXPECT_EQ(r.pages, n);
  for (int page = 1; page <= n; ++page) {
    const PdfText t = squeezed(pdfText(pdf, page));
    EXPECT_TRUE(t.contains(QStringLiteral("หน้า %1 / %2").arg(page).arg(n))) << page << t.toStdString();
    // Just the last page belongs to the second section, whose two rows fit on one page; the pages
    // before it must repeat the first section's header.
    EXPECT_TRUE(t.contains(page < n ? QStringLiteral("หัวกระดาษ ซื้อ") : QStringLiteral("หัวกระดาษ ขาย"))) << page;
  }
  // The sales section starts on a page of its own, and every row is whole on one page.
  EXPECT_TRUE(squeezed(pdfText(pdf, n)).contains(QStringLiteral("ขาย แถว 1")));
  EXPECT_FALSE(squeezed(pdfText(pdf, n)).contains(QStringLiteral("ซื้อ แถว")));
  int seen = 0;
  // The needle runs from the left cell into the first word of the right one, so it matches only
  // where both lie on the same page. That word also ends the number: without it, row 1 would be
  // found in row 10. A row missing, or found on two pages, moves the count away from 60.
  for (int page = 1; page < n; ++page)
    for (int i = 1; i <= 60; ++i)
      if (squeezed(pdfText(pdf, page)).contains(QStringLiteral("ซื้อ แถว %1 ปี่").arg(i))) ++seen;
  EXPECT_EQ(seen, 60);
  // Leaves a picture of page 2 to look at; the returned image is not checked, so this line cannot
  // fail the test.
  pdfPicture(pdf, 2, QStringLiteral("pdf-layer-two-sections-p2.png"));
}

TEST_F(PdfLayer, ALandscapeSectionTurnsItsPages) {
  Document document;
  Section s = sectionOf(thai, QStringLiteral("ขาย"), 1);
  s.landscape = true;
  document.add(std::move(s));
  const QString pdf = path("landscape.pdf");
  ASSERT_TRUE(document.write(pdf).ok);
  // pdfinfo gives width before height in points. A4 upright is 595 x 842, so the swapped pair
  // shows that the page was turned.
  EXPECT_TRUE(runPoppler(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("842 x 595 pts")))
      << runPoppler(QStringLiteral("pdfinfo"), {pdf}).toStdString();
}

TEST_F(PdfLayer, AFileThatCannotBeWrittenIsAFailureWithItsReason) {
  Document document;
  document.add(sectionOf(thai, QStringLiteral("ซื้อ"), 1));
  // No folder can be created under /proc, not even by root, so the write fails whichever user runs
  // the tests.
  const WriteResult r = document.write(QStringLiteral("/proc/no-such-folder/x.pdf"));
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  // The path here is writable, so the failure can only come from the document having no section.
  EXPECT_FALSE(Document().write(path("empty.pdf")).ok) << "a document without a section is no document";
}

}  // namespace
}  // namespace vantora::test
