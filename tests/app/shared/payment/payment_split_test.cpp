// The split of a bill over ticked payment methods: shares, typed amounts, ±100, the rounded payable
// total and when confirm is on. Both payment screens drive the same helper with these steps.
#include <gtest/gtest.h>

#include "app/shared/utils/payment_split.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace vantora::test {
namespace {

// Tests PaymentSplit mostly through a table: a case gives a total in satang and a list of steps,
// apply() plays them on a fresh split, and one test body compares the fields, the payable total,
// the label and the button states. A second table covers parsePrice, which turns typed text into
// satang. The plain tests after them cover what the table cannot express: locked methods, payments
// already made, skipping, and the sums handed over by name.
enum class Step { Tick, Untick, Type, Plus, Minus, Focus, Other };
// index is the position in the offered list, starting at 0, not the method id. Only Type and Other
// read text, so the other steps leave it empty.
struct Action {
  Step step;
  int index;
  const char* text = "";
};

// fields needs an entry for each of the offered methods, ticked or not, because the test indexes
// it up to methods; a shorter list would be read past its end.
struct SplitCase {
  const char* name;
  Satang total;
  bool rounded;
  int methods;
  std::vector<Action> actions;
  std::vector<const char*> fields;  // the field of each offered method, "" when not ticked
  bool submit;
  const char* payable;
  bool stepButtons;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase. Failures then show the case name instead of raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

// count may be at most 3, the size of names. Ids start at 1, so id and position differ by one.
std::vector<PaymentSplitMethod> methods(int count) {
  static const char* names[] = {"Cash", "Bank transfer", "Kestrel Pay"};
  std::vector<PaymentSplitMethod> out;
  for (int i = 0; i < count; ++i) out.push_back({i + 1, QString::fromLatin1(names[i]), {}});
  return out;
}

// Type hands over the raw text, so a field can go on showing "abc" or "-5", while Other hands over
// an amount that is already parsed.
void apply(PaymentSplit& split, const Action& a) {
  switch (a.step) {
    case Step::Tick: split.setTicked(a.index, true); break;
    case Step::Untick: split.setTicked(a.index, false); break;
    case Step::Type: split.typeAmount(a.index, QString::fromUtf8(a.text)); break;
    case Step::Plus: split.stepAmount(a.index, true); break;
    case Step::Minus: split.stepAmount(a.index, false); break;
    case Step::Focus: split.setFocusedIndex(a.index); break;
    case Step::Other: split.calOtherAmount(a.index, PaymentSplit::parsePrice(QString::fromUtf8(a.text))); break;
  }
}

class Split : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Split, ShowsTheAmountsAndConfirmAsTheStepsLeaveThem) {
  const SplitCase& c = GetParam();
  PaymentSplit split(methods(c.methods), c.total, c.rounded);
  for (const Action& a : c.actions) apply(split, a);
  for (int i = 0; i < c.methods; ++i) EXPECT_EQ(split.fieldText(i), QString::fromUtf8(c.fields[i])) << "field " << i;
  // Confirm needs more than a matching sum. MinusOnFiftyStopsAtZero leaves 0.00 and 1,000.00,
  // which add up to the total, yet confirm stays off because a ticked method has nothing to pay.
  EXPECT_EQ(split.checkSubmitButton(), c.submit);
  EXPECT_EQ(PaymentSplit::formatAmount(split.payableTotal()), QString::fromUtf8(c.payable));
  // The step buttons depend on the payable total, not on ticks: 9999 satang hides them, 10000
  // shows them even with nothing ticked.
  EXPECT_EQ(split.showsStepButtons(), c.stepButtons);
  EXPECT_EQ(split.confirmLabel(QStringLiteral("ยืนยันจ่ายเงิน"), QStringLiteral("บาท")),
            QStringLiteral("ยืนยันจ่ายเงิน %1 บาท").arg(QString::fromUtf8(c.payable)));
}

using S = Step;
// Shares are cut to whole satang and the last ticked method takes the remainder: 100000 over three
// gives 333.33, 333.33 and 333.34. Plus adds 100 baht and shares the rest among the others, so
// 125.00 and 125.00 become 225.00 and 25.00. With a focus set, calOtherAmount leaves the focused
// text alone, hence 400.00, 300.00 and "1", while a plus clears the focus and rewrites all three.
// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"OneTickTakesTheWholeTotal", 150000, false, 2, {{S::Tick, 0}}, {"1,500.00", ""}, true, "1,500.00", true},
        SplitCase{"TwoShareAnUnroundedTotal", 100050, false, 2, {{S::Tick, 0}, {S::Tick, 1}}, {"500.25", "500.25"}, true,
                  "1,000.50", true},
        SplitCase{"ThreeSharesAddUpToTheTotal", 100000, false, 3, {{S::Tick, 0}, {S::Tick, 1}, {S::Tick, 2}},
                  {"333.33", "333.33", "333.34"}, true, "1,000.00", true},
        SplitCase{"UntickGivesTheRestBack", 100000, false, 3, {{S::Tick, 0}, {S::Tick, 1}, {S::Tick, 2}, {S::Untick, 1}},
                  {"500.00", "", "500.00"}, true, "1,000.00", true},
        SplitCase{"RoundingCutsThePayableTotal", 100075, true, 1, {{S::Tick, 0}}, {"1,000.00"}, true, "1,000.00", true},
        SplitCase{"TypedAboveTheTotalIsRewritten", 150000, false, 2, {{S::Tick, 0}, {S::Type, 0, "2,000"}},
                  {"1,500.00", ""}, true, "1,500.00", true},
        SplitCase{"TypedBelowZeroCountsZero", 150000, false, 1, {{S::Tick, 0}, {S::Type, 0, "-5"}}, {"-5"}, false,
                  "1,500.00", true},
        SplitCase{"TypedTextThatIsNoNumber", 150000, false, 1, {{S::Tick, 0}, {S::Type, 0, "abc"}}, {"abc"}, false,
                  "1,500.00", true},
        SplitCase{"TypingLeavesTheOthersAlone", 100000, false, 2, {{S::Tick, 0}, {S::Tick, 1}, {S::Type, 0, "300"}},
                  {"300", "500.00"}, false, "1,000.00", true},
        SplitCase{"PlusTakesFromTheOther", 25000, false, 2, {{S::Tick, 0}, {S::Tick, 1}, {S::Plus, 0}},
                  {"225.00", "25.00"}, true, "250.00", true},
        SplitCase{"PlusOnCashAtTwoHundred", 100000, false, 2,
                  {{S::Tick, 0}, {S::Tick, 1}, {S::Type, 0, "200"}, {S::Plus, 0}}, {"300.00", "700.00"}, true,
                  "1,000.00", true},
        SplitCase{"MinusOnFiftyStopsAtZero", 100000, false, 2,
                  {{S::Tick, 0}, {S::Tick, 1}, {S::Type, 0, "50"}, {S::Minus, 0}}, {"0.00", "1,000.00"}, false,
                  "1,000.00", true},
        SplitCase{"PlusIsCappedAtTheRest", 15000, false, 2, {{S::Tick, 0}, {S::Tick, 1}, {S::Plus, 0}, {S::Plus, 0}},
                  {"150.00", "0.00"}, false, "150.00", true},
        SplitCase{"TheFocusedFieldKeepsItsText", 100000, false, 3,
                  {{S::Tick, 0}, {S::Tick, 1}, {S::Tick, 2}, {S::Type, 2, "1"}, {S::Focus, 2}, {S::Other, 0, "400"}},
                  {"400.00", "300.00", "1"}, false, "1,000.00", true},
        SplitCase{"PlusTakesTheFocusAway", 100000, false, 3,
                  {{S::Tick, 0}, {S::Tick, 1}, {S::Tick, 2}, {S::Type, 2, "1"}, {S::Focus, 2}, {S::Plus, 0}},
                  {"433.33", "283.33", "283.34"}, true, "1,000.00", true},
        SplitCase{"NoStepButtonsBelowAHundred", 9999, false, 1, {{S::Tick, 0}}, {"99.99"}, true, "99.99", false},
        SplitCase{"StepButtonsFromAHundred", 10000, false, 1, {{S::Tick, 0}}, {"100.00"}, true, "100.00", true},
        SplitCase{"NothingTickedNoConfirm", 10000, false, 2, {}, {"", ""}, false, "100.00", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PriceCase {
  const char* text;
  Satang amount;
};
void PrintTo(const PriceCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParsePrice : public ::testing::TestWithParam<PriceCase> {};

// Half a satang rounds up, so "0.005" gives 1, while "12.344" is 1234.4 satang and gives 1234.
// Text that is no number gives 0, as "1.2.3" does. A minus sign survives parsing: "-3" gives -300.
TEST_P(ParsePrice, StripsGroupingAndRoundsToTheSatang) {
  EXPECT_EQ(PaymentSplit::parsePrice(QString::fromUtf8(GetParam().text)), GetParam().amount);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParsePrice,
                         ::testing::Values(PriceCase{"1,234.50", 123450}, PriceCase{"abc", 0}, PriceCase{"", 0},
                                           PriceCase{"0.005", 1}, PriceCase{"12.344", 1234}, PriceCase{"-3", -300},
                                           PriceCase{"1,000,000", 100000000}, PriceCase{"1.2.3", 0}));

TEST(SplitLocks, ALockedMethodStaysUntickedAfterATap) {
  // The third member is the lock reason, and a method with a reason is locked. Cash has none, so
  // it can be ticked and, as the only ticked method, takes the whole 500.00.
  PaymentSplit split({{1, QStringLiteral("Cash"), {}}, {3, QStringLiteral("Deposit"), QStringLiteral("locked")}}, 50000,
                     false);
  // setTicked reports whether the tick took effect, so the caller can tell a refused tap from an
  // accepted one.
  EXPECT_FALSE(split.setTicked(1, true));
  EXPECT_FALSE(split.isTicked(1));
  EXPECT_TRUE(split.setTicked(0, true));
  EXPECT_EQ(split.fieldText(0), QStringLiteral("500.00"));
}

TEST(SplitPaid, ARetrySharesOnlyTheRestAndSkipKeepsThePaidMethods) {
  PaymentSplit split(methods(3), 100000, false);
  split.setTicked(0, true);
  split.setTicked(1, true);
  split.setTicked(2, true);
  // Keyed by method id: id 1 is position 0. The amounts are in satang here, unlike those
  // PaymentSelection takes.
  split.setPaid({{1, 40000}});
  // Shares out only what is unpaid: 100000 less 40000 leaves 60000, or 300.00 for each of the two
  // other ticked methods.
  split.distributeEqually();
  EXPECT_EQ(split.fieldText(1), QStringLiteral("300.00"));
  EXPECT_EQ(split.fieldText(2), QStringLiteral("300.00"));
  EXPECT_FALSE(split.setTicked(0, false)) << "a paid method cannot be unticked";
  EXPECT_TRUE(split.checkSubmitButton());
  EXPECT_EQ(split.outstanding(), 60000);
  // Skipping asks first only when something is paid and something is still owed, here 400.00 and
  // 600.00. The next test covers the two cases that do not ask.
  EXPECT_TRUE(split.skipNeedsConfirmation());
  // Drops the ticks that are not paid but keeps the paid one, so the amounts handed over still
  // hold the 40000 already taken.
  split.skip();
  EXPECT_EQ(split.tickOrder(), std::vector<int>{0});
  EXPECT_EQ(split.amountsByName(), (std::map<QString, Satang>{{QStringLiteral("Cash"), 40000}}));
}

TEST(SplitPaid, SkipWithoutAPaymentAsksNothing) {
  PaymentSplit split(methods(2), 100000, false);
  split.setTicked(0, true);
  EXPECT_FALSE(split.skipNeedsConfirmation());
  split.setPaid({{1, 100000}});
  EXPECT_FALSE(split.skipNeedsConfirmation()) << "nothing is left outstanding";
}

// Methods 1 and 7 share the name Cash, and the result is keyed by name, so their shares of 30000
// each add up to 60000. The map sorts by name; the order of ticking survives only in tickOrder().
TEST(SplitHandOver, TwoMethodsOfOneNameAreSummedAndTicksKeepTheirOrder) {
  PaymentSplit split({{1, QStringLiteral("Cash"), {}}, {2, QStringLiteral("Bank transfer"), {}},
                      {7, QStringLiteral("Cash"), {}}},
                     90000, false);
  split.setTicked(2, true);
  split.setTicked(1, true);
  split.setTicked(0, true);
  EXPECT_EQ(split.tickOrder(), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(split.amountsByName(),
            (std::map<QString, Satang>{{QStringLiteral("Bank transfer"), 30000}, {QStringLiteral("Cash"), 60000}}));
}

}  // namespace
}  // namespace vantora::test
