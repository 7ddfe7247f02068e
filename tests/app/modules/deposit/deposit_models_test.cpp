// The deposit records' tolerant readers: numbers as numbers or as their text, dates in three forms, and the
// strict fields that fail a whole record.
#include "app/core/json.h"
#include "app/middleware/api/json_reading.h"
#include "app/modules/deposit/models/deposit_json.h"
#include "app/modules/deposit/models/deposit_models.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace vantora::test {
namespace {

using namespace deposit_json;

// The argument is JSON source, so a JSON string needs its own quotes inside the literal:
// json("42") is a number, json("\"42\"") is a text.
Json json(const char* text) { return parseJson(std::string(text)).value(); }

// One JSON value and what the four readers make of it. Where a nullable reader finds no value, its
// plain partner gives zero.
struct NumberCase {
  const char* value;
  qint64 asInt;
  std::optional<qint64> asNullableInt;
  double asDouble;
  std::optional<double> asNullableDouble;
};

class DepositNumberReaders : public ::testing::TestWithParam<NumberCase> {};

TEST_P(DepositNumberReaders, ReadNumbersAndTheirTexts) {
  const NumberCase& c = GetParam();
  const Json v = json(c.value);
  EXPECT_EQ(asInt(v), c.asInt);
  EXPECT_EQ(asNullableInt(v), c.asNullableInt);
  EXPECT_DOUBLE_EQ(asDouble(v), c.asDouble);
  EXPECT_EQ(asNullableDouble(v), c.asNullableDouble);
}

// A real number is cut towards zero for the integer readers (12.9 gives 12, -12.9 gives -12), but
// a text must itself be a whole number: "1250.50" gives 0 and nullopt there while the double
// readers take 1250.5. Blanks around a text are ignored, and true does not count as 1. "nan" must
// be turned down although Qt's own text conversion accepts it, and 1e300 does not fit a qint64, so
// it reads as a double alone.
INSTANTIATE_TEST_SUITE_P(
    Values, DepositNumberReaders,
    ::testing::Values(NumberCase{"12", 12, 12, 12.0, 12.0}, NumberCase{"12.9", 12, 12, 12.9, 12.9},
                      NumberCase{"-12.9", -12, -12, -12.9, -12.9}, NumberCase{"\"1250.50\"", 0, std::nullopt, 1250.5, 1250.5},
                      NumberCase{"\"42\"", 42, 42, 42.0, 42.0}, NumberCase{"\" 7 \"", 7, 7, 7.0, 7.0},
                      NumberCase{"\"abc\"", 0, std::nullopt, 0.0, std::nullopt},
                      NumberCase{"null", 0, std::nullopt, 0.0, std::nullopt},
                      NumberCase{"\"\"", 0, std::nullopt, 0.0, std::nullopt},
                      NumberCase{"true", 0, std::nullopt, 0.0, std::nullopt},
                      NumberCase{"\"nan\"", 0, std::nullopt, 0.0, std::nullopt},
                      NumberCase{"1e300", 0, std::nullopt, 1e300, 1e300}));

TEST(DepositDateReader, MillisecondsTheirDigitsAndIsoTextAreOneInstant) {
  const qint64 ms = 1741996800000;  // 2025-03-15 00:00 UTC
  // Six spellings of one instant: 07:00 at +07:00 is 00:00 UTC, and the .7 of a millisecond in the
  // last one is dropped.
  for (const char* text : {"1741996800000", "\"1741996800000\"", "\"2025-03-15T00:00:00Z\"", "\"2025-03-15T07:00:00+07:00\"",
                           "\"2025-03-15T00:00:00.000Z\"", "1741996800000.7"}) {
    const auto read = asDateTime(json(text));
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read->toMSecsSinceEpoch(), ms) << text;
  }
  const auto local = asDateTime(json("\"2025-03-15T10:30:00\""));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->timeSpec(), Qt::LocalTime) << "a time without a zone is local";
  EXPECT_EQ(local->time(), QTime(10, 30));
  const auto day = asDateTime(json("\"2025-03-15\""));
  ASSERT_TRUE(day);
  // A bare date means the start of that day in local time, so its instant depends on the machine's
  // time zone; the test therefore compares with startOfDay() and not with fixed milliseconds.
  EXPECT_EQ(*day, QDate(2025, 3, 15).startOfDay());
  // A blank may stand in place of the T. 10:30 is 630 minutes, or 37,800,000 ms after midnight
  // UTC.
  EXPECT_EQ(asDateTime(json("\"2025-03-15 10:30:00Z\""))->toMSecsSinceEpoch(), ms + (10 * 60 + 30) * 60000);
  // Text that is no date, including one with a month 13, reads as nothing and does not throw.
  for (const char* none : {"null", "\"yesterday\"", "\"\"", "\"2025-13-01\""}) EXPECT_FALSE(asDateTime(json(none))) << none;
  // The limit itself still reads; one millisecond more throws, in either direction and also when
  // the number comes as text.
  EXPECT_TRUE(asDateTime(json("8640000000000000")));
  EXPECT_THROW(asDateTime(json("8640000000000001")), JsonFormatError);
  EXPECT_THROW(asDateTime(json("\"-8640000000000001\"")), JsonFormatError);
}

