#pragma once
// The staff sign-in call of the platform API.
#include "app/modules/login/models/auth_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class ILoginService {
 public:
  virtual ~ILoginService() = default;
  // Every outcome is an answer: no answer at all gives status 0. Never raises for a transport failure.
  virtual QCoro::Task<AuthResponse> login(QString username, QString pin, QString device, QString deviceName,
                                          QString appVersion, std::optional<QString> fcmToken) = 0;
};

}  // namespace vantora
