// Receipts printed for real: laid out, painted, thresholded and encoded by the print engine, sent over
// TCP to the printer stand-in on loopback, decoded there. What the printer got must be the renderer's own
// thresholded picture, bit for bit, and close to the committed golden picture of that receipt.
//
// Golden tolerance: the golden PNGs hold the thresholded raster as this build's fonts (K2D, Noto Sans
// Myanmar) and FreeType drew it. Another FreeType or HarfBuzz version may move glyph edges by a dot, so
// a picture passes when its size matches within 2 rows and at most 1.5 % of the dots differ. A changed
// layout (a row more or less, a section moved) differs far more than that. VANTORA_UPDATE_GOLDEN=1
// rewrites the goldens from this build.
#include "app/core/fonts.h"
#include "app/modules/weighing_summary/controllers/partials/printing.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "printer_connection/printer_manager.h"
#include "esc_pos_decoder.h"
#include "printer_stand_in.h"
#include "support/printer_test_support.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace vantora {
namespace {

using printersim::PrinterStandIn;

// __FILE__ may be relative to the build folder (the parent of app.so's folder).
QString goldenDir() {
  const QString file = QStringLiteral(__FILE__);
  const QString path = QFileInfo(file).isAbsolute() ? file : applicationLibraryFolder() + QStringLiteral("/../") + file;
  return QFileInfo(path).absolutePath() + QStringLiteral("/golden");
}

std::shared_ptr<Weighing> line(const QString& name, double in, double price, qint64 materialId) {
  auto w = std::make_shared<Weighing>();
  w->materialName = name;
  w->weighingIn = in;
  w->price = price;
  w->materialId = materialId;
  w->calculateWeightAndPrice();
  return w;
}

struct PrintCase {
  const char* name;
  bool inOut;
  const char* paper;
  int dots;
  const char* language;
};

void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

ReceiptInput receiptFor(const PrintCase& c) {
  const bool my = QString::fromUtf8(c.language) == QStringLiteral("my");
  ReceiptInput input;
  Report& bill = input.bill;
  bill.id = 4711;
  bill.code = QStringLiteral("KVRBK20240105A123XYZ");
  bill.date = std::make_shared<const Json>(Json(1704430800000LL));  // 2024-01-05 05:00 UTC
  bill.staff = my ? QStringLiteral("ကိုအောင်") : QStringLiteral("สมชาย");
  bill.customer = std::make_shared<Customer>();
  bill.customer->name = my ? QStringLiteral("ဦးမောင်မောင်") : QStringLiteral("นายวิชัย ใจดี");
  bill.customer->address = my ? QStringLiteral("ရန်ကုန်မြို့") : QStringLiteral("12 ถนนพระราม 4 กรุงเทพฯ");
  const QString copper = my ? QStringLiteral("ကြေးနီဝါယာ") : QStringLiteral("ทองแดงปอกสายไฟ");
  const QString plastic = my ? QStringLiteral("ပလတ်စတစ်ပုလင်း") : QStringLiteral("ขวดพลาสติกใส");
  if (c.inOut) {
    bill.weighingType = QStringLiteral("IN_OUT");
    bill.carPlate = QStringLiteral("1กข 1234");
    auto l = line(copper, 15250, 8.5, 1);
    l->weighingOut = 5120;
    l->weighingInAt = 1704430000000LL;
    l->weighingOutAt = 1704430800000LL;
    l->deductVolume = 30;
    l->deductName = QStringLiteral("ความชื้น");
    l->calculateWeightAndPrice();
    bill.weighing = std::make_shared<WeighingList>(WeighingList{l});
    bill.totalPrice = l->totalPrice;
  } else {
    bill.weighingType = QStringLiteral("ONE_TIME");
    auto a = line(copper, 12.35, 210, 1);
    auto b = line(plastic, 40, 8.75, 2);
    b->deductVolume = 1.5;
    b->calculateWeightAndPrice();
    auto d = line(QStringLiteral("PET"), 3, 10, 3);
    d->inputType = QStringLiteral("manual");
    d->calculateWeightAndPrice();
    bill.weighing = std::make_shared<WeighingList>(WeighingList{a, b, d});
    bill.totalPrice = *a->totalPrice + *b->totalPrice + *d->totalPrice;
  }
  input.settings.showStaff = true;
  input.settings.totalWeight = true;
  input.settings.showCO2 = true;
  input.settings.multipleLines = !my;  // the Myanmar column heads show in single-line mode
  input.languageCode = QString::fromUtf8(c.language);
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า สาขาบางนา");
  input.branch->address = QStringLiteral("99 ถนนบางนา-ตราด กรุงเทพฯ");
  input.branch->tel = QStringLiteral("02-123-4567");
  QImage logo(80, 50, QImage::Format_ARGB32);
  logo.fill(Qt::transparent);
  for (int y = 5; y < 45; ++y) {
    for (int x = 5; x < 75; ++x) {
      if ((x - 40) * (x - 40) / 4 + (y - 25) * (y - 25) < 380) logo.setPixel(x, y, qRgb(30, 80, 160));
    }
  }
  input.branch->logo = QStringLiteral("https://portal.example.test/logo.png");
  input.logo = logo;
  input.headerText = my ? QStringLiteral("ငွေပေးချေမှုပြေစာ") : QString();
  input.footerText = QStringLiteral("ขอบคุณที่ใช้บริการ");
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  input.webPortal = QStringLiteral("https://portal.example.test");
  return input;
}

// Share of differing dots, or 1 when the sizes are too far apart.
double differingShare(const QImage& a, const QImage& b) {
  if (a.width() != b.width() || std::abs(a.height() - b.height()) > 2) return 1;
  const QImage x = a.convertToFormat(QImage::Format_Grayscale8);
  const QImage y = b.convertToFormat(QImage::Format_Grayscale8);
  const int h = std::min(x.height(), y.height());
  qint64 differing = 0;
  for (int r = 0; r < h; ++r) {
    const uchar* p = x.constScanLine(r);
    const uchar* q = y.constScanLine(r);
    for (int c = 0; c < x.width(); ++c) differing += (p[c] < 128) != (q[c] < 128);
  }
  differing += qint64(std::abs(x.height() - y.height())) * x.width();
  return double(differing) / (double(x.width()) * std::max(x.height(), y.height()));
}

class ReceiptPrint : public ::testing::TestWithParam<PrintCase> {
 protected:
  static void SetUpTestSuite() {
    // The date rows print local time: the goldens are drawn in UTC.
    setenv("TZ", "UTC", 1);
    tzset();
  }
  void SetUp() override {
    store_ = &KeyValueContainer::open(QStringLiteral("receipt_print_store"), dir_.path());
    engine_ = std::make_unique<ReceiptPrintEngine>(PrinterManager::instance(), *store_, &areas_);
    QObject::connect(engine_.get(), &ReceiptPrintEngine::printStatusChanged, [this](int s) { statuses_.push_back(s); });
  }
  void TearDown() override {
    QCoro::waitFor(PrinterManager::instance().disconnect(PrinterType::network));
    engine_.reset();
    containers_.reset();
  }
  std::optional<KeyValueContainer::Scope> containers_{std::in_place};

