// The summary's state when it opens: the voucher detection, the receipt settings, the lines joined by
// material (on copies: the bill keeps its prices), the QR text, the merged bills keyed by id, and the
// copy mode read from the server with its fall-back.
#include "summary_fixture.h"

#include <QVariantList>
#include <QVariantMap>

namespace vantora::test {
namespace {

// Builds a payment method as the host lists them. Without nameEn the key is left out altogether
// instead of being null, which is how the table reaches the fallback to the Thai name.
Json method(qint64 id, std::optional<const char*> nameEn, const char* nameTh = "วิธี") {
  Json m = Json::object();
  m["id"] = id;
  if (nameEn) m["nameEn"] = *nameEn;
  m["nameTh"] = nameTh;
  m["status"] = "ACTIVE";
  return m;
}

// Builds one weighed line. The weighed-in figure and the total weight are set apart from each
// other, and the total price follows from weight and price: line(1, 12.5, 10, 5) has 12.5 in, 10
// in total and costs 50. Leaving materialId empty and passing the last argument gives a line known
// by its platform material alone.
std::shared_ptr<Weighing> line(std::optional<qint64> materialId, double in, double weight, double price,
                               std::optional<qint64> vantoMaterialId = std::nullopt) {
  auto w = std::make_shared<Weighing>();
  w->materialId = materialId;
  w->vantoMaterialId = vantoMaterialId;
  w->weighingIn = in;
  w->totalWeight = weight;
  w->price = price;
  w->totalPrice = weight * price;
  return w;
}

// Gives a one-time purchase whose lines sit behind a shared pointer. The id is 11 unless told
// otherwise; nullopt makes a bill without an id.
Report billWith(WeighingList lines, std::optional<qint64> id = 11) {
  Report r;
  r.id = id;
  r.code = QStringLiteral("KVR-0001");
  r.reportType = QStringLiteral("BUY");
  r.weighingType = QStringLiteral("ONE_TIME");
  r.weighing = std::make_shared<WeighingList>(std::move(lines));
  return r;
}

using SummaryState = SummaryFixture;

struct VoucherCase {
  const char* name;
  std::optional<const char*> nameEn;
  const char* nameTh;
  bool voucher;
};

class SummaryVoucherNames : public SummaryFixture, public ::testing::WithParamInterface<VoucherCase> {};

TEST_P(SummaryVoucherNames, OnlyKestrelPayOrALeadingPartOfItIsTheVoucherMethod) {
  // The id 5 ties the method to the bill's paymentTypeId below, so the outcome depends on the
  // names alone.
  host->methods = {method(5, GetParam().nameEn, GetParam().nameTh)};
  Report bill = billWith({});
  bill.paymentTypeId = 5;
  // The code is cut down to its digits: the prefix, the blank and the x go, and 12345 remains.
  bill.paymentCode = QStringLiteral("KP-12 34x5");
  const QDateTime expiry(QDate(2026, 1, 15), QTime(23, 59, 59));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"paymentVoucherExpiredDate", expiry}});
  if (GetParam().voucher) {
    EXPECT_EQ(c.kestrelPayVoucherCode(), QStringLiteral("12345"));
    EXPECT_EQ(c.kestrelPayVoucherExpiredDate(), expiry);
  } else {
    EXPECT_FALSE(c.kestrelPayVoucherCode());
    EXPECT_FALSE(c.kestrelPayVoucherExpiredDate());
  }
}

