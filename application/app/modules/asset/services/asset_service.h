#pragma once
// The shop's fixed assets: GET "/kivra/expenseDocument/assetHistory". Every failure (no answer, an error
// status, a body that is not a list, one unreadable element) gives the empty list; an expired session is
// not told apart from a shop without assets.
#include <QCoro/QCoroFwd>
#include <QList>

#include "app/modules/asset/models/asset_model.h"

namespace vantora {

class ApiClient;
class ITokenSource;

class IAssetService {
 public:
  virtual ~IAssetService() = default;
  virtual QCoro::Task<QList<AssetModel>> getAllAsset(qint64 branchId) = 0;
};

class AssetService final : public IAssetService {
 public:
  AssetService(const ITokenSource& tokens, ApiClient& client);
  QCoro::Task<QList<AssetModel>> getAllAsset(qint64 branchId) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
