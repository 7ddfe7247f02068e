#pragma once
// The one-time code of a member's phone sign-up: the platform sends a six-digit code to the phone, and
// the code typed at the counter is checked. Every answered call comes back as it is; a call that got no
// answer has no status.
#include "app/middleware/api/api_response.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace vantora {

class ApiClient;

class IMRVVerifyOTPService {
 public:
  static constexpr char kRequestPath[] = "/v1/login/user/verifyPhoneNumber";
  static constexpr char kVerifyPath[] = "/v1/login/verifyLoginByMobileNumber/";
  virtual ~IMRVVerifyOTPService() = default;

  // {"phoneNumber", "registeredByShop": true}
  virtual QCoro::Task<ApiResponse> requestOTP(QString phoneNumber) = 0;
  // The code goes into the path; the body is {"checkOtp": false, "deviceId", "deviceName", "fcmToken",
  // "lang": "TH", "tel"} in that order, whatever `checkOtp` and `lang` say.
  virtual QCoro::Task<ApiResponse> verifyOTP(bool checkOtp, QString deviceId, QString deviceName, QString fcmToken,
                                             QString lang, QString otp, QString phoneNumber) = 0;
};

class MRVVerifyOTPService final : public IMRVVerifyOTPService {
 public:
  explicit MRVVerifyOTPService(ApiClient& client) : client_(client) {}
  QCoro::Task<ApiResponse> requestOTP(QString phoneNumber) override;
  QCoro::Task<ApiResponse> verifyOTP(bool checkOtp, QString deviceId, QString deviceName, QString fcmToken,
                                     QString lang, QString otp, QString phoneNumber) override;

 private:
  ApiClient& client_;
};

}  // namespace vantora