// A name counts when it is the start of Kestrel Pay or all of it, in either letter case. Kestrel
// Pay Wallet goes beyond it and fails, and the Thai name is looked at when there is no English
// one.
INSTANTIATE_TEST_SUITE_P(Table, SummaryVoucherNames,
                         ::testing::Values(VoucherCase{"Kestrel", "Kestrel", "x", true},
                                           VoucherCase{"KestrelPay", "Kestrel Pay", "x", true},
                                           VoucherCase{"UpperCase", "KESTREL PAY", "x", true},
                                           VoucherCase{"ThaiNameWhenNoEnglish", std::nullopt, "Kestrel pay", true},
                                           VoucherCase{"Wallet", "Kestrel Pay Wallet", "x", false},
                                           VoucherCase{"Cash", "Cash", "เงินสด", false},
                                           VoucherCase{"Empty", "", "x", false},
                                           VoucherCase{"NoNames", std::nullopt, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opens three summaries in turn, closing the first two before the next, to separate where the code
// comes from and which method is the bill's.
TEST_F(SummaryState, TheVoucherCodeOfTheArgumentsWinsAndABillWithoutPaymentsLooksForMethod100) {
  host->methods = {method(100, "Kestrel Pay"), method(1, "Cash")};
  Report bill = billWith({});
  bill.paymentCode = QStringLiteral("99-88");
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"paymentVoucherCode", QStringLiteral("A1")}});
  EXPECT_EQ(c.kestrelPayVoucherCode(), QStringLiteral("A1"));
  LifecycleAccess::close(*controller);

  Report noCode = billWith({});
  auto& d = open(QVariantMap{{"report", QVariant::fromValue(noCode)}});
  EXPECT_FALSE(d.kestrelPayVoucherCode());  // the voucher method, but no code anywhere
  LifecycleAccess::close(*controller);

  // Payment entries name the methods; one of Cash only is no voucher.
  Report cashOnly = billWith({});
  // The bill has a code, so only the payment entry, Cash with id 1, can be why no voucher is
  // shown.
  cashOnly.paymentCode = QStringLiteral("1");
  PaymentList entry;
  entry.paymentTypeId = 1;
  cashOnly.paymentList = std::make_shared<QList<PaymentList>>(QList<PaymentList>{entry});
  auto& e = open(QVariantMap{{"report", QVariant::fromValue(cashOnly)}});
  EXPECT_FALSE(e.kestrelPayVoucherCode());
}

// The type inside the QVariant decides: 100 is stored as an int and is ignored, 100.0 is stored as
// a double and is taken.
TEST_F(SummaryState, TheVoucherAmountIsTakenOnlyAsARealNumber) {
  auto& c = open(QVariantMap{{"paymentVoucherAmount", 100}});
  EXPECT_FALSE(c.paymentVoucherAmount());
  LifecycleAccess::close(*controller);
  auto& d = open(QVariantMap{{"paymentVoucherAmount", 100.0}});
  EXPECT_EQ(d.paymentVoucherAmount(), 100.0);
}

TEST_F(SummaryState, TheAmountOfAPaymentMethodIsFoundWhateverTheLetterCase) {
  auto& c = open(QVariantMap{{"selectedPayments", QVariantMap{{"Kestrel Pay", 80.0}, {"Cash", 20.0}}}});
  EXPECT_EQ(c.selectedPaymentAmount(QStringLiteral("Kestrel pay")), 80.0);
  EXPECT_EQ(c.selectedPaymentAmount(QStringLiteral("KESTREL PAY")), 80.0);
  EXPECT_EQ(c.selectedPaymentAmount(QStringLiteral("Cash")), 20.0);
  // Unlike the voucher detection, the lookup wants the whole name; a leading part finds nothing.
  EXPECT_FALSE(c.selectedPaymentAmount(QStringLiteral("Kestrel")));
  LifecycleAccess::close(*controller);
  auto& d = open(QVariantMap{});
  EXPECT_FALSE(d.selectedPaymentAmount(QStringLiteral("Cash")));
}

TEST_F(SummaryState, ThreeLinesOfOneMaterialBecomeOneLineAndTheBillKeepsItsOwn) {
  QCoro::waitFor(billSettings->setSeparateItems(false));  // a device keeps the lines apart unless told
  // A, B, A: the joined list is A, B; A sums 12.5 + 3 + 7.25.
  Report bill = billWith({line(1, 12.5, 10, 5), line(2, 4, 4, 10), line(1, 3, 20, 6), line(std::nullopt, 1, 1, 1),
                          line(1, 7.25, 0, 0)});
  const Report before = bill;
  // Copied as a plain number before the summary opens. The lines are shared objects, so a price
  // read later through another copy of the bill would change along with them and hide the
  // difference.
  const double firstPriceBefore = *bill.weighing->at(0)->price;
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}});
  const QList<Weighing>& joined = c.combinedWeighingItems();
  // Five lines give two entries: the three of material 1 become one, material 2 stays, and the
  // line without any material id is left out.
  ASSERT_EQ(joined.size(), 2);
  EXPECT_EQ(joined[0].materialId, 1);
  EXPECT_EQ(joined[1].materialId, 2);
  EXPECT_DOUBLE_EQ(*joined[0].weighingIn, 22.75);
  EXPECT_EQ(joined[0].weighingInString, QStringLiteral("12.5 + 3.0 + 7.25"));
  // 10 kg at 5 and 20 kg at 6: 30 kg, 170 baht, 5.67 a kilo.
  EXPECT_DOUBLE_EQ(*joined[0].totalWeight, 30.0);
  EXPECT_DOUBLE_EQ(*joined[0].totalPrice, 170.0);
  // A weighted average, 170 / 30 = 5.666..., rounded to two decimals, not the mean of the three
  // line prices.
  EXPECT_DOUBLE_EQ(*joined[0].price, 5.67);
  EXPECT_FALSE(joined[1].weighingInString.has_value());
  // The bill's own lines are untouched.
  EXPECT_EQ(*c.report().weighing->at(0)->price, firstPriceBefore);
  EXPECT_EQ(*bill.weighing->at(0)->price, 5.0);
  // The third line is one of those added into the first; it still has its own 20 and not the
  // joined 30.
  EXPECT_EQ(*before.weighing->at(2)->totalWeight, 20.0);
}

