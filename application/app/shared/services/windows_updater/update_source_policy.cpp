/*
 * Decides which hosts an installer may be fetched from and derives a file name from its address.
 * fromSettings() builds the host list, which the constructor normalises, so allows() can compare
 * lower-case names exactly without reading the setting again. An address must pass the scheme test
 * first and the host list second. installerFileName() is independent of the policy and works on
 * the path alone.
 */
#include "app/shared/services/windows_updater/update_source_policy.h"

#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"

#include <QHostAddress>

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

constexpr char kFallbackInstallerName[] = "setup.exe";
constexpr qsizetype kMaxInstallerNameLength = 120;

bool isLoopbackUpdateHost(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  // A name that is no IP literal gives a null address; it is not looked up, so localhost is the
  // one name accepted.
  return !address.isNull() && address.isLoopback();
}

QStringList normalisedHosts(const QStringList& hosts) {
  QStringList out;
  for (const QString& host : hosts) {
    const QString name = host.trimmed().toLower();
    if (!name.isEmpty() && !out.contains(name)) out.append(name);
  }
  return out;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices on Windows, with any extension.
bool isWindowsDeviceName(const QString& name) {
  // The text before the first dot decides: con.tar.gz gives CON and is refused, while com10.exe
  // has a stem of five characters and passes.
  const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  static const QStringList fixed{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                 QStringLiteral("NUL")};
  if (fixed.contains(stem)) return true;
  return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
         stem[3] >= QLatin1Char('1') && stem[3] <= QLatin1Char('9');
}

}  // namespace

UpdateSourcePolicy::UpdateSourcePolicy(QStringList allowedHosts) : hosts_(normalisedHosts(allowedHosts)) {}

UpdateSourcePolicy UpdateSourcePolicy::fromSettings() {
  QStringList hosts;
  const auto stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kAllowedHostsKey));
  if (stored && stored->is_array()) {
    for (const Json& item : *stored)
      if (item.is_string()) hosts.append(QString::fromStdString(item.get<std::string>()));
  } else if (stored && stored->is_string()) {
    hosts = QString::fromStdString(stored->get<std::string>()).split(QLatin1Char(','));
  }
  hosts = normalisedHosts(hosts);
  // Tested after normalising, so a setting of blanks and commas also falls back to the API host.
  if (hosts.isEmpty()) hosts.append(ApiBaseUrlSetting::configured().host());
  return UpdateSourcePolicy(hosts);
}

bool UpdateSourcePolicy::isSupportedUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackUpdateHost(url.host()));
}

bool UpdateSourcePolicy::isSupportedUrl(const QString& text) { return isSupportedUrl(QUrl(text, QUrl::StrictMode)); }

bool UpdateSourcePolicy::allows(const QUrl& url, QString* reason) const {
  if (!isSupportedUrl(url)) {
    if (reason) *reason = QStringLiteral("the installer address is not HTTPS");
    return false;
  }
  if (!hosts_.contains(url.host().toLower())) {
    if (reason) *reason = QStringLiteral("the installer host is not allowed: ") + url.host();
    return false;
  }
  return true;
}

QString installerFileName(const QUrl& url) {
  // The encoded form keeps %2F as three characters, so an escaped slash in a name cannot become a
  // separator.
  QString path = url.path(QUrl::FullyEncoded);
  while (path.endsWith(QLatin1Char('/'))) path.chop(1);
  QString name = path.section(QLatin1Char('/'), -1);
  static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
  for (QChar& c : name) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c)) c = QLatin1Char('-');
  }
  // Windows drops trailing dots and blanks, so "..." or "a. " would name something else there.
  while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
  // A segment of dots is empty by now. A name of 120 characters is kept; one of 121 falls back.
  if (name.trimmed().isEmpty() || name.size() > kMaxInstallerNameLength || isWindowsDeviceName(name))
    return QString::fromLatin1(kFallbackInstallerName);
  return name;
}

}  // namespace vantora
