/*
 * Pins the exact strings DateTimeUtil makes from two kinds of input: date texts, whose written
 * fields are printed as they stand, and millisecond timestamps, which are read in the machine's
 * local time. The expected year is the Gregorian one plus 543, and a missing value is expected as
 * "-" wherever one is tried. Timestamps come from localMs, so the expected fields do not depend on
 * the time zone the tests run in.
 */
#include "app/shared/utils/date_time_util.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace vantora {
namespace {

// A QDateTime built without a zone is local time, so the fields given here are the ones a
// local-time formatter prints back. A fixed epoch number would print differently from zone to
// zone.
qint64 localMs(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
  return QDateTime(QDate(y, m, d), QTime(h, min, s)).toMSecsSinceEpoch();
}

QString dateText(const char* text) { return QString::fromUtf8(text); }

TEST(DateTimeUtil, DateTextAlwaysThaiMonth) {
  // The day loses its leading zero, and 2024 + 543 = 2567.
  EXPECT_EQ(DateTimeUtil::convertDateToStringDate(QStringLiteral("2024-01-05")), dateText("5 มกราคม 2567"));
  EXPECT_EQ(DateTimeUtil::convertDateToStringDate(QStringLiteral("2024-05-31T10:15:00.000Z")),
            dateText("31 พฤษภาคม 2567"));
  EXPECT_EQ(DateTimeUtil::convertDateToStringDate(std::nullopt), dateText("-"));
  // Text that cannot be parsed counts as missing: "-", neither an empty text nor an exception.
  EXPECT_EQ(DateTimeUtil::convertDateToStringDate(QStringLiteral("not a date")), dateText("-"));
}

// A date text shows its written fields: a late UTC time is not moved to the next local day.
TEST(DateTimeUtil, DateTextFieldsAreNotConverted) {
  EXPECT_EQ(DateTimeUtil::formatDateToStringWithTime(QStringLiteral("2024-05-31T23:30:00.000Z")),
            dateText("31/05/2567 23:30:00"));
  EXPECT_EQ(DateTimeUtil::formatDateToStringWithTime(QStringLiteral("2024-02-29T08:05:09")),
            dateText("29/02/2567 08:05:09"));
  // The offset is ignored too: 10:15 stays 10:15 and is not turned into 03:15 UTC.
  EXPECT_EQ(DateTimeUtil::formatDateToStringWithTime(QStringLiteral("2024-05-31T10:15:00+07:00")),
            dateText("31/05/2567 10:15:00"));
  EXPECT_EQ(DateTimeUtil::formatDateToStringWithTime(std::nullopt), dateText("-"));
}

struct TimestampCase {
  const char* language;
  const char* date;
  const char* dateAndTime;
};

class TimestampInLanguage : public ::testing::TestWithParam<TimestampCase> {};

TEST_P(TimestampInLanguage, MonthNamesFollowTheLanguageYearStaysBuddhist) {
  const TimestampCase& c = GetParam();
  // Single-digit fields show which parts are padded: the day stays "5", while the time becomes
  // "09:05:07".
  const qint64 ts = localMs(2024, 1, 5, 9, 5, 7);
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDate(ts, dateText(c.language)), dateText(c.date));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeV2(ts, dateText(c.language)), dateText(c.dateAndTime));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDate(std::nullopt, dateText(c.language)), dateText("-"));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeV2(std::nullopt, dateText(c.language)), dateText("-"));
}

INSTANTIATE_TEST_SUITE_P(Languages, TimestampInLanguage,
                         ::testing::Values(TimestampCase{"th", "5 มกราคม 2567", "5 มกราคม 2567 09:05:07"},
                                           TimestampCase{"en", "5 January 2567", "5 January 2567 09:05:07"},
                                           TimestampCase{"my", "5 ဇန်နဝါရီ 2567", "5 ဇန်နဝါရီ 2567 09:05:07"}));

TEST(DateTimeUtil, NumberFormats) {
  const qint64 ts = localMs(2024, 5, 1, 9, 5);
  // Here the day is unpadded but the month is padded, and the seconds are dropped.
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(ts), dateText("1/05/2567 09:05"));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(ts), dateText("1/05/2567 09:05"));
  // Passing false leaves the time off; the calls without the argument print it.
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(localMs(2024, 1, 5), false),
            dateText("5/01/2567"));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(std::nullopt), dateText("-"));
}

// The Buddhist year is only printed: 29 February of a leap year stays itself, and the year turns at the
// Gregorian new year.
TEST(DateTimeUtil, BuddhistYearIsOnlyPrinted) {
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDate(localMs(2024, 2, 29), dateText("en")), dateText("29 February 2567"));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(localMs(2024, 12, 31, 23, 59)),
            dateText("31/12/2567 23:59"));
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(localMs(2025, 1, 1, 0, 0)),
            dateText("1/01/2568 00:00"));
}

// QVariant lets one parameter carry a timestamp, a text or nothing, and the type it holds decides
// the result.
struct TimeKindCase {
  QVariant value;
  const char* expected;
};

class TimeFormatOfKinds : public ::testing::TestWithParam<TimeKindCase> {};

TEST_P(TimeFormatOfKinds, TimestampTextOrNothing) {
  EXPECT_EQ(DateTimeUtil::convertTimeStampToStringTimeFormat(GetParam().value, dateText("th")), dateText(GetParam().expected));
}

// Seconds are cut, not rounded: 07:03:59 gives "07:03". A double gives an empty text, whereas "-"
// is kept for an invalid QVariant.
INSTANTIATE_TEST_SUITE_P(
    Kinds, TimeFormatOfKinds,
    ::testing::Values(TimeKindCase{QVariant(localMs(2024, 1, 5, 7, 3, 59)), "07:03"},
                      TimeKindCase{QVariant(QStringLiteral("2024-05-31T10:15:00.000Z")), "10:15"},
                      TimeKindCase{QVariant(1704416400000.0), ""},  // a real number is no timestamp
                      TimeKindCase{QVariant(), "-"}));

}  // namespace
}  // namespace vantora
