// Every receipt and slip kind painted at the preview font scales 1.0 and 1.5, saved as PNG beside the
// screenshots of the build (screenshots/receipts/) for review. Each picture must be the strip's width, carry
// ink, and grow with the font scale.
#include "app/core/fonts.h"
#include "app/modules/weighing_summary/views/payment_slip_layout.h"
#include "app/modules/weighing_summary/views/receipt_painter.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

#include <functional>

namespace vantora {
namespace {

// The weights and price are set before the calculation at the end, so the derived figures match
// them; a caller that changes an input afterwards has to calculate again. With deduct at its
// default 0, the deduction name and volume keep their initial values.
std::shared_ptr<Weighing> pictureLine(const QString& name, double in, double price, qint64 materialId, double deduct = 0) {
  auto w = std::make_shared<Weighing>();
  w->materialName = name;
  w->weighingIn = in;
  w->price = price;
  w->materialId = materialId;
  if (deduct != 0) {
    w->deductName = QStringLiteral("ความชื้น");
    w->deductVolume = deduct;
  }
  w->calculateWeightAndPrice();
  return w;
}

// The stroke is a sawtooth: y is 45 + (x % 30) - 15, so it runs from 30 to 59 and stays inside the
// 90-pixel height. At x = 29 it reaches 59, and at x = 30 it drops back to 30.
QByteArray signaturePng() {
  QImage image(240, 90, QImage::Format_ARGB32);
  image.fill(Qt::white);
  for (int x = 10; x < 230; ++x) image.setPixel(x, 45 + (x % 30) - 15, qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// The first and third lines share material id 1 and price 210 with another material between them,
// and only the first has a deduction. That gives the separate and combined settings a repeated
// material to work on.
Report oneTimeBill(qint64 id, const QString& code) {
  Report bill;
  bill.id = id;
  bill.code = code;
  bill.weighingType = QStringLiteral("ONE_TIME");
  bill.date = std::make_shared<const Json>(Json(1704430800000LL));
  bill.customer = std::make_shared<Customer>();
  bill.customer->name = QStringLiteral("นายวิชัย ใจดี");
  bill.weighing = std::make_shared<WeighingList>(WeighingList{pictureLine(QStringLiteral("ทองแดงปอกสายไฟ"), 12.5, 210, 1, 0.5),
                                                              pictureLine(QStringLiteral("ขวดพลาสติกใส"), 30, 8, 2),
                                                              pictureLine(QStringLiteral("ทองแดงปอกสายไฟ"), 4, 210, 1)});
  bill.calculateWeightAndPrice();
  return bill;
}

Report inOutBill() {
  Report bill = oneTimeBill(90, QStringLiteral("KVRIO20240105B456XYZ"));
  bill.weighingType = QStringLiteral("IN_OUT");
  bill.carPlate = QStringLiteral("1กข 1234");
  // pictureLine has already calculated this line without a weighing out, so it is calculated again
  // once 4300 is set against 12345.5. The two timestamps lie 1,800,000 ms apart, which is 30
  // minutes.
  auto w = pictureLine(QStringLiteral("เหล็กหนา"), 12345.5, 7.5, 3);
  w->weighingOut = 4300;
  w->weighingInAt = 1704430800000LL;
  w->weighingOutAt = 1704432600000LL;
  w->calculateWeightAndPrice();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{w});
  // The totals copied from oneTimeBill belong to its three lines, so the bill is totalled again
  // after its list is replaced. The line must be calculated before this call.
  bill.calculateWeightAndPrice();
  return bill;
}

ReceiptInput baseInput(double scale) {
  ReceiptInput input;
  input.fontScale = scale;
  // An empty Branch has to be assigned first, because the next lines write through the arrow.
  input.branch = Branch{};
  input.branch->billName = QStringLiteral("ร้านรับซื้อของเก่า");
  input.branch->address = QStringLiteral("1 ถนนสุขุมวิท");
  input.webPortal = QStringLiteral("https://portal.example.test");
  input.signatures.weigher = input.signatures.receiver = true;
  input.signatures.newCustomer = signaturePng();
  return input;
}

// The layout is a function of the scale, so one case can be laid out afresh at each scale. The
// name serves as test name, file name and failure label.
struct PictureCase {
  const char* name;
  std::function<ReceiptLayout(double scale)> layout;
};

// GoogleTest finds this overload through the namespace of PictureCase, so it has to stay in the
// same one; without it a failing parameter would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

ReceiptLayout oneTimeLayout(double scale, bool multiple, bool separate) {
  ReceiptInput input = baseInput(scale);
  input.bill = oneTimeBill(77, QStringLiteral("KVRBK20240105A123XYZ"));
  input.settings.multipleLines = multiple;
  input.settings.separateItems = separate;
  input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRBK20240105A123XYZ");
  return layoutReceipt(input);
}

// Lays out the slips for all four payments and returns the first whose name matches. An unknown
// name gives an empty layout, which the test rejects through its check on items.
ReceiptLayout slipLayout(double scale, const QString& name) {
  PaymentSlipInput input;
  input.bill = oneTimeBill(77, QStringLiteral("KV-77"));
  input.bill.refNum = QStringLiteral("A-1, B/2");
  input.fontScale = scale;
  input.chosenMethodIds = QList<qint64>{1, 2, 3, 5};
  input.voucherCode = QStringLiteral("5512345678");
  // A fixed issue time keeps the clock out of the pictures, so they can be compared between runs.
  input.issueAt = QDateTime(QDate(2026, 3, 15), QTime(14, 30, 15, 250));
  input.selectedPayments =
      QMap<QString, double>{{QStringLiteral("Kestrel pay"), 150.9}, {QStringLiteral("Cash"), 100}, {QStringLiteral("Transfer"), 250.5},
                            {QStringLiteral("Member Deposit"), 80}};
  input.outstandingAmount = 20;
  auto customer = std::make_shared<Customer>();
  customer->bankName = QStringLiteral("ธนาคารกรุงไทย");
  customer->bankNumber = QStringLiteral("123-4-56789-0");
  customer->bankAccount = QStringLiteral("นายวิชัย ใจดี");
  input.customer = customer;
  // Ids and names have to agree with chosenMethodIds, the keys of selectedPayments and the names
  // the slip cases ask for.
  input.currentMethods = {{1, QStringLiteral("Kestrel pay"), QStringLiteral("เคสเตรล")},
                          {2, QStringLiteral("Cash"), QStringLiteral("เงินสด")},
                          {3, QStringLiteral("Transfer"), QStringLiteral("โอน")},
                          {5, QStringLiteral("Member Deposit"), QStringLiteral("ฝากเงิน")}};
  for (const PaymentSlip& slip : layoutPaymentSlips(input)) {
    if (slip.name == name) return slip.layout;
  }
  return {};
}

// The lambdas put off all building until a test runs, so static initialisation creates only the
// names and the callables.
const std::vector<PictureCase> kCases = {
    {"single_line_separate", [](double s) { return oneTimeLayout(s, false, true); }},
    {"single_line_combined", [](double s) { return oneTimeLayout(s, false, false); }},
    {"multi_line_separate", [](double s) { return oneTimeLayout(s, true, true); }},
    {"multi_line_combined", [](double s) { return oneTimeLayout(s, true, false); }},
    {"in_out",
     [](double s) {
       ReceiptInput input = baseInput(s);
       input.bill = inOutBill();
       input.trackingUrl = QStringLiteral("https://portal.example.test/transaction/search/KVRIO20240105B456XYZ");
       return layoutReceipt(input);
     }},
    {"merged",
     [](double s) {
       MergedReceiptInput input;
       input.common = baseInput(s);
       input.transactionAddress = QStringLiteral("https://portal.example.test/transaction");
       Report second = oneTimeBill(78, QStringLiteral("KVRBK20240105A124XYZ"));
       second.comment = QStringLiteral("รับเงินแล้ว");
       input.common.settings.showComment = true;
       // The entries are filled by position, so a change in the member order of the entry type
       // would shift these values. The middle bill carries the two texts and the last one the
       // comment.
       input.bills = {{inOutBill(), {}, {}, std::nullopt, std::nullopt},
                      {oneTimeBill(77, QStringLiteral("KVRBK20240105A123XYZ")), QStringLiteral("ใบรวมบิล"), QStringLiteral("ขอบคุณ"), std::nullopt, std::nullopt},
                      {second, {}, {}, std::nullopt, std::nullopt}};
       return layoutMergedReceipt(input);
     }},
    {"slip_voucher", [](double s) { return slipLayout(s, QStringLiteral("Kestrel pay")); }},
    {"slip_cash", [](double s) { return slipLayout(s, QStringLiteral("Cash")); }},
    {"slip_transfer", [](double s) { return slipLayout(s, QStringLiteral("Transfer")); }},
    {"slip_deposit", [](double s) { return slipLayout(s, QStringLiteral("Member Deposit")); }},
};

class ReceiptPictures : public ::testing::TestWithParam<PictureCase> {};

// Counts pixels with a grey value below 128, so pale edges of smoothed text are left out. qGray
// ignores alpha, so the count presumes an opaque background.
int inkedPixels(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  }
  return count;
}

TEST_P(ReceiptPictures, PaintedAtBothScales) {
  const PictureCase& c = GetParam();
  const QString dir = applicationLibraryFolder() + QStringLiteral("/../screenshots/receipts");
  ASSERT_TRUE(QDir().mkpath(dir));
  int previousHeight = 0;
  // The scales must stay in ascending order, since each height is compared with the one before. At
  // 1.0 the comparison is with 0; at 1.5 the picture must be strictly taller, as the width stays
  // at 573.
  for (double scale : {1.0, 1.5}) {
    const ReceiptLayout layout = c.layout(scale);
    // An empty layout ends the test here, whereas the later checks let it go on, so a picture that
    // fails them is still saved for inspection.
    ASSERT_FALSE(layout.items.empty()) << c.name;
    const QImage image = paintReceipt(layout);
    EXPECT_EQ(image.width(), 573) << c.name;
    EXPECT_GT(inkedPixels(image), 2000) << c.name;
    EXPECT_GT(image.height(), previousHeight) << c.name << " at " << scale;
    previousHeight = image.height();
    // The three-argument arg replaces all the markers in one pass, so a percent sign in the folder
    // path is not taken for a marker. The in_out case gives in_out-100.png and in_out-150.png.
    const QString file = QStringLiteral("%1/%2-%3.png").arg(dir, QString::fromUtf8(c.name), scale == 1.0 ? "100" : "150");
    EXPECT_TRUE(image.save(file)) << file.toStdString();
  }
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores, so new
// entries in kCases must keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, ReceiptPictures, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora
