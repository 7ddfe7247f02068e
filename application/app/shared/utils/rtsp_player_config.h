#pragma once
// Which RTSP stream URLs to try, in which order (the main stream first, the other as fallback), and how a
// URL is shown in logs (never with its user information).
#include <QString>
#include <QStringList>

namespace vantora {

class RtspPlayerConfig {
 public:
  // Trimmed; the empty text gives none. ".../stream1" → itself, ".../stream2"; ".../stream2" → ".../stream1",
  // itself; "subtype=1" → "subtype=0" first. Other schemes and "subtype=0" are tried alone.
  static QStringList candidateUrlsPreferMainStream(const QString& url);
  // "***:***" in place of the user information when the URL has any; any other text unchanged.
  static QString maskUrl(const QString& url);
  // Every URL with user information inside `text` masked (the player's own messages echo the URL).
  static QString maskUrlsIn(const QString& text);
};

}  // namespace vantora
