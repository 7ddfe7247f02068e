/*
 * Sends the signed-in user's calls and the device-user lookup through the shared API client,
 * setting the session token on it before each request. Most calls hand their request and a reader
 * function to sendForResult, which yields the Result. The device-user lookup, the branch list and
 * the session check handle their answers here, because they report failures in other forms than a
 * Result.
 */
#include "app/modules/user/services/user_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/service_result.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// Builds a request with method and path only; callers add the query or body.
HttpRequest request(const QByteArray& method, const char* path) {
  HttpRequest request;
  request.method = method;
  request.path = QString::fromLatin1(path);
  return request;
}

ApiResponse readUserAnswer(const HttpAnswer& answer) { return ApiResponse::fromJson(answer); }
UserKIVRADataResponse readDayData(const HttpAnswer& answer) { return UserKIVRADataResponse::fromJson(answer); }

}  // namespace

UserService::UserService(const ITokenSource& tokens) : UserService(tokens, ApiClient::instance()) {}

UserService::UserService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void UserService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<Result<ApiResponse>> UserService::getUserData() {
  authorize();
  return sendForResult<ApiResponse>(client_.http(), request("GET", kMePath), &readUserAnswer);
}

QCoro::Task<Result<UserKIVRADataResponse>> UserService::getUserKIVRAData(QDate date, qint64 branchId) {
  authorize();
  // The branch goes onto the client, not into this request, so it has to be set before the send.
  client_.setBranchId(branchId);
  HttpRequest call = request("GET", kDayDataPath);
  // The day is sent without a time, for example 2024-03-05.
  call.query = {{QStringLiteral("dateTime"), date.toString(QStringLiteral("yyyy-MM-dd"))}};
  return sendForResult<UserKIVRADataResponse>(client_.http(), std::move(call), &readDayData);
}

QCoro::Task<BranchDataResponse> UserService::getBranchData() {
  authorize();
  const HttpAnswer answer = co_await client_.get(QString::fromLatin1(kBranchPath));
  co_return BranchDataResponse::fromJson(answer);
}

// This default calls getKIVRADeviceUser, while UserService implements that method through
// lookUpDeviceUser. A class that does the same must override both, or the two would call each
// other without end.
QCoro::Task<DeviceUserLookup> IUserService::lookUpDeviceUser(QString device) {
  auto asking = getKIVRADeviceUser(std::move(device));
  std::optional<KivraUsersInfoResponse> record = co_await asking;
  co_return record ? DeviceUserLookup::found(std::move(*record)) : DeviceUserLookup::none();
}

// Drops the outcome: no device user and a failed request both give none here.
QCoro::Task<std::optional<KivraUsersInfoResponse>> UserService::getKIVRADeviceUser(QString device) {
  auto asking = lookUpDeviceUser(std::move(device));
  DeviceUserLookup answer = co_await asking;
  co_return std::move(answer.record);
}

QCoro::Task<DeviceUserLookup> UserService::lookUpDeviceUser(QString device) {
  QString failure;
  // The outer try covers the whole exchange, so whatever goes wrong ends in one log entry and a
  // Failed outcome instead of an exception for the caller.
  try {
    authorize();
    HttpRequest call = request("POST", kInfoPath);
    Json body = Json::object();
    body["device"] = device.toStdString();
    call.setJsonBody(body);
    std::optional<HttpAnswer> answer;
    try {
      auto sending = client_.http().send(std::move(call));
      answer = co_await sending;
    } catch (const HttpError& error) {
      // The server's word that this computer has no device user.
      if (error.answer() && error.answer()->statusCode == 404) co_return DeviceUserLookup::none();
      // Other refusals and a missing answer go on to the outer handler, which logs them; a 404
      // returns above without a log entry.
      throw;
    }
    if (answer->body && !answer->bodyIsText && answer->body->is_object()) {
      const auto data = answer->body->find("data");
      if (data == answer->body->end() || data->is_null()) co_return DeviceUserLookup::none();
      // The record is a part of the decoded body, so jsonPart is given the body along with it. A
      // "data" of another kind, such as a list, falls through to the failure below.
      if (data->is_object()) co_return DeviceUserLookup::found(KivraUsersInfoResponse(jsonPart(answer->body, *data)));
    }
    failure = QStringLiteral("the answer holds no device-user record");
  } catch (const std::exception& error) {
    failure = QString::fromUtf8(error.what());
  } catch (...) {
    failure = QStringLiteral("unknown error");
  }
  logger().e(QStringLiteral("getKIVRADeviceUser failed"), failure);
  co_return DeviceUserLookup::failed();
}

QCoro::Task<ApiResponse> UserService::checkSession() {
  authorize();
  // Without a session the server answers 401 at every start: an answer, not an error raised and caught.
  auto sending = client_.http().exchange(request("POST", kCheckSessionPath));
  const HttpOutcome outcome = co_await sending;
  // An outcome without an answer must carry an error, which is dereferenced here and may hold the
  // refused answer. A 401 thus comes back as an ordinary response with status 401.
  const std::optional<HttpAnswer>& answer = outcome.answer ? outcome.answer : outcome.error->answer();
  if (!answer) co_return ApiResponse();
  co_return ApiResponse::fromJson(*answer);
}

QCoro::Task<Result<ApiResponse>> UserService::checkManagerPin(QString pin) {
  authorize();
  HttpRequest call = request("GET", kManagerPath);
  // The PIN travels only as a query item (percent-encoded); HttpAnswer paths and errors never carry it.
  call.query = {{QStringLiteral("managerPin"), pin}};
  return sendForResult<ApiResponse>(client_.http(), std::move(call), &readUserAnswer);
}

QCoro::Task<Result<ApiResponse>> UserService::restatesUserData() {
  authorize();
  // This request has neither a query nor a body.
  return sendForResult<ApiResponse>(client_.http(), request("PUT", kRestatesPath), &readUserAnswer);
}

}  // namespace vantora
