// The summary screen's rules on the controller: the QC warning before a print, the cash-drawer strip, the
// in/out invoice button, the preview font scale and the payment slips of the receipt form.
#include "summary_fixture.h"

namespace vantora::test {
namespace {

// Builds a bill in memory with one line of 10 at price 5; the simulator does not know it. The code
// comes from the id, so id 5 gives "KV5". The QC result sits on the line, not on the bill, and the
// line is calculated before the bill that holds it.
Report billWith(qint64 id, const char* weighType, std::optional<QString> qc = std::nullopt) {
  Report bill;
  bill.id = id;
  bill.code = QStringLiteral("KV%1").arg(id);
  bill.weighingType = QString::fromUtf8(weighType);
  auto line = std::make_shared<Weighing>();
  line->materialName = QStringLiteral("PET");
  line->weighingIn = 10;
  line->price = 5;
  line->qcResultStatus = qc;
  line->calculateWeightAndPrice();
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
  bill.calculateWeightAndPrice();
  return bill;
}

// Keeps the areas in their order on the receipt, so comparing the list checks the order as well as
// the names.
QStringList areaNames(WeighingSummaryController& c) {
  QStringList out;
  for (const ReceiptFormArea& area : c.receiptForm().areas) out << area.name;
  return out;
}

using SummaryScreen = SummaryFixture;

TEST_F(SummaryScreen, QcRejectAnywhereInTheShownBills) {
  struct Case {
    const char* name;
    bool merging;
    std::optional<QString> first;
    std::optional<QString> second;
    bool reject;
  };
  // The second value matters only in the merged cases. " reject " shows that letter case and
  // blanks at the ends are ignored, and its place on the second bill shows that the search does
  // not stop at the first.
  const std::vector<Case> cases = {{"none", false, std::nullopt, std::nullopt, false},
                                   {"single reject", false, QStringLiteral("REJECT"), std::nullopt, true},
                                   {"single pass", false, QStringLiteral("PASS"), std::nullopt, false},
                                   {"merged, the second in lower case", true, QStringLiteral("PASS"), QStringLiteral(" reject "), true},
                                   {"merged, none", true, std::nullopt, QStringLiteral("PASS"), false}};
  for (const Case& c : cases) {
    const QList<Report> bills = {billWith(1, "ONE_TIME", c.first), billWith(2, "ONE_TIME", c.second)};
    auto& s = c.merging ? open(QVariantMap{{"mergingBillMode", true}, {"mergingBillReportList", QVariant::fromValue(bills)}})
                        : open(QVariantMap{{"report", QVariant::fromValue(bills.first())}});
    EXPECT_EQ(s.hasQcReject(), c.reject) << c.name;
    // The next round's open() replaces the controller, so this one is closed here first.
    LifecycleAccess::close(*controller);
  }
}

TEST_F(SummaryScreen, TheQcWarningDecidesWhetherThePrintStarts) {
  savePrinters({printer("Counter")});
  // Auto print is off so that the presses below are the sole cause of a print.
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith(5, "ONE_TIME", QStringLiteral("REJECT")))},
                             {"autoPrint", false}});
  // Closing the warning by its icon counts as a refusal. No printer choice is scripted for this
  // press, since it should not get that far.
  dialogs.answer(QStringLiteral("QcReject"), QVariant(), DismissReason::CloseIcon);
  c.pressPrint(QStringLiteral("print"));
  // Time passes before the check so that a print started late would be caught. It also puts the
  // next press 1.5 s after this one, outside the one-second guard that the next case tests.
  advance(1500);
  EXPECT_TRUE(prints.empty());
  EXPECT_FALSE(c.isPrinting());
  dialogs.answer(QStringLiteral("QcReject"), true, DismissReason::Ok);
  // The answer is the index in the list of printers, here the one saved above.
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  c.pressPrint(QStringLiteral("print"));
  advance(1500);
  EXPECT_EQ(prints.size(), 1u);
}

TEST_F(SummaryScreen, TwoPressesWithinASecondPrintOnce) {
  savePrinters({printer("Counter")});
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith(6, "ONE_TIME"))}, {"autoPrint", false}});
  // Two answers are scripted although one is expected to be used. Without the second, a repeated
  // press could fail to print for want of a printer and the case would pass for the wrong reason.
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  dialogs.answer(QStringLiteral("PrinterPicker"), 0);
  c.pressPrint(QStringLiteral("print"));
  // The second press comes 300 ms after the first, inside the guarded second. The long wait after
  // it gives a second print time to show up.
  advance(300);
  c.pressPrint(QStringLiteral("print"));
  advance(1500);
  EXPECT_EQ(prints.size(), 1u);
}

