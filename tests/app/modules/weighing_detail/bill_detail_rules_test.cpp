// The bill detail's rules as tables: the unit price by the branch's pricing type, the deductions of a
// line (each entry rounded before the sum), their text, the line after a change, the deduction
// section and the QC result dialog's values.
#include "app/modules/product_add/models/product.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing_detail/controllers/bill_detail_rules.h"

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

namespace rules = bill_detail;

// The Thai literals are UTF-8 and would be garbled by fromLatin1, which serves the plain ASCII
// codes elsewhere in these tests.
QString thai(const char* text) { return QString::fromUtf8(text); }

// The four prices all differ, so an expected value shows which one was chosen: 4 sell, 10 normal,
// 8 low, 12 high. The minimum volume of 100 is the limit that the LOW_PRICE rows test from both
// sides.
Product priced() {
  Product p;
  p.sellPrice = 4.0;
  p.normalPrice = 10.0;
  p.lowPrice = 8.0;
  p.highPrice = 12.0;
  p.minimumVolume = 100.0;
  return p;
}

struct PriceCase {
  const char* name;
  const char* billType;
  const char* pricingType;
  std::optional<qint64> customerId;
  // Optional, so that a customer without a grade stays distinct from one whose grade is an unknown
  // text.
  std::optional<const char*> grade;
  double net;
  double expected;
};

// Adds nothing of its own; it ties the parameter type to the suite name that TEST_P and the table
// share.
class UnitPrice : public ::testing::TestWithParam<PriceCase> {};

TEST_P(UnitPrice, FollowsThePriceTableExactly) {
  const PriceCase& c = GetParam();
  const std::optional<QString> grade = c.grade ? std::optional<QString>(QString::fromLatin1(*c.grade)) : std::nullopt;
  EXPECT_DOUBLE_EQ(rules::unitPrice(priced(), QString::fromLatin1(c.billType), QString::fromLatin1(c.pricingType), c.customerId,
                                    grade, c.net),
                   c.expected);
}

// SELL rows give 4 whatever the pricing type, customer or grade. For BUY with CUSTOMER, no
// customer gives 8 even when the grade is VIP; with a customer, NORMAL gives 8, RECURRING 10, VIP
// 12, and a missing or differently cased grade falls back to 10. LOW_PRICE compares the net with
// the minimum of 100: 99.5 gives 8, exactly 100 gives 10. An empty or lower-case pricing type is
// priced as normal, and an empty bill type as a purchase.
INSTANTIATE_TEST_SUITE_P(
    Table, UnitPrice,
    ::testing::Values(PriceCase{"SellNormal", "SELL", "NORMAL", 1, "VIP", 50, 4.0},
                      PriceCase{"SellCustomer", "SELL", "CUSTOMER", std::nullopt, std::nullopt, 50, 4.0},
                      PriceCase{"SellLowPrice", "SELL", "LOW_PRICE", 1, std::nullopt, 5, 4.0},
                      PriceCase{"SellUnknownType", "SELL", "", 1, std::nullopt, 5, 4.0},
                      PriceCase{"BuyNormal", "BUY", "NORMAL", 1, "VIP", 50, 10.0},
                      PriceCase{"CustomerNone", "BUY", "CUSTOMER", std::nullopt, "VIP", 50, 8.0},
                      PriceCase{"CustomerGradeNormal", "BUY", "CUSTOMER", 1, "NORMAL", 50, 8.0},
                      PriceCase{"CustomerRecurring", "BUY", "CUSTOMER", 1, "RECURRING", 50, 10.0},
                      PriceCase{"CustomerVip", "BUY", "CUSTOMER", 1, "VIP", 50, 12.0},
                      PriceCase{"CustomerNoGrade", "BUY", "CUSTOMER", 1, std::nullopt, 50, 10.0},
                      PriceCase{"CustomerLowerCaseVip", "BUY", "CUSTOMER", 1, "vip", 50, 10.0},
                      PriceCase{"LowerCaseCustomerIsNormal", "BUY", "customer", std::nullopt, std::nullopt, 50, 10.0},
                      PriceCase{"LowPriceUnderMinimum", "BUY", "LOW_PRICE", 1, std::nullopt, 99.5, 8.0},
                      PriceCase{"LowPriceAtMinimum", "BUY", "LOW_PRICE", 1, std::nullopt, 100, 10.0},
                      PriceCase{"EmptyTypeIsNormal", "BUY", "", 1, std::nullopt, 5, 10.0},
                      PriceCase{"NoBillTypeIsBuy", "", "CUSTOMER", 1, "VIP", 5, 12.0}),
    [](const auto& info) { return std::string(info.param.name); });

