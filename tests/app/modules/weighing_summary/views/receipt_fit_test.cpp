// Every receipt layout at both paper widths and at the smallest and largest font scale the bill settings
// offer: the figures read back from the placed texts are the bill's own, and no text is cut by its cell,
// by the paper or by another text (measured with the fonts' metrics, then painted at the printer's dots).
#include "app/modules/weighing_summary/views/receipt_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <memory>

namespace vantora::receipt_fit {
namespace {

// Figures of one line as plain literals, kept consistent by hand: net is in less out less deduct,
// and amount is net times price. The line of inOutBill gives 15230.5 - 4210 - 20.5 = 11000, and
// 11000 × 16.75 = 184,250.
struct LineFigures {
  const char* name;
  qint64 materialId;
  double in;
  double out;  // 0: none
  double deduct;
  double net;
  double price;
  double amount;
  bool manual;
};

// Fills the derived fields straight from the literals and does not call calculateWeightAndPrice,
// so the receipt is checked against fixed figures. A new line must therefore state its own net and
// amount.
std::shared_ptr<Weighing> lineOf(const LineFigures& f) {
  auto w = std::make_shared<Weighing>();
  w->materialName = QString::fromUtf8(f.name);
  w->materialId = f.materialId;
  w->weighingIn = f.in;
  // Without a second weighing the out weight, the weight before deduction and both times stay
  // unset; a zero is not stored in their place.
  if (f.out != 0) {
    w->weighingOut = f.out;
    w->totalWeightBeforeDeduct = f.in - f.out;
    // The two times lie 3,600,000 apart, and kInOut and kMerged expect them as 00:00 and 01:00.
    // Those hours are part of the role strings, so a changed time also changes the roles expected
    // there.
    w->weighingInAt = 1735689600000;
    w->weighingOutAt = 1735693200000;
  }
  // The name matters as well as the weight: kMultiCombined expects a row of its own under this
  // name, beside the row with the sum of the deductions.
  if (f.deduct != 0) {
    w->deductName = QStringLiteral("ความชื้น");
    w->deductVolume = f.deduct;
    w->totalDeductWeigh = f.deduct;
  }
  w->totalWeight = f.net;
  w->price = f.price;
  w->totalPrice = f.amount;
  if (f.manual) w->inputType = QStringLiteral("manual");
  return w;
}

// The total is passed in, not summed from the lines, so it has to be kept equal to their amounts:
// 3,360 + 56,169.75 + 160 = 59,689.75 for oneTimeBill. The id is derived from the code.
Report billOf(const char* code, const char* type, std::initializer_list<LineFigures> lines, double total) {
  Report bill;
  bill.id = qHash(QByteArray(code));
  bill.code = QString::fromUtf8(code);
  bill.weighingType = QString::fromUtf8(type);
  auto list = std::make_shared<WeighingList>();
  for (const LineFigures& f : lines) list->push_back(lineOf(f));
  bill.weighing = list;
  bill.totalPrice = total;
  // An explicit false keeps the two decimals of the in-out amount, as in 184,250.00; left unset,
  // the receipt's rounded-total setting would decide.
  bill.roundOff = false;
  bill.carPlate = QStringLiteral("กข 1234");
  return bill;
}

// Three lines, two of one material (so that combining has work), a long name, a deduction and a
// manual line; the figures of the cut receipt among them (16.00 a kilogram, 3,360.00).
Report oneTimeBill() {
  return billOf("KVRBK20240105A123XYZ", "ONE_TIME",
                {{"ทองแดงปอกสายไฟ", 1, 212, 0, 2, 210, 16, 3360, false},
                 {"ขวดพลาสติกใสPETรวมสี", 2, 1234.5, 0, 0, 1234.5, 45.5, 56169.75, true},
                 {"ทองแดงปอกสายไฟ", 1, 10, 0, 0, 10, 16, 160, false}},
                59689.75);
}

Report inOutBill() {
  return billOf("KVRBK20240105B456XYZ", "IN_OUT", {{"เหล็กหนา", 7, 15230.5, 4210, 20.5, 11000, 16.75, 184250, false}},
                184250);
}

// Each value selects both the settings made in commonInput and the bill taken in layoutOf. InOut
// and Merged share the settings of SingleSeparate: one row per line, nothing combined.
enum class Shape { SingleSeparate, SingleCombined, MultiSeparate, MultiCombined, InOut, Merged };

// One run of the test. The paper width plays no part in the layout, which depends on shape and
// scale; dots enters when the texts are painted, so both widths check one layout at two pixel
// densities.
struct FitCase {
  // Not owned: points into the static names of fitCases, which must outlive the test run.
  const char* name;
  Shape shape;
  int dots;  // 384: 58 mm paper, 576: 80 mm
  double scale;
  // The figures in the order they print, as "role=text" for the figure roles.
  std::vector<const char*> figures;
};

// Found by GoogleTest when it prints a parameter, so a failure shows the case name instead of the
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const FitCase& c) { return os << c.name; }

// Picks the items whose text is a figure of the bill. A figure placed under a role that is not
// covered here would be left out of the comparison without a failure, so new figure roles have to
// be added.
bool isFigureRole(const QString& role) {
  static const QStringList roles = {QStringLiteral("line.weight"),    QStringLiteral("line.price"),
                                    QStringLiteral("line.amount"),    QStringLiteral("product.gross"),
                                    QStringLiteral("total.amount"),   QStringLiteral("grand.amount"),
                                    QStringLiteral("inout.amount"),   QStringLiteral("quantity.amount")};
  // These roles carry their row's label after the colon, for example "list.value:@ 16.00", so they
  // are matched by prefix and the label is compared along with the figure.
  return roles.contains(role) || role.startsWith(QStringLiteral("list.value:"));
}

// Everything but the bill: layoutOf adds that, or hands this input on as the common part of a
// merged receipt.
ReceiptInput commonInput(const FitCase& c) {
  ReceiptInput input;
  input.fontScale = c.scale;
  input.settings.multipleLines = c.shape == Shape::MultiSeparate || c.shape == Shape::MultiCombined;
  input.settings.separateItems = c.shape != Shape::SingleCombined && c.shape != Shape::MultiCombined;
  // Switches on the quantity line, without which no quantity.amount would be there to read back.
  input.settings.totalWeight = true;
  input.settings.showCO2 = true;
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("99/1 ถนนสุขุมวิท แขวงคลองตันเหนือ เขตวัฒนา กรุงเทพมหานคร 10110");
  input.branch->taxId = QStringLiteral("0105551234567");
  input.branch->tel = QStringLiteral("02-123-4567");
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  input.webPortal = QStringLiteral("https://portal.example.test");
  // Keyed by the material ids the two bills use: 1 and 2 in oneTimeBill, 7 in inOutBill.
  input.materialUnits = {{1, QStringLiteral("KG")}, {2, QStringLiteral("KG")}, {7, QStringLiteral("KG")}};
  return input;
}

ReceiptLayout layoutOf(const FitCase& c) {
  ReceiptInput input = commonInput(c);
  // The merged receipt takes its bills from its own list, so the common input goes in without one.
  // The order of the two push_back calls is the order in which kMerged lists the figures.
  if (c.shape == Shape::Merged) {
    MergedReceiptInput merged;
    merged.common = input;
    merged.bills.push_back({oneTimeBill(), QString(), QString(), std::nullopt, std::nullopt});
    merged.bills.push_back({inOutBill(), QString(), QString(), std::nullopt, std::nullopt});
    merged.transactionAddress = QStringLiteral("https://portal.example.test/transaction");
    return layoutMergedReceipt(merged);
  }
  input.bill = c.shape == Shape::InOut ? inOutBill() : oneTimeBill();
  return layoutReceipt(input);
}

// Measures with the receipt's own dots per metre. Metrics taken for the screen would follow the
// machine's resolution and could not be compared with the cells.
QFontMetricsF metricsOf(const ReceiptItem& item) {
  // Built once on first use; one pixel is enough, since the image serves for its resolution and is
  // not painted on.
  static const QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(ReceiptLayout::kDotsPerMeter);
    image.setDotsPerMeterY(ReceiptLayout::kDotsPerMeter);
    return image;
  }();
  return QFontMetricsF(receiptFont(item.face, item.fontSize), const_cast<QImage*>(&device));
}

