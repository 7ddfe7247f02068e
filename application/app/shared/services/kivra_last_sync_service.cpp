/*
 * Asks the server for the last sync of one user id and gives whatever came back, failures
 * included, as an ApiResponse.
 */
#include "app/shared/services/kivra_last_sync_service.h"

#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"

namespace vantora {

KIVRALastSyncService::KIVRALastSyncService(const ITokenSource& tokens) : KIVRALastSyncService(tokens, ApiClient::instance()) {}
KIVRALastSyncService::KIVRALastSyncService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<ApiResponse> KIVRALastSyncService::getLastSync(qint64 kivraUserId) {
  // Read on each call, so a token renewed since the last request is used; without a session an
  // empty string is passed.
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  const QString path = QStringLiteral("/kivra/lastsync/getLastSync/%1").arg(kivraUserId);
  const HttpAnswer answer = co_await client_.get(path);  // failures come back as answers
  co_return ApiResponse::fromJson(answer);
}

}  // namespace vantora