  test::LoopbackOnlyGuard guard_;
  ScopedFakeClock clock_;
  QTemporaryDir dir_;
  KeyValueContainer* store_ = nullptr;
  ReceiptAreaRenderer areas_;
  std::unique_ptr<ReceiptPrintEngine> engine_;
  std::vector<int> statuses_;
};

TEST_P(ReceiptPrint, PrintedPictureIsTheRenderedOneAndMatchesItsGolden) {
  const PrintCase& c = GetParam();
  PrinterStandIn printer;
  // One address per case: ctest runs the cases side by side.
  const int host = 41 + (c.inOut ? 4 : 0) + (c.dots == 576 ? 2 : 0) + (QString::fromUtf8(c.language) == QStringLiteral("my") ? 1 : 0);
  ASSERT_TRUE(printer.listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(host))));
  PrinterTool tool;
  tool.name = QStringLiteral("Counter");
  tool.connectionType = QStringLiteral("Ethernet");
  tool.address = printer.address().toString();
  tool.deviceName = tool.address;
  tool.paperSize = QString::fromLatin1(c.paper);
  engine_->selectedPrinterTool = tool;
  PrinterManager::instance().tcp().setPrinterPort(printer.port());

  const ReceiptInput input = receiptFor(c);
  const QString key = registerBillReceipt(*engine_, areas_, input);
  const QImage captured = paintReceipt(*areas_.area(key));
  EXPECT_EQ(captured.width(), 573);  // 229 units at 2.5
  const QImage expected = PrinterUtil::toRaster(captured, c.dots);
  ASSERT_EQ(expected.width(), c.dots);

  bool finished = false;
  QObject::connect(engine_.get(), &ReceiptPrintEngine::printFinished, [&] { finished = true; });
  ASSERT_TRUE(QCoro::waitFor(engine_->connectPrinter(false)));
  ASSERT_TRUE(test::pumpUntil(*clock_, [&] { return finished; }, 20, 4000));
  EXPECT_EQ(statuses_, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(printer.decodeFailed());
  ASSERT_EQ(printer.pages().size(), 1u);
  const QImage page = printer.pages()[0];
  ASSERT_EQ(page.width(), c.dots);
  ASSERT_GE(page.height(), expected.height());
  EXPECT_EQ(page.copy(0, 0, c.dots, expected.height()).convertToFormat(expected.format()), expected);
  // The band below the picture is blank paper.
  for (int y = expected.height(); y < page.height(); ++y) {
    for (int x = 0; x < page.width(); ++x) ASSERT_EQ(qGray(page.pixel(x, y)), 255) << "row " << y;
  }

  const QString golden = goldenDir() + QLatin1Char('/') + QString::fromUtf8(c.name) + QStringLiteral(".png");
  if (qEnvironmentVariableIntValue("VANTORA_UPDATE_GOLDEN") == 1) {
    QDir().mkpath(goldenDir());
    ASSERT_TRUE(expected.convertToFormat(QImage::Format_Mono).save(golden));
  }
  const QImage reference(golden);
  ASSERT_FALSE(reference.isNull()) << "no golden " << golden.toStdString();
  const double share = differingShare(expected, reference);
  EXPECT_LE(share, 0.015) << c.name << ": " << share * 100 << " % of the dots differ";
}

