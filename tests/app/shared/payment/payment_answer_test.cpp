// Reading the pay and voucher answers: voucher code, issue time and expiry, amount, cash-drawer balance,
// and the reference sent for a bill without a code.
#include <gtest/gtest.h>

#include "app/core/json.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/utils/payment_answer.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vantora::test {
namespace {

// value() throws on text that does not parse, so a mistyped literal fails the test instead of
// giving an undefined result.
Json parsed(const char* text) { return parseJson(std::string(text)).value(); }

// An empty code means that the answer must yield no voucher code at all.
struct CodeCase {
  const char* name;
  const char* answer;
  std::optional<const char*> code;
};
// GoogleTest finds this overload by argument type and prints the JSON answer when a case fails.
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.answer; }

class VoucherCode : public ::testing::TestWithParam<CodeCase> {};

TEST_P(VoucherCode, KeepsTheDigitsOfTheResult) {
  const auto code = voucherCodeOf(parsed(GetParam().answer));
  // Presence is compared first and fatally, so the expected code can be dereferenced below
  // whenever a code was found.
  ASSERT_EQ(code.has_value(), GetParam().code.has_value());
  if (code) EXPECT_EQ(*code, QString::fromUtf8(*GetParam().code));
}

// "AB-0012-3" loses its letters and hyphens and becomes "00123", with the leading zeros kept
// because the code is text. From a list only the first entry counts: an empty first text gives no
// code even though "9" follows. A bare number is not accepted as a code.
INSTANTIATE_TEST_SUITE_P(Answers, VoucherCode,
                         ::testing::Values(CodeCase{"Text", R"({"result":"AB-0012-3"})", "00123"},
                                           CodeCase{"ListFirstText", R"({"result":["X-45","9"]})", "45"},
                                           CodeCase{"ListFirstEmpty", R"({"result":["","9"]})", std::nullopt},
                                           CodeCase{"EmptyList", R"({"result":[]})", std::nullopt},
                                           CodeCase{"Number", R"({"result":123})", std::nullopt},
                                           CodeCase{"Missing", R"({"message":"success"})", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds the expected value in the machine's own time zone, so the expectations do not depend on
// where the tests run.
qint64 localMs(int y, int mo, int d, int h, int mi, int s, int ms) {
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)).toMSecsSinceEpoch();
}

TEST(VoucherTimes, AnEpochIssueExpiresAtTheEndOfThatLocalDayKeepingItsMilliseconds) {
  const qint64 issued = localMs(2026, 3, 1, 10, 15, 0, 250);
  const Json answer = Json::object({{"createPaymentAt", issued}});
  const auto at = paymentIssuedAt(answer, 1);
  ASSERT_TRUE(at);
  EXPECT_EQ(*at, issued);
  // Only the time down to the second is replaced: 10:15:00.250 becomes 23:59:59.250 on the same
  // local day.
  EXPECT_EQ(voucherExpiry(at), localMs(2026, 3, 1, 23, 59, 59, 250));
  EXPECT_EQ(voucherExpiry(std::nullopt), std::nullopt);
}

TEST(VoucherTimes, TextIsParsedAnUnreadableTextGivesNoneAndAnythingElseTheStart) {
  EXPECT_EQ(paymentIssuedAt(parsed(R"({"createPaymentAt":"2026-03-01T10:15:00.007"})"), 1),
            localMs(2026, 3, 1, 10, 15, 0, 7));
  // An unreadable text gives no time even though a start value of 1 was passed. The start is used
  // only when the member is missing or is neither text nor an integer, as with 1.5 below.
  EXPECT_EQ(paymentIssuedAt(parsed(R"({"createPaymentAt":"soon"})"), 1), std::nullopt);
  EXPECT_EQ(paymentIssuedAt(parsed(R"({"createPaymentAt":1.5})"), 42), 42);
  EXPECT_EQ(paymentIssuedAt(parsed(R"({})"), 42), 42);
}

TEST(VoucherAmount, ANumberOrANumberTextElseThePreviousValue) {
  EXPECT_EQ(voucherAmountOf(parsed(R"({"amount":150.5})"), 1.0), 150.5);
  // The grouping comma is dropped, so "1,200.25" reads as 1200.25.
  EXPECT_EQ(voucherAmountOf(parsed(R"({"amount":"1,200.25"})"), 1.0), 1200.25);
  // A text that is no number clears the amount, whereas a boolean or a missing member keeps the
  // previous one.
  EXPECT_EQ(voucherAmountOf(parsed(R"({"amount":"n/a"})"), 1.0), std::nullopt);
  EXPECT_EQ(voucherAmountOf(parsed(R"({"amount":true})"), 1.0), 1.0);
  EXPECT_EQ(voucherAmountOf(parsed(R"({})"), std::nullopt), std::nullopt);
}

TEST(PaymentReference, TheBillCodeElseTheLocalTimeWithItsMillisecondUnpadded) {
  const QDateTime at(QDate(2026, 3, 1), QTime(10, 15, 30, 7));
  EXPECT_EQ(paymentReferenceCode(QStringLiteral("B-1"), at), QStringLiteral("B-1"));
  // The parts are 20260301, 101530 and the millisecond 7 without padding, so the length of the
  // reference varies. With 120 ms added, the last part becomes 127.
  EXPECT_EQ(paymentReferenceCode(std::nullopt, at), QStringLiteral("202603011015307"));
  // An empty bill code counts as no code, so the time is used here too.
  EXPECT_EQ(paymentReferenceCode(QString(), at.addMSecs(120)), QStringLiteral("20260301101530127"));
}

// paid and issued are separate because a payment can be accepted without a voucher; an empty
// balance means that none could be read.
struct AcceptCase {
  const char* name;
  const char* answer;
  bool paid;
  bool issued;
  std::optional<double> balance;
};
void PrintTo(const AcceptCase& c, std::ostream* os) { *os << c.answer; }

class PayAnswer : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(PayAnswer, DecidesPaidIssuedAndTheDrawerBalance) {
  const std::optional<Json> answer = parsed(GetParam().answer);
  EXPECT_EQ(isPaymentAccepted(answer), GetParam().paid);
  EXPECT_EQ(isVoucherIssued(answer), GetParam().issued);
  EXPECT_EQ(cashDrawerBalanceOf(*answer), GetParam().balance);
}

// A "success" message alone counts as paid but issues nothing, while a result that is not null
// counts as both. A null result without that message is neither. The integer 900 is read as 900.0,
// but the text "900" gives no balance and leaves the two decisions unchanged.
INSTANTIATE_TEST_SUITE_P(
    Answers, PayAnswer,
    ::testing::Values(AcceptCase{"SuccessWithoutResult", R"({"message":"success"})", true, false, std::nullopt},
                      AcceptCase{"Result", R"({"result":{"id":5},"cashDrawer":{"balance":900}})", true, true, 900.0},
                      AcceptCase{"Refused", R"({"message":"limit reached"})", false, false, std::nullopt},
                      AcceptCase{"NullResult", R"({"result":null})", false, false, std::nullopt},
                      AcceptCase{"BalanceAsText", R"({"result":1,"cashDrawer":{"balance":"900"}})", true, true,
                                 std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized cases run under the name Answers/PayAnswer, so this plain test can share the
// suite name without a clash.
TEST(PayAnswer, NoAnswerIsNeitherPaidNorIssued) {
  EXPECT_FALSE(isPaymentAccepted(std::nullopt));
  EXPECT_FALSE(isVoucherIssued(std::nullopt));
}

}  // namespace
}  // namespace vantora::test