TEST_F(SummaryState, ALineKeyedByThePlatformMaterialJoinsByThatId) {
  QCoro::waitFor(billSettings->setSeparateItems(false));  // a device keeps the lines apart unless told
  // Neither line has a materialId; the shared 70 is what joins them, giving 1 + 3 = 4.
  Report bill = billWith({line(std::nullopt, 1, 1, 2, 70), line(std::nullopt, 2, 3, 2, 70)});
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}});
  ASSERT_EQ(c.combinedWeighingItems().size(), 1);
  EXPECT_DOUBLE_EQ(*c.combinedWeighingItems()[0].totalWeight, 4.0);
}

TEST_F(SummaryState, SeparateItemsLeaveTheJoinedListEmpty) {
  QCoro::waitFor(billSettings->setSeparateItems(true));
  Report bill = billWith({line(1, 1, 1, 3), line(1, 1, 2, 4)});
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}});
  EXPECT_TRUE(c.separateItems());
  EXPECT_TRUE(c.combinedWeighingItems().isEmpty());
  EXPECT_EQ(*bill.weighing->at(0)->price, 3.0);
}

TEST_F(SummaryState, TheReceiptSettingsAreCopiedAndAStoredTextIsNoSwitch) {
  // The text true is not the boolean true, so the switch stays off.
  QCoro::waitFor(store->write(QStringLiteral("show_comment"), Json("true")));
  QCoro::waitFor(billSettings->setShowStaff(true));
  QCoro::waitFor(billSettings->setFullBillCode(false));
  QCoro::waitFor(billSettings->setBillPrintFontScale(1.25));
  // A wrongly typed value under a strict key keeps the field's initial value instead of failing the summary.
  QCoro::waitFor(store->write(QStringLiteral("total_weight"), Json("yes")));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith({}))}});
  EXPECT_FALSE(c.showComment());
  EXPECT_TRUE(c.showStaff());
  EXPECT_FALSE(c.fullBillCode());
  EXPECT_FALSE(c.totalWeight());
  EXPECT_DOUBLE_EQ(c.billPrintFontScale(), 1.25);
  EXPECT_DOUBLE_EQ(c.titleFont(), 10.5 * 1.25);
  EXPECT_EQ(c.topBillText(), QStringLiteral("head BUY/ONE_TIME"));
  EXPECT_EQ(c.bottomBillText(), QStringLiteral("foot BUY"));
}

struct CodeCase {
  const char* code;
  bool full;
  const char* shown;
};

class SummaryBillCodes : public SummaryFixture, public ::testing::WithParamInterface<CodeCase> {};

// The receipt the summary lays out for printing shows the short bill code unless the device asks for the
// full one.
TEST_P(SummaryBillCodes, TheReceiptShowsTheCodeTheDeviceAsksFor) {
  QCoro::waitFor(billSettings->setFullBillCode(GetParam().full));
  Report bill = billWith({line(1, 1, 1, 1)});
  bill.code = QString::fromUtf8(GetParam().code);
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(bill)}, {"autoPrint", false}});
  c.prepareReceiptAreas();
  // The key is made from the bill's id and must match it; here that is 11, billWith's default.
  const ReceiptLayout* layout = c.printAreas().area(c.getPrintingAreaWidgetKey(QStringLiteral("11")));
  ASSERT_NE(layout, nullptr);
  const ReceiptItem* shown = layout->find(QStringLiteral("value:หมายเลขบิล"));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text, QString::fromUtf8(GetParam().shown));
}

