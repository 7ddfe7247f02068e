#include "app/shared/utils/bill_code_util.h"

#include <QRegularExpression>
#include <QStringList>

namespace vantora {

const QRegularExpression& BillCodeUtil::_fullCodePattern() {
  // \w and \d stay ASCII (no Unicode properties): Thai digits never count as a code's digits.
  static const QRegularExpression pattern(QStringLiteral("^.{3}(\\w{2})\\d{8}([0-9A-Z]\\d{3})[A-Z]{3}\\z"));
  return pattern;
}

QString BillCodeUtil::shortCode(const std::optional<QString>& code) {
  const QString trimmed = code.value_or(QString()).trimmed();
  const QRegularExpressionMatch match = _fullCodePattern().match(trimmed);
  if (!match.hasMatch()) return trimmed;
  return match.captured(1) + match.captured(2);
}

QString BillCodeUtil::shortCodeLines(const std::optional<QString>& code) {
  const QString text = code.value_or(QString());
  if (!text.contains(QLatin1Char('\n'))) return shortCode(text);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString& line : lines) line = shortCode(line);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace vantora
