// What the scale status boxes show: the read-out text, the digit size, the net-weight line, the icon of
// a connection type, and the segments the seven-segment display lights.
#include <gtest/gtest.h>

#include "app/shared/utils/weighing_util.h"
#include "app/shared/widgets/weighing/seven_segment_display.h"

#include <QVariant>

#include <bit>
#include <cmath>

namespace vantora::test {
namespace {

struct ValueCase {
  const char* text;
  const char* shown;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the text in failures
// instead of the bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.text; }

class WeighingValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(WeighingValue, KeepsTheDisplayWidthSteady) {
  EXPECT_EQ(WeighingUtil::getWeighingValue(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().shown));
}

// The number of decimals follows the size before rounding: none from 10000, one from 1000, two
// below. That is why 9999.99 becomes "10000.0" and not "10000", and 999.999 becomes "1,000.00",
// where the two-decimal form brings a group comma that "1234.6" lacks. Text that is no number
// gives an empty read-out.
INSTANTIATE_TEST_SUITE_P(Texts, WeighingValue,
                         ::testing::Values(ValueCase{"12345.6", "12346"}, ValueCase{"10000", "10000"},
                                           ValueCase{"1234.56", "1234.6"}, ValueCase{"1000", "1000.0"},
                                           ValueCase{"9999.99", "10000.0"}, ValueCase{"999.999", "1,000.00"},
                                           ValueCase{"12.5", "12.50"}, ValueCase{"0.0", "0.00"},
                                           ValueCase{"0.125", "0.13"}, ValueCase{"-3.5", "-3.50"},
                                           ValueCase{"abc", ""}, ValueCase{"", ""}, ValueCase{"1.2.3", ""}));

struct ReadoutCase {
  const char* name;
  std::optional<double> weight;
  std::optional<double> fallback;
  const char* shown;
};
void PrintTo(const ReadoutCase& c, std::ostream* os) { *os << c.name; }

class Readout : public ::testing::TestWithParam<ReadoutCase> {};

TEST_P(Readout, TakesTheWeightThenTheFallbackOnlyForNone) {
  const ReadoutCase& c = GetParam();
  EXPECT_EQ(WeighingUtil::readoutText(c.weight, c.fallback), QString::fromUtf8(c.shown));
  // The QML entry reads null as none.
  const QVariant w = c.weight ? QVariant(*c.weight) : QVariant::fromValue(nullptr);
  // A missing fallback is passed as an invalid variant, while a missing weight is passed as a held
  // null; both forms must read as none.
  const QVariant f = c.fallback ? QVariant(*c.fallback) : QVariant();
  EXPECT_EQ(WeighingUtil::instance().readout(w, f), QString::fromUtf8(c.shown));
}

// A weight of 0.0 is a real reading and must not be replaced by the fallback 5.0. With neither
// given, the read-out shows zero.
INSTANTIATE_TEST_SUITE_P(Inputs, Readout,
                         ::testing::Values(ReadoutCase{"zeroWeightKeepsZero", 0.0, 5.0, "0.00"},
                                           ReadoutCase{"noWeightTakesFallback", std::nullopt, 5.0, "5.00"},
                                           ReadoutCase{"neither", std::nullopt, std::nullopt, "0.00"},
                                           ReadoutCase{"large", 12345.6, std::nullopt, "12346"},
                                           ReadoutCase{"almostTenThousand", 9999.99, 1.0, "10000.0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The last row holds that an empty status still counts as given: it is the missing optional, not
// the empty text, that leaves the read-out in place.
TEST(StatusText, ReplacesTheReadoutOnlyWhileDisconnectedAndGiven) {
  const struct {
    bool connected;
    std::optional<QString> status;
    bool shown;
  } cases[] = {{false, QStringLiteral("รอรับข้อมูล"), true},
               {false, std::nullopt, false},
               {true, QStringLiteral("เชื่อมต่อสำเร็จ"), false},
               {false, QString(), true}};
  for (const auto& c : cases) {
    EXPECT_EQ(WeighingUtil::showsStatusText(c.connected, c.status), c.shown) << c.connected;
    const QVariant status = c.status ? QVariant(*c.status) : QVariant::fromValue(nullptr);
    EXPECT_EQ(WeighingUtil::instance().statusShown(c.connected, status), c.shown);
  }
}

// The factor is width * (b * c + 0.035), where c is 6 minus the read-out's length, held between 0
// and 3. For "1.25" a width of 300 gives 300 * 0.045 = 13.5, but 301 gives 301 * 0.038 = 11.438,
// so the digits shrink at the step and then grow more slowly.
TEST(DisplaySize, ShorterReadoutsDrawLargerAndWidePanelsGrowSlower) {
  const struct {
    double width;
    const char* readout;
    double factor;
  } cases[] = {
      {300, "1.25", 300 * (0.005 * 2 + 0.035)},    // narrow: b 0.005, c 6 - 4
      {300, "12346", 300 * (0.005 * 1 + 0.035)},
      {300, "1,234.56", 300 * 0.035},               // c clamps at 0
      {300, "0", 300 * (0.005 * 3 + 0.035)},        // c clamps at 3
      {301, "1.25", 301 * (0.0015 * 2 + 0.035)},   // wider than 300: b 0.0015
  };
  for (const auto& c : cases) EXPECT_NEAR(WeighingUtil::displaySizeFactor(c.width, QString::fromUtf8(c.readout)), c.factor, 1e-9) << c.readout;
}

// The net weight has two decimals and a group comma even above 1000, where the scale read-out
// drops to one decimal.
TEST(NetWeight, NoneReadsAsZero) {
  EXPECT_EQ(WeighingUtil::netWeightText(std::nullopt), QStringLiteral("0.00"));
  EXPECT_EQ(WeighingUtil::netWeightText(1234.5), QStringLiteral("1,234.50"));
  EXPECT_EQ(WeighingUtil::instance().netWeight(QVariant()), QStringLiteral("0.00"));
  // A string variant is not converted to a number: "12" reads as none.
  EXPECT_EQ(WeighingUtil::instance().netWeight(QVariant(QStringLiteral("12"))), QStringLiteral("0.00"));
}

// The match is case-sensitive: "Usb" has an icon, while "USB" and "serial" have none.
TEST(ConnectionTypeIcon, ByExactTypeName) {
  const struct {
    const char* type;
    const char* icon;  // empty: none
  } cases[] = {{"Serial", "usb_icon"},       {"Usb", "usb_icon"},   {"Bluetooth", "bluetooth_connected_icon"},
               {"Ethernet", "wifi_icon"},    {"Wifi", "wifi_icon"}, {"serial", ""},
               {"", ""},                     {"USB", ""}};
  for (const auto& c : cases) {
    const std::optional<QString> icon = WeighingUtil::getConnectionTypeIcon(QString::fromLatin1(c.type));
    if (*c.icon == 0) {
      EXPECT_FALSE(icon.has_value()) << c.type;
    } else {
      ASSERT_TRUE(icon.has_value()) << c.type;
      // Only the file name is held, so the icon folder may move; the slash keeps a longer name
      // with the same ending from passing.
      EXPECT_TRUE(icon->endsWith(QStringLiteral("/%1.svg").arg(QString::fromLatin1(c.icon)))) << icon->toStdString();
    }
  }
}

TEST(SevenSegments, LightTheRightSegmentsOfEveryCharacter) {
  // Bits a..g: each digit lights its classic segments; a point lights only the mark.
  const struct {
    char c;
    int count;
    bool middle;
  } cases[] = {{'0', 6, false}, {'1', 2, false}, {'2', 5, true}, {'3', 5, true}, {'4', 4, true},
               {'5', 5, true},  {'6', 6, true},  {'7', 3, false}, {'8', 7, true}, {'9', 6, true},
               {'-', 1, true},  {'x', 0, false}};
  for (const auto& c : cases) {
    const std::uint8_t bits = SevenSegmentDisplay::segmentsOf(QChar::fromLatin1(c.c));
    // Bit 7 is the point's mark and is masked out, so that only the seven bars are counted.
    EXPECT_EQ(std::popcount(static_cast<unsigned>(bits & 0x7f)), c.count) << c.c;
    // Bit 6 is g, the middle bar: it tells "8" with seven bars from "0" with six.
    EXPECT_EQ((bits & 0x40) != 0, c.middle) << c.c;
    EXPECT_EQ(bits & 0x80, 0) << c.c;
  }
  // Point and comma light the same mark, so a group comma and a decimal point look alike on the
  // display.
  EXPECT_EQ(SevenSegmentDisplay::segmentsOf(u'.'), 0x80);
  EXPECT_EQ(SevenSegmentDisplay::segmentsOf(u','), 0x80);
  // "1" lights b and c (the right side), "7" adds a.
  EXPECT_EQ(SevenSegmentDisplay::segmentsOf(u'1'), 0b0000110);
  EXPECT_EQ(SevenSegmentDisplay::segmentsOf(u'7'), 0b0000111);

  SevenSegmentDisplay display;
  display.setSizeFactor(10);
  display.setText(QStringLiteral("1.25"));
  // One hex value per character: "2" is 5b (a, b, d, e, g), "5" is 6d (a, c, d, f, g), and the
  // point stands between them as an entry of its own.
  EXPECT_EQ(display.segmentPattern(), QStringLiteral("6 80 5b 6d"));
  // The height is four times the size factor, so a twentieth of it is 2 here and the width below
  // comes to 44.5 * 2 = 89.
  EXPECT_DOUBLE_EQ(display.implicitHeight(), 40);
  // Three digits and a mark, with the gaps between them, in twentieths of the height.
  EXPECT_DOUBLE_EQ(display.implicitWidth(), (3 * 11 + 4 + 3 * 2.5) * 2);
  // A new factor must change the size of a display that already has its text.
  display.setSizeFactor(20);
  EXPECT_DOUBLE_EQ(display.implicitHeight(), 80);
}

}  // namespace
}  // namespace vantora::test
