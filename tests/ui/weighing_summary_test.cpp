// "/weighing-summary" in the real root view: a paid one-time bill with its cash and transfer slips, and a
// merged receipt of three bills with the voucher slip; the receipt areas painted, the footer and the
// cash-drawer strip. A PNG per variant and window size.
#include <gtest/gtest.h>

#include <QQuickItem>
#include <QQuickView>
#include <QDir>
#include <algorithm>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/dependencies.h"
#include "app/core/router.h"
#include "app/modules/weighing_summary/controllers/summary_services.h"
#include "app/modules/weighing_summary/controllers/weighing_summary_controller.h"
#include "app/modules/weighing_summary/views/receipt_area_item.h"
#include "app/shared/utils/desktop_platform.h"
#include "support/ui_harness.h"

#include <nlohmann/json.hpp>

namespace vantora::test::weighing_summary_test {
namespace {

// The home controller's share as a paid shop sees it: payments on, three methods, no printer run.
class ShopHost final : public SummaryHost {
 public:
  std::optional<qint64> branchId() const override { return 1; }
  std::optional<Branch> branch() const override {
    Branch b;
    b.billName = QStringLiteral("ร้านรับซื้อของเก่า");
    b.address = QStringLiteral("1 ถนนสุขุมวิท");
    return b;
  }
  bool isOfflineModeEnabled() const override { return false; }
  bool isLandscapeImageEnabled() const override { return true; }
  // The ids tie the test data together: paidBill() pays with 2 and 3, the merged variant names 1
  // as its voucher method, and the expected slip areas carry the English names given here.
  std::vector<PaymentMethod> allPaymentMethods() const override {
    std::vector<PaymentMethod> out;
    for (const Json& m : {Json{{"id", 1}, {"nameEn", "Kestrel pay"}, {"nameTh", "เคสเตรล"}, {"status", "ACTIVE"}},
                          Json{{"id", 2}, {"nameEn", "Cash"}, {"nameTh", "เงินสด"}, {"status", "ACTIVE"}},
                          Json{{"id", 3}, {"nameEn", "Transfer"}, {"nameTh", "โอน"}, {"status", "ACTIVE"}}}) {
      out.emplace_back(std::make_shared<const Json>(m));
    }
    return out;
  }
  // Header and footer ignore both arguments, so every bill carries the same text whatever its
  // type.
  std::optional<QString> billHeaderText(const QString&, const QString&) const override { return QStringLiteral("ใบรับซื้อ"); }
  std::optional<QString> billFooterText(const QString&, const QString&) const override { return QStringLiteral("ขอบคุณที่ใช้บริการ"); }
  int printStatus() const override { return 0; }
  void setPrintStatus(int) override {}
  int printCountdown() const override { return 0; }
  void startCountdown() override {}
  void stopCountdown() override {}
  void setWeighingType(ReportWeighType) override {}
  bool isPaymentFeatureEnabled() const override { return true; }
};

// Builds a one-line purchase paid in two parts. The line is calculated before the bill, so that
// the bill's own calculation meets a finished line.
Report paidBill(qint64 id, const QString& code, double in) {
  Report bill;
  bill.id = id;
  bill.code = code;
  bill.reportType = QStringLiteral("BUY");
  bill.weighingType = QStringLiteral("ONE_TIME");
  // A fixed moment keeps the pictures the same from run to run. The number doesn't fit in 32 bits,
  // hence the LL.
  bill.date = std::make_shared<const Json>(Json(1704430800000LL));
  bill.customer->name = QStringLiteral("นายวิชัย ใจดี");
  auto line = std::make_shared<Weighing>();
  line->materialName = QStringLiteral("ทองแดงปอกสายไฟ");
  line->materialId = 1;
  line->weighingIn = in;
  line->price = 210;
  line->calculateWeightAndPrice();
  // The list holds a shared pointer to the line, so inOutArguments() can still change that line
  // through the returned bill.
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
  bill.calculateWeightAndPrice();
  // Two payments, 100 with method 2 and 250.5 with method 3, which lead to the Cash and Transfer
  // slips. The flag beside each amount is true for the whole number and false for the fraction.
  bill.paymentList = std::make_shared<QList<PaymentList>>(
      QList<PaymentList>{PaymentList{2, std::nullopt, WireNumber{100, true}, std::nullopt},
                         PaymentList{3, std::nullopt, WireNumber{250.5, false}, std::nullopt}});
  return bill;
}

struct Variant {
  const char* name;
  // A function, not a ready map, so the bills are built when a test runs and each run gets fresh
  // ones. Reports hold shared, changeable data that would otherwise pass from one test to the
  // next.
  std::function<QVariantMap()> arguments;
  QStringList areas;  // the receipt areas expected, by name
};
struct Layout {
  const char* name;
  int width;
  int height;
};
struct Case {
  Variant variant;
  Layout layout;
};
// GoogleTest finds this by argument lookup and uses it in its messages; without it a failing case
// would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.variant.name << "-" << c.layout.name; }

// The bill's own area is named after its id, 11, and each payment adds a slip named after its
// method.
const Variant kSingle{"single",
                      [] {
                        // A balance just below zero comes with this variant, and the cash-drawer
                        // strip is expected to show. The merged variant passes no balance, and its
                        // strip stays hidden.
                        return QVariantMap{{"report", QVariant::fromValue(paidBill(11, QStringLiteral("KV11"), 12.5))},
                                           {"cashDrawerBalance", -0.01}};
                      },
                      {QStringLiteral("11"), QStringLiteral("Cash"), QStringLiteral("Transfer")}};
// All three bills share one area, "merged_bill", in place of one per id. The first bill is also
// passed as "report", and method id 1 accounts for the "Kestrel pay" slip beside the two payment
// slips.
const Variant kMerged{"merged",
                      [] {
                        const QList<Report> bills = {paidBill(21, QStringLiteral("KV21"), 10), paidBill(22, QStringLiteral("KV22"), 4),
                                                     paidBill(23, QStringLiteral("KV23"), 7)};
                        return QVariantMap{{"report", QVariant::fromValue(bills.first())},
                                           {"mergingBillMode", true},
                                           {"mergingBillPrintingMode", QStringLiteral("MERGED")},
                                           {"mergingBillReportList", QVariant::fromValue(bills)},
                                           {"paymentVoucherCode", QStringLiteral("5512345678")},
                                           {"paymentMethodIds", QVariant::fromValue(QList<qint64>{1})}};
                      },
                      {QStringLiteral("merged_bill"), QStringLiteral("Kestrel pay"), QStringLiteral("Cash"),
                       QStringLiteral("Transfer")}};

class SummaryView : public ::testing::TestWithParam<Case> {};

// Opens the page with the variant's arguments, checks that each expected area is there with a
// size, then looks for ink in the captured picture.
TEST_P(SummaryView, ThePreviewShowsEveryAreaOfTheForm) {
  const Case& c = GetParam();
  const QString name = QStringLiteral("weighing-summary-%1-%2").arg(QString::fromLatin1(c.variant.name), QString::fromLatin1(c.layout.name));
  UiHarness ui;
  ASSERT_TRUE(ui.open(name + QStringLiteral("-start"), c.layout.width, c.layout.height));
  // The host has to be in place before the push, because the page is built with whatever is
  // registered at that time.
  Dependencies::instance().replace<SummaryHost>(new ShopHost, {.permanent = true});
  Router::instance().push(QStringLiteral("/weighing-summary"), c.variant.arguments());
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("ออกบิล")), nullptr);
  EXPECT_NE(ui.findObject(QStringLiteral("printButton")), nullptr);
  for (const QString& area : c.variant.areas) {
    // The cast gives null both when no such item exists and when the item is of another type, so
    // one check covers both.
    auto* item = qobject_cast<ReceiptAreaItem*>(ui.findObject(QStringLiteral("receiptArea:") + area));
    ASSERT_NE(item, nullptr) << area.toStdString();
    // The receipt keeps this width at every window size; only the height depends on its content,
    // and the lower bound catches an area that stayed empty.
    EXPECT_EQ(item->width(), 229) << area.toStdString();
    EXPECT_GT(item->height(), 100) << area.toStdString();
  }
  QQuickItem* strip = ui.findObject(QStringLiteral("cashDrawerStrip"));
  ASSERT_NE(strip, nullptr);
  // The strip exists in both variants and only its visibility differs, so it is first required to
  // be there and then compared.
  EXPECT_EQ(strip->isVisible(), QString::fromLatin1(c.variant.name) == QStringLiteral("single"));
  const QImage shot = ui.capture(name);
  // The receipt strip is white on the grey page and carries ink.
  const int middle = shot.width() / 2;
  // Counts dark pixels down the middle column of the window. value() is the largest of the three
  // colour channels, from 0 to 255, so white paper and a light grey page stay above 100 and black
  // ink falls below it. A blank receipt would leave the count near zero.
  int dark = 0;
  for (int y = 0; y < shot.height(); ++y) dark += shot.pixelColor(middle, y).value() < 100 ? 1 : 0;
  EXPECT_GT(dark, 5) << "the receipt is painted";
  // Takes the permanent registration out again, so that the next test doesn't find this shop.
  Dependencies::instance().remove<SummaryHost>({}, true);
}

