/*
 * Fetches one day's bills for one branch as a coroutine and parses the answer into the deletion
 * page's own records. The token and the client are borrowed by reference, so both have to outlive
 * the service. Failures do not reach the caller as exceptions of the standard family; they end as
 * an empty optional.
 */
#include "app/modules/advance_delete/services/advance_delete_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"
#include "app/middleware/log/logger.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

namespace vantora {

AdvanceDeleteService::AdvanceDeleteService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<std::optional<advance_delete::TransactionListResponseModel>> AdvanceDeleteService::getAllTransaction(
    qint64 branchId, QDate date) {
  client_.setAuthorization(tokens_.sessionToken().value_or(QString()));
  HttpRequest request = apiRequest("GET", QStringLiteral("/kivra/weighing/getAllTransaction"));
  // This call's branch only (-1 without one); the client's default header stays as it is.
  request.headers.append({QByteArray("branchId"), QByteArray::number(branchId)});
  const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
  // The one day serves as both ends: 5 March 2024 asks dateFrom=2024-03-05 and dateTo=2024-03-05.
  request.query = {{QStringLiteral("dateFrom"), day}, {QStringLiteral("dateTo"), day}};
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    // The body is dereferenced below, so a 200 without one has to stop here, as does a body that
    // came as plain text.
    if (answer.statusCode != 200 || !answer.body || answer.bodyIsText) co_return std::nullopt;
    co_return advance_delete::TransactionListResponseModel::fromJson(*answer.body);
  } catch (const std::exception& error) {
    logger().d(QStringLiteral("getAllTransaction failed: ") + QString::fromUtf8(error.what()));
  }
  co_return std::nullopt;
}

}  // namespace vantora
