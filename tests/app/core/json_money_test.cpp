/*
 * Pins down how decimal amounts are rounded and how JSON text survives parsing and writing.
 * Rounding works on the binary value a double really holds, with exact ties going away from zero.
 * The JSON half checks that key order and the difference between 12 and 12.0 are kept, and that
 * malformed text gives an empty result.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/json.h"
#include "app/core/money.h"

using vantora::Json;

namespace {

struct RoundCase {
  double value;
  int decimals;
  const char* text;
};

class MoneyRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(MoneyRounding, NearestStepOfStoredValueTiesAwayFromZero) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(vantora::formatDecimal(c.value, c.decimals).toStdString(), c.text) << c.value;
}

// A literal that looks like a tie often is not one: 1.005 is stored slightly below the half and
// gives 1.00, while 0.125 is exact in binary and gives 0.13. The row with -0.001 also requires
// that a negative value rounded to zero loses its minus sign.
INSTANTIATE_TEST_SUITE_P(Table, MoneyRounding,
                         ::testing::Values(RoundCase{10, 2, "10.00"}, RoundCase{1234.5, 2, "1234.50"},
                                           RoundCase{1.005, 2, "1.00"},   // stored just below the half
                                           RoundCase{0.125, 2, "0.13"},   // exact tie, away from zero
                                           RoundCase{2.675, 2, "2.67"},   // stored just below the half
                                           RoundCase{-0.125, 2, "-0.13"}, RoundCase{0.0, 2, "0.00"},
                                           RoundCase{-0.001, 2, "0.00"}, RoundCase{0.5, 0, "1"},
                                           RoundCase{2.5, 0, "3"}, RoundCase{-2.5, 0, "-3"},
                                           RoundCase{0.0625, 3, "0.063"}, RoundCase{1e12 + 0.125, 2, "1000000000000.13"},
                                           RoundCase{0.07, 2, "0.07"}, RoundCase{99.995, 2, "100.00"}));

// roundScaled returns the amount counted in its smallest step, so 19.995 with 2 decimals becomes
// 2000, meaning 20.00.
TEST(MoneyRounding, ScaledIntegerAndBack) {
  EXPECT_EQ(vantora::roundScaled(19.995, 2), 2000);  // stored just above the half
  EXPECT_EQ(vantora::roundScaled(1.015, 2), 101);    // stored just below the half
  EXPECT_EQ(vantora::roundScaled(-19.5, 0), -20);
  // With no decimals given, rounding is to hundredths.
  EXPECT_DOUBLE_EQ(vantora::roundDecimal(0.125), 0.13);
}

struct JsonCase {
  const char* text;
};

class JsonRoundTrip : public ::testing::TestWithParam<JsonCase> {};

// The comparison is on exact text, so each sample must be written the way dumpJson prints it,
// without spaces between tokens.
TEST_P(JsonRoundTrip, WriteThenParseKeepsText) {
  const auto parsed = vantora::parseJson(std::string(GetParam().text));
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(vantora::dumpJson(*parsed), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, JsonRoundTrip,
                         ::testing::Values(JsonCase{R"({"z":1,"a":2,"m":3})"},  // order as written
                                           JsonCase{R"({"price":12.0,"count":12})"}, JsonCase{R"({"x":null,"y":[null,1.5]})"},
                                           JsonCase{R"([{"b":{"d":0.1,"c":-0.0}},"ไทย"])"}));

// A whole-number real must keep its ".0" when written, or reading it back would turn it into an
// integer.
TEST(JsonLayer, IntegerAndRealStayApart) {
  const Json doc = *vantora::parseJson(std::string(R"({"real":12.0,"int":12})"));
  EXPECT_TRUE(doc["real"].is_number_float());
  EXPECT_TRUE(doc["int"].is_number_integer());
  Json built = Json::object();
  built["amount"] = 12.0;
  built["n"] = 12;
  EXPECT_EQ(vantora::dumpJson(built), R"({"amount":12.0,"n":12})");
}

TEST(JsonLayer, MalformedTextIsRefusedWithoutThrowing) {
  // The last sample is a complete object followed by one extra brace, so a valid beginning is not
  // enough to be accepted.
  for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{\"a\":1}}"}) {
    EXPECT_FALSE(vantora::parseJson(std::string(bad)).has_value()) << bad;
  }
}

}  // namespace