// A minimum of 0 cannot be undercut by a positive net, so even 0.01 gets the normal price of 10
// instead of the low one.
TEST(UnitPriceMissing, AMissingPriceIsZeroAndNoMinimumMeansNormal) {
  Product bare;  // no prices at all
  EXPECT_DOUBLE_EQ(rules::unitPrice(bare, QStringLiteral("SELL"), QStringLiteral("NORMAL"), 1, std::nullopt, 10), 0.0);
  Product noMinimum = priced();
  noMinimum.minimumVolume = 0.0;
  EXPECT_DOUBLE_EQ(rules::unitPrice(noMinimum, QStringLiteral("BUY"), QStringLiteral("LOW_PRICE"), 1, std::nullopt, 0.01), 10.0);
}

// Presets are built with a count of 0 and an id, because addPreset does the counting. Entries
// given straight to the volume or text rules carry the count they are to be used with.
DeductWeight entry(const char* name, const char* type, double volume, qint64 count, std::optional<qint64> id = std::nullopt) {
  DeductWeight d;
  d.id = id;
  d.name = thai(name);
  d.type = QString::fromLatin1(type);
  d.volume = volume;
  d.count = count;
  return d;
}

struct DeductCase {
  const char* name;
  QList<DeductWeight> list;
  double net;
  double expected;
};

class DeductVolume : public ::testing::TestWithParam<DeductCase> {};

// The order of rounding shows in the result: 0.333 three times is 0.33 + 0.33 + 0.33 = 0.99,
// whereas rounding only the sum of 0.999 would give 1.00.
TEST_P(DeductVolume, RoundsEachEntryThenTheSum) {
  const DeductCase& c = GetParam();
  EXPECT_DOUBLE_EQ(rules::calculateDeductVolume(c.list, c.net), c.expected);
}