// Each bill's receipt is its own print area, in the order the bills were first drawn; a bill without an
// id prints under "nullReportId", and a bill drawn again keeps its place with its new receipt.
TEST_F(ReceiptPrint, EachBillIsItsOwnAreaInTheOrderFirstDrawn) {
  const PrintCase c{"three_bills", false, "58mm", 384, "th"};
  ReceiptInput first = receiptFor(c);
  first.bill.id = 7;
  ReceiptInput unnamed = receiptFor(c);
  unnamed.bill.id.reset();
  unnamed.headerText = QStringLiteral("ใบรับซื้อ");
  ReceiptInput third = receiptFor(c);
  third.bill.id = 9;
  third.bill.weighingType = QStringLiteral("IN_OUT");
  const QString a = registerBillReceipt(*engine_, areas_, first);
  const QString b = registerBillReceipt(*engine_, areas_, unnamed);
  const QString d = registerBillReceipt(*engine_, areas_, third);
  first.headerText = QStringLiteral("ใบรับซื้อ สำเนา");
  EXPECT_EQ(registerBillReceipt(*engine_, areas_, first), a);

  const auto& keys = engine_->printingAreaWidgetKeys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], std::make_pair(QStringLiteral("7"), a));
  EXPECT_EQ(keys[1], std::make_pair(QStringLiteral("nullReportId"), b));
  EXPECT_EQ(keys[2], std::make_pair(QStringLiteral("9"), d));
  EXPECT_EQ(areas_.area(a)->find(QStringLiteral("title"))->text, QStringLiteral("ใบรับซื้อ สำเนา"));
  EXPECT_EQ(areas_.area(b)->find(QStringLiteral("title"))->text, QStringLiteral("ใบรับซื้อ"));

  engine_->selectedPrinterTool.paperSize = QStringLiteral("58mm");
  const QByteArray job = QCoro::waitFor(engine_->composeJob(false)) + escpos::cutSequence();
  const auto decoded = printersim::EscPosDecoder::decodeAll(job);
  ASSERT_FALSE(decoded.failed());
  ASSERT_EQ(decoded.pages().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const QImage expected = PrinterUtil::toRaster(paintReceipt(*areas_.area(keys[i].second)), 384);
    EXPECT_EQ(decoded.pages()[i].copy(0, 0, 384, expected.height()).convertToFormat(expected.format()), expected)
        << "area " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Bills, ReceiptPrint,
                         ::testing::Values(PrintCase{"one_time_58_th", false, "58mm", 384, "th"},
                                           PrintCase{"one_time_80_th", false, "80mm", 576, "th"},
                                           PrintCase{"one_time_58_my", false, "58mm", 384, "my"},
                                           PrintCase{"one_time_80_my", false, "80mm", 576, "my"},
                                           PrintCase{"in_out_58_th", true, "58mm", 384, "th"},
                                           PrintCase{"in_out_80_th", true, "80mm", 576, "th"},
                                           PrintCase{"in_out_58_my", true, "58mm", 384, "my"},
                                           PrintCase{"in_out_80_my", true, "80mm", 576, "my"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Thai comes from K2D, Myanmar from the fallback font, shaped: the vowel sign E (stored after its
// consonant) is drawn first, left of it.
TEST(ReceiptFonts, ThaiAndMyanmarAreShapedByTheirFonts) {
  const QFont font = receiptFont(ReceiptFace::Regular, 10);
  auto runsOf = [&](const QString& text) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
  };
  const QList<QGlyphRun> thai = runsOf(QStringLiteral("ทองแดง"));
  ASSERT_EQ(thai.size(), 1);
  EXPECT_EQ(thai[0].rawFont().familyName(), QStringLiteral("K2D"));
  const QList<QGlyphRun> myanmar = runsOf(QStringLiteral("ကေ"));
  ASSERT_EQ(myanmar.size(), 1);
  const QRawFont raw = myanmar[0].rawFont();
  EXPECT_EQ(raw.familyName(), QStringLiteral("Noto Sans Myanmar"));
  const QList<quint32> glyphs = myanmar[0].glyphIndexes();
  ASSERT_EQ(glyphs.size(), 2);
  EXPECT_EQ(glyphs[0], raw.glyphIndexesForString(QStringLiteral("ေ")).value(0));
  EXPECT_EQ(glyphs[1], raw.glyphIndexesForString(QStringLiteral("က")).value(0));
}

}  // namespace
}  // namespace vantora
