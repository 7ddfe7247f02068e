// The summary's route arguments, key by key: each key takes one kind of value, and anything else counts
// as absent (an integer is no real, a text no number).
#include "app/modules/weighing_summary/controllers/summary_arguments.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <functional>

namespace vantora {
namespace {

struct TimestampCase {
  const char* name;
  QVariant value;
  // Milliseconds since the epoch, whatever unit the input had.
  std::optional<qint64> expectedMs;  // none: no time taken (the summary uses the time it opened)
};

// Holds no state of its own; it only ties the test body below to its table of cases.
class SummaryTimestamp : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(SummaryTimestamp, ReadsSecondsMillisecondsAndDateTexts) {
  const std::optional<QDateTime> read = readSummaryTimestamp(GetParam().value);
  // An empty expectation means the value must be rejected; returning here keeps the checks below
  // from reading an empty optional.
  if (!GetParam().expectedMs) {
    EXPECT_FALSE(read.has_value());
    return;
  }
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->toMSecsSinceEpoch(), *GetParam().expectedMs);
}

// In seconds, so the table multiplies by 1000 wherever it expects milliseconds.
const qint64 kInstant = 1700000000;  // 2023-11-14T22:13:20Z

// The size of a number decides its unit. Up to 9,999,999,999 it counts as seconds and is
// multiplied by 1000; from 10,000,000,000 on it is taken as milliseconds unchanged. So 1700000000
// gives 1700000000000, while 1700000000250 stays as it is. Texts must parse as a date, and their
// fractions of a second are kept: ".500" adds 500 ms. An unreadable or empty text gives no time
// instead of an error.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryTimestamp,
    ::testing::Values(
        TimestampCase{"tenDigitSeconds", QVariant(qint64(kInstant)), kInstant * 1000},
        TimestampCase{"intSeconds", QVariant(int(kInstant)), kInstant * 1000},
        TimestampCase{"thirteenDigitMilliseconds", QVariant(qint64(kInstant) * 1000 + 250), kInstant * 1000 + 250},
        TimestampCase{"largestSeconds", QVariant(qint64(9'999'999'999LL)), qint64(9'999'999'999LL) * 1000},
        TimestampCase{"justAboveIsMilliseconds", QVariant(qint64(10'000'000'000LL)), qint64(10'000'000'000LL)},
        TimestampCase{"isoText", QVariant(QStringLiteral("2023-11-14T22:13:20Z")), kInstant * 1000},
        TimestampCase{"isoTextWithMs", QVariant(QStringLiteral("2023-11-14T22:13:20.500Z")), kInstant * 1000 + 500},
        TimestampCase{"dateTime", QVariant(QDateTime::fromMSecsSinceEpoch(kInstant * 1000)), kInstant * 1000},
        TimestampCase{"noDateText", QVariant(QStringLiteral("yesterday")), std::nullopt},
        TimestampCase{"emptyText", QVariant(QString()), std::nullopt},
        TimestampCase{"absent", QVariant(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The voucher amount is stricter than the other amounts: 100 as an int or a 64-bit integer is
// dropped, and so is the text "100.0", while the double 100.0 is taken. A caller that passes a
// whole number must convert it to a double first.
TEST(SummaryArguments, AVoucherAmountMustBeARealNumber) {
  EXPECT_FALSE(readSummaryArguments(QVariantMap{{"paymentVoucherAmount", 100}}).paymentVoucherAmount);
  EXPECT_FALSE(readSummaryArguments(QVariantMap{{"paymentVoucherAmount", qint64(100)}}).paymentVoucherAmount);
  EXPECT_FALSE(readSummaryArguments(QVariantMap{{"paymentVoucherAmount", QStringLiteral("100.0")}}).paymentVoucherAmount);
  EXPECT_EQ(readSummaryArguments(QVariantMap{{"paymentVoucherAmount", 100.0}}).paymentVoucherAmount, 100.0);
  // Other amounts take any number.
  EXPECT_EQ(readSummaryArguments(QVariantMap{{"cashDrawerBalance", 250}}).cashDrawerBalance, 250.0);
  // The reverse of the line above: a real is taken as well, with its fraction kept.
  EXPECT_EQ(readSummaryArguments(QVariantMap{{"paymentOutstandingAmount", 12.5}}).paymentOutstandingAmount, 12.5);
}

// One key with a value of the wrong kind, and a check that tells whether the reader used it all
// the same.
struct KindCase {
  const char* name;
  const char* key;
  QVariant wrong;
  // Returns true when the field has left its initial value. For optional fields that means holding
  // a value; for plain fields it means differing from the default.
  std::function<bool(const SummaryArguments&)> tookIt;
};

// Like the timestamp fixture, it only carries the parameter type for the table.
class SummaryArgumentKinds : public ::testing::TestWithParam<KindCase> {};

// A value of the wrong kind leaves its field at what an absent key gives.
TEST_P(SummaryArgumentKinds, AValueOfAnotherKindCountsAsAbsent) {
  // The map holds just this one key, so no other argument can influence the field under test.
  const SummaryArguments read = readSummaryArguments(QVariantMap{{QString::fromLatin1(GetParam().key), GetParam().wrong}});
  // One bad value must not make the whole map count as missing; only its own field is affected.
  EXPECT_TRUE(read.isMap);
  EXPECT_FALSE(GetParam().tookIt(read));
}

// Fields without an optional are compared with their defaults: "view" for the mode, "FULL" for the
// printing mode, 0.0 for the weight and false for the flags. Lists and maps are taken whole or not
// at all: the ids {1, "2"} and {1, 2.5} leave the field empty instead of keeping the 1. Numbers do
// not stand in for flags, so 1 is not true, and the real 1.5e12 is not accepted where an integer
// time is required.
INSTANTIATE_TEST_SUITE_P(
    Table, SummaryArgumentKinds,
    ::testing::Values(
        KindCase{"modeNumber", "mode", 3, [](const SummaryArguments& a) { return a.mode != QStringLiteral("view"); }},
        KindCase{"overrideReal", "overrideWeighingTransactionCreatedAt", 1.5e12,
                 [](const SummaryArguments& a) { return a.overrideWeighingTransactionCreatedAt.has_value(); }},
        KindCase{"openFromText", "openFromPageWithWeighingMode", QStringLiteral("ONE_TIME"),
                 [](const SummaryArguments& a) { return a.openFromPageWithWeighingMode.has_value(); }},
        KindCase{"continuousText", "isContinuous", QStringLiteral("true"),
                 [](const SummaryArguments& a) { return a.isContinuous; }},
        KindCase{"mergingOne", "mergingBillMode", 1, [](const SummaryArguments& a) { return a.mergingBillMode; }},
        KindCase{"printingModeNumber", "mergingBillPrintingMode", 2,
                 [](const SummaryArguments& a) { return a.mergingBillPrintingMode != QStringLiteral("FULL"); }},
        KindCase{"idsWithText", "paymentMethodIds", QVariantList{1, QStringLiteral("2")},
                 [](const SummaryArguments& a) { return a.paymentMethodIds.has_value(); }},
        KindCase{"idsWithReal", "paymentMethodIds", QVariantList{1, 2.5},
                 [](const SummaryArguments& a) { return a.paymentMethodIds.has_value(); }},
        KindCase{"balanceText", "cashDrawerBalance", QStringLiteral("10"),
                 [](const SummaryArguments& a) { return a.cashDrawerBalance.has_value(); }},
        KindCase{"voucherCodeNumber", "paymentVoucherCode", 1234,
                 [](const SummaryArguments& a) { return a.paymentVoucherCode.has_value(); }},
        KindCase{"expiryText", "paymentVoucherExpiredDate", QStringLiteral("2026-01-01T00:00:00"),
                 [](const SummaryArguments& a) { return a.paymentVoucherExpiredDate.has_value(); }},
        KindCase{"paymentsWithText", "selectedPayments", QVariantMap{{"1", QStringLiteral("5")}},
                 [](const SummaryArguments& a) { return a.selectedPayments.has_value(); }},
        KindCase{"reportListOfNumbers", "mergingBillReportList", QVariantList{1, 2},
                 [](const SummaryArguments& a) { return a.mergingBillReportList.has_value(); }},
        KindCase{"reportText", "report", QStringLiteral("bill"),
                 [](const SummaryArguments& a) { return a.report.id.has_value() || a.report.code.has_value(); }},
        KindCase{"weighingInText", "weighing_in", QStringLiteral("12"),
                 [](const SummaryArguments& a) { return a.weighingIn != 0.0; }},
        KindCase{"autoPrintNumber", "autoPrint", 1, [](const SummaryArguments& a) { return a.autoPrint.has_value(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the table above: all values sit in one map, so this also shows that the keys
// do not disturb each other.
TEST(SummaryArguments, TakesEveryKeyOfTheRightKind) {
  Report bill;
  bill.id = 42;
  Report other;
  // A second id lets the check on the merged list tell its entries apart and confirm their order.
  other.id = 43;
  const QDateTime expiry = QDateTime(QDate(2026, 2, 1), QTime(23, 59, 59));
  // Integers and reals are mixed deliberately. The ids hold an int and a 64-bit integer, and both
  // become 64-bit. The payments hold 20.0 and the integer 30, and the weights 1500 and 1200.5;
  // these all end up as doubles.
  const SummaryArguments a = readSummaryArguments(QVariantMap{
      {"report", QVariant::fromValue(bill)},
      {"mode", QStringLiteral("summary")},
      {"overrideWeighingTransactionCreatedAt", qint64(1700000000123)},
      {"openFromPageWithWeighingMode", QVariant::fromValue(ReportWeighType::MANUAL)},
      {"isContinuous", true},
      {"customerName", QStringLiteral("คุณสมชาย")},
      {"mergingBillMode", true},
      {"mergingBillPrintingMode", QStringLiteral("MERGED")},
      {"mergedPrintWithoutPayment", true},
      {"paymentMethodIds", QVariantList{1, qint64(7)}},
      {"paymentVoucherCode", QStringLiteral("778899")},
      {"paymentVoucherExpiredDate", expiry},
      {"selectedPayments", QVariantMap{{"1", 20.0}, {"7", 30}}},
      {"mergingBillReportList", QVariantList{QVariant::fromValue(bill), QVariant::fromValue(other)}},
      {"car", QStringLiteral("1กข 1234")},
      {"weighing_in", 1500},
      {"weighing_out", 1200.5},
      {"autoPrint", false}});
  EXPECT_EQ(a.report.id, 42);
  EXPECT_EQ(a.mode, QStringLiteral("summary"));
  // An empty optional never equals a plain value, so comparisons like this one also prove that the
  // field was filled.
  EXPECT_EQ(a.overrideWeighingTransactionCreatedAt, 1700000000123);
  EXPECT_EQ(a.openFromPageWithWeighingMode, ReportWeighType::MANUAL);
  EXPECT_TRUE(a.isContinuous);
  EXPECT_EQ(a.customerName, QStringLiteral("คุณสมชาย"));
  EXPECT_TRUE(a.mergingBillMode);
  EXPECT_EQ(a.mergingBillPrintingMode, QStringLiteral("MERGED"));
  EXPECT_TRUE(a.mergedPrintWithoutPayment);
  EXPECT_EQ(a.paymentMethodIds, (QList<qint64>{1, 7}));
  EXPECT_EQ(a.paymentVoucherCode, QStringLiteral("778899"));
  EXPECT_EQ(a.paymentVoucherExpiredDate, expiry);
  // Asserted and not merely expected, because the next line dereferences the optional.
  ASSERT_TRUE(a.selectedPayments);
  EXPECT_EQ(a.selectedPayments->value("7"), 30.0);
  ASSERT_TRUE(a.mergingBillReportList);
  // The size is checked before the second entry is read, since an index past the end of the list
  // is not allowed.
  ASSERT_EQ(a.mergingBillReportList->size(), 2);
  EXPECT_EQ(a.mergingBillReportList->at(1).id, 43);
  EXPECT_EQ(a.car, QStringLiteral("1กข 1234"));
  EXPECT_EQ(a.weighingIn, 1500.0);
  EXPECT_EQ(a.weighingOut, 1200.5);
  // The field tells three states apart: true, false and not given. An explicit false has to arrive
  // as a value, not as an absent one.
  EXPECT_EQ(a.autoPrint, false);
}

// The initial values differ from what an empty map gives: with no map the plate is "-", while a
// map lacking the key sets it to an empty text.
TEST(SummaryArguments, ArgumentsThatAreNoMapLeaveEveryInitialValue) {
  // No value at all, a text and a list: each is a different way of not being a map, and all three
  // must end the same.
  for (const QVariant& arguments : {QVariant(), QVariant(QStringLiteral("report")), QVariant(QVariantList{1})}) {
    const SummaryArguments a = readSummaryArguments(arguments);
    EXPECT_FALSE(a.isMap);
    EXPECT_EQ(a.car, QStringLiteral("-"));
    EXPECT_EQ(a.mode, QStringLiteral("view"));
    EXPECT_FALSE(a.report.id);
  }
  // A map without "car" shows no plate at all.
  EXPECT_EQ(readSummaryArguments(QVariantMap{}).car, QString());
}

}  // namespace
}  // namespace vantora
