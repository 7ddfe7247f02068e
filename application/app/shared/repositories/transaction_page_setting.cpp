/*
 * Picks the transaction page address: configured() reads the stored text, and resolve() keeps it
 * when usable or else builds one from the API's address.
 */
#include "app/shared/repositories/transaction_page_setting.h"

#include "app/shared/repositories/api_base_url_setting.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

bool usable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // A query or fragment is refused as well.
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
         !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
}

QString withoutTrailingSlash(QString text) {
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

}  // namespace

QString TransactionPageSetting::resolve(const QString& stored, const QUrl& apiBaseUrl) {
  const QUrl url(stored.trimmed(), QUrl::StrictMode);
  if (!stored.trimmed().isEmpty() && usable(url)) return withoutTrailingSlash(url.toString(QUrl::FullyEncoded));
  // Scheme, host and port survive: an API address with port 8443 and path /api/v1 yields the same
  // host and port followed by /transaction.
  QUrl origin = apiBaseUrl.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
  return withoutTrailingSlash(origin.toString(QUrl::FullyEncoded)) + QLatin1String(kPath);
}

QString TransactionPageSetting::configured() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kKey));
  const QString text = stored && stored->is_string() ? QString::fromStdString(stored->get<std::string>()) : QString();
  return resolve(text, ApiBaseUrlSetting::configured());
}

}  // namespace vantora
