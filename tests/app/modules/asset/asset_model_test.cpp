// What the fixed-asset list reads and prints: one asset record read strictly (a member of the wrong kind
// fails it), written back with its nine keys, and the texts of a row (months as years and months, baht,
// the plain decimal the search compares, the pictures a tap opens).
#include "app/modules/asset/controllers/asset_controller.h"
#include "app/modules/asset/models/asset_model.h"

#include "app/core/clock.h"
#include "app/core/json.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace vantora::test {
namespace {

// One row of the table below. The last three members have defaults, so a refused row ends at
// `reads`, and a row that reads names just what differs. For those rows the defaults are checked
// too: "no name" gives no amount and no life, and so states that both read as 0.
struct ReadCase {
  const char* name;
  const char* json;
  bool reads;
  const char* expectedName = "";
  double purchaseValue = 0;
  qint64 remainingUsefulLife = 0;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failing row then shows its name instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class AssetRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(AssetRead, TakesOnlyTheKindsItKnows) {
  const ReadCase& c = GetParam();
  const std::optional<Json> json = parseJson(std::string(c.json));
  // Stops here when the text itself is not valid JSON, so that a typing mistake in the table
  // cannot pass for a record the model refused.
  ASSERT_TRUE(json);
  if (!c.reads) {
    // The exception must be a JsonTypeError; another type fails the row. The return below keeps
    // refused rows away from the value checks.
    EXPECT_THROW(AssetModel::fromJson(*json), JsonTypeError);
    return;
  }
  const AssetModel m = AssetModel::fromJson(*json);
  EXPECT_EQ(m.name, QString::fromUtf8(c.expectedName));
  EXPECT_EQ(m.purchaseValue, c.purchaseValue);
  EXPECT_EQ(m.remainingUsefulLife, c.remainingUsefulLife);
}

// Kinds widen one way. The integer 1500 is taken for a decimal amount, while 7.0 and 12.0 are
// refused for the id and the life although they are whole numbers, because the JSON library keeps
// real and integer numbers apart. A null reads like a missing member. The rows with just a date
// prove that its form is accepted, as the date read is not compared here.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetRead,
    ::testing::Values(
        ReadCase{"full", R"({"id": 7, "name": "Company car", "picture": "http://h/p.png", "purchaseDate": "2025-11-17T00:00:00",
                 "purchaseValue": 1500.0, "accumulated": 10.5, "remaining": 1489.5, "salvageValue": 0.0, "remainingUsefulLife": 30})",
                 true, "Company car", 1500.0, 30},
        ReadCase{"an integer amount is a decimal", R"({"id": 1, "name": "x", "purchaseValue": 1500})", true, "x", 1500.0},
        ReadCase{"no name", R"({"id": 1})", true, "Unknown"},
        ReadCase{"a null name", R"({"id": 1, "name": null, "remainingUsefulLife": null})", true, "Unknown"},
        ReadCase{"a date only", R"({"purchaseDate": "2024-02-29"})", true, "Unknown"},
        ReadCase{"a date with zone", R"({"purchaseDate": "2024-02-29T10:15:00.000Z"})", true, "Unknown"},
        ReadCase{"a text id", R"({"id": "7", "name": "x"})", false},
        ReadCase{"a real id", R"({"id": 7.0})", false},
        ReadCase{"a real life", R"({"remainingUsefulLife": 12.0})", false},
        ReadCase{"a number name", R"({"name": 5})", false},
        ReadCase{"a text amount", R"({"purchaseValue": "1500"})", false},
        ReadCase{"a date that is no date", R"({"purchaseDate": "yesterday"})", false},
        ReadCase{"not an object", R"([1, 2])", false}));

