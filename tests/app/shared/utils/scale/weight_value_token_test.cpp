#include "app/middleware/serial/serial_line_framing.h"
#include "app/shared/utils/scale/weight_value_token.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantora::scale {
namespace {

struct TokenCase {
  std::string line;
  std::optional<std::string> token;
};

class WeightTokenTable : public ::testing::TestWithParam<TokenCase> {};

TEST_P(WeightTokenTable, LastNonZeroNumberWins) {
  const auto& c = GetParam();
  EXPECT_EQ(formatWeightValueToken(c.line), c.token) << "line: " << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WeightTokenTable,
    ::testing::Values(
        TokenCase{"ST,GS,+  12.50kg", "12.50"}, TokenCase{"US,GS,-   0.35 kg", "-0.35"},
        TokenCase{"N 0 G 123", "123"}, TokenCase{"12.5 0", "12.5"}, TokenCase{"0 0.0", "0"},
        TokenCase{"ERR", std::nullopt}, TokenCase{"", std::nullopt}, TokenCase{"   ", std::nullopt},
        TokenCase{"OL", std::nullopt}, TokenCase{"+  0.000 kg", "0.000"}, TokenCase{"+  1.250 kg", "1.250"},
        // blanks of every kind split, the sign joins across them
        TokenCase{"-\t 7", "-7"}, TokenCase{"1\t2", "2"}, TokenCase{std::string("5\xA0") + "6", "6"},
        // stray bytes vanish and can glue digits together
        TokenCase{"12kg5", "125"}, TokenCase{std::string("\x01\x02 3.5\x7F\xFF"), "3.5"},
        TokenCase{"wx000005.0kg", "000005.0"}, TokenCase{"1.2.3", std::nullopt}, TokenCase{"1-2", std::nullopt},
        TokenCase{"- .", std::nullopt}, TokenCase{"1. .5", ".5"}, TokenCase{"-0 0", "-0"},
        TokenCase{"GS 1,234.5 kg", "1234.5"}, TokenCase{"+-3", "-3"}, TokenCase{"3 -0.0 0", "3"}));

struct ConvertCase {
  std::string raw;
  std::string_view decimal;
  bool transform;
  bool inverse;
  double expected;
};

class ConvertWeightTable : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertWeightTable, AppliesSavedTransforms) {
  const auto& c = GetParam();
  EXPECT_DOUBLE_EQ(convertWeight(c.raw, c.decimal, c.transform, c.inverse), c.expected)
      << c.raw << " transform=" << c.transform << " inverse=" << c.inverse;
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ConvertWeightTable,
    ::testing::Values(ConvertCase{"12345", kDecimalTwoPlaces, true, false, 123.45},
                      ConvertCase{"5", kDecimalTwoPlaces, true, false, 0.05},
                      ConvertCase{"0321", kDecimalOnePlace, true, true, 123.0},
                      ConvertCase{"12.5", kDecimalTwoPlaces, true, true, 5.21},
                      ConvertCase{"12.5", kDecimalTwoPlaces, false, true, 12.5},
                      ConvertCase{"12.5", kDecimalAutomatic, false, false, 12.5},
                      ConvertCase{"-7", kDecimalTwoPlaces, true, false, -0.07},
                      ConvertCase{"-0321", kDecimalAutomatic, true, true, -1230.0},
                      ConvertCase{"1234", kDecimalAutomatic, true, false, 1234.0},
                      ConvertCase{"1234", "3 places", true, false, 1234.0},
                      ConvertCase{"ST,GS,+  12.50kg", kDecimalTwoPlaces, true, false, 12.5},
                      ConvertCase{"ERR", kDecimalTwoPlaces, true, false, 0.0},
                      ConvertCase{"", kDecimalAutomatic, false, false, 0.0},
                      ConvertCase{"ST 0012 kg", kDecimalOnePlace, true, false, 1.2}));

TEST(WeightTokenEdits, InsertAndReverseKeepTheSignInFront) {
  EXPECT_EQ(insertDecimalPlace("5", 2), "0.05");
  EXPECT_EQ(insertDecimalPlace("1234", 1), "123.4");
  EXPECT_EQ(insertDecimalPlace("-7", 2), "-0.07");
  EXPECT_EQ(insertDecimalPlace("+12", 1), "+1.2");
  EXPECT_EQ(reverseWeightToken("-0321"), "-1230");
  EXPECT_EQ(reverseWeightToken("12.5"), "5.21");
}

std::vector<std::string> split(std::vector<std::uint8_t>& buffer, const std::string& bytes, bool cr, bool lf,
                               int dataBits = 8) {
  return splitSerialLines(buffer, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), cr,
                          serialByteMask(dataBits), lf);
}

TEST(SerialLineFraming, CrLfLineIsReportedOnceWithEitherFlagSet) {
  using Lines = std::vector<std::string>;
  std::vector<std::uint8_t> buffer;
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", true, true), Lines{"12.5 kg"});
  EXPECT_TRUE(buffer.empty());
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", false, true), Lines{"12.5 kg"});
  EXPECT_EQ(split(buffer, "12.5 kg\r\n", true, false), Lines{"12.5 kg"});
  EXPECT_EQ(split(buffer, "a\rb\r", true, false), (Lines{"a", "b"}));
}

TEST(SerialLineFraming, LineSplitOverChunksIsReportedWhenItsEndArrives) {
  std::vector<std::uint8_t> buffer;
  EXPECT_TRUE(split(buffer, "ST,GS,+  1", true, true).empty());
  EXPECT_TRUE(split(buffer, ".250kg", true, true).empty());
  EXPECT_EQ(split(buffer, "\r\nST", true, true), std::vector<std::string>{"ST,GS,+  1.250kg"});
  EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "ST");
}

TEST(SerialLineFraming, SevenBitDataMasksBeforeTheLineEndTest) {
  std::vector<std::uint8_t> buffer;
  // 0xB1 & 0x7F is "1"; 0x8D & 0x7F is CR.
  const std::string bytes = "\xAB\xB1.\xB2\xB5\x8D";
  const auto lines = split(buffer, bytes, true, true, 7);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "+1.25");
  EXPECT_DOUBLE_EQ(convertWeight(lines[0], kDecimalAutomatic, false, false), 1.25);
  // With 8 data bits the same bytes are no line at all.
  buffer.clear();
  EXPECT_TRUE(split(buffer, bytes, true, true, 8).empty());
}

TEST(SerialLineFraming, BufferIsClearedOnceAtTheLimit) {
  std::vector<std::uint8_t> buffer;
  EXPECT_TRUE(split(buffer, std::string(1100, '7'), true, true).empty());
  EXPECT_EQ(buffer.size(), 76u);
  EXPECT_EQ(serialByteMask(5), 0x1F);
  EXPECT_EQ(serialByteMask(6), 0x3F);
  EXPECT_EQ(serialByteMask(9), 0xFF);
}

}  // namespace
}  // namespace vantora::scale