QString withoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

// The text items with every wrapped text split into one item per line.
std::vector<ReceiptItem> textLines(const ReceiptLayout& layout) {
  std::vector<ReceiptItem> out;
  for (const ReceiptItem& item : layout.items) {
    // Pictures, rules and empty texts have nothing that could be cut or overprint another text.
    if (item.kind != ReceiptItem::Kind::Text || item.text.isEmpty()) continue;
    if (item.lines.isEmpty()) {
      out.push_back(item);
      continue;
    }
    // The lines of a wrapped text share its height equally: a cell 36 high with three lines gives
    // strips of 12, starting at 0, 12 and 24 below its top.
    const double h = item.rect.height() / item.lines.size();
    for (qsizetype i = 0; i < item.lines.size(); ++i) {
      ReceiptItem line = item;
      // The copy now stands for one line; with the old list left in place it would still describe
      // the whole wrapped text.
      line.lines.clear();
      line.text = item.lines.at(i);
      line.rect = QRectF(item.rect.x(), item.rect.y() + i * h, item.rect.width(), h);
      out.push_back(line);
    }
  }
  return out;
}

class ReceiptFit : public ::testing::TestWithParam<FitCase> {};

// Runs three checks on one layout: the figures as an ordered list, the cells by font metrics, and
// the ink of each line as painted. The metrics catch a cell that is too small; the painting
// catches glyphs that draw outside their advance.
TEST_P(ReceiptFit, FiguresReadBackWholeAndNoTextIsCut) {
  const FitCase& c = GetParam();
  const ReceiptLayout layout = layoutOf(c);

  QStringList figures;
  for (const ReceiptItem& item : layout.items) {
    if (item.kind == ReceiptItem::Kind::Text && isFigureRole(item.role)) figures << item.role + QLatin1Char('=') + item.text;
  }
  QStringList expected;
  for (const char* f : c.figures) expected << QString::fromUtf8(f);
  // Whole lists are compared, so a missing, additional, altered or misplaced figure fails alike.
  EXPECT_EQ(figures, expected);

  // Measured: each line of text within its cell, its cell on the paper, no two texts on one spot.
  const std::vector<ReceiptItem> lines = textLines(layout);
  for (const ReceiptItem& item : lines) {
    const QFontMetricsF fm = metricsOf(item);
    const std::string what = item.role.toStdString() + " \"" + item.text.toStdString() + "\"";
    // Blanks at the end of a line leave no ink, so they may run past the cell. The 1e-6 here and
    // below absorbs floating-point noise.
    EXPECT_LE(fm.horizontalAdvance(withoutTrailingBlanks(item.text)), item.rect.width() + 1e-6) << what;
    EXPECT_GE(item.rect.height() + 1e-6, fm.height()) << what;
    EXPECT_GE(item.rect.left(), 0) << what;
    EXPECT_LE(item.rect.right(), layout.width + 1e-6) << what;
    EXPECT_LE(item.rect.bottom(), layout.height + 1e-6) << what;
  }
  // Starting j at i + 1 visits each pair once and keeps a line from being compared with itself.
  for (size_t i = 0; i < lines.size(); ++i) {
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const QRectF overlap = lines[i].rect.intersected(lines[j].rect);
      // Both sides of the overlap must exceed 0.01, so neighbouring cells that share an edge, or
      // touch by a rounding remainder, pass.
      EXPECT_FALSE(overlap.width() > 0.01 && overlap.height() > 0.01)
          << lines[i].role.toStdString() << " \"" << lines[i].text.toStdString() << "\" overprints "
          << lines[j].role.toStdString() << " \"" << lines[j].text.toStdString() << "\"";
    }
  }

  // Painted at the printer's dots, each line alone on a strip wider than the paper: its ink stays on the
  // paper and in its cell, but for the little that glyphs draw past their advance.
  const double ratio = c.dots / ReceiptLayout::kWidth;
  // In layout units, added left, right and below, so that ink running off the paper still lands on
  // the picture and can be seen instead of being clipped.
  const double pad = 40;
  for (const ReceiptItem& line : lines) {
    ReceiptLayout one;
    one.width = layout.width + 2 * pad;
    one.height = line.rect.bottom() + pad;
    ReceiptItem shifted = line;
    // Moves the line sideways only; the checks further down therefore take pad off x and leave y
    // as it is.
    shifted.rect.translate(pad, 0);
    one.items = {shifted};
    const QImage picture = paintReceipt(one, ratio);
    QRect ink;
    for (int y = 0; y < picture.height(); ++y) {
      // Reads the row as 32-bit pixels, which requires paintReceipt to return an image of that
      // depth.
      const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // Grows one bounding box around the dark pixels. Values of 160 and above count as paper,
        // which leaves out the faint edges of smoothed glyphs.
        if (qGray(row[x]) < 160) ink = ink.united(QRect(x, y, 1, 1));
      }
    }
    const std::string what = line.role.toStdString() + " \"" + line.text.toStdString() + "\"";
    // A line of blanks rightly has no ink, so it has to be skipped before the assertion that some
    // was found.
    if (line.text.trimmed().isEmpty()) continue;
    ASSERT_FALSE(ink.isNull()) << what;
    // Marks and slanted strokes may pass the cell by three tenths of the font size, so 3 units at
    // size 10. The paper edges further down get no such allowance.
    const double slack = 0.3 * line.fontSize;
    const QRectF cell = shifted.rect.adjusted(-slack, -slack, slack, slack);
    // Pixels back to layout units, so the ink can be compared with the cell.
    const QRectF inkUnits(ink.x() / ratio, ink.y() / ratio, ink.width() / ratio, ink.height() / ratio);
    EXPECT_TRUE(cell.contains(inkUnits)) << what << " draws past its cell: ink " << inkUnits.x() - pad << ","
                                         << inkUnits.y() << " " << inkUnits.width() << "x" << inkUnits.height()
                                         << ", cell " << line.rect.x() << "," << line.rect.y() << " "
                                         << line.rect.width() << "x" << line.rect.height();
    EXPECT_GE(inkUnits.left(), pad) << what << " off the paper";
    EXPECT_LE(inkUnits.right(), pad + layout.width) << what << " off the paper";
  }
}

