// What the bill detail's layouts show, as values: the date header, the landscape line rows and their
// total, the totals of a material picked in portrait, the pads' digit step and the weighing boxes' labels.
#include <gtest/gtest.h>

#include "app/core/json.h"

#include <nlohmann/json.hpp>
#include "app/modules/report/models/weighing.h"
#include "app/modules/weighing/controllers/bill_detail_sections.h"
#include "app/modules/weighing_detail/controllers/bill_detail_texts.h"

#include <QTimeZone>

namespace vantora::test {
namespace {

using namespace vantora::bill_detail;

QString u8(const char* text) { return QString::fromUtf8(text); }

// The clock is handed in rather than read, so the cases that fall back to today have a fixed
// answer: 17 December 2026, shown with the Buddhist year 2026 + 543 = 2569.
const QDateTime kNow(QDate(2026, 12, 17), QTime(10, 30));

struct HeaderCase {
  const char* name;
  Json date;
  bool hasLines;
  ReportWeighType type;
  bool editable;
  const char* language;
  // No value means the header must be absent, which is a different result from an empty text.
  std::optional<const char*> expected;
};
// gtest finds this by its name and prints the case by it; without it a failing case would be shown
// as raw bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class DateHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DateHeader, ReadsTheBillDate) {
  const HeaderCase& c = GetParam();
  const std::optional<QString> text = dateHeader(&c.date, c.hasLines, c.type, c.editable, QString::fromLatin1(c.language), kNow);
  if (!c.expected) {
    // The streamed part runs only when the expectation fails, and then the text has a value, so
    // the dereference is never reached on an empty optional.
    EXPECT_FALSE(text.has_value()) << text->toStdString();
    return;
  }
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, u8(*c.expected));
}

// Milliseconds of a wall-clock time in the machine's own zone, so a case built from 09:05 expects
// 09:05 wherever the tests run.
qint64 localMs(int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch(); }