// A percentage uses the size of the net and drops its sign, so 5 percent of -1000 is 50. The count
// is applied before the entry is rounded: 0.004 * 3 = 0.012 becomes 0.01, while rounding first
// would lose it altogether. A count of 0 or a missing volume contributes nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, DeductVolume,
    ::testing::Values(
        DeductCase{"PercentOfTheNet", {entry("M", "PERCENT", 5, 1)}, -1000.0, 50.0},
        DeductCase{"ThreeThirdsEachRounded", {entry("a", "VOLUME", 0.333, 1), entry("b", "VOLUME", 0.333, 1), entry("c", "VOLUME", 0.333, 1)}, 10, 0.99},
        DeductCase{"LargeAmountRoundedToHundredth", {entry("W", "VOLUME", 1234.567, 1)}, 2000, 1234.57},
        DeductCase{"CountMultipliesBeforeRounding", {entry("B", "VOLUME", 0.004, 3)}, 10, 0.01},
        DeductCase{"ZeroCountGivesZero", {entry("B", "VOLUME", 7, 0)}, 10, 0.0},
        DeductCase{"NoVolumeCountsAsZero", {DeductWeight{}}, 10, 0.0},
        DeductCase{"CustomIsAVolume", {entry("x", "กำหนดเอง", 2.5, 1)}, 10, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

// The blank after a name stays even when no count follows, so a single entry ends in one: "W ".
// Other tests compare against this exact text, trailing blank included.
TEST(DeductNameText, NamesABlankAndTheCountFromTwo) {
  EXPECT_EQ(rules::getDeductNameText({entry("W", "VOLUME", 1, 1)}), QStringLiteral("W "));
  EXPECT_EQ(rules::getDeductNameText({entry("W", "VOLUME", 1, 3), entry("B", "VOLUME", 1, 1)}), QStringLiteral("W *3, B "));
  EXPECT_EQ(rules::getDeductNameText({}), QString());
}

// The totals are calculated after the weights and the price are set, since the tests read them
// through optionals. For 1250 in and 250 out the weight before deduction is 1000.
Weighing weighedLine(double in, double out, double price) {
  Weighing line;
  line.weighingIn = in;
  line.weighingOut = out;
  line.price = price;
  line.calculateWeightAndPrice();
  return line;
}

// 5 percent of 1000 is 50, which leaves 950, and 950 * 3.0 = 2850. The preset comes in with a
// count of 0, so these figures also depend on addPreset raising it to 1.
TEST(LineDeductions, APercentPresetTakesItsShareOffTheWeightAndThePrice) {
  Weighing line = weighedLine(1250, 250, 3.0);
  ASSERT_DOUBLE_EQ(*line.totalWeightBeforeDeduct, 1000.0);
  rules::addPreset(line, entry("ความชื้น", "PERCENT", 5, 0, 7));
  rules::recalculateDeductions(line);
  EXPECT_DOUBLE_EQ(*line.deductVolume, 50.0);
  EXPECT_DOUBLE_EQ(*line.totalWeight, 950.0);
  EXPECT_DOUBLE_EQ(*line.totalPrice, 2850.0);
}

TEST(LineDeductions, TheSamePresetThreeTimesIsOneEntryCountedThrice) {
  Weighing line = weighedLine(100, 0, 1.0);
  const DeductWeight bag = entry("ถุง", "VOLUME", 2, 0, 3);
  // The additions share an id and a name, so they raise the count of one entry: 3 * 2 = 6 to
  // deduct, shown as "*3" in the text.
  for (int i = 0; i < 3; ++i) rules::addPreset(line, bag);
  rules::recalculateDeductions(line);
  ASSERT_EQ(line.deductList->size(), 1);
  EXPECT_EQ(line.deductList->first().count, 3);
  EXPECT_EQ(*line.deductName, thai("ถุง *3"));
  EXPECT_DOUBLE_EQ(*line.deductVolume, 6.0);
}

// 30 - 40 is -10. The stored total weight stops at 0, and the price with it, but
// getDeductedNetWeight keeps the negative value so that the excess can still be detected.
TEST(LineDeductions, AVolumeOverTheWeightLeavesNothingToPay) {
  Weighing line = weighedLine(30, 0, 5.0);
  rules::addPreset(line, entry("ดิน", "VOLUME", 40, 0, 9));
  rules::recalculateDeductions(line);
  EXPECT_DOUBLE_EQ(*line.totalWeight, 0.0);
  EXPECT_DOUBLE_EQ(*line.totalPrice, 0.0);
  EXPECT_LT(line.getDeductedNetWeight(), 0.0) << "the save-time check sees the overdraft";
}

TEST(LineDeductions, CustomEntriesAreNeverMergedAndUnreadableAmountsAddNothing) {
  Weighing line = weighedLine(100, 0, 1.0);
  // The entries are appended directly, without addPreset, so the test supplies the list they go
  // into.
  line.deductList = std::make_shared<QList<DeductWeight>>();
  // The dereference relies on customEntry accepting "1.5"; for an amount that it can't read it
  // returns an empty optional, as the loop below checks.
  for (const char* amount : {"1.5", "1.5"}) line.deductList->append(*rules::customEntry(thai("เปียก"), QString::fromLatin1(amount)));
  EXPECT_EQ(line.deductList->size(), 2);
  for (const char* bad : {"", " ", ".", "abc", "1.2.3"})
    EXPECT_FALSE(rules::customEntry(thai("x"), QString::fromLatin1(bad))) << bad;
}

// Recalculation works from the list alone, and no list counts as an empty one. A line that carries
// just a deduction name and volume therefore loses both, and its weight goes back to 100, so
// recalculating is not a harmless refresh for such a line.
TEST(LineDeductions, AListlessLineLosesTheServersDeductionOnRecalculation) {
  Weighing line = weighedLine(100, 0, 2.0);
  line.deductName = thai("ดิน ");
  line.deductVolume = 10.0;
  rules::recalculateDeductions(line);
  EXPECT_EQ(*line.deductName, QString());
  EXPECT_DOUBLE_EQ(*line.deductVolume, 0.0);
  EXPECT_DOUBLE_EQ(*line.totalWeight, 100.0);
}

TEST(LineDeductions, ClearRestoresTheTotalsBeforeDeduction) {
  Weighing line = weighedLine(100, 0, 2.0);
  rules::addPreset(line, entry("ดิน", "VOLUME", 10, 0, 9));
  rules::recalculateDeductions(line);
  // No recalculation follows, so clearing has to restore the totals itself: the weight goes from
  // 90 to 100 and the price from 180 to 200.
  rules::clearDeductions(line);
  // The list has to remain as an empty one; the pointer is tested first because a null list would
  // fail on the dereference.
  EXPECT_TRUE(line.deductList && line.deductList->isEmpty());
  EXPECT_EQ(*line.deductName, QString());
  EXPECT_DOUBLE_EQ(*line.totalWeight, 100.0);
  EXPECT_DOUBLE_EQ(*line.totalPrice, 200.0);
}

// With IN_OUT, the unit PIECE and no weights set, the line counts as unweighed. While QC is
// pending its deduction name is held back and the section is disabled, although the name is
// already on the line.
TEST(DeductionSectionRules, AnUnweighedLineShowsItsDeductionOnlyOnceQcIsComplete) {
  Weighing line;
  line.inputType = QStringLiteral("manual");
  line.deductName = thai("ดิน ");
  line.qcStatus = QStringLiteral("PENDING");
  const bool weighed = rules::isWeighedLine(line, QStringLiteral("IN_OUT"), QStringLiteral("PIECE"));
  ASSERT_FALSE(weighed);
  rules::DeductionSection s = rules::deductionSection(line, weighed, true, true, QString(), QStringLiteral("th"));
  EXPECT_EQ(s.value, QString());
  EXPECT_FALSE(s.enabled);
  line.qcStatus = QStringLiteral("COMPLETE");
  s = rules::deductionSection(line, weighed, true, true, QString(), QStringLiteral("th"));
  EXPECT_EQ(s.value, thai("ดิน "));
  EXPECT_TRUE(s.enabled);
  // Same line and status as the enabled case above; only the third argument differs, so editing
  // has to be allowed as well as QC being complete.
  EXPECT_FALSE(rules::deductionSection(line, weighed, false, true, QString(), QStringLiteral("th")).enabled) << "view mode";
}

// ONE_TIME and MANUAL count as weighed on an otherwise empty line. IN_OUT needs more evidence: the
// unit KG or a weight on the line.
TEST(DeductionSectionRules, WeighedLinesAndHints) {
  Weighing line;
  EXPECT_TRUE(rules::isWeighedLine(line, QStringLiteral("ONE_TIME"), std::nullopt));
  EXPECT_TRUE(rules::isWeighedLine(line, QStringLiteral("MANUAL"), std::nullopt));
  EXPECT_TRUE(rules::isWeighedLine(line, QStringLiteral("IN_OUT"), QStringLiteral("KG")));
  // Presence is what counts, not size: an outgoing weight of 0.0 is enough for IN_OUT even without
  // a unit.
  line.weighingOut = 0.0;
  EXPECT_TRUE(rules::isWeighedLine(line, QStringLiteral("IN_OUT"), std::nullopt));
  // An empty deduction name gives the Thai hint for no deduction even though the language is "en";
  // with a name on the line the hint follows the language.
  line.deductName = QString();
  EXPECT_EQ(rules::deductionSection(line, true, true, false, QString(), QStringLiteral("en")).hint, thai("ไม่มีหัก"));
  line.deductName = thai("ดิน ");
  EXPECT_EQ(rules::deductionSection(line, true, true, false, QString(), QStringLiteral("en")).hint, QStringLiteral("Deduct weight"));
  EXPECT_EQ(rules::deductionSection(line, true, true, false, QString(), QStringLiteral("th")).hint, thai("หักน้ำหนัก"));
}

struct FlagCase {
  const char* name;
  bool enableQc;
  std::optional<const char*> qcStatus;
  std::optional<const char*> lineResult;
  const char* screenResult;
  bool shown;
  // Expected even where the flag is hidden, because the image is chosen independently of whether
  // it is shown.
  const char* image;
};

class QcFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(QcFlag, FollowsTheLinesResultElseTheScreens) {
  const FlagCase& c = GetParam();
  Weighing line;
  // An absent status or result leaves the line's optional unset, which is a different case from
  // setting an empty text.
  if (c.qcStatus) line.qcStatus = QString::fromLatin1(*c.qcStatus);
  if (c.lineResult) line.qcResultStatus = QString::fromLatin1(*c.lineResult);
  const auto s = rules::deductionSection(line, true, false, c.enableQc, QString::fromLatin1(c.screenResult), QStringLiteral("th"));
  EXPECT_EQ(s.qcFlagShown, c.shown);
  EXPECT_EQ(s.qcFlagImage, QString::fromLatin1(c.image));
}

// The line's own result wins over the screen's: REJECT stays red although the screen says APPROVE.
// With no line result the screen decides, and with neither the flag is blue. PENDING still shows
// the flag, while NOT_REQUIRED, a missing status or QC being switched off hides it; the last row
// keeps its green image all the same.
INSTANTIATE_TEST_SUITE_P(
    Table, QcFlag,
    ::testing::Values(FlagCase{"Approve", true, "COMPLETE", "APPROVE", "", true, "flag_green.svg"},
                      FlagCase{"Reject", true, "COMPLETE", "REJECT", "APPROVE", true, "flag_red.svg"},
                      FlagCase{"ObserveFromTheScreen", true, "COMPLETE", std::nullopt, "OBSERVE", true, "flag_yellow.svg"},
                      FlagCase{"Pending", true, "PENDING", std::nullopt, "", true, "flag_blue.svg"},
                      FlagCase{"NotRequired", true, "NOT_REQUIRED", std::nullopt, "", false, "flag_blue.svg"},
                      FlagCase{"NoStatus", true, std::nullopt, std::nullopt, "", false, "flag_blue.svg"},
                      FlagCase{"QcOff", false, "COMPLETE", "APPROVE", "", false, "flag_green.svg"}),
    [](const auto& info) { return std::string(info.param.name); });

struct QcCase {
  const char* result;
  const char* text;
  const char* color;
  bool dark;
};

class QcResult : public ::testing::TestWithParam<QcCase> {};

TEST_P(QcResult, StatusTextAndColourPerResult) {
  const QcCase& c = GetParam();
  Weighing line;
  line.qcResultStatus = QString::fromLatin1(c.result);
  // The screen's result is left empty, so the text and colours come from the line's result alone.
  const rules::QcResultValues v = rules::qcResultValues(line, QString());
  EXPECT_EQ(v.statusText, thai(c.text));
  EXPECT_EQ(v.statusColor, QString::fromLatin1(c.color));
  EXPECT_EQ(v.statusDark, c.dark);
}

// Results are matched by exact case: "approve" ends up with the same in-progress text and grey as
// an empty result. Those two rows are also the ones that expect the dark flag.
INSTANTIATE_TEST_SUITE_P(Table, QcResult,
                         ::testing::Values(QcCase{"APPROVE", "คุณภาพ : ผ่าน", "#2FA45B", false},
                                           QcCase{"OBSERVE", "คุณภาพ : มีข้อสังเกต", "#FAE705", false},
                                           QcCase{"REJECT", "คุณภาพ : ไม่ผ่าน", "#FF6C6C", false},
                                           QcCase{"", "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#E0E0E0", true},
                                           QcCase{"approve", "คุณภาพ : อยู่ระหว่างการตรวจสอบ", "#E0E0E0", true}));

TEST(QcResultValuesTest, DashesForWhatTheLineLacksAndTheDeductionAsAPlainDecimal) {
  Weighing line;
  rules::QcResultValues v = rules::qcResultValues(line, QStringLiteral("APPROVE"));
  EXPECT_EQ(v.statusText, thai("คุณภาพ : ผ่าน")) << "the screen's result when the line has none";
  EXPECT_EQ(v.inspector, QStringLiteral("-"));
  EXPECT_EQ(v.comment, QStringLiteral("-"));
  EXPECT_EQ(v.deduction, QStringLiteral("-"));
  // A whole number keeps one decimal, so 10 becomes "10.0", while 2.25 keeps both of its digits
  // and is not cut to one.
  for (const auto& [volume, text] : {std::pair{10.0, "10.0 กก."}, std::pair{12.5, "12.5 กก."}, std::pair{2.25, "2.25 กก."}}) {
    line.deductVolume = volume;
    EXPECT_EQ(rules::qcResultValues(line, QString()).deduction, thai(text));
  }
}

}  // namespace
}  // namespace vantora::test
