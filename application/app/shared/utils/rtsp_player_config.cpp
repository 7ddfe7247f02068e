#include "app/shared/utils/rtsp_player_config.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <optional>

namespace vantora {

namespace {

bool isRtsp(const QUrl& url) { return url.isValid() && url.scheme().compare(QLatin1String("rtsp"), Qt::CaseInsensitive) == 0; }

// The last path segment, kept as written; empty without one.
QString lastSegment(const QString& path) {
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return path.mid(slash + 1);
}

QString subtypeOf(const QUrl& url) {
  return QUrlQuery(url).queryItemValue(QStringLiteral("subtype"), QUrl::FullyDecoded);
}

// Replaces one piece of the text form, so that everything else (encoding, parameter order) stays as written.
std::optional<QString> alternateOf(const QString& text, const QUrl& url) {
  if (!isRtsp(url)) return std::nullopt;
  const QString path = url.path(QUrl::FullyEncoded);
  const QString segment = lastSegment(path).toLower();
  if (!path.isEmpty() && (segment == QLatin1String("stream1") || segment == QLatin1String("stream2"))) {
    QUrl other = url;
    const QString replaced = path.left(path.size() - segment.size()) +
                             (segment == QLatin1String("stream1") ? QStringLiteral("stream2") : QStringLiteral("stream1"));
    other.setPath(replaced, QUrl::TolerantMode);
    return other.toString(QUrl::FullyEncoded);
  }
  if (subtypeOf(url) == QLatin1String("1")) {
    QUrlQuery query(url);
    QList<std::pair<QString, QString>> items = query.queryItems(QUrl::FullyEncoded);
    for (auto& item : items) {
      if (item.first == QLatin1String("subtype")) item.second = QStringLiteral("0");
    }
    query.setQueryItems(items);
    QUrl other = url;
    other.setQuery(query);
    return other.toString(QUrl::FullyEncoded);
  }
  Q_UNUSED(text);
  return std::nullopt;
}

bool isSubStream(const QUrl& url) {
  if (!isRtsp(url)) return false;
  return lastSegment(url.path()).toLower() == QLatin1String("stream2") || subtypeOf(url) == QLatin1String("1");
}

}  // namespace

QStringList RtspPlayerConfig::candidateUrlsPreferMainStream(const QString& raw) {
  const QString text = raw.trimmed();
  if (text.isEmpty()) return {};
  const QUrl url(text, QUrl::StrictMode);
  const auto alternate = alternateOf(text, url);
  if (alternate && *alternate != text) return isSubStream(url) ? QStringList{*alternate, text} : QStringList{text, *alternate};
  return {text};
}

QString RtspPlayerConfig::maskUrl(const QString& text) {
  // Cut out of the text itself, so the rest shows exactly as given; the last "@" of the authority ends the
  // user information, so a password with a bare "@" (no valid URL) is masked whole as well.
  const int scheme = text.indexOf(QLatin1String("://"));
  if (scheme <= 0) return text;
  const int start = scheme + 3;
  int end = text.size();
  for (const QChar stop : {QLatin1Char('/'), QLatin1Char('?'), QLatin1Char('#')}) {
    const int at = text.indexOf(stop, start);
    if (at >= 0) end = std::min(end, at);
  }
  const int at = text.lastIndexOf(QLatin1Char('@'), end - 1);
  if (at < start) return text;
  return text.left(start) + QStringLiteral("***:***") + text.mid(at);
}

QString RtspPlayerConfig::maskUrlsIn(const QString& text) {
  // scheme://user[:password]@ — whatever the player quotes around it.
  static const QRegularExpression userInfo(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/@'"]*@)"));
  QString out = text;
  out.replace(userInfo, QStringLiteral("\\1***:***@"));
  return out;
}

}  // namespace vantora
