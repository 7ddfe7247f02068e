#include "app/modules/pdpa/services/pdpa_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/log/logger.h"
#include "app/modules/user/services/session_token_source.h"

#include <nlohmann/json.hpp>

namespace vantora {

PdpaService::PdpaService() : PdpaService(SessionTokenSource::instance(), ApiClient::instance()) {}

PdpaService::PdpaService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<std::optional<Json>> PdpaService::getPdpaInfo() {
  ApiClient& client = client_;
  const QString path = QString::fromLatin1(kNoticePath);
  auto call = client.get(path);
  const HttpAnswer answer = co_await call;
  if (answer.statusCode && *answer.statusCode >= 200 && *answer.statusCode < 300 && answer.body &&
      !answer.bodyIsText && answer.body->is_array())
    co_return *answer.body;
  co_return std::nullopt;
}

QCoro::Task<ApiResponse> PdpaService::acceptPdpa() {
  ApiClient& client = client_;
  client.setAuthorization(tokens_.sessionToken().value_or(QString()));
  try {
    const QString path = QString::fromLatin1(kAcceptPath);
    auto call = client.put(path);
    const HttpAnswer answer = co_await call;
    co_return ApiResponse::fromJson(answer);
  } catch (const std::exception& error) {
    logger().e(QStringLiteral("Unexpected error: ") + QString::fromUtf8(error.what()));
  }
  co_return ApiResponse();
}

}  // namespace vantora