TEST(DepositRecords, ReadWithTheirDefaultsAndTextsOfAnyKind) {
  const DepositTransaction empty = DepositTransaction::fromJson(json("{}"));
  EXPECT_EQ(empty.id, 0);
  EXPECT_EQ(empty.customerName, QStringLiteral("-"));
  // The three optionals are joined with ||, so a value in a single one of them fails the check.
  EXPECT_FALSE(empty.balanceAfter || empty.refNum || empty.createdAt);

  const DepositTransaction t = DepositTransaction::fromJson(
      json(R"({"id":"7","customerId":3.0,"customerName":"มาลี","amount":"300.50","balanceAfter":"x","refNum":12345,"note":null,)"
           R"("createdAt":"1741996800000"})"));
  EXPECT_EQ(t.id, 7);
  EXPECT_EQ(t.customerId, 3);
  EXPECT_DOUBLE_EQ(t.amount, 300.5);
  EXPECT_FALSE(t.balanceAfter) << "a text that is no number";
  EXPECT_EQ(t.refNum, QStringLiteral("12345")) << "a number as its text";
  EXPECT_FALSE(t.note);
  EXPECT_EQ(t.createdAt->toMSecsSinceEpoch(), 1741996800000);

  // The middle sale is the text "x", so after it is skipped the third element stands at index 1,
  // where its absent code reads as "-".
  const DepositMember m = DepositMember::fromJson(
      json(R"({"customerId":1,"balance":"1234.5","groupId":"2","recentSales":[{"code":"B1","amount":"10"},"x",{"saleDate":"2025-03-15"}]})"));
  EXPECT_DOUBLE_EQ(m.balance, 1234.5);
  EXPECT_EQ(m.groupId, 2);
  ASSERT_TRUE(m.recentSales);
  ASSERT_EQ(m.recentSales->size(), 2) << "the element that is no object is skipped";
  EXPECT_EQ(m.recentSales->at(1).code, QStringLiteral("-"));
  // An object in place of the list gives no list at all, which a caller can tell from an empty
  // one.
  EXPECT_FALSE(DepositMember::fromJson(json(R"({"recentSales":{}})")).recentSales);
}

TEST(DepositRecords, StrictFieldsFailTheWholeRecord) {
  // The 7 among the waste entries is skipped because it is no object. An entry that is an object
  // with a field of the wrong kind is another matter: it fails the whole summary, as the last of
  // the bad texts below shows.
  const GroupSummary g = GroupSummary::fromJson(json(R"({"groupName":"ก","memberCount":3,"totalAmount":10,"wasteSummary":[{"name":"แก้ว","weightKg":2.5},7]})"));
  EXPECT_EQ(g.memberCount, 3);
  EXPECT_DOUBLE_EQ(g.totalAmount, 10.0) << "a whole number is a number";
  // An absent strict field takes its default; what throws is a field that is present with the
  // wrong kind.
  EXPECT_DOUBLE_EQ(g.totalCarbonKg, 0.0);
  ASSERT_EQ(g.wasteSummary.size(), 1);
  EXPECT_DOUBLE_EQ(g.wasteSummary[0].weightKg, 2.5);
  for (const char* bad : {R"({"memberCount":"3"})", R"({"groupName":5})", R"({"wasteSummary":{}})", R"({"totalAmount":"10"})",
                          R"({"wasteSummary":[{"weightKg":"2"}]})"})
    EXPECT_THROW(GroupSummary::fromJson(json(bad)), JsonFormatError) << bad;

  const DepositStats s = DepositStats::fromJson(json(R"({"totalMembers":3,"depositBalance":13830.5,"soldCustomerIds":[1,"2",null]})"));
  EXPECT_EQ(s.totalMembers, 3);
  // The ids go through a tolerant reader although the list itself is strict: "2" becomes 2 and
  // null becomes 0, so no element is lost.
  EXPECT_EQ(s.soldCustomerIds, (QList<qint64>{1, 2, 0}));
  EXPECT_FALSE(DepositStats::fromJson(json("{}")).soldCustomerIds);
  // A strict count does not accept 1.0, though its value is whole; it has to be written as an
  // integer.
  for (const char* bad : {R"({"soldMembers":1.0})", R"({"soldCustomerIds":"1,2"})", R"({"depositBalance":"1"})"})
    EXPECT_THROW(DepositStats::fromJson(json(bad)), JsonFormatError) << bad;

  EXPECT_DOUBLE_EQ(DepositSetting::fromJson(json(R"({"withdrawMinAmount":50})")).withdrawMinAmount, 50.0);
  EXPECT_THROW(DepositSetting::fromJson(json(R"({"enabled":"yes"})")), JsonFormatError);
}

}  // namespace
}  // namespace vantora::test