// The short code joins the letter and digit after the first three characters with the four
// characters before the ending THA: XYZB2240531010042THA gives B2 and 0042. A letter among those
// four is kept, as in A042. KVR-0001 does not have that form and is shown whole.
INSTANTIATE_TEST_SUITE_P(Table, SummaryBillCodes,
                         ::testing::Values(CodeCase{"XYZB2240531010042THA", false, "B20042"},
                                           CodeCase{"XYZB224053101A042THA", false, "B2A042"},
                                           CodeCase{"XYZB2240531010042THA", true, "XYZB2240531010042THA"},
                                           CodeCase{"KVR-0001", false, "KVR-0001"}));

TEST_F(SummaryState, TheTrackingTextIsThePortalSearchOfTheCode) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith({}))}});
  EXPECT_EQ(c.qrcodePattern(), QStringLiteral("https://portal.test/transaction/search/KVR-0001"));
  EXPECT_FALSE(c.isLoading());
}

// The first bill has id 21; the second has none and is filed under -1. The getters take the bill
// and find its entry by that key.
TEST_F(SummaryState, MergedBillsKeepTheirTextsLinesAndQrTextsByIdAndMinusOne) {
  QCoro::waitFor(billSettings->setSeparateItems(false));  // a device keeps the lines apart unless told
  Report a = billWith({line(1, 1, 2, 3), line(1, 1, 2, 5)}, 21);
  a.code = QStringLiteral("A-1");
  Report b = billWith({line(4, 1, 1, 1)}, std::nullopt);
  b.code = QStringLiteral("B-2");
  b.reportType = QStringLiteral("SELL");
  auto& c = open(QVariantMap{{"mergingBillMode", true},
                             {"mergingBillPrintingMode", QStringLiteral("MERGED")},
                             {"mergingBillReportList", QVariantList{QVariant::fromValue(a), QVariant::fromValue(b)}}});
  EXPECT_TRUE(c.isMergingBillModeEnabled());
  EXPECT_TRUE(c.isMergingBillPrintingModeMerged());
  EXPECT_FALSE(c.isMergingBillPrintingModeFull());
  EXPECT_EQ(c.mergingBillReports().size(), 2);
  EXPECT_EQ(c.mergingBillTopBillTexts().keys().size(), 2);
  EXPECT_EQ(c.getTopBillTextForMergingBill(a), QStringLiteral("head BUY/ONE_TIME"));
  EXPECT_EQ(c.getBottomBillTextForMergingBill(b), QStringLiteral("foot SELL"));
  EXPECT_TRUE(c.mergingBillTrackingQrCodes().contains(-1));
  EXPECT_EQ(c.getTrackingQrCodeForMergingBill(b), QStringLiteral("https://portal.test/transaction/search/B-2"));
  // Lines of 2 at 3 and 2 at 5 become one of 6 + 10 = 16.
  ASSERT_EQ(c.getCombinedWeighingListForMergingBill(a).size(), 1);
  EXPECT_DOUBLE_EQ(*c.getCombinedWeighingListForMergingBill(a)[0].totalPrice, 16.0);
  // The single-bill fields stay as they were.
  EXPECT_FALSE(c.topBillText());
  EXPECT_TRUE(c.qrcodePattern().isEmpty());
  // A bill that is not among them reads empty.
  Report other = billWith({}, 99);
  EXPECT_EQ(c.getTopBillTextForMergingBill(other), QString());
  EXPECT_TRUE(c.getCombinedWeighingListForMergingBill(other).isEmpty());
  EXPECT_FALSE(c.getTrackingQrCodeForMergingBill(other));
}

// A plain text as arguments must not fail the summary: the bill has no id, the car and customer
// show their placeholders, and autoPrint still comes from the printer settings.
TEST_F(SummaryState, ArgumentsThatAreNoMapShowTheEmptyBillAndStillReadAutoPrint) {
  QCoro::waitFor(printerSettings->setAutoPrint(true));
  auto& c = open(QVariant(QStringLiteral("not a map")), false);
  settle();
  EXPECT_FALSE(c.report().id);
  EXPECT_FALSE(c.isMergingBillModeEnabled());
  EXPECT_EQ(c.car(), QStringLiteral("-"));
  EXPECT_EQ(c.customerName(), QStringLiteral("ไม่ระบุลูกค้า"));
  EXPECT_TRUE(c.autoPrint());
}

// ---- the copy mode from the server ---------------------------------------------------------------------

