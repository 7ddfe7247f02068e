/*
 * Checks the date texts. formatBuddhistDate writes the Gregorian year plus 543 with names in the
 * asked language, while formatDateKey keeps the Gregorian year; both must use the digits 0 to 9.
 * The table covers patterns, languages and quoting, and the tests after it cover digits, invalid
 * dates and the default locale, which is shared by the process and has to be put back.
 */
#include "app/shared/utils/date_format.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace vantora {
namespace {

struct DateCase {
  QDateTime when;
  const char* pattern;
  const char* language;
  const char* expected;
};

class BuddhistDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(BuddhistDate, Formats) {
  const DateCase& c = GetParam();
  EXPECT_EQ(formatBuddhistDate(c.when, QString::fromUtf8(c.pattern), QString::fromUtf8(c.language)),
            QString::fromUtf8(c.expected));
}

// These two are one second apart: 2024 + 543 is 2567 and 2025 + 543 is 2568, so yy goes from 67 to
// 68.
const QDateTime lastOf2024(QDate(2024, 12, 31), QTime(23, 59, 59));
const QDateTime firstOf2025(QDate(2025, 1, 1), QTime(0, 0, 0));
// Day, month, hour, minute and second are all below ten, so a missing or unwanted leading zero
// shows in each field.
const QDateTime march5(QDate(2025, 3, 5), QTime(9, 7, 3));

INSTANTIATE_TEST_SUITE_P(
    Cases, BuddhistDate,
    ::testing::Values(
        // Around the new year the Buddhist year follows the Gregorian one.
        DateCase{lastOf2024, "d/M/yyyy HH:mm", "th", "31/12/2567 23:59"},
        DateCase{firstOf2025, "d/M/yyyy HH:mm", "th", "1/1/2568 00:00"},
        DateCase{lastOf2024, "yy", "en", "67"},
        DateCase{firstOf2025, "yy", "en", "68"},
        // No leading zeros for d and M; two digits for dd, MM, HH, mm, ss.
        DateCase{march5, "d/M/yyyy HH:mm", "th", "5/3/2568 09:07"},
        DateCase{march5, "dd-MM-yyyy HH:mm:ss", "my", "05-03-2568 09:07:03"},
        // Month names in the language, year still Buddhist.
        DateCase{march5, "d MMMM yyyy", "en", "5 March 2568"},
        DateCase{march5, "d MMM yyyy", "en", "5 Mar 2568"},
        DateCase{march5, "d MMMM yyyy", "th", "5 มีนาคม 2568"},
        DateCase{march5, "d MMM yy", "th", "5 มี.ค. 68"},
        // Myanmar: Myanmar month name, Western digits (QLocale would write ၅ and ၂၅၆၈).
        DateCase{march5, "d MMMM yyyy", "my", "5 မတ် 2568"},
        // Unsupported language: English names.
        DateCase{march5, "MMMM", "fr", "March"},
        // Quoted text is literal; '' is a quote.
        DateCase{march5, "'day' d 'o''clock' H", "en", "day 5 o'clock 9"},
        DateCase{march5, "dddd", "en", "Wednesday"}));

TEST(BuddhistDateText, NoLocaleDigitsInAnyLanguage) {
  for (const char* language : {"th", "en", "my"}) {
    for (const char* pattern : {"d MMMM yyyy HH:mm:ss", "dddd dd/MM/yy", "ddd MMM"}) {
      const QString text = formatBuddhistDate(march5, QString::fromUtf8(pattern), QString::fromUtf8(language));
      for (QChar c : text) {
        // isDigit is true for decimal digits of other scripts too, so a Thai or Myanmar digit gets
        // here and fails the range check.
        if (c.isDigit()) {
          EXPECT_TRUE(c.unicode() >= u'0' && c.unicode() <= u'9') << language << " " << pattern;
        }
      }
    }
  }
}

// Both overloads, with and without a time, give the dash; formatDateKey gives an empty text for an
// invalid date instead.
TEST(BuddhistDateText, InvalidDateIsADash) {
  EXPECT_EQ(formatBuddhistDate(QDateTime(), u"d/M/yyyy", QStringLiteral("th")), QStringLiteral("-"));
  EXPECT_EQ(formatBuddhistDate(QDate(), u"d/M/yyyy", QStringLiteral("th")), QStringLiteral("-"));
}

TEST(DateKey, GregorianWithWesternDigitsWhateverTheDefaultLocale) {
  // A default-constructed QLocale is the current default, kept here to be restored after the loop.
  const QLocale before;
  for (const QLocale& locale : {QLocale(QLocale::Thai), QLocale(QLocale::Burmese), QLocale(QLocale::English)}) {
    QLocale::setDefault(locale);
    EXPECT_EQ(formatDateKey(QDate(2024, 3, 5)), QStringLiteral("2024-03-05")) << locale.name().toStdString();
    // The year is padded to four digits, so keys have one width and sort by date as plain text.
    EXPECT_EQ(formatDateKey(QDate(987, 11, 23)), QStringLiteral("0987-11-23"));
  }
  QLocale::setDefault(before);
  EXPECT_TRUE(formatDateKey(QDate()).isEmpty());
}

TEST(WesternDigits, ThaiAndMyanmarDigitsBecomeAscii) {
  EXPECT_EQ(toWesternDigits(QStringLiteral("๐๑๒๓๔๕๖๗๘๙")), QStringLiteral("0123456789"));
  EXPECT_EQ(toWesternDigits(QStringLiteral("၀၁၂၃၄၅၆၇၈၉")), QStringLiteral("0123456789"));
  // Only digits of the two scripts change; letters, spaces and digits that are already western
  // pass through.
  EXPECT_EQ(toWesternDigits(QStringLiteral("ปี ๒๕๖๘ / 2025 မတ်")), QStringLiteral("ปี 2568 / 2025 မတ်"));
}

}  // namespace
}  // namespace vantora
