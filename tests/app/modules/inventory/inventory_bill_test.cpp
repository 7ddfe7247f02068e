// The stock card: its layout at both font scales (saved as PNG), the cards of a loss and of a transform,
// the fallbacks of missing values, the logo of each form, and the print form sent as ESC/POS to the
// printer stand-in on loopback, whose decoded page still carries a QR that reads back as the address.
#include "app/core/dependencies.h"
#include "app/core/fonts.h"
#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/inventory/controllers/inventory_controller.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/inventory/views/inventory_bill_layout.h"
#include "app/shared/utils/esc_pos_job.h"
#include "app/shared/utils/printer_util.h"
#include "app/shared/utils/receipt_paint.h"
#include "printer_stand_in.h"
#include "support/fake_dialogs.h"
#include "support/fake_shop_session.h"
#include "support/fixed_token_source.h"
#include "support/qr_read.h"
#include "support/recording_navigator.h"
#include "support/test_images.h"

#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QTcpSocket>
#include <QTest>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// The layout appends /search/ and the record's code to this page to build the address in the QR,
// so the expected QR texts below are put together from the same constant.
const QString kPage = QStringLiteral("https://www.example.test/transaction");

// 2025-01-05 05:00 UTC: the 5th in every time zone the tests run in.
constexpr const char* kLoss = R"({"id": 31, "code": "INV-0031", "createdAt": 1736053200000, "staff": "สมชาย",
  "comment": "ของเสียจากฝน", "type": "OUT", "weighingItemResponseList": [
  {"materialName": "ทองแดงเส้นใหญ่", "weighingIn": 1234.5, "unit": "KG"},
  {"materialName": "ขวดแก้ว", "weighingIn": 3.0, "unit": "PIECE"},
  {"weighingIn": 2.0, "unit": "LITER"},
  {"materialName": "ลังกระดาษ", "weighingIn": 1.0, "unit": "BOX"},
  {"materialName": "เศษอื่น ๆ", "weighingIn": 0.25}]})";
// The IN half of a transform. It names no staff and no comment, and one test resets its id to show
// that a record without one gets no card.
constexpr const char* kTransformIn = R"({"id": 32, "code": "INV-0032", "createdAt": 1736053200000, "type": "IN",
  "weighingItemResponseList": [{"materialName": "ทองแดงปอก", "weighingIn": 1200.0, "unit": "KG"}]})";
// Everything a card can lack at once: no id, code, type or staff, a date given as text instead of
// milliseconds, a comment of spaces and an empty list of lines.
constexpr const char* kBare = R"({"createdAt": "2025-01-05", "comment": "   ", "weighingItemResponseList": []})";

// The parsed value is dereferenced without a check, so the fixtures above must stay valid JSON.
Report record(const char* json) { return Report::fromJson(*parseJson(std::string(json))); }

// A branch with a tax id, which the staff row depends on, and without a logo address, so a test
// that needs the branch's own logo sets the address itself.
Branch taxedBranch() {
  Branch b;
  b.billName = QStringLiteral("ร้านรับซื้อของเก่า สาขาหลัก");
  b.address = QStringLiteral("12 ถนนสุขุมวิท กรุงเทพมหานคร");
  b.taxId = QStringLiteral("0105561234567");
  return b;
}

// Sets what each card needs and leaves the offline flag, the logos, the default staff name and the
// landscape flag at their defaults; a test changes those on the returned copy.
InventoryBillInput input(const Report& r, double scale = 1.0, bool forPrint = false) {
  InventoryBillInput in;
  in.record = r;
  in.fontScale = scale;
  in.forPrint = forPrint;
  in.branch = taxedBranch();
  in.transactionPage = kPage;
  return in;
}


// QImage::save does not create folders, so the path is made first. mkpath also succeeds when the
// folder is already there, and a failure to create it shows up at the assertion on the save.
QString pictureDir() {
  const QString dir = applicationLibraryFolder() + QStringLiteral("/../screenshots/receipts");
  QDir().mkpath(dir);
  return dir;
}

