#pragma once
// The dates and times users read: Buddhist year, month names in the UI language (or Thai where noted).
// Timestamps are epoch milliseconds shown in local time; date texts are ISO 8601 as the server writes
// them and are shown as written, without any UTC/local conversion. An absent value gives "-".
// `languageCode` empty means the current UI language.
#include <QString>
#include <QVariant>

#include <optional>

namespace vantora {

class DateTimeUtil {
 public:
  // "5 มกราคม 2567": month name always Thai.
  static QString convertDateToStringDate(const std::optional<QString>& dateText);
  // "5 January 2567": month name in the UI language.
  static QString convertTimeStampToStringDate(std::optional<qint64> timestamp, const QString& languageCode = {});
  // "5 January 2567 09:05:07".
  static QString convertTimeStampToStringDateAndTimeV2(std::optional<qint64> timestamp,
                                                       const QString& languageCode = {});
  // "HH:mm" of a timestamp (an integer) or of the written time of a date text; any other kind of value
  // (a real number, say) gives an empty text; an absent (null) value "-".
  static QString convertTimeStampToStringTimeFormat(const QVariant& value, const QString& languageCode = {});
  // "1/05/2567 09:05".
  static QString convertTimeStampToStringDateAndTimeNumberFormat(qint64 timestamp);
  // "1/05/2567 09:05", or "1/05/2567" without the time.
  static QString convertTimeStampToStringDateAndTimeNumberFormatENG(std::optional<qint64> timestamp,
                                                                    bool showTime = true);
  // "31/05/2567 10:15:00" of the written fields of a date text.
  static QString formatDateToStringWithTime(const std::optional<QString>& dateText);

  // The written fields of an ISO 8601 date text (date only, or date and time with an optional zone);
  // an invalid QDateTime when the text is no such date.
  static QDateTime parseWrittenDate(const QString& dateText);
};

}  // namespace vantora
