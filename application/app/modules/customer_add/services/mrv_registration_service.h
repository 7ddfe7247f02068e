#pragma once
// Member sign-up on the member side of the platform: an account by phone number, a temporary member card
// for a member without one, and the lookup of such a card. The wrapped client never raises for an
// answered call: an answer of any status comes back as it is; a call that got no answer has no status.
#include "app/middleware/api/api_response.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace vantora {

class ApiClient;
struct HttpAnswer;

// The member platform's answer; a body whose "message" is not text still gives the answer, without a message.
ApiResponse memberPlatformResponse(const HttpAnswer& answer);

class IMRVRegistrationService {
 public:
  static constexpr char kCreateAccountPath[] = "/v1/login/create/phoneNumber";
  static constexpr char kCreateTempMemberPath[] = "/v1/login/createTempMember";
  static constexpr char kTempMemberPath[] = "/v1/login/getTempMember/";
  static constexpr char kNoTempCard[] = "No temporary member card found for appUserId";
  virtual ~IMRVRegistrationService() = default;

  // "lang" is always "TH", whatever is passed: the member side writes its texts in Thai.
  virtual QCoro::Task<ApiResponse> createMRVAccount(qint64 createdVantoId, QString deviceId, QString deviceName,
                                                    QString fcmToken, QString lang, QString name, QString tel) = 0;
  virtual QCoro::Task<ApiResponse> createMRVTempMember(qint64 branchId, qint64 vantoId, QString name) = 0;
  // None when the member holds no temporary card; otherwise the answer, whatever its status.
  virtual QCoro::Task<std::optional<ApiResponse>> getMRVTempMember(qint64 appUserId) = 0;
};

class MRVRegistrationService final : public IMRVRegistrationService {
 public:
  explicit MRVRegistrationService(ApiClient& client) : client_(client) {}

  QCoro::Task<ApiResponse> createMRVAccount(qint64 createdVantoId, QString deviceId, QString deviceName,
                                            QString fcmToken, QString lang, QString name, QString tel) override;
  QCoro::Task<ApiResponse> createMRVTempMember(qint64 branchId, qint64 vantoId, QString name) override;
  QCoro::Task<std::optional<ApiResponse>> getMRVTempMember(qint64 appUserId) override;

 private:
  ApiClient& client_;
};

}  // namespace vantora