// The expected sizes are written out because they are not all the plain product of base and scale:
// at 1.5 the row is 15 and the title 18.75, but the heading is 16 where 11 × 1.5 would give 16.5.
struct ScaleCase {
  double scale;
  double row, title, heading;
  const char* file;
};
// GoogleTest finds this overload by the argument's type. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.scale; }

class StockCardScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(StockCardScale, EveryTextTakesItsSizeFromTheScale) {
  const ScaleCase& c = GetParam();
  const ReceiptLayout card = layoutInventoryBill(input(record(kLoss), c.scale));
  // The width is the same at both scales: a larger scale enlarges the text, not the card, which is
  // why the fit of the figures is checked further down.
  EXPECT_EQ(card.width, 230);
  // A role that is not on the card comes back as null, so the lookup is asserted before the lines
  // that dereference it.
  ASSERT_NE(card.find(QStringLiteral("title")), nullptr);
  EXPECT_EQ(card.find(QStringLiteral("title"))->text, QStringLiteral("บัตรคุมสินค้า"));
  EXPECT_TRUE(card.find(QStringLiteral("title"))->underline);
  EXPECT_DOUBLE_EQ(card.find(QStringLiteral("title"))->fontSize, c.title);
  EXPECT_DOUBLE_EQ(card.find(QStringLiteral("shop.name"))->fontSize, c.title);
  EXPECT_DOUBLE_EQ(card.find(QStringLiteral("shop.address"))->fontSize, c.title);
  EXPECT_DOUBLE_EQ(card.find(QStringLiteral("heading"))->fontSize, c.heading);
  // These roles share the row size, so they must grow together: 10 at scale 1.0 and 15 at 1.5.
  for (const char* role : {"date", "date.label", "code", "staff", "item.name", "item.quantity", "item.unit",
                           "signature.name", "caption.page", "caption.track", "comment"}) {
    ASSERT_NE(card.find(QString::fromLatin1(role)), nullptr) << role;
    EXPECT_DOUBLE_EQ(card.find(QString::fromLatin1(role))->fontSize, c.row) << role;
  }
  // Every figure fits its cell whole; the name beside it gives way.
  for (const ReceiptItem* quantity : card.all(QStringLiteral("item.quantity"))) {
    // The width of a text depends on the font and on the device it is measured for, so the check
    // uses the receipt's own font and measuring device. Metrics of the screen could accept a
    // figure that is cut off on the card.
    const QFontMetricsF m(receiptFont(quantity->face, quantity->fontSize), const_cast<QPaintDevice*>(&receiptMeasuringDevice()));
    EXPECT_LE(m.horizontalAdvance(quantity->text), quantity->rect.width()) << quantity->text.toStdString();
  }
  // No item may leave the card to the left, to the right or at the bottom, since whatever lies
  // outside the card's size would be missing from the painted picture.
  for (const ReceiptItem& item : card.items) {
    EXPECT_GE(item.rect.left(), 0) << item.role.toStdString();
    EXPECT_LE(item.rect.right(), card.width) << item.role.toStdString();
    EXPECT_LE(item.rect.bottom(), card.height) << item.role.toStdString();
  }
  const QImage picture = paintReceipt(card);
  ASSERT_TRUE(picture.save(pictureDir() + QLatin1Char('/') + QString::fromLatin1(c.file)));
  // The code is read from the painted pixels, not from the layout item, so this also covers the
  // painting. Comparing with a list of one entry demands that exactly one code is found.
  EXPECT_EQ(qrTexts(picture), QStringList{kPage + QStringLiteral("/search/INV-0031")});
}

