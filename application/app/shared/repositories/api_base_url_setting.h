#pragma once
// The platform's origin as the device stores it: "apiBaseUrl" in the default key-value container. The API
// client does not read storage; start-up hands it this value.
#include <QUrl>

namespace vantora {

class ApiClient;

class ApiBaseUrlSetting {
 public:
  static constexpr char kKey[] = "apiBaseUrl";

  // The stored address when it is a text the API client allows, else the client's default placeholder.
  static QUrl configured();
  // Points `client` at the configured address.
  static void applyTo(ApiClient& client);
};

}  // namespace vantora