// Finds the tap target in the receipt's layout and clicks that spot in the window, so the way from
// painted field to route is tested as a user would take it.
TEST(SummaryViewSignature, ATapOnTheSignatureFieldOpensThePad) {
  UiHarness ui;
  ASSERT_TRUE(ui.open(QStringLiteral("weighing-summary-signature-start"), 1280, 720));
  Dependencies::instance().replace<SummaryHost>(new ShopHost, {.permanent = true});
  Router::instance().push(QStringLiteral("/weighing-summary"), kSingle.arguments());
  ASSERT_TRUE(ui.waitUntilSettled());
  auto* area = qobject_cast<ReceiptAreaItem*>(ui.findObject(QStringLiteral("receiptArea:11")));
  ASSERT_NE(area, nullptr);
  ASSERT_NE(area->source(), nullptr);
  const ReceiptLayout* layout = area->source()->receiptArea(area->areaKey());
  ASSERT_NE(layout, nullptr);
  const ReceiptItem* target = layout->find(QStringLiteral("signature.tap"));
  ASSERT_NE(target, nullptr);
  // The item's text says whose signature the field takes.
  EXPECT_EQ(target->text, QStringLiteral("customer"));
  // Item rectangles are in the layout's own units while the area is shown at another width. If the
  // layout were 458 wide and the area 229, the scale would be 0.5 and a centre at x 200 would be
  // clicked at x 100 of the area, then mapped to the window.
  const double scale = area->width() / layout->width;
  const QPointF at = area->mapToScene(target->rect.center() * scale);
  QTest::mouseClick(&ui.view(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
  // The route changes only once the click has been handled, so it is polled; the text is looked up
  // after the new page has settled.
  ASSERT_TRUE(QTest::qWaitFor([] { return Router::instance().currentRoute() == QStringLiteral("/signature"); }, 15000));
  ASSERT_TRUE(ui.waitUntilSettled());
  EXPECT_NE(ui.findText(QStringLiteral("เซ็นลายเซ็น")), nullptr);
  ui.capture(QStringLiteral("weighing-summary-signature-pad"));
  Dependencies::instance().remove<SummaryHost>({}, true);
}

// The PDF buttons on the real route: the invoice button on every bill, the in/out one only for an in/out
// bill and never for merged bills; a tap on the invoice button writes the file into Downloads.
struct ButtonsCase {
  const char* name;
  std::function<QVariantMap()> arguments;
  // Whether the in/out button should be visible; the invoice button is expected in every case.
  bool inOut;
  Layout layout;
};
void PrintTo(const ButtonsCase& c, std::ostream* os) { *os << c.name << "-" << c.layout.name; }

QVariantMap inOutArguments() {
  Report bill = paidBill(31, QStringLiteral("IO31"), 2000);
  // paidBill() makes a one-time bill and has already calculated its line without an out weight.
  // The line is therefore calculated again once 765.5 is set against the 2000 coming in.
  bill.weighingType = QStringLiteral("IN_OUT");
  (*bill.weighing)[0]->weighingOut = 765.5;
  (*bill.weighing)[0]->calculateWeightAndPrice();
  bill.carPlate = QStringLiteral("กข 1234");
  return QVariantMap{{"report", QVariant::fromValue(bill)}};
}

// Downloads in a test folder; the file manager is never started.
class TestDownloads final : public DesktopPlatform {
 public:
  explicit TestDownloads(QString folder) : folder_(std::move(folder)) {}
  std::optional<QString> downloadsFolder() override { return folder_; }
  // Reports success without starting anything, so the code under test carries on as if the file
  // manager had opened.
  bool startDetached(const QString&, const QStringList&) override { return true; }
  // Claims to find every program, whether or not the machine has it, so the result doesn't depend
  // on what is installed.
  QString findExecutable(const QString& name) override { return QStringLiteral("/usr/bin/") + name; }

 private:
  QString folder_;
};

class SummaryPdfButtons : public ::testing::TestWithParam<ButtonsCase> {};

// The visibility checks run in every case, and so does the click on the invoice button, including
// for merged and in/out bills.
TEST_P(SummaryPdfButtons, TheButtonsShowForTheirBillsAndTheInvoiceLandsInDownloads) {
  const ButtonsCase& c = GetParam();
  const QString name = QStringLiteral("weighing-summary-pdf-buttons-%1-%2").arg(QString::fromLatin1(c.name), QString::fromLatin1(c.layout.name));
  UiHarness ui;
  ASSERT_TRUE(ui.open(name + QStringLiteral("-start"), c.layout.width, c.layout.height));
  QTemporaryDir folder;
  const QString downloads = folder.path();
  // Installed by address, so it must be uninstalled before it goes out of scope at the end of the
  // test. The folder is declared earlier and outlives it.
  TestDownloads desktop(downloads);
  DesktopPlatform::install(&desktop);
  Dependencies::instance().replace<SummaryHost>(new ShopHost, {.permanent = true});
  Router::instance().push(QStringLiteral("/weighing-summary"), c.arguments());
  ASSERT_TRUE(ui.waitUntilSettled());
  QQuickItem* pdf = ui.findObject(QStringLiteral("pdfInvoiceButton"));
  QQuickItem* inOut = ui.findObject(QStringLiteral("inOutInvoiceButton"));
  ASSERT_NE(pdf, nullptr);
  // Both buttons exist on every bill; a hidden one is still found, which is why visibility is
  // compared separately.
  ASSERT_NE(inOut, nullptr);
  EXPECT_TRUE(pdf->isVisible());
  EXPECT_EQ(inOut->isVisible(), c.inOut);
  ui.capture(name);
  // The button's centre is mapped to window coordinates, because the click is sent to the window
  // and not to the item.
  QTest::mouseClick(&ui.view(), Qt::LeftButton, Qt::NoModifier, pdf->mapToScene(QPointF(pdf->width() / 2, pdf->height() / 2)).toPoint());
  // Builds a new QDir at each poll, so the folder is read afresh and not from a cached listing.
  const auto written = [&] { return !QDir(downloads).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(); };
  // The file is written some time after the click, hence the long limit. A non-fatal check lets
  // the clean-up below run even when no file turns up.
  EXPECT_TRUE(QTest::qWaitFor(written, 30000)) << downloads.toStdString();
  Dependencies::instance().remove<SummaryHost>({}, true);
  // Drops the pointer to the local object before it is destroyed.
  DesktopPlatform::install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, SummaryPdfButtons,
                         ::testing::Values(ButtonsCase{"one-time", kSingle.arguments, false, {"portrait", 360, 690}},
                                           ButtonsCase{"one-time", kSingle.arguments, false, {"landscape", 1280, 720}},
                                           ButtonsCase{"merged", kMerged.arguments, false, {"portrait", 360, 690}},
                                           ButtonsCase{"merged", kMerged.arguments, false, {"landscape", 1280, 720}},
                                           ButtonsCase{"in-out", inOutArguments, true, {"portrait", 360, 690}},
                                           ButtonsCase{"in-out", inOutArguments, true, {"landscape", 1280, 720}}),
                         [](const ::testing::TestParamInfo<ButtonsCase>& info) {
                           std::string n = std::string(info.param.name) + "_" + info.param.layout.name;
                           // Test names may hold only letters, digits and underscores, so
                           // "one-time" with "portrait" becomes "one_time_portrait".
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// Both variants at three window sizes. Their names hold no dashes, so they can be joined without
// replacing anything.
INSTANTIATE_TEST_SUITE_P(Screens, SummaryView,
                         ::testing::Values(Case{kSingle, {"landscape", 1280, 720}}, Case{kSingle, {"small", 1024, 600}},
                                           Case{kSingle, {"portrait", 360, 690}}, Case{kMerged, {"landscape", 1280, 720}},
                                           Case{kMerged, {"small", 1024, 600}}, Case{kMerged, {"portrait", 360, 690}}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.variant.name) + "_" + info.param.layout.name;
                         });

}  // namespace
}  // namespace vantora::test::weighing_summary_test
