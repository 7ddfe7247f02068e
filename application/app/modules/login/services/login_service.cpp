/*
 * Builds the sign-in request, posts it through the API client and hands the answer to AuthResponse
 * whatever its status, so the caller judges success from the result.
 */
#include "app/modules/login/services/login_service.h"

#include "app/middleware/api/api_client.h"

#include <nlohmann/json.hpp>

namespace vantora {

LoginService::LoginService() : LoginService(ApiClient::instance()) {}

LoginService::LoginService(ApiClient& client) : client_(client) {}

Json LoginService::body(const QString& username, const QString& pin, const QString& device,
                        const QString& deviceName, const QString& appVersion,
                        const std::optional<QString>& fcmToken) {
  Json json = Json::object();
  json["device"] = device.toStdString();
  json["pin"] = pin.trimmed().toStdString();
  // Upper-cased and trimmed, so " ab1 " is sent as "AB1"; the PIN is only trimmed.
  json["username"] = username.toUpper().trimmed().toStdString();
  json["deviceName"] = deviceName.toStdString();
  json["appVersion"] = appVersion.toStdString();
  if (fcmToken) json["fcmToken"] = fcmToken->toStdString();
  return json;
}

QCoro::Task<AuthResponse> LoginService::login(QString username, QString pin, QString device, QString deviceName,
                                              QString appVersion, std::optional<QString> fcmToken) {
  const Json json = body(username, pin, device, deviceName, appVersion, fcmToken);
  const QString path = QString::fromLatin1(kLoginPath);
  // json and path are named locals of the coroutine frame, so they stay alive while the post is
  // suspended.
  auto call = client_.post(path, json);
  const HttpAnswer answer = co_await call;
  co_return AuthResponse::fromResponse(answer);
}

}  // namespace vantora