// Test names may hold only letters, digits and underscores, so 1.5 becomes 150. The name function
// tells just two scales apart: a third case would be named 150 as well, and GoogleTest refuses
// duplicate names, so extend the function along with the values.
INSTANTIATE_TEST_SUITE_P(Scales, StockCardScale,
                         ::testing::Values(ScaleCase{1.0, 10, 12.5, 11, "inventory-bill-card-100.png"},
                                           ScaleCase{1.5, 15, 18.75, 16, "inventory-bill-card-150.png"}),
                         [](const auto& info) { return info.param.scale == 1.0 ? std::string("100") : std::string("150"); });

TEST(StockCard, TheRowsShowTheRecordAndEachLineItsUnitWord) {
  const ReceiptLayout card = layoutInventoryBill(input(record(kLoss)));
  // The year is that of the Buddhist calendar, 2025 + 543 = 2568. The day has no leading zero,
  // while the month is padded to two digits.
  EXPECT_EQ(card.find(QStringLiteral("date"))->text, QStringLiteral("5/01/2568"));
  EXPECT_EQ(card.find(QStringLiteral("code"))->text, QStringLiteral("INV-0031"));
  EXPECT_EQ(card.find(QStringLiteral("code.label"))->text, QStringLiteral("เลขที่"));
  EXPECT_EQ(card.find(QStringLiteral("staff"))->text, QStringLiteral("สมชาย"));
  // The heading follows the record's type: OUT gives this text, and the IN record of the transform
  // gets another one.
  EXPECT_EQ(card.find(QStringLiteral("heading"))->text, QStringLiteral("สินค้าแปรสภาพออก"));
  QStringList names, quantities, units;
  for (const ReceiptItem* i : card.all(QStringLiteral("item.name"))) names << i->text;
  for (const ReceiptItem* i : card.all(QStringLiteral("item.quantity"))) quantities << i->text;
  for (const ReceiptItem* i : card.all(QStringLiteral("item.unit"))) units << i->text;
  // The third line of the record has no material name and shows a placeholder in its place, so the
  // names keep step with the quantities and units.
  EXPECT_EQ(names, (QStringList{QStringLiteral("ทองแดงเส้นใหญ่"), QStringLiteral("ขวดแก้ว"), QStringLiteral("ไม่มีชื่อวัสดุ"),
                                QStringLiteral("ลังกระดาษ"), QStringLiteral("เศษอื่น ๆ")}));
  // Figures are shown with two decimals and a comma for the thousands: 1234.5 becomes 1,234.50 and
  // 3.0 becomes 3.00.
  EXPECT_EQ(quantities, (QStringList{QStringLiteral("1,234.50"), QStringLiteral("3.00"), QStringLiteral("2.00"),
                                     QStringLiteral("1.00"), QStringLiteral("0.25")}));
  // The last line has no unit and gets the same word as PIECE, so a quantity never stands without
  // a unit here.
  EXPECT_EQ(units, (QStringList{QStringLiteral("กิโลกรัม"), QStringLiteral("หน่วย"), QStringLiteral("ลิตร"), QStringLiteral("ลัง"),
                                QStringLiteral("หน่วย")}));
  EXPECT_EQ(card.find(QStringLiteral("comment"))->text, QStringLiteral("หมายเหตุ: ของเสียจากฝน"));
  EXPECT_EQ(card.find(QStringLiteral("caption.page"))->text, QStringLiteral("ดูบิล : www.example.test/transaction"));
  EXPECT_EQ(card.find(QStringLiteral("caption.track"))->text, QStringLiteral("TrackID : INV-0031"));
  const ReceiptItem* qr = card.find(QStringLiteral("qr"));
  ASSERT_NE(qr, nullptr);
  EXPECT_EQ(qr->rect.width(), 85);
  EXPECT_EQ(qr->qrLevel, 0);
  // The order of the card, top to bottom.
  const QStringList order{QStringLiteral("shop.name"), QStringLiteral("staff"), QStringLiteral("title"), QStringLiteral("date"),
                          QStringLiteral("code"), QStringLiteral("heading"), QStringLiteral("item.name"),
                          QStringLiteral("signature.line"), QStringLiteral("qr"), QStringLiteral("caption.track"),
                          QStringLiteral("comment")};
  // Each role is compared with the one before it, hence the start at 1. The comparison is strict:
  // two roles that share a top edge, such as a date and a code moved onto one row, would fail.
  for (qsizetype i = 1; i < order.size(); ++i)
    EXPECT_LT(card.find(order[i - 1])->rect.top(), card.find(order[i])->rect.top()) << order[i].toStdString();
}

