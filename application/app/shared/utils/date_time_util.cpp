/*
 * Maps the timestamps and date texts of the application to the fixed patterns users see, leaving
 * the rendering to formatBuddhistDate. Timestamps go through local time, while date texts go
 * through parseWrittenDate, which keeps their fields and ignores their zone. An absent value is
 * answered here with "-"; an unreadable text becomes an invalid date, for which the formatter
 * gives the same "-".
 */
#include "app/shared/utils/date_time_util.h"

#include "app/shared/utils/date_format.h"
#include "l10n/current_language.h"

#include <QDateTime>

namespace vantora {
namespace {

// Fixes the month name to Thai in convertDateToStringDate. The other patterns used with it are
// purely numeric, so there the language does not show.
const QString kDefaultDateLocale = QStringLiteral("th");

QString languageOr(const QString& languageCode) {
  // Looked up on each call, so a change of the stored language shows in the next text formatted.
  return languageCode.isEmpty() ? storedLanguageCode() : languageCode;
}

QDateTime localTimeOf(qint64 timestamp) { return QDateTime::fromMSecsSinceEpoch(timestamp); }

}  // namespace

QDateTime DateTimeUtil::parseWrittenDate(const QString& dateText) {
  const QString text = dateText.trimmed();
  if (text.isEmpty()) return {};
  // Accepts a time with or without milliseconds, and a zone.
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) {
    // Second try for a text the first parse refuses: a date alone, taken as midnight.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) return {};
    parsed = QDateTime(date, QTime(0, 0));
  }
  // Keep the fields as written: drop the zone without converting.
  return QDateTime(parsed.date(), parsed.time());
}

QString DateTimeUtil::convertDateToStringDate(const std::optional<QString>& dateText) {
  if (!dateText) return QStringLiteral("-");
  return formatBuddhistDate(parseWrittenDate(*dateText), u"d MMMM yyyy", kDefaultDateLocale);
}

// Zero is a real moment, not an absent one: it shows a date around 1 January 2513 (1970 + 543).
QString DateTimeUtil::convertTimeStampToStringDate(std::optional<qint64> timestamp, const QString& languageCode) {
  if (!timestamp) return QStringLiteral("-");
  return formatBuddhistDate(localTimeOf(*timestamp), u"d MMMM yyyy", languageOr(languageCode));
}

QString DateTimeUtil::convertTimeStampToStringDateAndTimeV2(std::optional<qint64> timestamp,
                                                           const QString& languageCode) {
  if (!timestamp) return QStringLiteral("-");
  return formatBuddhistDate(localTimeOf(*timestamp), u"d MMMM yyyy HH:mm:ss", languageOr(languageCode));
}

QString DateTimeUtil::convertTimeStampToStringTimeFormat(const QVariant& value, const QString& languageCode) {
  if (!value.isValid() || value.isNull()) return QStringLiteral("-");
  // Chosen by the type the variant holds, not by what it could convert to: the text
  // "1700000000000" is parsed as a date, not as a timestamp, and so gives "-".
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      // Only the integer types listed above reach this line, so the conversion never rounds a real
      // number.
      return formatBuddhistDate(localTimeOf(value.toLongLong()), u"HH:mm", languageOr(languageCode));
    case QMetaType::QString:
      return formatBuddhistDate(parseWrittenDate(value.toString()), u"HH:mm", languageOr(languageCode));
    default:
      return {};
  }
}

QString DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormat(qint64 timestamp) {
  // Takes no optional: a caller with a possibly absent timestamp needs the ENG variant, which
  // formats the same way and answers "-".
  return formatBuddhistDate(localTimeOf(timestamp), u"d/MM/yyyy HH:mm", kDefaultDateLocale);
}

QString DateTimeUtil::convertTimeStampToStringDateAndTimeNumberFormatENG(std::optional<qint64> timestamp,
                                                                        bool showTime) {
  if (!timestamp) return QStringLiteral("-");
  return formatBuddhistDate(localTimeOf(*timestamp), showTime ? u"d/MM/yyyy HH:mm" : u"d/MM/yyyy",
                            kDefaultDateLocale);
}

QString DateTimeUtil::formatDateToStringWithTime(const std::optional<QString>& dateText) {
  if (!dateText) return QStringLiteral("-");
  // A date without a time shows 00:00:00.
  return formatBuddhistDate(parseWrittenDate(*dateText), u"dd/MM/yyyy HH:mm:ss", kDefaultDateLocale);
}

}  // namespace vantora
