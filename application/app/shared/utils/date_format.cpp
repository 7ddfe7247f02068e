/*
 * Renders dates from a small pattern language, with the Buddhist year and Western digits, and
 * builds Gregorian key texts. The formatter walks the pattern once, taking quoted text, runs of a
 * pattern letter or other characters in turn, and writes numbers itself so that the locale
 * supplies only day and month names. A last pass replaces Thai and Myanmar digits in the whole
 * output. The date-only overload feeds the same walk with midnight.
 */
#include "app/shared/utils/date_format.h"

#include <QLocale>

#include <algorithm>

namespace vantora {
namespace {

// Used for names only; an unknown or empty code falls to English.
QLocale localeOf(const QString& languageCode) {
  if (languageCode == QLatin1String("th")) return QLocale(QLocale::Thai, QLocale::Thailand);
  if (languageCode == QLatin1String("my")) return QLocale(QLocale::Burmese, QLocale::Myanmar);
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

// Western digits, zero-padded to `width`; never the locale's digits.
QString number(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

}  // namespace

QString formatBuddhistDate(const QDateTime& when, QStringView pattern, const QString& languageCode) {
  if (!when.isValid()) return QStringLiteral("-");
  const QDate date = when.date();
  const QTime time = when.time();
  const QLocale locale = localeOf(languageCode);
  QString out;
  qsizetype i = 0;
  while (i < pattern.size()) {
    const QChar c = pattern[i];
    if (c == QLatin1Char('\'')) {
      // A doubled quote outside quoted text is one literal quote and opens nothing.
      if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('\'')) {
        out += QLatin1Char('\'');
        i += 2;
        continue;
      }
      qsizetype end = i + 1;
      // Inside quotes, a doubled quote stays in the text: 'o''clock' gives o'clock. Without a
      // closing quote the rest of the pattern is literal, and the loop then ends because i lies
      // past the end.
      while (end < pattern.size()) {
        if (pattern[end] == QLatin1Char('\'')) {
          if (end + 1 < pattern.size() && pattern[end + 1] == QLatin1Char('\'')) {
            out += QLatin1Char('\'');
            end += 2;
            continue;
          }
          break;
        }
        out += pattern[end];
        ++end;
      }
      i = end + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    // A character outside Latin-1 becomes 0 here and so reaches the default case, which copies the
    // original.
    const char letter = c.toLatin1();
    // How much of the run this step consumes. A longer run is handled again from the remainder:
    // "ddddd" gives the full weekday name, then the day number.
    qsizetype used = run;
    switch (letter) {
      case 'd':
        used = std::min<qsizetype>(run, 4);
        if (used == 1) out += number(date.day(), 1);
        else if (used == 2) out += number(date.day(), 2);
        else out += locale.dayName(date.dayOfWeek(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'M':
        used = std::min<qsizetype>(run, 4);
        if (used == 1) out += number(date.month(), 1);
        else if (used == 2) out += number(date.month(), 2);
        else out += locale.monthName(date.month(), used == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
        break;
      case 'y':
        // For 2024 the year is 2567: "yyyy" gives 2567 and "yy" gives 67. "yyy" is taken as "yy"
        // plus a single y, which is copied as a letter, giving 67y.
        if (run >= 4) {
          used = 4;
          out += number(buddhistYear(date.year()), 4);
        } else if (run >= 2) {
          used = 2;
          out += number(buddhistYear(date.year()) % 100, 2);
        } else {
          out += c;
        }
        break;
      case 'H':
        used = std::min<qsizetype>(run, 2);
        // The width is a minimum: "H" gives 9 or 14, "HH" gives 09 or 14.
        out += number(time.hour(), int(used));
        break;
      case 'm':
        used = std::min<qsizetype>(run, 2);
        out += number(time.minute(), int(used));
        break;
      case 's':
        used = std::min<qsizetype>(run, 2);
        out += number(time.second(), int(used));
        break;
      default:
        out += pattern.mid(i, run);
        break;
    }
    i += used;
  }
  // Locale names carry no digits today; keep it so if a locale's data ever does.
  return toWesternDigits(out);
}

QString formatBuddhistDate(const QDate& date, QStringView pattern, const QString& languageCode) {
  if (!date.isValid()) return QStringLiteral("-");
  return formatBuddhistDate(QDateTime(date, QTime(0, 0)), pattern, languageCode);
}

// Fixed widths make the keys of four-digit years sort as text in date order. An invalid date gives
// an empty text here, not "-", so it cannot pass for a key.
QString formatDateKey(const QDate& date) {
  if (!date.isValid()) return {};
  return number(date.year(), 4) + QLatin1Char('-') + number(date.month(), 2) + QLatin1Char('-') +
         number(date.day(), 2);
}

// Works on its own copy. Each digit block is contiguous, so the offset from its zero is the value:
// U+0E55 minus U+0E50 is 5.
QString toWesternDigits(QString text) {
  for (QChar& c : text) {
    const char16_t u = c.unicode();
    if (u >= 0x0E50 && u <= 0x0E59) c = QChar(u'0' + (u - 0x0E50));
    else if (u >= 0x1040 && u <= 0x1049) c = QChar(u'0' + (u - 0x1040));
  }
  return text;
}

}  // namespace vantora
