// Picking bills to pay or print together: which bills may be picked after which first pick, the order
// and sum of the picks, and the two modes' switches.
#include "app/modules/report/controllers/partials/merging_bills.h"

#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <QDateTime>
#include <gtest/gtest.h>

namespace vantora::test {
namespace {

// 2026-05-01 10:00 local, as the server sends it (epoch ms).
const qint64 kMay1 = QDateTime(QDate(2026, 5, 1), QTime(10, 0)).toMSecsSinceEpoch();
// One day in milliseconds, the unit of the server's times. Added to kMay1 it gives the next
// calendar day.
constexpr qint64 kDay = 24LL * 3600 * 1000;

// The defaults describe a bill that can be picked: a finished, unpaid purchase with no QC state. A
// case then names just the members that make it different. Designated initializers must follow the
// order of declaration, so a new member's place matters to the cases below.
struct BillSpec {
  qint64 id = 1;
  std::optional<qint64> customer = 7;
  // Kept as JSON because the creation time may come as a number, a text or null, and the cases use
  // all three.
  Json date = Json(kMay1);
  const char* type = "BUY";
  std::optional<bool> success = true;
  std::optional<qint64> paymentTypeId;
  const char* qcStatus = nullptr;
  double total = 100;
};

// Builds a report with the members these tests need. The customer object is there even for a
// walk-in, whose id alone is empty, and the weighing list holds a single line that carries the QC
// state when one is given.
Report bill(const BillSpec& s) {
  Report r;
  r.id = s.id;
  r.customer = std::make_shared<Customer>();
  r.customer->id = s.customer;
  r.date = std::make_shared<const Json>(s.date);
  r.reportType = QString::fromLatin1(s.type);
  r.success = s.success;
  r.paymentTypeId = s.paymentTypeId;
  r.totalPrice = s.total;
  auto line = std::make_shared<Weighing>();
  if (s.qcStatus) line->qcStatus = QString::fromLatin1(s.qcStatus);
  r.weighing = std::make_shared<WeighingList>(WeighingList{line});
  return r;
}

struct NeverCase {
  const char* name;
  BillSpec spec;
};

class NeverPickable : public ::testing::TestWithParam<NeverCase> {};

TEST_P(NeverPickable, IsNotPickableEvenAsTheFirstPick) {
  MergingBills m;
  m.toggleMergingBillsMode();
  EXPECT_FALSE(m.isMergingBillAvailable(bill(GetParam().spec)));
  // The control: a default bill is accepted in the same state, so the refusal above comes from the
  // case and not from the mode.
  EXPECT_TRUE(m.isMergingBillAvailable(bill(BillSpec{})));
}

// Each row changes one member of the pickable default, so a failure points at one rule. A missing
// `success` counts like false: the bill has to be marked as finished.
INSTANTIATE_TEST_SUITE_P(Bills, NeverPickable,
                         ::testing::Values(NeverCase{"Paid", BillSpec{.paymentTypeId = 1}},
                                           NeverCase{"Sell", BillSpec{.type = "SELL"}},
                                           NeverCase{"Unfinished", BillSpec{.success = false}},
                                           NeverCase{"WithoutSuccess", BillSpec{.success = std::nullopt}},
                                           NeverCase{"WaitingForQc", BillSpec{.qcStatus = "PENDING"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct AfterFirstCase {
  const char* name;
  BillSpec first;
  BillSpec next;
  bool pickable;
};

class AfterTheFirstPick : public ::testing::TestWithParam<AfterFirstCase> {};

TEST_P(AfterTheFirstPick, TheFirstPickFixesCustomerAndDay) {
  MergingBills m;
  m.toggleMergingBillsMode();
  m.toggleMergingBill(bill(GetParam().first));
  // Makes sure the first pick was taken. Without it the next bill would be judged as a first pick,
  // and the rows expecting true would pass without testing the rule.
  ASSERT_TRUE(m.hasAnySelectedMergingBill());
  EXPECT_EQ(m.isMergingBillAvailable(bill(GetParam().next)), GetParam().pickable);
}

// An empty customer matches another empty one but not customer 7. Times compare by calendar day,
// so 08:30 as text goes with 10:00 as a number. An unreadable time works differently by position:
// on the first pick it fixes no day and a bill twenty days later may join, but once a day is
// fixed, a later bill without a readable time is refused.
INSTANTIATE_TEST_SUITE_P(
    Picks, AfterTheFirstPick,
    ::testing::Values(
        AfterFirstCase{"SameCustomerSameDay", {.id = 1}, {.id = 2, .date = Json(kMay1 + 3600000)}, true},
        AfterFirstCase{"OtherCustomer", {.id = 1}, {.id = 2, .customer = 8}, false},
        AfterFirstCase{"NextDay", {.id = 1}, {.id = 2, .date = Json(kMay1 + kDay)}, false},
        AfterFirstCase{"WalkInsSameDay", {.id = 1, .customer = std::nullopt}, {.id = 2, .customer = std::nullopt}, true},
        AfterFirstCase{"WalkInThenCustomer", {.id = 1, .customer = std::nullopt}, {.id = 2}, false},
        AfterFirstCase{"WalkInsOtherDay", {.id = 1, .customer = std::nullopt},
                       {.id = 2, .customer = std::nullopt, .date = Json(kMay1 - kDay)}, false},
        AfterFirstCase{"IsoTextSameDay", {.id = 1, .date = Json("2026-05-01T08:30:00")}, {.id = 2}, true},
        AfterFirstCase{"UnreadableFirstTimeAnyDay", {.id = 1, .date = Json("not a time")},
                       {.id = 2, .date = Json(kMay1 + 20 * kDay)}, true},
        AfterFirstCase{"UnreadableLaterTime", {.id = 1}, {.id = 2, .date = Json(nullptr)}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergingBills, PicksKeepTheirOrderAndTheSumIsNeverCut) {
  MergingBills m;
  m.toggleMergingBillsMode();
  m.toggleMergingBill(bill({.id = 3, .total = 1000.25}));
  m.toggleMergingBill(bill({.id = 1, .total = 250.25}));
  m.toggleMergingBill(bill({.id = 2, .total = 0.004}));
  ASSERT_EQ(m.selectedMergingBills().size(), 3);
  EXPECT_EQ(m.selectedMergingBills()[0].id, 3);
  EXPECT_EQ(m.selectedMergingBills()[1].id, 1);
  EXPECT_EQ(m.selectedMergingBills()[2].id, 2);
  // 1000.25 + 250.25 + 0.004: the thousandths stay, so the sum is not rounded to two decimals.
  EXPECT_DOUBLE_EQ(m.totalPriceSum(), 1250.504);
  EXPECT_TRUE(m.isMergingBillSelected(bill({.id = 1})));

  // This bill is built with the default total of 100, yet it unpicks the one of 250.25. The sum
  // falls by the total that was picked: 1250.504 - 250.25 = 1000.254.
  m.toggleMergingBill(bill({.id = 1}));
  EXPECT_DOUBLE_EQ(m.totalPriceSum(), 1000.254);
  m.toggleMergingBill(bill({.id = 3}));
  m.toggleMergingBill(bill({.id = 2}));
  EXPECT_FALSE(m.hasAnySelectedMergingBill());
  // With no pick left the fixed customer and day must be empty again. If they stayed, the bill of
  // customer 8 five days later would be refused.
  EXPECT_FALSE(m.selectedMergingCustomerId());
  EXPECT_FALSE(m.selectedMergingDate());
  EXPECT_TRUE(m.isMergingBillAvailable(bill({.id = 9, .customer = 8, .date = Json(kMay1 + 5 * kDay)})))
      << "unpicking the last bill frees the customer and the day";
}

TEST(MergingBills, PrintNeedsTwoPicksPaymentOne) {
  MergingBills m;
  m.toggleMergingBillsMode(MergingBillsPurpose::print);
  EXPECT_TRUE(m.isMergedPrintMode());
  m.toggleMergingBill(bill({.id = 1}));
  // One bill is not enough to print together, while the payment mode below accepts a single pick.
  EXPECT_FALSE(m.canSubmitMergingBills());
  m.toggleMergingBill(bill({.id = 2}));
  EXPECT_TRUE(m.canSubmitMergingBills());

  // Switching the purpose while on keeps the mode and starts empty.
  m.toggleMergingBillsMode(MergingBillsPurpose::payment);
  // Asking for the other purpose changes over without turning the mode off, and the two print
  // picks are dropped so that they cannot end up in a payment.
  EXPECT_TRUE(m.isMergingBillsModeEnabled());
  EXPECT_FALSE(m.hasAnySelectedMergingBill());
  m.toggleMergingBill(bill({.id = 1}));
  EXPECT_TRUE(m.canSubmitMergingBills());
  // The same button again turns the mode off; starting again starts empty.
  m.toggleMergingBillsMode(MergingBillsPurpose::payment);
  EXPECT_FALSE(m.isMergingBillsModeEnabled());
  m.toggleMergingBillsMode(MergingBillsPurpose::payment);
  // The bill picked before the mode went off has not come back, and the sum starts from 0 again.
  EXPECT_FALSE(m.hasAnySelectedMergingBill());
  EXPECT_DOUBLE_EQ(m.totalPriceSum(), 0);
}

TEST(MergingBills, CreationTimesReadAsTheServerSendsThem) {
  // Wraps a bare time in a bill, as the conversion takes a whole report. The answer is an
  // optional: empty when the time cannot be read.
  const auto at = [](Json date) { return MergingBills::_convertReportDate(bill({.date = std::move(date)})); };
  EXPECT_EQ(at(Json(kMay1))->toMSecsSinceEpoch(), kMay1);
  const auto zoned = at(Json("2026-05-01T23:30:00Z"));
  ASSERT_TRUE(zoned);
  // The zone of the text is kept and not turned into local time. In a zone seven hours ahead,
  // 23:30 UTC would otherwise become 06:30 on 2 May, and the bill would fall on another day.
  EXPECT_EQ(zoned->timeSpec(), Qt::UTC);
  EXPECT_EQ(zoned->date(), QDate(2026, 5, 1)) << "a UTC time keeps its own calendar day";
  EXPECT_FALSE(at(Json("yesterday")));
  // A number with a fraction is not taken as milliseconds, nor is it cut to 12. Like an unreadable
  // text or a null it gives no time.
  EXPECT_FALSE(at(Json(12.5)));
  EXPECT_FALSE(at(Json(nullptr)));
}

}  // namespace
}  // namespace vantora::test
