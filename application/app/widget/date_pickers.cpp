/*
 * Opens the day, range and month dialogs through IDialogs and answers the rules their calendars
 * ask about. Each opener is a coroutine that turns its options into a map of text keys, awaits the
 * dialog, then parses the answer and checks it again before returning it. The checks are plain
 * functions in `date_pickers`, shared by the openers and the QML-facing `DatePickers`, so a
 * calendar cell and the final answer are judged alike. An invalid QDate stands for "no day" or "no
 * limit" throughout and travels as an empty text.
 */
#include "app/widget/date_pickers.h"

#include "app/core/clock.h"
#include "app/shared/utils/date_format.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QVariant>

#include <algorithm>

namespace vantora {

namespace {

const QString kKeyFormat = QStringLiteral("yyyy-MM-dd");

// Together with dayOf this maps "no day" to an empty text and back. Text that does not parse also
// comes back as an invalid date.
QString keyOf(const QDate& day) { return day.isValid() ? day.toString(kKeyFormat) : QString(); }
QDate dayOf(const QString& key) { return key.isEmpty() ? QDate() : QDate::fromString(key, kKeyFormat); }
// Folds an absent option and a present but invalid one into the same invalid QDate, so later code
// has one case to test.
QDate validOr(const std::optional<QDate>& day) { return day && day->isValid() ? *day : QDate(); }
QDate today() { return Clock::instance().now().date(); }

// `day` moved into the limits.
QDate clamped(QDate day, const QDate& first, const QDate& last) {
  // An invalid limit is skipped. If `first` lies after `last`, the second test wins and the result
  // is `last`, which dayAllowed then refuses.
  if (first.isValid() && day < first) day = first;
  if (last.isValid() && day > last) day = last;
  return day;
}

QVariantMap limitArguments(const QDate& first, const QDate& last) {
  return {{QStringLiteral("first"), keyOf(first)},
          {QStringLiteral("last"), keyOf(last)},
          {QStringLiteral("today"), keyOf(today())},
          {QStringLiteral("language"), storedLanguageCode()},
          {QStringLiteral("landscape"), MessageUtil::isLandscapeImageEnabled()}};
}

}  // namespace

namespace date_pickers {

bool dayAllowed(const QDate& day, const QDate& first, const QDate& last) {
  return day.isValid() && (!first.isValid() || day >= first) && (!last.isValid() || day <= last);
}

// A month counts as soon as it overlaps the limits, so its last day is held against `first` and
// its first day against `last`. With `first` 2025-03-20, March passes because the 31st is not
// before the 20th; with `last` 2025-03-20, April fails because it starts after it.
bool monthAllowed(int year, int month, const QDate& first, const QDate& last) {
  const QDate start(year, month, 1);
  if (!start.isValid()) return false;
  // Going to the next month and one day back finds the length of the month: February 2024 becomes
  // March 1, then February 29.
  const QDate end = start.addMonths(1).addDays(-1);
  return (!first.isValid() || end >= first) && (!last.isValid() || start <= last);
}

DateRangeChoice tapRange(const QDate& start, const QDate& end, const QDate& day) {
  // From nothing, tapping the 10th gives 10 and open; the 15th then gives 10 to 15; the 12th after
  // that opens a new range at 12. Tapping the 10th twice closes a one-day range, since only an
  // earlier day restarts it.
  if (!start.isValid() || end.isValid() || day < start) return {day, QDate()};
  return {start, day};
}

// For a `today` in March 2025, 2025/3 and 2024/12 pass while 2025/4 is refused. The month itself
// is not checked for 1 to 12 here; showStatsMonthPicker does that by building a date.
bool statsMonthAllowed(int year, int month, const QDate& today) {
  return year < today.year() || (year == today.year() && month <= today.month());
}

// Strictly less: from the current year, the next one would hold no selectable month.
bool statsNextYearAllowed(int year, const QDate& today) { return year < today.year(); }

}  // namespace date_pickers

QString thaiShortMonthName(int month) {
  static const QStringList names{QStringLiteral("ม.ค."),  QStringLiteral("ก.พ."), QStringLiteral("มี.ค."),
                                 QStringLiteral("เม.ย."), QStringLiteral("พ.ค."), QStringLiteral("มิ.ย."),
                                 QStringLiteral("ก.ค."),  QStringLiteral("ส.ค."), QStringLiteral("ก.ย."),
                                 QStringLiteral("ต.ค."),  QStringLiteral("พ.ย."), QStringLiteral("ธ.ค.")};
  // The range test keeps names.at() within the list; other numbers give an empty text.
  return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString statsMonthLabel(const QDate& date) {
  if (!date.isValid()) return QString();
  return thaiShortMonthName(date.month()) + QLatin1Char(' ') + QString::number(buddhistYear(date.year()));
}

// The options are taken by value so that the coroutine keeps its own copy while suspended.
// `dialogs` is a reference and must outlive the wait.
QCoro::Task<std::optional<QDate>> showDayPicker(IDialogs& dialogs, DayPickerOptions options) {
  const QDate first = validOr(options.first);
  const QDate last = validOr(options.last);
  // Clamping also covers the fallback: when today is past `last`, the picker opens on `last`.
  const QDate initial = clamped(options.initial && options.initial->isValid() ? *options.initial : today(), first, last);
  QVariantMap arguments = limitArguments(first, last);
  arguments.insert(QStringLiteral("initial"), keyOf(initial));
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("DayPicker"), arguments);
  if (outcome.reason != DismissReason::Ok) co_return std::nullopt;
  // A missing answer becomes an empty text and then an invalid day, which the check below turns
  // into none.
  const QDate picked = dayOf(outcome.answer.toString());
  // The dialog offers nothing outside the limits; an answer that lies there is no answer.
  if (!date_pickers::dayAllowed(picked, first, last)) co_return std::nullopt;
  co_return picked;
}

QCoro::Task<std::optional<DateRangeChoice>> showDateRangePicker(IDialogs& dialogs, DateRangePickerOptions options) {
  const QDate first = validOr(options.first);
  const QDate last = validOr(options.last);
  QVariantMap arguments = limitArguments(first, last);
  if (!options.helpText.isEmpty()) arguments.insert(QStringLiteral("helpText"), options.helpText);
  // Without a valid start, neither key is sent and the dialog gets no initial range.
  if (options.initial && options.initial->start.isValid()) {
    const QDate start = clamped(options.initial->start, first, last);
    // A range still open is sent as a single day. Each end is clamped on its own: with `first` on
    // March 5, March 1 to 10 becomes March 5 to 10.
    const QDate end = clamped(options.initial->end.isValid() ? options.initial->end : start, first, last);
    // Putting the two in order here lets a reversed initial range through without breaking start
    // <= end.
    arguments.insert(QStringLiteral("start"), keyOf(std::min(start, end)));
    arguments.insert(QStringLiteral("end"), keyOf(std::max(start, end)));
  }
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("DateRangePicker"), arguments);
  if (outcome.reason != DismissReason::Ok) co_return std::nullopt;
  const QVariantMap answer = outcome.answer.toMap();
  QDate start = dayOf(answer.value(QStringLiteral("start")).toString());
  QDate end = dayOf(answer.value(QStringLiteral("end")).toString());
  // Filling the end must come before the swap: an invalid date sorts before valid ones, so an open
  // range would otherwise be turned round and lose its start.
  if (!end.isValid()) end = start;
  if (end < start) std::swap(start, end);
  // Both ends are checked, which also refuses an answer without a start.
  if (!date_pickers::dayAllowed(start, first, last) || !date_pickers::dayAllowed(end, first, last)) co_return std::nullopt;
  co_return DateRangeChoice{start, end};
}

