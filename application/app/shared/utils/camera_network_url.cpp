#include "app/shared/utils/camera_network_url.h"

#include "app/shared/models/camera.h"

#include <QUrl>

namespace vantora {

namespace {

QString trimmed(const std::optional<QString>& value) { return value ? value->trimmed() : QString(); }

bool isHex(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
         (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

}  // namespace

QString CameraNetworkUrl::encodeComponent(const QString& text) {
  // What a URI component leaves as it is: letters, digits and - _ . ! ~ * ' ( )
  return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!~*'()")));
}

QString CameraNetworkUrl::encodeUserName(const QString& name) {
  QString out;
  QString stretch;
  for (qsizetype i = 0; i < name.size();) {
    if (name[i] == QLatin1Char('%') && i + 2 < name.size() && isHex(name[i + 1]) && isHex(name[i + 2])) {
      out += encodeComponent(stretch);
      stretch.clear();
      out += name.mid(i, 3);
      i += 3;
      continue;
    }
    stretch += name[i];
    ++i;
  }
  return out + encodeComponent(stretch);
}

QString CameraNetworkUrl::of(const Camera& camera) {
  const QString full = trimmed(camera.fullPath);
  if (!full.isEmpty()) return full;
  const QString host = trimmed(camera.ip);
  if (host.isEmpty()) return {};
  QString scheme = trimmed(camera.protocal);
  if (scheme.isEmpty()) scheme = QStringLiteral("rtsp");
  const QString port = camera.port ? camera.port->trimmed() : QStringLiteral("554");
  QString path = trimmed(camera.path);
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  const QString user = trimmed(camera.username);
  QString userPart;
  if (!user.isEmpty()) {
    userPart = encodeUserName(user) + QLatin1Char(':') + encodeComponent(trimmed(camera.password)) + QLatin1Char('@');
  }
  QString url = scheme + QStringLiteral("://") + userPart + host;
  if (!port.isEmpty()) url += QLatin1Char(':') + port;
  return url + path;
}

}  // namespace vantora