// The year is Buddhist in both languages (2024 + 543 = 2567, and 2568 for 2025 in English). A bill
// that is not editable drops the time but keeps the blank before it, and a date that can't be read
// falls back to kNow.
INSTANTIATE_TEST_SUITE_P(
    Table, DateHeader,
    ::testing::Values(
        HeaderCase{"EpochMsEditable", Json(localMs(2024, 3, 5, 9, 5)), true, ReportWeighType::ONE_TIME, true, "th", "5 มีนาคม 2567 09:05"},
        HeaderCase{"EpochMsNotEditableEndsWithTheBlank", Json(localMs(2024, 3, 5, 9, 5)), true, ReportWeighType::ONE_TIME, false, "th", "5 มีนาคม 2567 "},
        HeaderCase{"IsoText", Json("2025-07-01T14:20:00"), true, ReportWeighType::IN_OUT, true, "en", "July 1 2568 14:20"},
        HeaderCase{"LastDayOfAnEarlierYear", Json(localMs(2023, 12, 31, 23, 50)), true, ReportWeighType::ONE_TIME, false, "th", "31 ธันวาคม 2566 "},
        HeaderCase{"NotIsoShowsToday", Json("yesterday"), true, ReportWeighType::ONE_TIME, false, "th", "17 ธันวาคม 2569 "},
        HeaderCase{"AbsentShowsToday", Json(nullptr), true, ReportWeighType::ONE_TIME, true, "en", "December 17 2569 10:30"},
        HeaderCase{"WeighTypeInHasNone", Json(localMs(2024, 3, 5, 9, 5)), true, ReportWeighType::IN, true, "th", std::nullopt},
        HeaderCase{"NoLinesHasNone", Json(localMs(2024, 3, 5, 9, 5)), false, ReportWeighType::ONE_TIME, true, "th", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

Weighing lineOf(double in, double out, std::optional<double> price) {
  Weighing w;
  w.weighingIn = in;
  w.weighingOut = out;
  w.price = price;
  w.materialName = u8("ทองแดง");
  return w;
}

// Net is 120 - 20 = 100, less 3 leaves 97, and 97 * 12.5 = 1212.50. The row groups the thousands
// while the total line prints the same amount without a comma.
TEST(LandscapeRows, ARowWithADeductionBillsWhatRemains) {
  Weighing w = lineOf(120, 20, 12.5);
  w.deductVolume = 3;
  w.deductName = u8("ถุง");
  ASSERT_DOUBLE_EQ(w.deductionWeight(), 3.0) << "net 100, three kilograms off";
  const LineRow row = lineRow(w);
  EXPECT_TRUE(row.hasDeduction);
  EXPECT_EQ(row.netText, "100.00");
  EXPECT_EQ(row.deductionText, "3.00");
  EXPECT_EQ(row.remainingText, "97.00");
  EXPECT_EQ(row.amountText, "1,212.50");
  EXPECT_EQ(row.priceText, "@12.50");
  EXPECT_EQ(row.deductLabel, u8("หัก ถุง"));
  EXPECT_EQ(totalAmountText({std::make_shared<Weighing>(w)}), "1212.50") << "no grouping on the total line";
}

TEST(LandscapeRows, MissingValuesShowDashesAndCountZero) {
  Weighing w;
  const LineRow row = lineRow(w);
  EXPECT_EQ(row.name, "-");
  EXPECT_EQ(row.netText, "-");
  EXPECT_EQ(row.priceText, "@-");
  EXPECT_FALSE(row.hasDeduction);
  EXPECT_EQ(row.amountText, "0.00");
  Weighing big = lineOf(2000, 0, 1000);  // 2,000,000.00 on the row, no grouping on the total
  // The empty line adds 0, the big one 2000 * 1000, and the null entry is passed over, so a list
  // with gaps still gives a total.
  EXPECT_EQ(totalAmountText({std::make_shared<Weighing>(w), std::make_shared<Weighing>(big), nullptr}), "2000000.00");
  EXPECT_EQ(totalAmountText({}), "0.00");
}

// 1234.567 - 0.5 = 1234.067 is rounded to 1234.07 before it is multiplied by 10. The price from
// the unrounded weight would be 12340.67, so the order of rounding shows in the result.
TEST(PortraitMaterialPick, RecomputesTheLineToTheHundredth) {
  Weighing w;
  w.totalWeightBeforeDeduct = 1234.567;
  w.deductVolume = 0.5;
  w.price = 10;
  recomputePickedTotals(w);
  EXPECT_DOUBLE_EQ(*w.totalWeight, 1234.07);
  EXPECT_DOUBLE_EQ(*w.totalPrice, 12340.70);

  Weighing over;
  over.totalWeightBeforeDeduct = 2;
  over.deductVolume = 5;
  over.price = 10;
  recomputePickedTotals(over);
  EXPECT_DOUBLE_EQ(*over.totalWeight, 0.0) << "a deduction over the weight gives nothing, not less";
  EXPECT_DOUBLE_EQ(*over.totalPrice, 0.0);

  // With no weight, deduction or price set, both totals must still be filled with 0; the
  // dereferences below rely on that.
  Weighing bare;
  recomputePickedTotals(bare);
  EXPECT_DOUBLE_EQ(*bare.totalWeight, 0.0);
  EXPECT_DOUBLE_EQ(*bare.totalPrice, 0.0);
}

// The key index is not the digit: 0 to 8 type 1 to 9, index 9 types 0, and index 10 leaves the
// text as it was. The last argument is the greatest length, where 0 means unlimited.
TEST(PadDigits, KeyIndexesTypeTheirDigitAndTheLimitHolds) {
  EXPECT_EQ(typeDigit("", 0, false, 0), "1");
  EXPECT_EQ(typeDigit("12", 9, false, 0), "120") << "the tenth key is 0";
  EXPECT_EQ(typeDigit(u8("สมชาย"), 4, true, 10), "5") << "after a pick the digit replaces the field";
  EXPECT_EQ(typeDigit("1234567890", 0, false, 10), "1234567890") << "an eleventh character is refused";
  EXPECT_EQ(typeDigit("123456789", 0, false, 10), "1234567891");
  EXPECT_EQ(typeDigit("12345678901234", 1, false, 0), "123456789012342") << "no limit";
  EXPECT_EQ(typeDigit("12", 10, false, 0), "12") << "no such key";
}

// The unit goes on a second line only when the line has both weighings; with the weigh-in alone
// the number stands by itself. Weigh-in has two decimals and grouping, weigh-out and the scale one
// decimal, and the scale shows in minus out: 1234.5 - 20 = 1214.5.
TEST(WeighingBoxes, TextsAndLabels) {
  Weighing w = lineOf(1234.5, 20, 5);
  EXPECT_EQ(weighInText(&w, u8("กก.")), u8("1,234.50\nกก."));
  EXPECT_EQ(weighOutText(&w, u8("กก.")).value_or("<none>"), u8("20.0\nกก."));
  Weighing onlyIn;
  onlyIn.weighingIn = 50;
  EXPECT_EQ(weighInText(&onlyIn, u8("กก.")), "50.00");
  EXPECT_FALSE(weighOutText(&onlyIn, u8("กก.")).has_value());
  EXPECT_EQ(weighInText(nullptr, u8("กก.")), "0.00");
  EXPECT_EQ(scaleText(&w), "1214.5");
  Weighing back = lineOf(20, 120, 1);
  EXPECT_EQ(scaleText(&back), "-100.0") << "the sign is kept";

  using namespace bill_detail_sections;
  // An absent weigh-out text and an empty one both mean a single box, so either form can be passed
  // for a line that is not weighed out yet.
  EXPECT_TRUE(isSingleBox(QVariant()));
  EXPECT_TRUE(isSingleBox(QVariant(QString())));
  EXPECT_FALSE(isSingleBox(QVariant(u8("20.0\nกก."))));
  // The box's time may come as integer milliseconds, as a double or as ISO text. QML numbers are
  // doubles, and a millisecond count of this size fits one exactly, so the minute is not lost.
  const qint64 nineOFive = localMs(2024, 3, 5, 9, 5);
  EXPECT_EQ(boxLabel(false, QVariant(nineOFive), ReportWeighType::IN_OUT), u8("ชั่งเข้า 09:05"));
  EXPECT_EQ(boxLabel(false, QVariant(double(nineOFive)), ReportWeighType::IN_OUT), u8("ชั่งเข้า 09:05")) << "as QML hands it";
  EXPECT_EQ(boxLabel(true, QVariant(u8("2024-03-05T17:45:00")), ReportWeighType::IN_OUT), u8("ชั่งออก 17:45"));
  EXPECT_EQ(boxLabel(true, QVariant(), ReportWeighType::IN_OUT_ONLY), u8("รถเปล่า"));
  EXPECT_EQ(boxLabel(true, QVariant(), ReportWeighType::IN_OUT), u8("ชั่งออก"));
  EXPECT_EQ(boxLabel(false, QVariant(QString()), ReportWeighType::IN_OUT), u8("ชั่งเข้า")) << "no time, the label alone";
}

}  // namespace
}  // namespace vantora::test
