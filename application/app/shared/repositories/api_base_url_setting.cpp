/*
 * Reads the stored API address and hands it to a client. A missing or non-text value gives the
 * client's default, and a stored text goes through allowedBaseUrl first.
 */
#include "app/shared/repositories/api_base_url_setting.h"

#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/key_value_container.h"

#include <nlohmann/json.hpp>

namespace vantora {

QUrl ApiBaseUrlSetting::configured() {
  const StoredJson stored = KeyValueContainer::defaultContainer().read(QString::fromLatin1(kKey));
  if (!stored || !stored->is_string()) return QUrl(ApiClient::defaultBaseUrl());
  return ApiClient::allowedBaseUrl(QString::fromStdString(stored->get<std::string>()));
}

void ApiBaseUrlSetting::applyTo(ApiClient& client) { client.setBaseUrl(configured()); }

}  // namespace vantora
