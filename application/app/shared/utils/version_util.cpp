#include "app/shared/utils/version_util.h"

#include <QStringList>

#include <algorithm>

namespace vantora {

namespace {

// One part of a version: optional blanks, an optional "-", decimal digits, optional blanks ("+" never gets
// here: the text was cut at the first one). Out-of-range numbers do not parse.
std::optional<qint64> versionPart(const QString& text) {
  const QString part = text.trimmed();
  qsizetype digitsFrom = 0;
  if (part.startsWith(QLatin1Char('-'))) digitsFrom = 1;
  if (part.size() <= digitsFrom) return std::nullopt;
  for (qsizetype i = digitsFrom; i < part.size(); ++i) {
    if (part[i] < QLatin1Char('0') || part[i] > QLatin1Char('9')) return std::nullopt;
  }
  bool ok = false;
  const qint64 value = part.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

std::optional<QList<qint64>> VersionUtil::_parse(const QString& version) {
  const qsizetype plus = version.indexOf(QLatin1Char('+'));
  const QString rest = (plus < 0 ? version : version.left(plus)).trimmed();
  if (rest.isEmpty()) return std::nullopt;
  QList<qint64> parts;
  for (const QString& piece : rest.split(QLatin1Char('.'))) {
    const auto value = versionPart(piece);
    if (!value) return std::nullopt;
    parts.append(*value);
  }
  return parts;
}

bool VersionUtil::isNewer(const std::optional<QString>& latest, const QString& current) {
  if (!latest) return false;
  const auto a = _parse(*latest);
  const auto b = _parse(current);
  if (!a || !b) return false;
  const qsizetype length = std::max(a->size(), b->size());
  for (qsizetype i = 0; i < length; ++i) {
    const qint64 x = i < a->size() ? a->at(i) : 0;
    const qint64 y = i < b->size() ? b->at(i) : 0;
    if (x != y) return x > y;
  }
  return false;
}

}  // namespace vantora
