#pragma once
#include "app/modules/login/services/i_login_service.h"

namespace vantora {

class ApiClient;

class LoginService : public ILoginService {
 public:
  static constexpr char kLoginPath[] = "/kivra/users/login";

  LoginService();
  explicit LoginService(ApiClient& client);

  QCoro::Task<AuthResponse> login(QString username, QString pin, QString device, QString deviceName,
                                  QString appVersion, std::optional<QString> fcmToken) override;

  // The request body, in the key order the platform reads: device, pin, username, deviceName, appVersion,
  // and fcmToken only when there is one.
  static Json body(const QString& username, const QString& pin, const QString& device, const QString& deviceName,
                   const QString& appVersion, const std::optional<QString>& fcmToken);

 private:
  ApiClient& client_;
};

}  // namespace vantora
