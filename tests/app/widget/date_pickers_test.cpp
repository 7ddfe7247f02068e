/*
 * Checks the date pickers in two layers: the limit, tap and label rules as direct calls, then the
 * picker coroutines against a scripted dialog. In the second layer a test queues an answer in
 * FakeDialogs, pickNow runs the picker to its end, and the test compares both the result and the
 * arguments recorded for the opened dialog. Dates cross that boundary as ISO text. Those tests
 * need the fake clock at kNow before a picker runs, while the stats rules get today as a
 * parameter.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <optional>

#include "app/core/clock.h"
#include "app/widget/date_pickers.h"
#include "support/fake_dialogs.h"

namespace vantora::test {
namespace {

// The task is moved into the coroutine's own frame, but out stays a raw pointer, so the caller
// must keep the optional alive until the coroutine has finished.
template <typename T>
QCoro::Task<> storePickerResult(QCoro::Task<T> task, std::optional<T>* out) {
  *out = co_await std::move(task);
}

// The picker's answer once the scripted dialog answered (the fake answers at once).
template <typename T>
T pickNow(QCoro::Task<T> task) {
  // Starts empty so that a picker that never finishes differs from one that finishes with no
  // answer: for a day picker T is itself an optional, and a cancel gives an engaged result holding
  // std::nullopt.
  std::optional<T> result;
  // QCoro tasks start eagerly, so the picker already runs up to its first suspension inside this
  // call.
  auto runner = storePickerResult(std::move(task), &result);
  // A single pass for resumptions that are already queued; it does not wait, so a picker that
  // needs more time fails the check below.
  QCoreApplication::processEvents();
  EXPECT_TRUE(result.has_value()) << "the picker did not complete";
  // EXPECT_TRUE does not leave the function, so some value must still be returned; the test is
  // already marked as failed by then.
  return result.value_or(T{});
}

// A day that does not exist, such as d(2026, 2, 30), gives an invalid QDate, and the limit tables
// use an invalid date for "no limit", so a typo here can change what a row tests.
QDate d(int y, int m, int day) { return QDate(y, m, day); }

// "Today" of every case: 15 January 2026, 09:00.
const QDateTime kNow(QDate(2026, 1, 15), QTime(9, 0));

// An invalid first or last means that side is open. The name becomes the gtest suffix, so it has
// to be unique in its table and keep to letters, digits and underscores.
struct DayCase {
  const char* name;
  QDate day;
  QDate first;
  QDate last;
  bool allowed;
};
// gtest finds this by argument-dependent lookup; without it a failing case would be printed as raw
// bytes.
void PrintTo(const DayCase& c, std::ostream* os) { *os << c.name; }

class DayLimits : public ::testing::TestWithParam<DayCase> {};

// Puts each row through both entries, the QDate function and the object taking numbers and text,
// so the two cannot drift apart.
TEST_P(DayLimits, ADayIsOfferedOnlyWithinTheLimits) {
  const DayCase& c = GetParam();
  EXPECT_EQ(date_pickers::dayAllowed(c.day, c.first, c.last), c.allowed);
  DatePickers rules;
  // A set limit is passed as text such as 2006-01-15, a missing one as an empty string.
  const QString first = c.first.isValid() ? c.first.toString(Qt::ISODate) : QString();
  const QString last = c.last.isValid() ? c.last.toString(Qt::ISODate) : QString();
  // In the no_day row an invalid QDate yields 0 for year, month and day, so dayEnabled must also
  // refuse 0, 0, 0.
  EXPECT_EQ(rules.dayEnabled(c.day.year(), c.day.month(), c.day.day(), first, last), c.allowed) << "the QML face agrees";
}

// Both limits are inclusive: 15 January 2006 is allowed and the 14th is not. An invalid day is
// refused even when both sides are open.
const DayCase kDayCases[] = {
    {"first_day", d(2006, 1, 15), d(2006, 1, 15), d(2026, 1, 15), true},
    {"day_before_first", d(2006, 1, 14), d(2006, 1, 15), d(2026, 1, 15), false},
    {"last_day", d(2026, 1, 15), d(2006, 1, 15), d(2026, 1, 15), true},
    {"day_after_last", d(2026, 1, 16), d(2006, 1, 15), d(2026, 1, 15), false},
    {"no_lower_limit", d(1990, 6, 1), QDate(), d(2026, 1, 15), true},
    {"no_upper_limit", d(2099, 6, 1), d(2020, 1, 1), QDate(), true},
    {"no_day", QDate(), QDate(), QDate(), false},
};
INSTANTIATE_TEST_SUITE_P(Cases, DayLimits, ::testing::ValuesIn(kDayCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct MonthCase {
  const char* name;
  int year;
  int month;
  QDate first;
  QDate last;
  bool allowed;
};
void PrintTo(const MonthCase& c, std::ostream* os) { *os << c.name; }

class MonthLimits : public ::testing::TestWithParam<MonthCase> {};

// A month can be shown while one of its days can be picked: the navigation stops at the limits' months.
TEST_P(MonthLimits, AMonthIsShownWhileOneOfItsDaysIsAllowed) {
  const MonthCase& c = GetParam();
  EXPECT_EQ(date_pickers::monthAllowed(c.year, c.month, c.first, c.last), c.allowed);
}

// The whole month counts, not just its first day: with first at 31 January 2020, January stays
// visible for that single day, though 1 January lies before the limit.
const MonthCase kMonthCases[] = {
    {"month_of_the_last_day", 2026, 1, d(2006, 1, 15), d(2026, 1, 15), true},
    {"month_after_the_last_day", 2026, 2, d(2006, 1, 15), d(2026, 1, 15), false},
    {"month_of_the_first_day", 2006, 1, d(2006, 1, 15), d(2026, 1, 15), true},
    {"month_before_the_first_day", 2005, 12, d(2006, 1, 15), d(2026, 1, 15), false},
    {"first_day_on_the_months_last", 2020, 1, d(2020, 1, 31), QDate(), true},
    {"unlimited", 1900, 1, QDate(), QDate(), true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MonthLimits, ::testing::ValuesIn(kMonthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// start and end are the selection before the tap, after is the whole selection expected from it.
struct TapCase {
  const char* name;
  QDate start;
  QDate end;
  QDate tapped;
  DateRangeChoice after;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class RangeTaps : public ::testing::TestWithParam<TapCase> {};

TEST_P(RangeTaps, ATapStartsOrEndsTheRangeAndTheStartNeverFollowsTheEnd) {
  const TapCase& c = GetParam();
  const DateRangeChoice next = date_pickers::tapRange(c.start, c.end, c.tapped);
  EXPECT_EQ(next.start, c.after.start);
  EXPECT_EQ(next.end, c.after.end);
  // While the range is open its end is invalid, and an invalid QDate sorts before every valid one,
  // so the comparison would fail without this guard.
  if (next.end.isValid()) EXPECT_LE(next.start, next.end);
}

// With 5 January pending, a tap on the 9th closes 5 to 9 and a tap on the 5th closes a one-day
// range, but a tap on the 2nd starts over from the 2nd instead of swapping. Once a range is whole,
// a tap inside it also starts over.
const TapCase kTapCases[] = {
    {"first_tap_starts", QDate(), QDate(), d(2026, 1, 5), {d(2026, 1, 5), QDate()}},
    {"second_tap_ends", d(2026, 1, 5), QDate(), d(2026, 1, 9), {d(2026, 1, 5), d(2026, 1, 9)}},
    {"same_day_twice", d(2026, 1, 5), QDate(), d(2026, 1, 5), {d(2026, 1, 5), d(2026, 1, 5)}},
    {"earlier_tap_starts_again", d(2026, 1, 5), QDate(), d(2026, 1, 2), {d(2026, 1, 2), QDate()}},
    {"tap_after_a_whole_range", d(2026, 1, 5), d(2026, 1, 9), d(2026, 1, 7), {d(2026, 1, 7), QDate()}},
};
INSTANTIATE_TEST_SUITE_P(Cases, RangeTaps, ::testing::ValuesIn(kTapCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct StatsMonthCase {
  const char* name;
  int year;
  int month;
  bool allowed;
};
void PrintTo(const StatsMonthCase& c, std::ostream* os) { *os << c.name; }

class StatsMonths : public ::testing::TestWithParam<StatsMonthCase> {};

// Today is March 2025: the months after it are refused, every month of an earlier year is offered.
TEST_P(StatsMonths, MonthsAfterTheCurrentOneAreRefused) {
  const StatsMonthCase& c = GetParam();
  const QDate today(2025, 3, 20);
  EXPECT_EQ(date_pickers::statsMonthAllowed(c.year, c.month, today), c.allowed);
}

// The month number alone does not decide: December 2024 passes although 12 is above 3, and January
// 2026 fails although 1 is below 3.
const StatsMonthCase kStatsMonthCases[] = {
    {"current_month", 2025, 3, true},       {"month_before", 2025, 2, true},
    {"month_after", 2025, 4, false},        {"december_this_year", 2025, 12, false},
    {"december_last_year", 2024, 12, true}, {"january_next_year", 2026, 1, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatsMonths, ::testing::ValuesIn(kStatsMonthCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The argument is the year on show, not the one to go to: from 2024 the step leads to 2025 and is
// allowed, from 2025 it would lead past the current year.
TEST(StatsMonthPicker, TheRightChevronGoesOnlyUpToTheCurrentYear) {
  const QDate today(2025, 3, 20);
  EXPECT_TRUE(date_pickers::statsNextYearAllowed(2024, today));
  EXPECT_FALSE(date_pickers::statsNextYearAllowed(2025, today));
  EXPECT_FALSE(date_pickers::statsNextYearAllowed(2026, today));
}

// The Buddhist year is the Gregorian one plus 543, so 2025 becomes 2568 and 2024 becomes 2567.
TEST(StatsMonthLabel, ShortThaiMonthAndBuddhistYear) {
  EXPECT_EQ(statsMonthLabel(QDate(2025, 3, 1)), QString::fromUtf8("มี.ค. 2568"));
  EXPECT_EQ(statsMonthLabel(QDate(2025, 3, 31)), QString::fromUtf8("มี.ค. 2568")) << "any day of the month";
  EXPECT_EQ(statsMonthLabel(QDate(2024, 12, 1)), QString::fromUtf8("ธ.ค. 2567"));
  EXPECT_EQ(statsMonthLabel(QDate(2026, 1, 15)), QString::fromUtf8("ม.ค. 2569"));
  // An invalid date gives an empty label instead of a month and year made up of zeros.
  EXPECT_TRUE(statsMonthLabel(QDate()).isEmpty());
}

// What the pickers hand the dialogs and how they read the answers, on the fake clock.
class PickerCalls : public ::testing::Test {
 protected:
  ScopedFakeClock clock{kNow};
  FakeDialogs dialogs;
  // The index counts the dialogs opened within one test, so the arguments of a second picker call
  // are sent(1).
  const QVariantMap& sent(size_t i = 0) const { return dialogs.opened().at(i).arguments; }
};

TEST_F(PickerCalls, TheDayPickerStartsAtTodayOfTheClockAndAnswersThePickedDay) {
  // The answer has to be queued before the picker is called, because the fake replies as soon as
  // the dialog opens.
  dialogs.answer(QStringLiteral("DayPicker"), QStringLiteral("2025-12-24"), DismissReason::Ok);
  // No initial day is given, so the dialog must be sent the clock's day for it, here the same as
  // last.
  const auto picked = pickNow(showDayPicker(dialogs, {.first = kNow.date().addYears(-20), .last = kNow.date()}));
  EXPECT_EQ(picked, std::optional<QDate>(d(2025, 12, 24)));
  EXPECT_EQ(sent().value(QStringLiteral("initial")).toString(), QStringLiteral("2026-01-15"));
  EXPECT_EQ(sent().value(QStringLiteral("today")).toString(), QStringLiteral("2026-01-15"));
  EXPECT_EQ(sent().value(QStringLiteral("first")).toString(), QStringLiteral("2006-01-15"));
  EXPECT_EQ(sent().value(QStringLiteral("last")).toString(), QStringLiteral("2026-01-15"));
}

// initialSent is what the dialog received and result what the caller got, so a row can check the
// moved initial day apart from the answer.
struct DayAnswerCase {
  const char* name;
  DayPickerOptions options;
  QVariant answer;
  DismissReason reason;
  QString initialSent;
  std::optional<QDate> result;
};
void PrintTo(const DayAnswerCase& c, std::ostream* os) { *os << c.name; }

class DayAnswers : public ::testing::TestWithParam<DayAnswerCase> {
 protected:
  // Rows without an initial day expect 2026-01-15, which holds only while this clock is in place.
  ScopedFakeClock clock{kNow};
};

TEST_P(DayAnswers, OnlyAPickedDayWithinTheLimitsComesBack) {
  const DayAnswerCase& c = GetParam();
  FakeDialogs dialogs;
  dialogs.answer(QStringLiteral("DayPicker"), c.answer, c.reason);
  EXPECT_EQ(pickNow(showDayPicker(dialogs, c.options)), c.result);
  EXPECT_EQ(dialogs.opened().at(0).arguments.value(QStringLiteral("initial")).toString(), c.initialSent);
}

// An Ok alone is not enough: 16 January is dropped when last is the 15th, so the answer is checked
// against the limits again. An initial day outside the limits moves to the nearer one: 1 March
// 2026 becomes 10 January, 1 March 2019 becomes 1 January 2020.
const DayAnswerCase kDayAnswers[] = {
    {"cancel", {.initial = d(2025, 6, 1)}, QVariant(), DismissReason::Cancel, QStringLiteral("2025-06-01"), std::nullopt},
    {"tap_outside", {}, QVariant(), DismissReason::TapOutside, QStringLiteral("2026-01-15"), std::nullopt},
    {"answer_after_the_last_day", {.last = d(2026, 1, 15)}, QStringLiteral("2026-01-16"), DismissReason::Ok,
     QStringLiteral("2026-01-15"), std::nullopt},
    {"initial_after_the_last_day_moves_to_it", {.initial = d(2026, 3, 1), .last = d(2026, 1, 10)},
     QStringLiteral("2026-01-10"), DismissReason::Ok, QStringLiteral("2026-01-10"), d(2026, 1, 10)},
    {"initial_before_the_first_day_moves_to_it", {.initial = d(2019, 3, 1), .first = d(2020, 1, 1)},
     QStringLiteral("2020-01-01"), DismissReason::Ok, QStringLiteral("2020-01-01"), d(2020, 1, 1)},
};
INSTANTIATE_TEST_SUITE_P(Cases, DayAnswers, ::testing::ValuesIn(kDayAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerCalls, TheRangePickerAnswersStartBeforeEndAndNoneOnCancel) {
  // Unlike tapRange, which starts over on an earlier day, the picker puts a reversed answer in
  // order: 10 to 3 January comes back as 3 to 10.
  const QVariantMap reversed{{QStringLiteral("start"), QStringLiteral("2026-01-10")}, {QStringLiteral("end"), QStringLiteral("2026-01-03")}};
  dialogs.answer(QStringLiteral("DateRangePicker"), reversed, DismissReason::Ok);
  const auto range = pickNow(showDateRangePicker(dialogs, {.helpText = QString::fromUtf8("เลือกช่วงวันที่ (ไม่เกิน 60 วัน)"),
                                                           .initial = DateRangeChoice{d(2026, 1, 8), d(2026, 1, 15)},
                                                           .first = kNow.date().addYears(-20), .last = kNow.date()}));
  // The outer parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_EQ(range, (std::optional<DateRangeChoice>(DateRangeChoice{d(2026, 1, 3), d(2026, 1, 10)})));
  EXPECT_EQ(sent().value(QStringLiteral("start")).toString(), QStringLiteral("2026-01-08"));
  EXPECT_EQ(sent().value(QStringLiteral("end")).toString(), QStringLiteral("2026-01-15"));
  EXPECT_EQ(sent().value(QStringLiteral("helpText")).toString(), QString::fromUtf8("เลือกช่วงวันที่ (ไม่เกิน 60 วัน)"));

  // A start with an empty end is read as a one-day range, 4 to 4 January.
  const QVariantMap oneDay{{QStringLiteral("start"), QStringLiteral("2026-01-04")}, {QStringLiteral("end"), QString()}};
  dialogs.answer(QStringLiteral("DateRangePicker"), oneDay, DismissReason::Ok);
  EXPECT_EQ(pickNow(showDateRangePicker(dialogs, {})), (std::optional<DateRangeChoice>(DateRangeChoice{d(2026, 1, 4), d(2026, 1, 4)})));
  EXPECT_FALSE(sent(1).contains(QStringLiteral("start"))) << "no initial range, none sent";

  // The same map as in the first call, now with Cancel: the dismiss reason decides, even when
  // dates came along.
  dialogs.answer(QStringLiteral("DateRangePicker"), reversed, DismissReason::Cancel);
  EXPECT_EQ(pickNow(showDateRangePicker(dialogs, {})), std::nullopt);
}

TEST_F(PickerCalls, TheMonthPickerAnswersTheFirstOfTheMonthAtLocalMidnight) {
  dialogs.answer(QStringLiteral("StatsMonthPicker"), QVariantMap{{QStringLiteral("year"), 2025}, {QStringLiteral("month"), 3}},
                 DismissReason::Ok);
  // The initial month lies in 2025 while the clock stands in 2026, so the year check below shows
  // which of the two was used.
  const auto month = pickNow(showStatsMonthPicker(dialogs, QDate(2025, 7, 1)));
  ASSERT_TRUE(month.has_value());
  EXPECT_EQ(*month, QDateTime(QDate(2025, 3, 1), QTime(0, 0), Qt::LocalTime));
  // Checked separately because QDateTime equality compares instants, so an equal moment held in
  // UTC would pass the line above.
  EXPECT_EQ(month->timeSpec(), Qt::LocalTime);
  EXPECT_EQ(sent().value(QStringLiteral("year")).toInt(), 2025) << "the initial month's year";
  EXPECT_EQ(sent().value(QStringLiteral("initial")).toString(), QStringLiteral("2025-07-01"));
  EXPECT_EQ(sent().value(QStringLiteral("today")).toString(), QStringLiteral("2026-01-15"));

  // Without a month the clock's year shows; a month after today's is no answer; cancel is none.
  dialogs.answer(QStringLiteral("StatsMonthPicker"), QVariantMap{{QStringLiteral("year"), 2026}, {QStringLiteral("month"), 2}},
                 DismissReason::Ok);
  // The clock stands in January 2026, so February is refused although the dialog answered Ok.
  EXPECT_EQ(pickNow(showStatsMonthPicker(dialogs, std::nullopt)), std::nullopt);
  EXPECT_EQ(sent(1).value(QStringLiteral("year")).toInt(), 2026);
  EXPECT_FALSE(sent(1).contains(QStringLiteral("initial")));
  dialogs.answer(QStringLiteral("StatsMonthPicker"), QVariant(), DismissReason::Cancel);
  EXPECT_EQ(pickNow(showStatsMonthPicker(dialogs, std::nullopt)), std::nullopt);
}

}  // namespace
}  // namespace vantora::test
