#pragma once
// Dates as users read them carry the Buddhist-era year (Gregorian + 543) in every language, with month
// and day names in the UI language. Keys and wire dates stay Gregorian. Both always use Western digits:
// Myanmar's and Thai's own digits never appear, whatever QLocale would choose for the language.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace vantora {

constexpr int buddhistEraOffset = 543;
constexpr int buddhistYear(int gregorianYear) { return gregorianYear + buddhistEraOffset; }

// Formats with the pattern letters d dd ddd dddd (day, weekday names), M MM MMM MMMM (month, month
// names), yy yyyy (Buddhist year), H HH m mm s ss; text in single quotes is literal ('' is a quote);
// other characters are copied. Names follow `languageCode` ("th", "en", "my"; anything else: English).
// An invalid date gives "-".
QString formatBuddhistDate(const QDateTime& when, QStringView pattern, const QString& languageCode);
QString formatBuddhistDate(const QDate& date, QStringView pattern, const QString& languageCode);

// "yyyy-MM-dd" in the Gregorian calendar with Western digits (grouping keys, wire dates).
QString formatDateKey(const QDate& date);

// Thai (๐-๙) and Myanmar (၀-၉) digits replaced by 0-9; everything else unchanged.
QString toWesternDigits(QString text);

}  // namespace vantora
