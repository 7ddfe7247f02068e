/*
 * Requests a one-time code for a phone number and submits the code typed in. Both calls post JSON
 * and use the registration service's reader, so an answer with an odd "message" keeps its status
 * and body.
 */
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"

#include <QUrl>

#include <nlohmann/json.hpp>

namespace vantora {


QCoro::Task<ApiResponse> MRVVerifyOTPService::requestOTP(QString phoneNumber) {
  Json body = Json::object();
  body["phoneNumber"] = phoneNumber.toStdString();
  body["registeredByShop"] = true;
  auto sending = client_.post(QString::fromLatin1(kRequestPath), body);
  const HttpAnswer answer = co_await sending;
  co_return memberPlatformResponse(answer);
}

QCoro::Task<ApiResponse> MRVVerifyOTPService::verifyOTP(bool checkOtp, QString deviceId, QString deviceName,
                                                        QString fcmToken, QString lang, QString otp,
                                                        QString phoneNumber) {
  // Both arguments exist for the interface; the body below has fixed values in their place.
  Q_UNUSED(checkOtp);
  Q_UNUSED(lang);
  Json body = Json::object();
  body["checkOtp"] = false;
  body["deviceId"] = deviceId.toStdString();
  body["deviceName"] = deviceName.toStdString();
  body["fcmToken"] = fcmToken.toStdString();
  body["lang"] = "TH";
  body["tel"] = phoneNumber.toStdString();
  // The code is typed at the counter: only what survives as one path segment is sent.
  const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(otp));
  // The code stays text throughout, so "012345" keeps its leading zero. Encoding turns "12/4" into
  // "12%2F4", which keeps the slash from starting another path segment.
  auto sending = client_.post(QString::fromLatin1(kVerifyPath) + segment, body);
  const HttpAnswer answer = co_await sending;
  co_return memberPlatformResponse(answer);
}

}  // namespace vantora