TEST_F(SummaryState, TheCopyModeIsTheDevicesOwnElseTheShops) {
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith({}))}});
  // The request has to have reached the server before the mode is awaited, since the shop's
  // PLUS_COPY comes with its answer.
  ASSERT_TRUE(waitFor([&] { return !sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).isEmpty(); }));
  ASSERT_TRUE(waitFor([&] { return c.countPrint() == QStringLiteral("PLUS_COPY"); }));
  EXPECT_EQ(c.countPrintType(), QStringLiteral("PLUS_COPY"));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).last().header("branchId"), "1");
  LifecycleAccess::close(*controller);

  // Two separate settings get different values: the device's own mode, seen as countPrint, and the
  // stored engine mode, seen as countPrintType.
  QCoro::waitFor(printerSettings->setBillCountPrintType(QStringLiteral("NO_COPY")));
  QCoro::waitFor(store->write(QStringLiteral("countPrintType"), Json("PLUS_COPY")));
  // Empties the journal so that the size of 1 below counts this opening alone.
  sim().clearJournal();
  auto& d = open(QVariantMap{{"report", QVariant::fromValue(billWith({}))}});
  // The stored engine mode wins over the resolved one once the answer is in.
  ASSERT_TRUE(waitFor([&] { return d.countPrintType() == QStringLiteral("PLUS_COPY"); }));
  EXPECT_EQ(sim().journalFor(QStringLiteral("/kivra/bill/getBillSetting")).size(), 1);
  EXPECT_EQ(d.countPrint(), QStringLiteral("NO_COPY"));
  EXPECT_EQ(crashEntriesWith(QStringLiteral("Failed to fetch bill setting on weighing summary")), 0);
}

// arrange upsets the fetch before the summary opens; runMs sets how far the wait reaches for that
// case.
struct FetchFault {
  const char* name;
  std::function<void(SummaryFixture&)> arrange;
  qint64 runMs;
};

class SummaryFetchFaults : public SummaryFixture, public ::testing::WithParamInterface<FetchFault> {
 public:
  // Gives the table's functions, which stand outside the class, a public way to the simulator.
  void addFault(sim::Fault f) { sim().addFault(f); }
};

TEST_P(SummaryFetchFaults, TheCopyModeFallsBackAndTheCrashLogGetsOneEntry) {
  GetParam().arrange(*this);
  // The device keeps no mode of its own here, so NO_COPY below can only be the fallback.
  QCoro::waitFor(printerSettings->setBillCountPrintType(QString()));
  auto& c = open(QVariantMap{{"report", QVariant::fromValue(billWith({}))}});
  const QString reason = QStringLiteral("Failed to fetch bill setting on weighing summary");
  ASSERT_TRUE(waitFor([&] { return crashEntriesWith(reason) > 0; }, GetParam().runMs / 100, 400));
  EXPECT_EQ(c.countPrint(), QStringLiteral("NO_COPY"));
  EXPECT_EQ(c.countPrintType(), QStringLiteral("NO_COPY"));
  // Lets outstanding work finish before counting, so a second entry would show up.
  settle();
  EXPECT_EQ(crashEntriesWith(reason), 1);
}

// Two cases break the answer with a simulator fault for the one path; the other two add no fault
// and change the host's branch, to 2 or to none.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryFetchFaults,
    ::testing::Values(
        FetchFault{"ServerError",
                   [](SummaryFixture& f) {
                     sim::Fault fault;
                     fault.path = QStringLiteral("/kivra/bill/getBillSetting");
                     fault.status = 500;
                     // The cast holds because arrange is only called from the test body, with the
                     // SummaryFetchFaults object itself.
                     static_cast<SummaryFetchFaults&>(f).addFault(fault);
                   },
                   2000},
        FetchFault{"EmptyBody", [](SummaryFixture& f) { static_cast<SummaryFetchFaults&>(f).host->branch_ = 2; }, 2000},
        FetchFault{"NoBranch", [](SummaryFixture& f) { static_cast<SummaryFetchFaults&>(f).host->branch_.reset(); }, 2000},
        FetchFault{"TimeOut",
                   [](SummaryFixture& f) {
                     sim::Fault fault;
                     fault.kind = sim::Fault::Kind::Delay;
                     fault.path = QStringLiteral("/kivra/bill/getBillSetting");
                     // The answer is held back for 90000 ms, so the fetch has to give up by
                     // itself.
                     fault.ms = 90000;
                     static_cast<SummaryFetchFaults&>(f).addFault(fault);
                   },
                   80000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