TEST(StockCard, AMissingValueShowsItsFallbackAndNothingBreaks) {
  // The same input is changed step by step through this test, and each layout call sees all the
  // changes made before it.
  InventoryBillInput in = input(record(kBare));
  in.branch->address.reset();
  const ReceiptLayout card = layoutInventoryBill(in);
  EXPECT_EQ(card.find(QStringLiteral("date"))->text, QStringLiteral("-")) << "only milliseconds are a date";
  EXPECT_EQ(card.find(QStringLiteral("code")), nullptr);
  EXPECT_FALSE(card.hasText(QStringLiteral("เลขที่")));
  EXPECT_EQ(card.find(QStringLiteral("caption.track"))->text, QStringLiteral("TrackID : -"));
  // Without a code the address ends after the slash. The dash of the caption is for the reader and
  // must not get into the address.
  EXPECT_EQ(card.find(QStringLiteral("qr"))->text, kPage + QStringLiteral("/search/"));
  EXPECT_EQ(card.find(QStringLiteral("comment")), nullptr) << "a comment of blanks";
  EXPECT_EQ(card.find(QStringLiteral("shop.address"))->text, QStringLiteral("-"));
  // With neither a staff name in the record nor a default name, the staff row and the signature
  // fall back to different words.
  EXPECT_EQ(card.find(QStringLiteral("staff"))->text, QStringLiteral("ไม่ระบุ"));
  EXPECT_EQ(card.find(QStringLiteral("signature.name"))->text, QStringLiteral("พนักงาน"));
  const ReceiptItem* empty = card.find(QStringLiteral("items.empty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text, QStringLiteral("ไม่มีข้อมูลสินค้า"));
  EXPECT_NE(empty->color, card.find(QStringLiteral("title"))->color) << "grey, not the card's ink";
  EXPECT_EQ(card.all(QStringLiteral("item.name")).size(), 0u);
  // The shortened address must still paint as a readable code.
  EXPECT_EQ(qrTexts(paintReceipt(card)), QStringList{kPage + QStringLiteral("/search/")});

  // The default name takes the place of both fallback words, in the staff row and under the
  // signature.
  in.defaultStaffName = QStringLiteral("ผู้ใช้เครื่อง");
  const ReceiptLayout named = layoutInventoryBill(in);
  EXPECT_EQ(named.find(QStringLiteral("staff"))->text, QStringLiteral("ผู้ใช้เครื่อง"));
  EXPECT_EQ(named.find(QStringLiteral("signature.name"))->text, QStringLiteral("ผู้ใช้เครื่อง"));
  in.branch->taxId.reset();
  EXPECT_EQ(layoutInventoryBill(in).find(QStringLiteral("staff")), nullptr) << "the staff row needs a tax id";
  // The tax id is still gone here. In the landscape form the text of the empty list has size 8,
  // although the scale is still 1.0.
  in.landscapeImage = true;
  EXPECT_DOUBLE_EQ(layoutInventoryBill(in).find(QStringLiteral("items.empty"))->fontSize, 8);
}

TEST(StockCard, PreviewAndPrintDifferInInkGapsAndLogoAlone) {
  const ReceiptLayout preview = layoutInventoryBill(input(record(kLoss), 1.0, false));
  const ReceiptLayout print = layoutInventoryBill(input(record(kLoss), 1.0, true));
  // The two forms must say the same. A text added to just one of them fails here.
  EXPECT_EQ(preview.texts(), print.texts());
  EXPECT_EQ(preview.find(QStringLiteral("title"))->color, QColor(0x32, 0x4C, 0x7B));
  EXPECT_EQ(print.find(QStringLiteral("title"))->color, QColor(Qt::black));
  const auto rows = [](const ReceiptLayout& l) { return l.all(QStringLiteral("item.name")); };
  // The gap is measured from the bottom of one row to the top of the next, so it does not depend
  // on how high the font makes the row: 6 units in the preview, 2 in print.
  EXPECT_DOUBLE_EQ(rows(preview)[1]->rect.top() - rows(preview)[0]->rect.bottom(), 6);
  EXPECT_DOUBLE_EQ(rows(print)[1]->rect.top() - rows(print)[0]->rect.bottom(), 2);
  EXPECT_DOUBLE_EQ(rows(preview)[0]->rect.top() - preview.find(QStringLiteral("heading"))->rect.bottom(), 6);
  EXPECT_DOUBLE_EQ(rows(print)[0]->rect.top() - print.find(QStringLiteral("heading"))->rect.bottom(), 2);
  // Four units less under each of the five rows and under the heading.
  EXPECT_NEAR(preview.height - print.height, 6 * 4, 1);
}

// One source of the logo and the outcome expected of it. branchHasLogo means that the branch has a
// logo address, branchLogoLoaded that its picture has arrived; the two are separate because an
// address without a picture leaves the space empty, while no address at all gives the default
// drawing. The role differs by form: shop.logo in the preview, logo in print.
struct LogoCase {
  const char* name;
  bool forPrint;
  bool offline;
  bool branchHasLogo;
  bool branchLogoLoaded;
  bool saved;
  const char* role;  // none: an empty 50-unit space
};
void PrintTo(const LogoCase& c, std::ostream* os) { *os << c.name; }

class StockCardLogo : public ::testing::TestWithParam<LogoCase> {};

TEST_P(StockCardLogo, TheCardShowsThePictureOfItsSourceOrAnEmptySpace) {
  const LogoCase& c = GetParam();
  InventoryBillInput in = input(record(kLoss), 1.0, c.forPrint);
  in.offlineMode = c.offline;
  if (c.branchHasLogo) in.branch->logo = QStringLiteral("https://www.example.test/logo.png");
  QImage red(40, 40, QImage::Format_ARGB32);
  // The channels differ on purpose: a print logo that was not turned grey would still have a red
  // of 200 beside a green of 30.
  red.fill(QColor(200, 30, 30));
  if (c.branchLogoLoaded) in.branchLogo = red;
  if (c.saved) in.savedLogo = red;
  const ReceiptLayout card = layoutInventoryBill(in);
  // Counts the items of the picture kind. The QR does not count as one, since cards with a QR are
  // expected to have zero here.
  const auto pictures = [&] {
    int n = 0;
    for (const ReceiptItem& i : card.items) n += i.kind == ReceiptItem::Kind::Picture;
    return n;
  }();
  // The name sits under the logo's 50 units whether or not a picture is there.
  EXPECT_DOUBLE_EQ(card.find(QStringLiteral("shop.name"))->rect.top(), 14 + 50 + 8);
  // The empty space is checked on the painted pixels too, so that a frame or placeholder drawn
  // there would also fail.
  if (!c.role) {
    EXPECT_EQ(pictures, 0);
    const QImage painted = paintReceipt(card);
    // The layout is in card units and the picture in pixels, so the bounds are multiplied by the
    // capture ratio. Vertically they run from 14 to 14 + 50 = 64; horizontally from 12 to 230 - 12
    // = 218, wider than the logo, to catch something drawn beside the middle. Every fifth pixel is
    // sampled.
    const double r = kReceiptCaptureRatio;
    for (int y = int(14 * r); y < int(64 * r); y += 5)
      for (int x = int(12 * r); x < int(218 * r); x += 5)
        ASSERT_EQ(painted.pixel(x, y), qRgb(255, 255, 255)) << "the 50 × 50 space stays white at " << x << "," << y;
    return;
  }
  EXPECT_EQ(pictures, 1);
  const ReceiptItem* logo = card.find(QString::fromLatin1(c.role));
  ASSERT_NE(logo, nullptr);
  EXPECT_DOUBLE_EQ(logo->rect.height(), 50);
  // This covers the loaded branch logo online and also the saved logo offline, because that case
  // has branchLogoLoaded set as well. The default drawing is not checked for grey.
  if (c.forPrint && c.branchLogoLoaded) {
    const QRgb p = logo->picture.pixel(20, 20);
    EXPECT_EQ(qRed(p), qGreen(p)) << "the print logo is grey";
    EXPECT_EQ(qRed(p), qBlue(p));
    EXPECT_EQ(qAlpha(p), 255);
  }
}

// The cases come in pairs that differ in little. printOfflineSaved and printOfflineNoneSaved
// differ in the saved picture alone: without it the space stays empty although the branch logo is
// loaded, so offline printing does not fall back to it. Offline there is no default drawing
// either, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Sources, StockCardLogo,
    ::testing::Values(LogoCase{"previewBranchLogo", false, false, true, true, false, "shop.logo"},
                      LogoCase{"previewNoAddressDefault", false, false, false, false, false, "shop.logo"},
                      LogoCase{"previewLogoNotLoaded", false, false, true, false, false, nullptr},
                      LogoCase{"printOnlineBranchLogo", true, false, true, true, false, "logo"},
                      LogoCase{"printOnlineNoAddressDefault", true, false, false, false, false, "logo"},
                      LogoCase{"printOfflineSaved", true, true, true, true, true, "logo"},
                      LogoCase{"printOfflineNoneSaved", true, true, true, true, false, nullptr},
                      LogoCase{"printOfflineNoAddressNoneSaved", true, true, false, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StockCard, TheCaptionShowsThePagesHostWithItsWwwLabel) {
  EXPECT_EQ(inventoryTransactionCaption(QStringLiteral("https://portal.example.test/transaction")),
            QStringLiteral("www.portal.example.test/transaction"));
  EXPECT_EQ(inventoryTransactionCaption(kPage), QStringLiteral("www.example.test/transaction"));
  EXPECT_EQ(inventoryTransactionCaption(QStringLiteral("http://127.0.0.1:8080/transaction")),
            QStringLiteral("127.0.0.1/transaction"));
  EXPECT_EQ(inventoryTransactionCaption(QString()), QStringLiteral("-"));
}

TEST(StockCard, ThePrintLogoTakesItsGreyFromRedAndItsAlphaFromBlue) {
  // The format is not premultiplied, so the transparent white pixel keeps its colour. A
  // premultiplied image would store it as zero and the first check would lose its input.
  QImage logo(3, 1, QImage::Format_ARGB32);
  logo.setPixel(0, 0, qRgba(255, 255, 255, 0));  // white, transparent: white and opaque
  logo.setPixel(1, 0, qRgba(0, 0, 0, 255));      // black stays black
  logo.setPixel(2, 0, qRgba(20, 20, 200, 255));  // a strong blue prints black
  const QImage out = inventoryPrintLogo(logo);
  EXPECT_EQ(out.pixel(0, 0), qRgba(255, 255, 255, 255));
  EXPECT_EQ(out.pixel(1, 0), qRgba(0, 0, 0, 255));
  // A red of 20 comes out as 0, not as 20, so the result is more than a copy of the red channel.
  // All three pixels come out opaque.
  EXPECT_EQ(out.pixel(2, 0), qRgba(0, 0, 0, 255));
  // A null image passes through as null, so a logo that did not load needs no check of its own
  // before the call.
  EXPECT_TRUE(inventoryPrintLogo(QImage()).isNull());
}

class StockCardController : public ::testing::Test {
 protected:
  // Builds the controller over the fakes and returns once its products have loaded. A test
  // prepares shop before calling this, because the loading starts here.
  InventoryController& open() {
    InventoryController::Services s{service, shop, shop, dialogs, navigation};
    // Answers that there is a connection, so the load goes on without an offer of the offline
    // mode.
    s.connected = []() -> QCoro::Task<bool> { co_return true; };
    s.offline = &shop;
    s.transactionPage = kPage;
    s.billPrintFontScale = 1.5;
    // Notes what was asked for, the word saved when offline and the address otherwise, and answers
    // with a 60 × 30 picture. The address is taken by value because a coroutine parameter held by
    // reference could dangle once the coroutine is suspended.
    s.logoBytes = [this](QString url, bool offline) -> QCoro::Task<std::optional<QByteArray>> {
      logoAsks << (offline ? QStringLiteral("saved") : url);
      co_return encodedImage(60, 30);
    };
    // The print forms end up in printed and not at a device, so a test can inspect them and send
    // them itself.
    s.printCards = [this](std::vector<QImage> cards) { printed = std::move(cards); };
    auto* c = deps.put(new InventoryController(s));
    // An ASSERT needs a function that returns void, and this one returns the controller, so a
    // timeout is recorded with EXPECT and the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([c] { return !c->isLoadingProduct(); }, 10000));
    return *c;
  }
  static ReportCreateResponse answer(const char* json) {
    ReportCreateResponse r;
    r.statusCode = 200;
    r.report = record(json);
    return r;
  }

  FixedTokenSource tokens;
  InventoryService service{tokens, ApiClient::instance()};
  FakeShopSession shop;
  FakeDialogs dialogs;
  RecordingNavigator navigation;
  // Declared after the service and the fakes that the controller is handed. Members are destroyed
  // in reverse order, so this one goes before them.
  Dependencies deps;
  QStringList logoAsks;
  std::vector<QImage> printed;
};

TEST_F(StockCardController, ALossShowsOneCardATransformTwoOutFirstAndTheScaleLaysThemOutAgain) {
  shop.branch = taxedBranch();
  shop.branch->logo = QStringLiteral("https://www.example.test/logo.png");
  InventoryController& c = open();
  // The end of the product load does not say that the logo was asked for, so that is waited for
  // separately.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !logoAsks.isEmpty(); }, 5000));
  EXPECT_EQ(logoAsks, QStringList{QStringLiteral("https://www.example.test/logo.png")}) << "online: no saved copy";
  EXPECT_EQ(c.billPrintFontScale(), 1.5) << "the stored scale";
  ASSERT_EQ(c.stockCards().size(), 1) << "an empty OUT card before any record";
  EXPECT_FALSE(c.hasInCard());

  // The record is complete apart from its id, so the id alone decides that there is no IN card.
  ReportCreateResponse noId = answer(kTransformIn);
  noId.report->id.reset();
  c.setInventoryResponses(answer(kLoss), noId);
  EXPECT_EQ(c.stockCards().size(), 1) << "an IN record without an id has no card";

  c.setInventoryResponses(answer(kLoss), answer(kTransformIn));
  ASSERT_EQ(c.stockCards().size(), 2);
  ASSERT_NE(c.stockCard(0), nullptr);
  EXPECT_EQ(c.stockCard(0)->find(QStringLiteral("heading"))->text, QStringLiteral("สินค้าแปรสภาพออก"));
  EXPECT_EQ(c.stockCard(0)->find(QStringLiteral("code"))->text, QStringLiteral("INV-0031"));
  EXPECT_EQ(c.stockCard(1)->find(QStringLiteral("heading"))->text, QStringLiteral("สินค้าแปรสภาพเข้า"));
  EXPECT_EQ(c.stockCard(1)->find(QStringLiteral("code"))->text, QStringLiteral("INV-0032"));
  // An index past the last card gives null instead of failing.
  EXPECT_EQ(c.stockCard(2), nullptr);
  // The stored scale of 1.5 is in use without any call to set it: 12.5 × 1.5 = 18.75.
  EXPECT_DOUBLE_EQ(c.stockCard(0)->find(QStringLiteral("title"))->fontSize, 18.75);
  // A preview whose branch has a logo address but no loaded picture has no such item, so its
  // presence shows that the bytes arrived and were decoded.
  ASSERT_NE(c.stockCard(0)->find(QStringLiteral("shop.logo")), nullptr) << "the loaded branch logo";

  const int revision = c.stockCardRevision();
  c.setPreviewBillPrintFontScale(1.0);
  // The revision has to grow, by whatever step, for a view to notice that the cards were laid out
  // again.
  EXPECT_GT(c.stockCardRevision(), revision);
  EXPECT_DOUBLE_EQ(c.stockCard(1)->find(QStringLiteral("title"))->fontSize, 12.5);
  for (const ReceiptLayout& card : c.stockCardLayouts(true))
    EXPECT_DOUBLE_EQ(card.find(QStringLiteral("title"))->fontSize, 12.5) << "the next print uses the new scale";
}

TEST_F(StockCardController, OfflineThePrintFormUsesTheSavedLogo) {
  shop.branch = taxedBranch();
  shop.offlineMode = true;
  InventoryController& c = open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return logoAsks.contains(QStringLiteral("saved")); }, 5000));
  // Asking for the logo comes before having it, so the print form is laid out again and again
  // until the picture appears. front() is valid without any record because an empty OUT card
  // exists from the start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return c.stockCardLayouts(true).front().find(QStringLiteral("logo")) != nullptr; }, 5000));
  EXPECT_EQ(c.stockCardLayouts(false).front().find(QStringLiteral("shop.logo"))->picture.size(), receiptDefaultLogo().size())
      << "the preview of a branch without a logo address shows the stand-in drawing";
}

