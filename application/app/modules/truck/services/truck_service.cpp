#include "app/modules/truck/services/truck_service.h"

#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/api/token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

std::optional<QString> messageOf(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find("message");
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return QString::fromStdString(it->get<std::string>());
}

// The server's "message" of a failed answer: from a JSON object, or from a text that holds one.
QString failureTextOf(const std::optional<HttpAnswer>& answer) {
  std::optional<QString> text;
  if (answer && answer->body) {
    if (!answer->bodyIsText) {
      text = messageOf(*answer->body);
    } else if (answer->body->is_string()) {
      const Json decoded = Json::parse(answer->body->get<std::string>(), nullptr, /*allow_exceptions=*/false);
      if (!decoded.is_discarded()) text = messageOf(decoded);
    }
  }
  return text.value_or(TruckService::defaultFailureText());
}

}  // namespace

QString TruckService::defaultFailureText() { return QStringLiteral("เกิดข้อผิดพลาด ไม่สามารถดำเนินการได้"); }

TruckService::TruckService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

void TruckService::authorize() { client_.setAuthorization(tokens_.sessionToken().value_or(QString())); }

QCoro::Task<TruckListResult> TruckService::getTruckList(qint64 vantoId) {
  authorize();
  TruckListResult result;
  std::optional<HttpAnswer> answer;
  try {
    answer = co_await client_.http().send(apiRequest("GET", QString::fromLatin1(kListPath) + QString::number(vantoId)));
  } catch (const HttpError& error) {
    result.failureText = failureTextOf(error.answer());
    co_return result;
  } catch (...) {
    co_return result;
  }
  if (answer->statusCode != 200 || !answer->body || answer->bodyIsText || !answer->body->is_array()) co_return result;
  try {
    for (const Json& item : *answer->body) result.trucks << TruckResultModel::fromJson(item);
  } catch (...) {
    result.trucks.clear();  // one unreadable truck makes the whole list unreadable
  }
  co_return result;
}

QCoro::Task<ApiResponse> TruckService::send(QByteArray method, QString path, Json body) {
  authorize();
  HttpRequest request = apiRequest(method, path);
  request.setJsonBody(body);
  try {
    co_return co_await sendForResponse(client_.http(), std::move(request));
  } catch (...) {
    co_return ApiResponse();  // no answer, or one whose "message" does not read
  }
}

QCoro::Task<ApiResponse> TruckService::createTruck(TruckRequestModel request) {
  return send("POST", QString::fromLatin1(kCreatePath), request.toJsonCreate());
}

QCoro::Task<ApiResponse> TruckService::editTruck(TruckRequestModel request) {
  return send("PUT", QString::fromLatin1(kUpdatePath), request.toJsonEdit());
}

QCoro::Task<std::optional<ImageResultModel>> TruckService::uploadTruckImage(QString filePath) {
  authorize();
  FormData form;
  if (!form.addFileFromPath(QStringLiteral("image"), filePath)) co_return std::nullopt;
  const HttpAnswer answer = co_await client_.postFormData(QString::fromLatin1(kImagePath), std::move(form));
  if (!answer.body || answer.bodyIsText || !answer.body->is_object()) co_return std::nullopt;
  try {
    co_return ImageResultModel::fromJson(*answer.body);
  } catch (...) {
    co_return std::nullopt;
  }
}

}  // namespace vantora
