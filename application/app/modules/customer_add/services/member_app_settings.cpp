/*
 * Looks up the member app's texts in the default key-value container on each call, so a changed
 * setting shows at the next call.
 */
#include "app/modules/customer_add/services/member_app_settings.h"

#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// A missing value, one that is not a string and one of blanks alone all give the fallback; " abc "
// gives "abc".
QString stored(const char* key, const QString& fallback) {
  const StoredJson value = KeyValueContainer::defaultContainer().read(QString::fromLatin1(key));
  if (!value || !value->is_string()) return fallback;
  const QString text = QString::fromStdString(value->get<std::string>()).trimmed();
  return text.isEmpty() ? fallback : text;
}

}  // namespace

QString MemberAppSettings::website() { return stored(kWebsiteKey, QStringLiteral("https://www.moravel.invalid")); }

QString MemberAppSettings::downloadLink() { return stored(kDownloadLinkKey, QStringLiteral("https://www.moravel.invalid/app")); }

QString MemberAppSettings::contactLine() {
  return stored(kContactKey, QStringLiteral("สอบถามเพิ่มเติม โทร 02-000-0000"));
}

}  // namespace vantora
