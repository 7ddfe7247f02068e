#include "app/modules/asset/services/asset_service.h"

#include "app/core/json.h"
#include "app/middleware/api/api_calls.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/api/token_source.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

namespace vantora {

AssetService::AssetService(const ITokenSource& tokens, ApiClient& client) : tokens_(tokens), client_(client) {}

QCoro::Task<QList<AssetModel>> AssetService::getAllAsset(qint64 branchId) {
  HttpRequest request = apiRequest("GET", QStringLiteral("/kivra/expenseDocument/assetHistory"));
  // The token and the branch go with this call only: later callers of the shared client set their own.
  request.headers.append({QByteArray("Authorization"), tokens_.sessionToken().value_or(QString()).toUtf8()});
  request.headers.append({QByteArray("branchId"), QByteArray::number(branchId)});
  QList<AssetModel> assets;
  try {
    auto sending = client_.http().send(std::move(request));
    const HttpAnswer answer = co_await sending;
    if (!answer.body || answer.bodyIsText || !answer.body->is_array()) co_return assets;
    for (const Json& element : *answer.body) assets.push_back(AssetModel::fromJson(element));
  } catch (const std::exception&) {
    // An error status, no answer or one unreadable asset: the list is not shown in part.
    co_return QList<AssetModel>{};
  }
  co_return assets;
}

}  // namespace vantora
