// The stock screens' arithmetic: the loss check, the transform's distribution in satang, its check with the
// warning lines in their order, the outputs' unit prices, and the pack types and quantity texts.
#include "app/modules/inventory/models/stock_arithmetic.h"

#include <gtest/gtest.h>

#include <numeric>

namespace vantora::test {
namespace stock_arithmetic_test_cases {

using namespace vantora::stock;

// Feeds literal inputs to the free functions of stock_arithmetic.h and compares numbers, flags and
// Thai texts, with no controller, service or clock involved. Table suites pair a case struct with
// one parameterized body, while the plain tests follow a worked example step by step. Most
// transform cases start from the same stock through fifty(), so their expected values can be
// derived by hand. The warning constants and valueMismatch() hold the exact wording, and a change
// of text in the module must be made here too.
const QString kVolumeMismatch = QStringLiteral("คำเตือน : ปริมาณก่อนและหลังแปรสภาพ ไม่ตรงกัน");
const QString kOverStock = QStringLiteral("คำเตือน : ปริมาณแปรสภาพต้องไม่เกินปริมาณคงคลัง");
const QString kVolumeNotPositive = QStringLiteral("คำเตือน : ปริมาณสินค้าหลังแปรสภาพต้องมากกว่า 0 ทุกรายการ");
const QString kFillAll = QStringLiteral("คำเตือน : กรุณากรอกมูลค่าสินค้าหลังแปรสภาพให้ครบทุกรายการ");
// The fixed part ends with an open bracket, so the tail has to bring the short or over amount and
// the closing bracket, as in "ขาด 3.33 บาท)".
QString valueMismatch(const char* tail) {
  return QStringLiteral("คำเตือน : มูลค่ารวมหลังแปรสภาพต้องเท่ากับมูลค่าสินค้าแปรสภาพ (") + QString::fromUtf8(tail);
}

// ---- loss ------------------------------------------------------------------------------------------------

struct LossCase {
  const char* name;
  double stock;
  double price;
  // The loss stays text as typed, so that an empty field can be told from a typed 0.
  const char* loss;
  bool enabled;
  // Empty when the check must give no new unit cost, in which case costText shows the old price
  // alone.
  std::optional<double> unitCost;
  bool warning;
  const char* costText;
};
// GoogleTest finds PrintTo by argument-dependent lookup and shows the case name instead of the raw
// bytes of the struct. The suite has no name generator, so this is what identifies a failing row.
void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class StockLoss : public ::testing::TestWithParam<LossCase> {};

// The value of the whole stock is spread over what remains: 10 units at 12 with a loss of 2.5 give
// 120 / 7.5 = 16.
TEST_P(StockLoss, EnablesOnlyBelowTheStockAndRaisesTheUnitCost) {
  const LossCase& c = GetParam();
  const LossCheck check = checkLoss(c.stock, c.price, QString::fromUtf8(c.loss));
  EXPECT_EQ(check.saveEnabled, c.enabled);
  // An ASSERT, because the next line dereferences check.unitCost whenever the case expects a cost.
  ASSERT_EQ(check.unitCost.has_value(), c.unitCost.has_value());
  if (c.unitCost) EXPECT_DOUBLE_EQ(*check.unitCost, *c.unitCost);
  EXPECT_EQ(check.warning, c.warning ? QString::fromUtf8(kLossWarning) : QString());
  EXPECT_EQ(unitCostText(c.price, check.unitCost), QString::fromUtf8(c.costText));
}

// The loss must lie strictly between 0 and the stock. At or above the stock it warns, which is why
// 0 of 0 warns while 0 of 10 and an empty field disable the save silently. For 9.99 the expected
// cost is written as an expression: 10 - 9.99 is not exactly 0.01 in binary, and a literal 12000
// would be too far off for EXPECT_DOUBLE_EQ.
INSTANTIATE_TEST_SUITE_P(
    Table, StockLoss,
    ::testing::Values(LossCase{"wholeStock", 10, 12, "10", false, std::nullopt, true, "12.00"},
                      LossCase{"justBelow", 10, 12, "9.99", true, 12.0 * 10 / (10 - 9.99), false, "12.00 → 12,000.00"},
                      LossCase{"emptied", 10, 12, "", false, std::nullopt, false, "12.00"},
                      LossCase{"zeroOfZero", 0, 0, "0", false, std::nullopt, true, "0.00"},
                      LossCase{"zeroOfTen", 10, 12, "0", false, std::nullopt, false, "12.00"},
                      LossCase{"workedExample", 10, 12, "2.5", true, 16.0, false, "12.00 → 16.00"},
                      LossCase{"aboveStock", 10, 12, "11", false, std::nullopt, true, "12.00"}));

// Both spellings of the litre code are accepted, and an unknown or empty code falls back to the
// general word for a unit.
TEST(LossUnits, NameTheUnitOfTheMaterial) {
  EXPECT_EQ(unitLabel(QStringLiteral("KG")), QStringLiteral("กก."));
  EXPECT_EQ(unitLabel(QStringLiteral("BOX")), QStringLiteral("ลัง"));
  EXPECT_EQ(unitLabel(QStringLiteral("LITER")), QStringLiteral("ลิตร"));
  EXPECT_EQ(unitLabel(QStringLiteral("LITRE")), QStringLiteral("ลิตร"));
  EXPECT_EQ(unitLabel(QStringLiteral("PIECE")), QStringLiteral("หน่วย"));
  EXPECT_EQ(unitLabel(QString()), QStringLiteral("หน่วย"));
}

// ---- satang and distribution -----------------------------------------------------------------------------

TEST(Satang, RoundsTheStoredValueHalfAwayFromZero) {
  // 0.125 is exact in binary, so 12.5 satang is a true tie and goes up to 13. The negative twin
  // goes to -13, which rounding towards plus infinity would turn into -12.
  EXPECT_EQ(toSatang(0.125), 13);
  EXPECT_EQ(toSatang(1.005), 100);  // 1.005 × 100 lies just below 100.5
  EXPECT_EQ(toSatang(-0.125), -13);
  EXPECT_EQ(toSatang(80), 8000);
}

struct SplitCase {
  const char* name;
  QList<double> volumes;
  double value;
  // One share in baht for each volume, in the same order.
  QList<double> expected;
};
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SatangSplit : public ::testing::TestWithParam<SplitCase> {};

// Each share is first cut to whole satang, then the satang left over go to the largest cut-off
// fractions. 80.00 over volumes 6 and 3 is 5333.33 and 2666.67 satang; the cut leaves one satang
// over, and the second entry gets it for its .67.
TEST_P(SatangSplit, GivesTheLeftoverSatangToTheLargestRemainders) {
  const SplitCase& c = GetParam();
  const QList<double> shares = distributeValueByVolume(c.volumes, c.value);
  ASSERT_EQ(shares.size(), c.expected.size());
  // Summed as whole satang, since adding the shares as doubles could miss the total by a rounding
  // error.
  qint64 sum = 0;
  for (qsizetype i = 0; i < shares.size(); ++i) {
    EXPECT_DOUBLE_EQ(shares[i], c.expected[i]) << "entry " << i;
    sum += toSatang(shares[i]);
  }
  // Without a positive volume sum there is nothing to divide by, so each share is 0 and the value
  // is not handed out. In "negativeSum" the volumes add up to -0.5.
  const double volumeSum = std::accumulate(c.volumes.begin(), c.volumes.end(), 0.0);
  EXPECT_EQ(sum, volumeSum > 0 ? toSatang(c.value) : 0) << "the shares add up to the value";
}

// In "tiesToTheLowerIndex" 2 satang over 1, 2, 1 are 0.5, 1 and 0.5. After the cut one satang
// remains, the first and third tie, and the first gets it. "threeEqual" settles its tie the same
// way: 3333 satang each and the odd one to the first.
INSTANTIATE_TEST_SUITE_P(Table, SatangSplit,
                         ::testing::Values(SplitCase{"threeEqual", {1, 1, 1}, 100.0, {33.34, 33.33, 33.33}},
                                           SplitCase{"twoToOne", {2, 1}, 10.0, {6.67, 3.33}},
                                           SplitCase{"secondRemainderLarger", {6, 3}, 80.0, {53.33, 26.67}},
                                           SplitCase{"tiesToTheLowerIndex", {1, 2, 1}, 0.02, {0.01, 0.01, 0.0}},
                                           SplitCase{"noVolume", {0, 0}, 50.0, {0.0, 0.0}},
                                           SplitCase{"negativeSum", {-1, 0.5}, 50.0, {0.0, 0.0}},
                                           SplitCase{"noOutputs", {}, 50.0, {}}));

// The three values already add up to the 100 taken out, so the scaling leaves them as they are and
// the division shows: 33.34 / 2, 33.33 / 1 and 33.33 / 0.5.
TEST(TransformPrices, ScaleTheValuesToTheValueTakenOutThenDivideByVolume) {
  const QList<double> p = calculateTransformInPrices({33.34, 33.33, 33.33}, {2, 1, 0.5}, 100.0);
  ASSERT_EQ(p.size(), 3);
  EXPECT_NEAR(p[0], 16.67, 1e-9);
  EXPECT_NEAR(p[1], 33.33, 1e-9);
  EXPECT_NEAR(p[2], 66.66, 1e-9);
  EXPECT_EQ(formatDecimal10(p[0]), QStringLiteral("16.6700000000"));
  // A transform of no value: every price is the value over the volumes, 0 here.
  const QList<double> zero = calculateTransformInPrices({0, 0}, {2, 1}, 0.0);
  // The values sum to 0 here, so scaling by that sum would give NaN, and NaN fails the comparison
  // with 0.
  ASSERT_EQ(zero.size(), 2);
  EXPECT_EQ(zero[0], 0.0);
  EXPECT_EQ(zero[1], 0.0);
}

// ---- the transform check ---------------------------------------------------------------------------------

TransformInput fifty(const char* out, QStringList volumes, QStringList values = {}, bool custom = false) {
  TransformInput in;
  // 50 units at 8 each: taking out 10 moves a value of 80, the figure behind the expected shares
  // and shortfalls below. With custom left false the typed values are not needed and the check
  // works them out from the volumes.
  in.stock = 50;
  in.unitCost = 8;
  in.outVolumeText = QString::fromUtf8(out);
  in.inVolumeTexts = std::move(volumes);
  in.inValueTexts = std::move(values);
  in.customPrice = custom;
  return in;
}

TEST(TransformCheck, FollowsTheWorkedExampleFromVolumesToTypedValues) {
  // 80 split 6 to 4 gives 48 and 32, written without decimals because they are whole.
  TransformCheck c = checkTransform(fifty("10", {QStringLiteral("6"), QStringLiteral("4")}));
  EXPECT_EQ(c.inValueTexts, (QStringList{QStringLiteral("48"), QStringLiteral("32")}));
  EXPECT_TRUE(c.saveEnabled);
  EXPECT_EQ(c.warning, QString());
  EXPECT_EQ(transformSummaryText(c.inValueTotal, c.outValue), QStringLiteral("มูลค่ารวมหลังแปรสภาพ 80.00 / 80.00 บาท"));

  // The split runs over the typed volumes, 9 in total, and not over the 10 taken out. The shares
  // therefore still add up to 80 and the save stays open in spite of the volume warning.
  c = checkTransform(fifty("10", {QStringLiteral("6"), QStringLiteral("3")}));
  EXPECT_EQ(c.inValueTexts, (QStringList{QStringLiteral("53.33"), QStringLiteral("26.67")}));
  EXPECT_TRUE(c.saveEnabled) << "the volume sum is no condition of the save";
  EXPECT_EQ(c.warning, kVolumeMismatch);

  // With custom prices the values are taken as typed: 50 + 26.67 = 76.67, which is 3.33 short of
  // 80. Unlike a volume mismatch, a value mismatch blocks the save.
  c = checkTransform(fifty("10", {QStringLiteral("6"), QStringLiteral("3")}, {QStringLiteral("50"), QStringLiteral("26.67")}, true));
  EXPECT_EQ(c.inValueTexts, (QStringList{QStringLiteral("50"), QStringLiteral("26.67")})) << "typed values stay";
  EXPECT_FALSE(c.saveEnabled);
  EXPECT_EQ(c.warning, kVolumeMismatch + QLatin1Char('\n') + valueMismatch("ขาด 3.33 บาท)"));
  EXPECT_EQ(transformSummaryText(c.inValueTotal, c.outValue), QStringLiteral("มูลค่ารวมหลังแปรสภาพ 76.67 / 80.00 บาท"));
}

struct CheckCase {
  const char* name;
  TransformInput in;
  bool enabled;
  // The expected warning lines from top to bottom; an empty list joins to an empty string, meaning
  // no warning.
  QStringList lines;
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class TransformWarnings : public ::testing::TestWithParam<CheckCase> {};

TEST_P(TransformWarnings, EnablesTheSaveAndWritesTheWarningsInTheirOrder) {
  const TransformCheck c = checkTransform(GetParam().in);
  EXPECT_EQ(c.saveEnabled, GetParam().enabled);
  EXPECT_EQ(c.warning, GetParam().lines.join(QLatin1Char('\n')));
}

// Volume text for the two cases that fill TransformInput directly, because fifty() fixes the stock
// at 50 and the unit cost at 8.
const QString k1 = QStringLiteral("1");
// Exceeding the stock silences the other lines: 60 out against 10 in gives no volume mismatch. An
// empty typed value counts as 0, so 30 of 80 is 50.00 short and adds the fill-all line. No outputs
// or an empty volume to take out disable the save without a text. "abc" also disables it, yet
// shows the mismatch and not the must-be-positive line. A transform worth 0 may be saved, since 0
// equals 0.
INSTANTIATE_TEST_SUITE_P(
    Table, TransformWarnings,
    ::testing::Values(
        CheckCase{"overStockOnlyTheStockLine", fifty("60", {QStringLiteral("10")}), false, {kOverStock}},
        CheckCase{"equalToStockAllowed", fifty("50", {QStringLiteral("50")}), true, {}},
        CheckCase{"zeroOutput", fifty("10", {QStringLiteral("10"), QStringLiteral("0")}), false, {kVolumeNotPositive}},
        CheckCase{"emptyTypedValue",
                  fifty("10", {QStringLiteral("5"), QStringLiteral("5")}, {QStringLiteral("30"), QString()}, true), false,
                  {kFillAll, valueMismatch("ขาด 50.00 บาท)")}},
        CheckCase{"oneSatangOver",
                  fifty("10", {QStringLiteral("5"), QStringLiteral("5")}, {QStringLiteral("40"), QStringLiteral("40.01")}, true),
                  false, {valueMismatch("เกิน 0.01 บาท)")}},
        CheckCase{"noOutputs", fifty("10", {}), false, {}},
        CheckCase{"emptyOutVolume", fifty("", {QStringLiteral("5")}), false, {}},
        CheckCase{"unreadableOutputVolume", fifty("10", {QStringLiteral("abc")}), false, {kVolumeMismatch}},
        CheckCase{"noStockRecord", TransformInput{0, 0, QStringLiteral("5"), {k1}, {}, false}, false, {kOverStock}},
        CheckCase{"zeroValueTransform", TransformInput{50, 0, QStringLiteral("5"), {k1, k1}, {}, false}, true,
                  {kVolumeMismatch}}));

// The third decimal of 0.125 survives, where convertFormatPrice would round to two; a rounded text
// could differ from the stock it stands for.
TEST(TransformStock, WritesTheWholeStockWithoutNeedlessDecimals) {
  EXPECT_EQ(wholeStockText(12), QStringLiteral("12"));
  EXPECT_EQ(wholeStockText(12.5), QStringLiteral("12.5"));
  EXPECT_EQ(wholeStockText(0.125), QStringLiteral("0.125"));
}

// ---- texts and packs -------------------------------------------------------------------------------------

TEST(QuantityTexts, GroupAndRoundHalfAwayFromZero) {
  // convertFormatPrice groups thousands and drops needless decimals, formatTwoDecimalPrice groups
  // and keeps two, and formatUpTo2 drops needless decimals without grouping: 1234.5 has no comma.
  EXPECT_EQ(convertFormatPrice(0), QStringLiteral("0"));
  EXPECT_EQ(convertFormatPrice(1500), QStringLiteral("1,500"));
  EXPECT_EQ(convertFormatPrice(2.5), QStringLiteral("2.5"));
  EXPECT_EQ(convertFormatPrice(1234.567), QStringLiteral("1,234.57"));
  EXPECT_EQ(formatTwoDecimalPrice(1234.5), QStringLiteral("1,234.50"));
  EXPECT_EQ(formatTwoDecimalPrice(0.125), QStringLiteral("0.13"));
  EXPECT_EQ(formatUpTo2(33.3), QStringLiteral("33.3"));
  EXPECT_EQ(formatUpTo2(100), QStringLiteral("100"));
  EXPECT_EQ(formatUpTo2(1234.5), QStringLiteral("1234.5"));
  EXPECT_EQ(formatDecimal10(12.5), QStringLiteral("12.5000000000"));
  EXPECT_EQ(formatDecimal10(8), QStringLiteral("8.0000000000"));
}

// The list's size and both ends are pinned, so adding a type or moving the first or last one fails
// here. An empty or unknown code gives big_bag and no error.
TEST(PackTypes, MatchInAnyCaseAndFallBackToTheBigBag) {
  ASSERT_EQ(typeList().size(), 12u);
  EXPECT_EQ(typeList().front().key, QStringLiteral("bulk_car"));
  EXPECT_EQ(typeList().back().key, QStringLiteral("horizontal_compression"));
  for (const char* code : {"Sack", "SACK", "sack"}) {
    EXPECT_EQ(convertInventoryType(QString::fromLatin1(code)).th, QStringLiteral("ใส่กระสอบ")) << code;
  }
  EXPECT_EQ(convertInventoryType(QString()).key, QStringLiteral("big_bag"));
  EXPECT_EQ(convertInventoryType(QStringLiteral("crate")).key, QStringLiteral("big_bag"));
  EXPECT_EQ(convertInventoryType(QStringLiteral("GRIND_POWDER")).key, QStringLiteral("grind_powder"));
}

}  // namespace stock_arithmetic_test_cases
}  // namespace vantora::test

namespace vantora::test {
namespace stock_arithmetic_test_cases {

struct PackCase {
  const char* name;
  const char* volume;
  double max;
  const char* type;
  // Expected message while typing; an empty string means the text is accepted. The same holds for
  // the save message below.
  const char* live;
  const char* save;
};
void PrintTo(const PackCase& c, std::ostream* os) { *os << c.name; }

class PackInput : public ::testing::TestWithParam<PackCase> {};

// The live check is not given the type, so a missing type can be reported by the save check alone.
TEST_P(PackInput, TheLiveCheckAndTheSaveCheckEachGiveTheirFirstRule) {
  const PackCase& c = GetParam();
  EXPECT_EQ(stock::packVolumeLiveError(QString::fromUtf8(c.volume), c.max), QString::fromUtf8(c.live));
  EXPECT_EQ(stock::packValidate(QString::fromUtf8(c.volume), c.max, QString::fromUtf8(c.type)), QString::fromUtf8(c.save));
}

// "0.0" passes while typing, as it can still grow into 0.05, but the save refuses it; "0" and "00"
// are refused at once. The limit itself is allowed, and it appears in the message without needless
// decimals, as 120 or 2.5. The lambda turns the case names into test names, so they must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, PackInput,
    ::testing::Values(PackCase{"empty", "", 120, "sack", "กรุณากรอกปริมาณ", "กรุณากรอกปริมาณ"},
                      PackCase{"wholeZero", "0", 120, "sack", "ปริมาณต้องมากกว่า 0", "ปริมาณต้องมากกว่า 0"},
                      PackCase{"doubleZero", "00", 120, "sack", "ปริมาณต้องมากกว่า 0", "ปริมาณต้องมากกว่า 0"},
                      PackCase{"pointZeroPassesLive", "0.0", 120, "sack", "", "ปริมาณต้องมากกว่า 0"},
                      PackCase{"atTheLimit", "120", 120, "sack", "", ""},
                      PackCase{"aboveTheLimit", "120.5", 120, "sack", "ปริมาณต้องไม่เกิน 120", "ปริมาณต้องไม่เกิน 120"},
                      PackCase{"decimalLimit", "3", 2.5, "sack", "ปริมาณต้องไม่เกิน 2.5", "ปริมาณต้องไม่เกิน 2.5"},
                      PackCase{"zeroLimit", "1", 0, "sack", "ปริมาณต้องไม่เกิน 0", "ปริมาณต้องไม่เกิน 0"},
                      PackCase{"noType", "5", 120, "", "", "กรุณาเลือกประเภท"}),
    [](const auto& info) { return std::string(info.param.name); });

// The pack screen writes the kilogram out, where unitLabel gives the short form "กก.".
TEST(PackUnits, NameTheUnitInFull) {
  EXPECT_EQ(stock::packUnitLabel(QStringLiteral("KG")), QStringLiteral("กิโลกรัม"));
  EXPECT_EQ(stock::packUnitLabel(QStringLiteral("LITER")), QStringLiteral("ลิตร"));
  EXPECT_EQ(stock::packUnitLabel(QStringLiteral("PIECE")), QStringLiteral("หน่วย"));
}

}  // namespace stock_arithmetic_test_cases
}  // namespace vantora::test