TEST_F(StockCardController, ThePrintFormsReachThePrinterAndItsPageStillReadsAsTheAddress) {
  shop.branch = taxedBranch();
  InventoryController& c = open();
  c.setInventoryResponses(answer(kLoss), answer(kTransformIn));
  ASSERT_TRUE(c.printAvailable());
  c.printStockCards();
  // There is no wait between the call and this check: the cards must have been handed over by the
  // time printStockCards returns.
  ASSERT_EQ(printed.size(), 2u);

  escpos::JobBuilder job;
  // Both cards go into one job, each turned into a raster 576 dots wide, the width that the
  // decoded page is checked for below.
  for (const QImage& card : printed) job.appendImage(PrinterUtil::toRaster(card, 576));
  printersim::PrinterStandIn printer;
  ASSERT_TRUE(printer.listen(QHostAddress::LocalHost));
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, printer.port());
  ASSERT_TRUE(socket.waitForConnected(5000));
  socket.write(job.withFinalCut());
  // write only queues the bytes. qWaitFor runs the event loop that sends them, and the socket is
  // closed once its queue is empty.
  ASSERT_TRUE(QTest::qWaitFor([&] { return socket.bytesToWrite() == 0; }, 5000));
  socket.disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return printer.pages().size() == 2; }, 10000));
  // The pages keep the order of the cards, OUT before IN, and each carries the code of its own
  // record.
  EXPECT_EQ(qrTexts(printer.pages()[0]), QStringList{kPage + QStringLiteral("/search/INV-0031")});
  EXPECT_EQ(qrTexts(printer.pages()[1]), QStringList{kPage + QStringLiteral("/search/INV-0032")});
  EXPECT_EQ(printer.pages()[0].width(), 576);
  ASSERT_TRUE(printer.pages()[0].save(pictureDir() + QStringLiteral("/inventory-bill-printed-out.png")));
}

}  // namespace
}  // namespace vantora::test
