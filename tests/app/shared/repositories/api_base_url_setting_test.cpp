/*
 * Checks which stored API addresses are accepted and that the chosen one reaches the shared
 * client. Both tests use the default container and remove the key at the end, so later tests find
 * nothing stored.
 */
#include "app/shared/repositories/api_base_url_setting.h"

#include "app/middleware/api/api_client.h"
#include "app/shared/repositories/key_value_container.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QCoro/QCoroTask>

namespace vantora {
namespace {

TEST(ApiBaseUrlSetting, TheStoredAddressIsTakenOnlyWhenTheClientAllowsIt) {
  struct Row {
    std::optional<Json> stored;
    const char* expected;
  };
  const QString key = QString::fromLatin1(ApiBaseUrlSetting::kKey);
  KeyValueContainer& settings = KeyValueContainer::defaultContainer();
  // Plain http passes for the loopback host but not for a named one, which needs https.
  // Surrounding spaces are trimmed. A refused scheme, a value that is not a string and an absent
  // key all give the default address.
  for (const Row& row : {Row{std::nullopt, "https://api.vantora-platform.invalid"},
                         Row{Json("http://127.0.0.1:8080"), "http://127.0.0.1:8080"},
                         Row{Json(" https://platform.example "), "https://platform.example"},
                         Row{Json("http://platform.example"), "https://api.vantora-platform.invalid"},
                         Row{Json("ftp://127.0.0.1"), "https://api.vantora-platform.invalid"},
                         Row{Json(8080), "https://api.vantora-platform.invalid"}}) {
    if (row.stored) QCoro::waitFor(settings.write(key, *row.stored));
    else QCoro::waitFor(settings.remove(key));
    EXPECT_EQ(ApiBaseUrlSetting::configured().toString().toStdString(), row.expected)
        << (row.stored ? dumpJson(*row.stored) : "absent");
  }
  QCoro::waitFor(settings.remove(key));
}

TEST(ApiBaseUrlSetting, ApplyingPointsTheClientAtTheStoredAddress) {
  const QString key = QString::fromLatin1(ApiBaseUrlSetting::kKey);
  ApiClient& client = ApiClient::instance();
  QCoro::waitFor(KeyValueContainer::defaultContainer().write(key, Json("http://127.0.0.1:8080")));
  ApiBaseUrlSetting::applyTo(client);
  EXPECT_EQ(client.baseUrl(), QUrl(QStringLiteral("http://127.0.0.1:8080")));
  QCoro::waitFor(KeyValueContainer::defaultContainer().remove(key));
  // The client is a single shared instance, so this second call also restores the default address
  // for whatever test runs next.
  ApiBaseUrlSetting::applyTo(client);
  EXPECT_EQ(client.baseUrl(), QUrl(ApiClient::defaultBaseUrl())) << "nothing stored: back to the placeholder";
}

}  // namespace
}  // namespace vantora