// The figures of each shape. The single-line and merged receipts print one row per line (or entry); the
// multi-line ones the gross weight, the deduction rows and the price row of each.
const std::vector<const char*> kSingleSeparate = {
    "line.weight=210.00", "line.price=16.00", "line.amount=3,360.00",  "line.weight=1,234.50", "line.price=45.50",
    "line.amount=56,169.75", "line.weight=10.00", "line.price=16.00", "line.amount=160.00", "quantity.amount=1,454.50",
    "total.amount=59,689.75"};
const std::vector<const char*> kSingleCombined = {
    "line.weight=220.00",    "line.price=16.00",         "line.amount=3,520.00", "line.weight=1,234.50",
    "line.price=45.50",      "line.amount=56,169.75",    "quantity.amount=1,454.50", "total.amount=59,689.75"};
// The deduction and remainder rows appear for the first line alone, as the other two have no
// deduction; the sum of deductions carries a minus sign here.
const std::vector<const char*> kMultiSeparate = {
    "product.gross=212.00", "list.value:รวมหัก=-2.00", "list.value:คงเหลือ=210.00", "list.value:@ 16.00=3,360.00",
    "product.gross=1,234.50", "list.value:@ 45.50=56,169.75", "product.gross=10.00", "list.value:@ 16.00=160.00",
    "quantity.amount=1,454.50", "total.amount=59,689.75"};
