#pragma once
// The kit's date pickers, each opened through IDialogs and awaited: a day, a range of days, and a month
// of the statistics. "Today" comes from the Clock. Dates travel to and from the dialogs as "yyyy-MM-dd"
// texts, so no time zone shifts a day. `DatePickers` is the pickers' rules towards QML. Files:
// app/widget/dialogs/DayPicker.qml, DateRangePicker.qml, StatsMonthPicker.qml.
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <optional>

#include "app/core/i_dialogs.h"

namespace vantora {

// The day picker: `initial` (today when absent or outside the limits, then the nearest limit) and the
// first and last selectable days (no limit when absent).
struct DayPickerOptions {
  std::optional<QDate> initial;
  std::optional<QDate> first;
  std::optional<QDate> last;
};
// The picked day; none when the picker was cancelled or dismissed.
QCoro::Task<std::optional<QDate>> showDayPicker(IDialogs& dialogs, DayPickerOptions options);

struct DateRangeChoice {
  QDate start;
  QDate end;  // never before start
  bool operator==(const DateRangeChoice&) const = default;
};
// The range picker, calendar only: the help text heads it (nothing when empty).
struct DateRangePickerOptions {
  QString helpText;
  std::optional<DateRangeChoice> initial;
  std::optional<QDate> first;
  std::optional<QDate> last;
};
// The picked range (a single tapped day gives start = end); none when cancelled or dismissed.
QCoro::Task<std::optional<DateRangeChoice>> showDateRangePicker(IDialogs& dialogs, DateRangePickerOptions options);

// The statistics' month picker: the first day of the chosen month at local midnight; none when cancelled
// or dismissed.
QCoro::Task<std::optional<QDateTime>> showStatsMonthPicker(IDialogs& dialogs, std::optional<QDate> initialMonth);
// The short Thai month name, a blank and the Buddhist year: March 2025 gives "มี.ค. 2568".
QString statsMonthLabel(const QDate& date);
// "ม.ค." ... "ธ.ค." for 1 ... 12.
QString thaiShortMonthName(int month);

namespace date_pickers {
// Whether `day` lies within the limits (an invalid limit is none).
bool dayAllowed(const QDate& day, const QDate& first, const QDate& last);
// Whether any day of the month (year, month) lies within the limits.
bool monthAllowed(int year, int month, const QDate& first, const QDate& last);
// The range after a tap on `day`: a first tap (or one after a whole range) starts a new range; a second
// tap ends it, and one before the start starts it again there.
DateRangeChoice tapRange(const QDate& start, const QDate& end, const QDate& day);
// The statistics' months: one after the current month of `today` is refused.
bool statsMonthAllowed(int year, int month, const QDate& today);
bool statsNextYearAllowed(int year, const QDate& today);
}  // namespace date_pickers

class DatePickers : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  Q_INVOKABLE QString dayKey(int year, int month, int day) const;
  Q_INVOKABLE int yearOf(const QString& key) const;
  Q_INVOKABLE int monthOf(const QString& key) const;  // 1 ... 12
  Q_INVOKABLE bool dayEnabled(int year, int month, int day, const QString& first, const QString& last) const;
  Q_INVOKABLE bool monthEnabled(int year, int month, const QString& first, const QString& last) const;
  // "มกราคม 2569" in the Thai UI (Buddhist year), "January 2026" in English, the Myanmar names otherwise.
  Q_INVOKABLE QString monthTitle(int year, int month, const QString& language) const;
  // "พฤ. 15 ม.ค. 2569" in the Thai UI, "Thu, Jan 15, 2026" otherwise; "-" for no day.
  Q_INVOKABLE QString dayText(const QString& key, const QString& language) const;
  // The locale name of the weekday row and the grid ("th_TH", "en_US", "my_MM").
  Q_INVOKABLE QString localeName(const QString& language) const;
  // {"start", "end"} after a tap on `key` (end "" while open).
  Q_INVOKABLE QVariantMap tapRange(const QString& start, const QString& end, const QString& key) const;
  // Whether `key` lies in the closed range (an open range holds only its start).
  Q_INVOKABLE bool inRange(const QString& start, const QString& end, const QString& key) const;

  Q_INVOKABLE QString shortMonthName(int month) const { return thaiShortMonthName(month); }
  Q_INVOKABLE bool statsMonthEnabled(int year, int month, const QString& today) const;
  Q_INVOKABLE bool statsNextYearEnabled(int year, const QString& today) const;
};

}  // namespace vantora
