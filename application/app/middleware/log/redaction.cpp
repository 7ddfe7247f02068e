#include "app/middleware/log/redaction.h"

#include <QRegularExpression>

namespace vantora {

namespace {
// Field names that hold a credential in this app (session token, offline sign-in data, PINs).
constexpr auto kNames = R"((?:auth(?:orization)?|auth_?token|access_?token|refresh_?token|token|password|passwd|pass|pin|manager_?pin|secret|offline_login_(?:password_hash|token)))";

const QRegularExpression& bearerPattern() {
  static const QRegularExpression re(QStringLiteral(R"(\b(Bearer|Basic)\s+[^\s"',;]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& jsonPattern() {
  // "name": "value"  (also single quotes)
  static const QRegularExpression re(
      QStringLiteral(R"((["']%1["']\s*:\s*)(["'])(?:\\.|(?!\2).)*\2)").arg(QLatin1String(kNames)),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}
const QRegularExpression& pairPattern() {
  // name=value in queries and forms, name: value in headers and plain texts
  static const QRegularExpression re(
      QStringLiteral(R"((\b%1\s*[=:]\s*)(?!\*\*\*)(?!Bearer\b|Basic\b)[^\s&"',;}]+)").arg(QLatin1String(kNames)),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}
}  // namespace

QString redactCredentials(const QString& text) {
  QString out = text;
  out.replace(bearerPattern(), QStringLiteral("\\1 ***"));
  out.replace(jsonPattern(), QStringLiteral("\\1\\2***\\2"));
  out.replace(pairPattern(), QStringLiteral("\\1***"));
  return out;
}

}  // namespace vantora