QCoro::Task<std::optional<QDateTime>> showStatsMonthPicker(IDialogs& dialogs, std::optional<QDate> initialMonth) {
  // Read once, before the wait, so the answer is judged by the same day the dialog was given, even
  // if the month changes while it is open.
  const QDate now = today();
  QVariantMap arguments{{QStringLiteral("today"), keyOf(now)},
                        {QStringLiteral("year"), initialMonth && initialMonth->isValid() ? initialMonth->year() : now.year()}};
  if (initialMonth && initialMonth->isValid()) arguments.insert(QStringLiteral("initial"), keyOf(*initialMonth));
  const DialogOutcome outcome = co_await dialogs.ask(QStringLiteral("StatsMonthPicker"), arguments);
  if (outcome.reason != DismissReason::Ok) co_return std::nullopt;
  const QVariantMap answer = outcome.answer.toMap();
  const int year = answer.value(QStringLiteral("year")).toInt();
  const int month = answer.value(QStringLiteral("month")).toInt();
  // Missing fields read as 0, and a month such as 13 makes no date either, so building the day
  // rejects both.
  const QDate day(year, month, 1);
  if (!day.isValid() || !date_pickers::statsMonthAllowed(year, month, now)) co_return std::nullopt;
  co_return QDateTime(day, QTime(0, 0), Qt::LocalTime);
}