// Gross is 212 + 10 = 222.00, less 2.00 leaves 220.00. Unlike the separate form, the deduction has
// a named row, and both deduction rows print without a minus sign.
const std::vector<const char*> kMultiCombined = {
    "product.gross=222.00",       "list.value:หัก ความชื้น=2.00", "list.value:รวมหัก=2.00",
    "list.value:คงเหลือ=220.00",  "list.value:@ 16.00=3,520.00", "product.gross=1,234.50",
    "list.value:@ 45.50=56,169.75", "quantity.amount=1,454.50",     "total.amount=59,689.75"};
// Weights print without thousands separators here, while the amount has them.
const std::vector<const char*> kInOut = {
    "list.value:เข้า 00:00=15230.50", "list.value:ออก 01:00=4210.00", "list.value:คงเหลือ=11020.50",
    "list.value:รวมหัก=-20.50",     "list.value:สุทธิ=11000.00",    "inout.amount=184,250.00"};
// The in-out bill closes with a price row instead of inout.amount, and no bill has a total of its
// own. The last two figures span both bills: 1,454.50 + 11,000 = 12,454.50 and 59,689.75 + 184,250
// = 243,939.75.
const std::vector<const char*> kMerged = {
    "line.weight=210.00",  "line.price=16.00",    "line.amount=3,360.00", "line.weight=1,234.50",
    "line.price=45.50",    "line.amount=56,169.75", "line.weight=10.00",  "line.price=16.00",
    "line.amount=160.00",  "list.value:เข้า 00:00=15230.50", "list.value:ออก 01:00=4210.00",
    "list.value:คงเหลือ=11020.50", "list.value:รวมหัก=-20.50", "list.value:สุทธิ=11000.00",
    "list.value:@ 16.75=184,250.00", "quantity.amount=12,454.50", "grand.amount=243,939.75"};