TEST_F(SummaryScreen, CashDrawerStrip) {
  struct Case {
    QVariant balance;
    bool shown;
    QString text;
    bool negative;
  };
  // A balance of zero is shown, as it is not the same as having none. -0.01 is the smallest amount
  // that must count as negative, 1234.5 shows the thousands comma and the two decimals, and a
  // value that is not a number hides the strip and leaves its text empty.
  const std::vector<Case> cases = {{0.0, true, QStringLiteral("0.00 บาท"), false},
                                   {-0.01, true, QStringLiteral("-0.01 บาท"), true},
                                   {1234.5, true, QStringLiteral("1,234.50 บาท"), false},
                                   {QStringLiteral("abc"), false, QString(), false}};
  for (const Case& c : cases) {
    auto& s = open(QVariantMap{{"report", QVariant::fromValue(billWith(7, "ONE_TIME"))}, {"cashDrawerBalance", c.balance}});
    EXPECT_EQ(s.hasCashDrawerBalance(), c.shown) << c.balance.toString().toStdString();
    EXPECT_EQ(s.cashDrawerBalanceText(), c.text) << c.balance.toString().toStdString();
    EXPECT_EQ(s.cashDrawerBalanceNegative(), c.negative) << c.balance.toString().toStdString();
    LifecycleAccess::close(*controller);
  }
}

TEST_F(SummaryScreen, InOutInvoiceButtonOnlyForOneInOutBill) {
  auto& single = open(QVariantMap{{"report", QVariant::fromValue(billWith(8, "IN_OUT_ONLY"))}});
  EXPECT_TRUE(single.showInOutInvoice());
  LifecycleAccess::close(*controller);
  // The merged list holds just one in/out bill, and the same bill is passed as the report too. So
  // the merging mode itself hides the button, not the number or the type of the bills.
  auto& merged = open(QVariantMap{{"report", QVariant::fromValue(billWith(8, "IN_OUT_ONLY"))},
                                  {"mergingBillMode", true},
                                  {"mergingBillReportList", QVariant::fromValue(QList<Report>{billWith(8, "IN_OUT_ONLY")})}});
  EXPECT_FALSE(merged.showInOutInvoice());
}

TEST_F(SummaryScreen, AChosenFontScaleShowsAtOnceAndIsNeverStored) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith(9, "ONE_TIME"))}});
  const double stored = billSettings->getBillPrintFontScale();
  // This size already includes the stored scale, which is why the check below divides by it first.
  const double before = c.receiptForm().areas.front().layout.find(QStringLiteral("title"))->fontSize;
  dialogs.answer(QStringLiteral("BillFontSize"), 1.5, DismissReason::Ok);
  c.openFontSizeSheet();
  settle();
  EXPECT_DOUBLE_EQ(c.billPrintFontScale(), 1.5);
  // Taking out the old scale and applying the new one gives the expected size. With a stored scale
  // of 1.0, a title of 20 would have to become 30.
  EXPECT_DOUBLE_EQ(c.receiptForm().areas.front().layout.find(QStringLiteral("title"))->fontSize, before / stored * 1.5);
  // The choice lives in the controller alone; the repository still returns the value read before
  // the sheet was opened.
  EXPECT_DOUBLE_EQ(billSettings->getBillPrintFontScale(), stored);
}

TEST_F(SummaryScreen, PaymentSlipsFollowTheFeatureAndTheArguments) {
  // Set before open(), so the methods are there when the receipt form is built.
  host->methods = {Json{{"id", 2}, {"nameEn", "Cash"}, {"nameTh", "เงินสด"}, {"status", "ACTIVE"}},
                   Json{{"id", 3}, {"nameEn", "Transfer"}, {"nameTh", "โอน"}, {"status", "ACTIVE"}}};
  // The ids choose the methods, and the amounts are keyed by the English name, which is also the
  // name the slip's area gets.
  const QVariantMap paid{{"report", QVariant::fromValue(billWith(10, "ONE_TIME"))},
                         {"paymentMethodIds", QVariant::fromValue(QList<qint64>{2, 3})},
                         {"selectedPayments", QVariantMap{{"Cash", 100.0}, {"Transfer", 250.5}}}};
  struct Case {
    const char* name;
    bool feature;
    bool offline;
    bool withoutPayment;
    QStringList areas;
  };
  // The first case meets all the conditions and each of the others breaks exactly one, so each
  // condition is shown to be enough to drop the slips. The receipt's own area, named after the
  // bill id 10, stays in all of them.
  const std::vector<Case> cases = {
      {"paid", true, false, false, {QStringLiteral("10"), QStringLiteral("Cash"), QStringLiteral("Transfer")}},
      {"no payment feature", false, false, false, {QStringLiteral("10")}},
      {"offline", true, true, false, {QStringLiteral("10")}},
      {"printed without payment", true, false, true, {QStringLiteral("10")}}};
  for (const Case& c : cases) {
    host->paymentFeature = c.feature;
    host->offline = c.offline;
    // A copy for each round, so the flag added below does not carry over to later cases.
    QVariantMap arguments = paid;
    if (c.withoutPayment) arguments.insert(QStringLiteral("mergedPrintWithoutPayment"), true);
    auto& s = open(arguments);
    EXPECT_EQ(areaNames(s), c.areas) << c.name;
    if (c.areas.size() == 3) {
      // The first area is the receipt, so the slips start at index 1, in the order of the ids.
      // Amounts get two decimals: 250.5 is printed as 250.50.
      EXPECT_EQ(s.receiptForm().areas[1].layout.find(QStringLiteral("amount"))->text, QStringLiteral("100.00"));
      EXPECT_EQ(s.receiptForm().areas[2].layout.find(QStringLiteral("amount"))->text, QStringLiteral("250.50"));
    }
    LifecycleAccess::close(*controller);
  }
}

}  // namespace
}  // namespace vantora::test