TEST(AssetRecord, WithoutADateItIsBoughtNowAndWritesItsNineKeysBack) {
  // The missing purchase date is compared with the clock's time by exact equality, so the fake
  // clock must be in place before the record is read and must not move until the check.
  ScopedFakeClock clock;
  const AssetModel m = AssetModel::fromJson(*parseJson(std::string(R"({"id": 3, "purchaseValue": 2})")));
  EXPECT_EQ(m.purchaseDate, Clock::instance().now());
  EXPECT_TRUE(m.picture.isEmpty());

  const AssetModel read = AssetModel::fromJson(*parseJson(std::string(
      R"({"id": 3, "name": "n", "picture": "", "purchaseDate": "2025-01-02T03:04:05.000", "purchaseValue": 2,
          "accumulated": 0.5, "remaining": 1.5, "salvageValue": 0, "remainingUsefulLife": 4})")));
  // The whole text is compared, so the order of the keys counts as well as their values. Amounts
  // read from the integers 2 and 0 come out as 2.0 and 0.0, while the id and the life stay
  // integers, which is what the strict reader asks for on the way back.
  EXPECT_EQ(dumpJson(read.toJson()),
            R"({"id":3,"name":"n","picture":"","purchaseDate":"2025-01-02T03:04:05.000","purchaseValue":2.0,)"
            R"("accumulated":0.5,"remaining":1.5,"salvageValue":0.0,"remainingUsefulLife":4})");
  EXPECT_EQ(AssetModel::fromJson(read.toJson()), read) << "what is written reads back the same";
}

TEST(AssetTexts, MonthsReadAsYearsAndMonths) {
  // A part that is zero is left out: 12 gives one year with no months behind it, 5 gives months
  // alone, and 30 is 2 × 12 + 6 and gives both. Zero and negative counts give an empty text.
  const std::pair<qint64, const char*> cases[] = {{0, ""},
                                                  {5, "5 เดือน"},
                                                  {11, "11 เดือน"},
                                                  {12, "1 ปี"},
                                                  {13, "1 ปี 1 เดือน"},
                                                  {24, "2 ปี"},
                                                  {30, "2 ปี 6 เดือน"},
                                                  {120, "10 ปี"},
                                                  {-5, ""}};
  for (const auto& [months, text] : cases)
    EXPECT_EQ(AssetController::convertMonthsToYears(months), QString::fromUtf8(text)) << months;
}

TEST(AssetTexts, AmountsInBahtAndThePlainDecimalTheSearchReads) {
  EXPECT_EQ(AssetController::moneyText(1234567.891), QStringLiteral("1,234,567.89บาท"));
  EXPECT_EQ(AssetController::moneyText(0), QStringLiteral("0.00บาท"));
  // 0.125 has an exact binary form, so this is a true tie. 2.675 is stored a little below its
  // written value and therefore goes down. Together the two checks fix that rounding looks at the
  // stored number and not at its decimal spelling.
  EXPECT_EQ(AssetController::moneyText(0.125), QStringLiteral("0.13บาท")) << "an exact half goes away from zero";
  EXPECT_EQ(AssetController::moneyText(2.675), QStringLiteral("2.67บาท")) << "the stored binary value is below the half";
  // No grouping, no unit and no exponent, with at least one digit after the point: 1000000 stays
  // written out and gains ".0". 0.1 must come out in its short form, not with the long tail of its
  // binary value.
  const std::pair<double, const char*> plain[] = {
      {1500, "1500.0"}, {1234.56, "1234.56"}, {0, "0.0"}, {1000000, "1000000.0"}, {296141.97, "296141.97"}, {0.1, "0.1"}};
  for (const auto& [value, text] : plain) EXPECT_EQ(AssetController::plainDecimalText(value), QString::fromLatin1(text)) << value;
}

TEST(AssetTexts, OnlyAnAddressWithAnAbsolutePathOpens) {
  // The path decides, not the scheme: "/files/a.png" opens without a host, while an address that
  // ends after its port has no path and does not. The last row has an unclosed bracket in its
  // host, so it does not parse as an address.
  const std::pair<const char*, bool> cases[] = {{"", false},
                                                {"http://127.0.0.1:4000/images/logo.png", true},
                                                {"https://cdn.example/a/b.jpg", true},
                                                {"http://127.0.0.1:4000", false},
                                                {"picture.png", false},
                                                {"/files/a.png", true},
                                                {"http://[::1/x", false}};
  for (const auto& [address, opens] : cases) EXPECT_EQ(AssetController::isPreviewable(QString::fromLatin1(address)), opens) << address;
}

}  // namespace
}  // namespace vantora::test
