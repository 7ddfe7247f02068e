/*
 * Signs members up on the member platform and looks up their temporary cards. Each call sends
 * through the wrapped client and passes the answer to one shared reader, which the one-time code
 * service uses too. This code sets no authorization on the client.
 */
#include "app/modules/customer_add/services/mrv_registration_service.h"

#include "app/middleware/api/api_client.h"

namespace vantora {

// When the normal reading raises, the status and raw body are kept and the message is left out, so
// a caller can still judge the answer by its status.
ApiResponse memberPlatformResponse(const HttpAnswer& answer) {
  try {
    return ApiResponse::fromJson(answer);
  } catch (const std::exception&) {
    return ApiResponse(answer.statusCode, std::nullopt, answer.body);
  }
}

QCoro::Task<ApiResponse> MRVRegistrationService::createMRVAccount(qint64 createdVantoId, QString deviceId,
                                                                  QString deviceName, QString fcmToken, QString lang,
                                                                  QString name, QString tel) {
  Q_UNUSED(lang);
  FormData form;
  form.addField(QStringLiteral("name"), name);
  form.addField(QStringLiteral("tel"), tel);
  form.addField(QStringLiteral("lang"), QStringLiteral("TH"));
  form.addField(QStringLiteral("fcmToken"), fcmToken);
  form.addField(QStringLiteral("deviceId"), deviceId);
  form.addField(QStringLiteral("deviceName"), deviceName);
  // Form fields are text, so ids are written as decimal digits.
  form.addField(QStringLiteral("createdVantoId"), QString::number(createdVantoId));
  auto sending = client_.postFormData(QString::fromLatin1(kCreateAccountPath), std::move(form));
  const HttpAnswer answer = co_await sending;
  co_return memberPlatformResponse(answer);
}

QCoro::Task<ApiResponse> MRVRegistrationService::createMRVTempMember(qint64 branchId, qint64 vantoId, QString name) {
  FormData form;
  form.addField(QStringLiteral("name"), name);
  form.addField(QStringLiteral("vantoId"), QString::number(vantoId));
  form.addField(QStringLiteral("branchId"), QString::number(branchId));
  auto sending = client_.postFormData(QString::fromLatin1(kCreateTempMemberPath), std::move(form));
  const HttpAnswer answer = co_await sending;
  co_return memberPlatformResponse(answer);
}

// Keeps "holds no card" apart from "could not find out": the first is an empty optional, while a
// call without an answer still gives a response, one without status.
QCoro::Task<std::optional<ApiResponse>> MRVRegistrationService::getMRVTempMember(qint64 appUserId) {
  auto asking = client_.get(QString::fromLatin1(kTempMemberPath) + QString::number(appUserId));
  const HttpAnswer answer = co_await asking;
  ApiResponse response = memberPlatformResponse(answer);
  // Matches part of the message, whatever the status, so text after the phrase, such as the id,
  // does not matter. A response without a message is passed on.
  if (response.message().value_or(QString()).contains(QLatin1String(kNoTempCard))) co_return std::nullopt;
  co_return response;
}

}  // namespace vantora
