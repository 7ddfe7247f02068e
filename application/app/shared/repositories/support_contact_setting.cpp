/*
 * Reads the stored support address and lets it through only in a form that may be opened, giving
 * none for anything else.
 */
#include "app/shared/repositories/support_contact_setting.h"

#include "app/shared/repositories/key_value_container.h"

#include <QUrl>
#include <nlohmann/json.hpp>

namespace vantora {

std::optional<QString> SupportContactSetting::resolve(const QString& stored) {
  const QString text = stored.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  // Text without a scheme, such as a bare host name, parses as relative and is refused.
  if (!url.isValid() || url.isRelative()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
    if (url.host().isEmpty() || !url.userInfo().isEmpty()) return std::nullopt;
  } else if (scheme != QLatin1String("mailto") && scheme != QLatin1String("tel")) {
    return std::nullopt;
  } else if (url.path().isEmpty()) {
    // For mailto and tel the recipient or number is the path, so a bare "mailto:" is refused.
    return std::nullopt;
  }
  return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> SupportContactSetting::configured() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kKey));
  if (!stored || !stored->is_string()) return std::nullopt;
  return resolve(QString::fromStdString(stored->get<std::string>()));
}

}  // namespace vantora