std::vector<FitCase> fitCases() {
  struct ShapeFigures {
    const char* name;
    Shape shape;
    const std::vector<const char*>* figures;
  };
  const ShapeFigures shapes[] = {{"single_separate", Shape::SingleSeparate, &kSingleSeparate},
                                 {"single_combined", Shape::SingleCombined, &kSingleCombined},
                                 {"multi_separate", Shape::MultiSeparate, &kMultiSeparate},
                                 {"multi_combined", Shape::MultiCombined, &kMultiCombined},
                                 {"in_out", Shape::InOut, &kInOut},
                                 {"merged", Shape::Merged, &kMerged}};
  // Static because the cases hold bare pointers to these strings and the tests run after this
  // function has returned.
  static std::vector<std::string> names;
  std::vector<FitCase> cases;
  // Six shapes × two widths × two scales. Without the room reserved, a growing vector would move
  // its strings and leave earlier name pointers dangling, so a further shape needs a larger
  // number.
  names.reserve(24);
  for (const ShapeFigures& s : shapes) {
    for (int dots : {384, 576}) {
      for (double scale : {0.7, 1.5}) {
        // Gives names such as in_out_80mm_150; they have to be unique and made of letters, digits
        // and underscores to serve as GoogleTest names.
        names.push_back(std::string(s.name) + (dots == 384 ? "_58mm" : "_80mm") + (scale < 1 ? "_70" : "_150"));
        cases.push_back({names.back().c_str(), s.shape, dots, scale, *s.figures});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReceiptFit, ::testing::ValuesIn(fitCases()),
                         [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::receipt_fit