// A day that does not exist, such as February 30, gives an empty key.
QString DatePickers::dayKey(int year, int month, int day) const { return keyOf(QDate(year, month, day)); }
// An empty or unreadable key gives 0, as does monthOf.
int DatePickers::yearOf(const QString& key) const { return dayOf(key).year(); }
int DatePickers::monthOf(const QString& key) const { return dayOf(key).month(); }

// An empty limit key parses to an invalid date and therefore sets no limit.
bool DatePickers::dayEnabled(int year, int month, int day, const QString& first, const QString& last) const {
  return date_pickers::dayAllowed(QDate(year, month, day), dayOf(first), dayOf(last));
}

bool DatePickers::monthEnabled(int year, int month, const QString& first, const QString& last) const {
  return date_pickers::monthAllowed(year, month, dayOf(first), dayOf(last));
}

QString DatePickers::monthTitle(int year, int month, const QString& language) const {
  return formatBuddhistDate(QDate(year, month, 1), u"MMMM yyyy", language);
}

QString DatePickers::dayText(const QString& key, const QString& language) const {
  const QDate day = dayOf(key);
  if (!day.isValid()) return QStringLiteral("-");
  return formatBuddhistDate(day, language == QLatin1String("th") ? u"ddd d MMM yyyy" : u"ddd, MMM d, yyyy", language);
}

QString DatePickers::localeName(const QString& language) const {
  if (language == QLatin1String("th")) return QStringLiteral("th_TH");
  if (language == QLatin1String("my")) return QStringLiteral("my_MM");
  return QStringLiteral("en_US");
}

// Keeps no state: the caller passes the returned texts back in as `start` and `end` on the next
// tap.
QVariantMap DatePickers::tapRange(const QString& start, const QString& end, const QString& key) const {
  const DateRangeChoice next = date_pickers::tapRange(dayOf(start), dayOf(end), dayOf(key));
  return {{QStringLiteral("start"), keyOf(next.start)}, {QStringLiteral("end"), keyOf(next.end)}};
}

bool DatePickers::inRange(const QString& start, const QString& end, const QString& key) const {
  const QDate a = dayOf(start);
  const QDate b = dayOf(end);
  const QDate day = dayOf(key);
  if (!a.isValid() || !day.isValid()) return false;
  return b.isValid() ? day >= a && day <= b : day == a;
}

// With an empty `today` its year reads as 0, so months of positive years are refused.
bool DatePickers::statsMonthEnabled(int year, int month, const QString& today) const {
  return date_pickers::statsMonthAllowed(year, month, dayOf(today));
}

bool DatePickers::statsNextYearEnabled(int year, const QString& today) const {
  return date_pickers::statsNextYearAllowed(year, dayOf(today));
}

}  // namespace vantora
