#include "app/middleware/log/redaction.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <algorithm>
#include <array>

namespace vantora {

namespace {

const QString kMask = QStringLiteral("***");

// Names longer than this are not looked at as member names (bounds the work on long lines).
constexpr qsizetype kMaxNameLength = 128;

// ---- names ------------------------------------------------------------------------------------------------

// "managerPin" -> manager, pin; "X-Api-Key" -> x, api, key; "offline_login_password_hash" -> ..., hash.
QStringList nameWords(const QString& name) {
  QStringList words;
  QString current;
  QChar previous;
  const auto flush = [&] {
    if (!current.isEmpty()) words << current;
    current.clear();
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const QChar c = name[i];
    if (!c.isLetterOrNumber()) {
      flush();
      previous = QChar();
      continue;
    }
    const bool nextIsLower = i + 1 < name.size() && name[i + 1].isLower();
    if (!current.isEmpty() && c.isUpper() &&
        (previous.isLower() || previous.isDigit() || (previous.isUpper() && nextIsLower)))
      flush();
    current += c.toLower();
    previous = c;
  }
  flush();
  return words;
}

bool isCredentialWord(const QString& word) {
  static const std::array<QLatin1String, 17> words{
      QLatin1String("password"), QLatin1String("passwd"),      QLatin1String("pwd"),
      QLatin1String("pass"),     QLatin1String("passcode"),    QLatin1String("passphrase"),
      QLatin1String("pin"),      QLatin1String("pincode"),     QLatin1String("secret"),
      QLatin1String("token"),    QLatin1String("cookie"),      QLatin1String("auth"),
      QLatin1String("authorization"), QLatin1String("credential"), QLatin1String("credentials"),
      QLatin1String("jwt"),      QLatin1String("otp")};
  if (std::find(words.begin(), words.end(), word) != words.end()) return true;
  // Names written in one case ("sessiontoken", "SESSIONTOKEN") come as one word.
  for (const char* tail : {"token", "password", "passwd", "secret"})
    if (word.endsWith(QLatin1String(tail))) return true;
  return false;
}

// A last word that names a form of what comes before it ("passwordHash", "pinCode").
bool isQualifier(const QString& word) {
  for (const char* q : {"hash", "hashed", "digest", "salt", "value", "code", "encrypted", "cipher", "hex", "b64"})
    if (word == QLatin1String(q)) return true;
  return false;
}

bool ownsKey(const QString& word) {
  for (const char* owner : {"api", "access", "private", "secret", "client", "signing", "encryption", "auth", "session", "master"})
    if (word == QLatin1String(owner)) return true;
  return false;
}

bool isCredentialWords(const QStringList& words) {
  if (words.isEmpty()) return false;
  const QString& last = words.last();
  if (isCredentialWord(last)) return true;
  if (words.size() >= 2) {
    const QString& before = words[words.size() - 2];
    if (last == QLatin1String("key") && ownsKey(before)) return true;
    if (last == QLatin1String("id") && before == QLatin1String("session")) return true;
    if (isQualifier(last) && std::any_of(words.begin(), words.end() - 1, isCredentialWord)) return true;
  }
  const QString compact = words.join(QString());
  for (const char* whole : {"apikey", "accesskey", "privatekey", "secretkey", "sessionid", "setcookie"})
    if (compact == QLatin1String(whole)) return true;
  return false;
}

// The Authorization family: their value may start with a scheme word, which stays.
bool isAuthorizationHeader(const QStringList& words) {
  const QString compact = words.join(QString());
  return compact == QLatin1String("authorization") || compact == QLatin1String("proxyauthorization");
}

// Headers that are credentials wherever they appear in a text.
bool isCredentialHeader(const QStringList& words) {
  if (isAuthorizationHeader(words)) return true;
  const QString compact = words.join(QString());
  if (compact == QLatin1String("cookie") || compact == QLatin1String("setcookie")) return true;
  return words.size() >= 2 && words.first() == QLatin1String("x") && isCredentialWords(words);
}

// A JSON member name as written between its quotes, with its escapes resolved.
QString unescapeJsonName(const QString& raw) {
  if (!raw.contains(QLatin1Char('\\'))) return raw;
  QString out;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    if (raw[i] != QLatin1Char('\\') || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const QChar next = raw[++i];
    if (next == QLatin1Char('u') && i + 4 < raw.size()) {
      bool ok = false;
      const ushort code = raw.mid(i + 1, 4).toUShort(&ok, 16);
      if (ok) {
        out += QChar(code);
        i += 4;
        continue;
      }
    }
    out += next;
  }
  return out;
}

// ---- JSON members -----------------------------------------------------------------------------------------

bool isLineBreak(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

// The index of the quote that closes a quoted text whose content starts at `from`, or -1 (none on this
// line). `escaped`: the text is itself inside a JSON string, so its quotes are written \" and a quote
// inside it \\\".
qsizetype closingQuote(const QString& s, qsizetype from, QChar quote, bool escaped, qsizetype limit) {
  for (qsizetype j = from; j < s.size() && j < limit; ++j) {
    const QChar c = s[j];
    if (isLineBreak(c)) return -1;
    if (c != quote) continue;
    qsizetype backslashes = 0;
    while (j - backslashes - 1 >= from && s[j - backslashes - 1] == QLatin1Char('\\')) ++backslashes;
    if (!escaped ? backslashes % 2 == 0 : (backslashes % 4 == 1 || backslashes % 2 == 0)) return j;
  }
  return -1;
}

struct Span {
  qsizetype begin = 0;
  qsizetype end = 0;  // exclusive
};

// The extent of a JSON value at `p` that must be masked; empty when nothing is to be masked (null, an
// already masked value, nothing there).
Span valueSpan(const QString& s, qsizetype p, bool escaped) {
  const qsizetype n = s.size();
  if (p >= n || QStringView(s).mid(p).startsWith(kMask)) return {p, p};
  const QChar c = s[p];
  if (escaped && c == QLatin1Char('\\') && p + 1 < n && s[p + 1] == QLatin1Char('"')) {
    const qsizetype close = closingQuote(s, p + 2, QLatin1Char('"'), true, n);
    if (close < 0) return {p + 2, n};
    const qsizetype end = s[close - 1] == QLatin1Char('\\') ? close - 1 : close;
    return {p + 2, std::max(p + 2, end)};
  }
  if (!escaped && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
    const qsizetype close = closingQuote(s, p + 1, c, false, n);
    if (close >= 0) return {p + 1, close};
    qsizetype end = p + 1;  // cut off (a truncated body): everything up to the line's end
    while (end < n && !isLineBreak(s[end])) ++end;
    return {p + 1, end};
  }
  if (c == QLatin1Char('{') || c == QLatin1Char('[')) {
    int depth = 0;
    bool inString = false;
    for (qsizetype j = p; j < n; ++j) {
      const QChar d = s[j];
      if (inString) {
        if (d == QLatin1Char('\\')) ++j;
        else if (d == QLatin1Char('"')) inString = false;
        continue;
      }
      if (d == QLatin1Char('"') && !escaped) inString = true;
      else if (d == QLatin1Char('{') || d == QLatin1Char('[')) ++depth;
      else if ((d == QLatin1Char('}') || d == QLatin1Char(']')) && --depth == 0) return {p, j + 1};
    }
    return {p, n};
  }
  qsizetype end = p;
  while (end < n) {
    const QChar d = s[end];
    if (d.isSpace() || d == QLatin1Char(',') || d == QLatin1Char('}') || d == QLatin1Char(']') ||
        d == QLatin1Char('"') || d == QLatin1Char('\'') || d == QLatin1Char('\\'))
      break;
    ++end;
  }
  if (QStringView(s).mid(p, end - p) == QLatin1String("null")) return {p, p};
  return {p, end};
}

// "name": value, 'name': value and, inside a JSON string, \"name\": value.
QString maskJsonMembers(const QString& s) {
  QString out;
  qsizetype copied = 0;
  const qsizetype n = s.size();
  qsizetype i = 0;
  while (i < n) {
    const QChar quote = s[i];
    if (quote != QLatin1Char('"') && quote != QLatin1Char('\'')) {
      ++i;
      continue;
    }
    const bool escaped = quote == QLatin1Char('"') && i > 0 && s[i - 1] == QLatin1Char('\\');
    const qsizetype close = closingQuote(s, i + 1, quote, escaped, i + 1 + kMaxNameLength);
    qsizetype p = close + 1;
    while (close >= 0 && p < n && (s[p] == QLatin1Char(' ') || s[p] == QLatin1Char('\t'))) ++p;
    if (close < 0 || p >= n || s[p] != QLatin1Char(':')) {
      ++i;  // not a member name; a string's content may hold escaped JSON, so look inside it too
      continue;
    }
    ++p;
    while (p < n && s[p].isSpace()) ++p;
    const qsizetype nameEnd = escaped ? close - 1 : close;
    const QString name = unescapeJsonName(s.mid(i + 1, nameEnd - (i + 1)));
    if (!isCredentialWords(nameWords(name)) && !isCredentialWords(nameWords(name.toLower()))) {
      i = p;
      continue;
    }
    const Span value = valueSpan(s, p, escaped);
    if (value.end > value.begin) {
      out += QStringView(s).mid(copied, value.begin - copied);
      out += kMask;
      copied = value.end;
    }
    i = std::max(value.end, p);
  }
  if (copied == 0) return s;
  out += QStringView(s).mid(copied);
  return out;
}

// ---- headers and "{name: value}" entries -----------------------------------------------------------------

qsizetype lineStart(const QString& s, qsizetype at) {
  qsizetype k = at;
  while (k > 0 && !isLineBreak(s[k - 1])) --k;
  return k;
}

// Whether a "{" opened on this line before `at` is still open there.
bool insideBraces(const QString& s, qsizetype at) {
  int depth = 0;
  for (qsizetype k = lineStart(s, at); k < at; ++k) {
    if (s[k] == QLatin1Char('{')) ++depth;
    else if (s[k] == QLatin1Char('}') && depth > 0) --depth;
  }
  return depth > 0;
}

// A "name:" that starts a line or an entry of a "{...}" list.
bool startsEntry(const QString& s, qsizetype at) {
  qsizetype k = at - 1;
  while (k >= 0 && (s[k] == QLatin1Char(' ') || s[k] == QLatin1Char('\t'))) --k;
  if (k < 0 || isLineBreak(s[k]) || s[k] == QLatin1Char('{')) return true;
  return (s[k] == QLatin1Char(',') || s[k] == QLatin1Char(';')) && insideBraces(s, k);
}

QString maskHeaders(const QString& s) {
  static const QRegularExpression header(QStringLiteral(R"((?<![\w\-])([A-Za-z][\w\-]*)[ \t]*:[ \t]*)"));
  static const QRegularExpression scheme(QStringLiteral(R"(^(?:Bearer|Basic|Digest|Token|Negotiate|NTLM|ApiKey)[ \t]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
  QString out;
  qsizetype copied = 0;
  auto it = header.globalMatch(s);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const qsizetype start = match.capturedStart(1);
    if (start < copied) continue;
    const QStringList words = nameWords(match.captured(1));
    if (!isCredentialWords(words)) continue;
    if (!isCredentialHeader(words) && !startsEntry(s, start)) continue;
    qsizetype from = match.capturedEnd(0);
    if (QStringView(s).mid(from).startsWith(QLatin1String("//"))) continue;  // an address, "https://..."
    if (isAuthorizationHeader(words)) {
      const auto word = scheme.match(QStringView(s).mid(from));
      if (word.hasMatch()) from += word.capturedLength(0);
    }
    if (QStringView(s).mid(from).startsWith(kMask)) continue;
    const bool listed = insideBraces(s, start);
    qsizetype end = from;
    while (end < s.size()) {
      const QChar c = s[end];
      if (isLineBreak(c) || c == QLatin1Char('"') || c == QLatin1Char('\\') ||
          (listed && (c == QLatin1Char(',') || c == QLatin1Char('}'))))
        break;
      ++end;
    }
    while (end > from && s[end - 1].isSpace()) --end;
    if (end == from) continue;
    out += QStringView(s).mid(copied, from - copied);
    out += kMask;
    copied = end;
  }
  if (copied == 0) return s;
  out += QStringView(s).mid(copied);
  return out;
}

// ---- query and form items ---------------------------------------------------------------------------------

QString maskPairs(const QString& s) {
  // The name lazily, so that "password%3Dx" ends the name at the encoded "=".
  // Blanks may stand around a plain "=" ("password = x").
  static const QRegularExpression pair(QStringLiteral(R"((?<![\w%.\-\[\]])([\w%.\-\[\]]+?)([ \t]*=[ \t]*|%3[Dd]))"));
  QString out;
  qsizetype copied = 0;
  auto it = pair.globalMatch(s);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const qsizetype from = match.capturedEnd(0);
    if (match.capturedStart(1) < copied || (from < s.size() && s[from] == QLatin1Char('='))) continue;
    if (!isCredentialName(match.captured(1))) continue;
    if (QStringView(s).mid(from).startsWith(kMask)) continue;
    qsizetype end = from;
    while (end < s.size()) {
      const QChar c = s[end];
      if (c.isSpace() || QStringLiteral("&\"',;}])#<>\\").contains(c)) break;
      if (c == QLatin1Char('%') && QStringView(s).mid(end + 1, 2).compare(QLatin1String("26"), Qt::CaseInsensitive) == 0)
        break;
      ++end;
    }
    if (end == from) continue;
    out += QStringView(s).mid(copied, from - copied);
    out += kMask;
    copied = end;
  }
  if (copied == 0) return s;
  out += QStringView(s).mid(copied);
  return out;
}

// ---- prose ----------------------------------------------------------------------------------------------

// "password is x", "PIN: 1234", "pin code = 1234" anywhere in a sentence, in any letter case. Tokens are left
// out: "Unexpected token: <" is a parser's own text.
QString maskProse(const QString& s) {
  static const QRegularExpression prose(
      QStringLiteral(R"re(\b((?:manager[ _-]?)?(?:password|passwd|pwd|passcode|passphrase|pin(?:[ _-]?code)?|otp|secret)))re"
                     R"re((?:[ \t]*[:=][ \t]*|[ \t]+(?:is|was)[ \t]+)(?!\*\*\*)([^\s,;&"'<>\\]+))re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
  QString out;
  qsizetype copied = 0;
  auto it = prose.globalMatch(s);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    const qsizetype from = match.capturedStart(2);
    if (from < copied) continue;
    out += QStringView(s).mid(copied, from - copied);
    out += kMask;
    copied = match.capturedEnd(2);
  }
  if (copied == 0) return s;
  out += QStringView(s).mid(copied);
  return out;
}

// ---- addresses and bare tokens ----------------------------------------------------------------------------

QString maskUserInfo(const QString& s) {
  // The password runs to the authority's last "@" (camera passwords often hold a raw "@").
  static const QRegularExpression userInfo(QStringLiteral(R"(\b([A-Za-z][A-Za-z0-9+.\-]*://[^\s/?#@:]*:)(?!\*\*\*@)[^\s/?#]*@)"));
  QString out = s;
  out.replace(userInfo, QStringLiteral("\\1***@"));
  return out;
}

QString maskBearerTokens(const QString& s) {
  // Long enough to be a token, so that prose ("Bearer of ...") stays.
  static const QRegularExpression bearer(QStringLiteral(R"(\bBearer[ \t]+(?!\*\*\*)[A-Za-z0-9\-._~+/]{16,}=*)"));
  QString out = s;
  out.replace(bearer, QStringLiteral("Bearer ***"));
  return out;
}

}  // namespace

bool isCredentialName(const QString& name) {
  const QString decoded = name.contains(QLatin1Char('%')) ? QUrl::fromPercentEncoding(name.toUtf8()) : name;
  if (isCredentialWords(nameWords(decoded))) return true;
  // A name in mixed case that is no camel case ("pIn", "PassWord"): read it in one case.
  return isCredentialWords(nameWords(decoded.toLower()));
}

QString redactCredentials(const QString& text) {
  QString out = maskUserInfo(text);
  out = maskJsonMembers(out);
  out = maskHeaders(out);
  out = maskPairs(out);
  out = maskProse(out);
  return maskBearerTokens(out);
}

}  // namespace vantora
