#pragma once
// When the shop's data last changed on the server.
#include "app/middleware/api/api_response.h"
#include "app/shared/models/json_object.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;

class KivraLastSyncResponse : public JsonObject {
 public:
  using JsonObject::JsonObject;
  qint64 id() const { return requireInt("id"); }
  std::optional<qint64> lastSyncDateTime() const { return optionalInt("lastSyncDateTime"); }
  // Compared for equality only: another value, or a value on one side only, means the data changed.
  bool sameTimeAs(const KivraLastSyncResponse& other) const { return lastSyncDateTime() == other.lastSyncDateTime(); }
};

class IKIVRALastSyncService {
 public:
  virtual ~IKIVRALastSyncService() = default;
  // Always an answer; no status when none came.
  virtual QCoro::Task<ApiResponse> getLastSync(qint64 kivraUserId) = 0;
};

class KIVRALastSyncService : public IKIVRALastSyncService {
 public:
  explicit KIVRALastSyncService(const ITokenSource& tokens);
  KIVRALastSyncService(const ITokenSource& tokens, ApiClient& client);
  QCoro::Task<ApiResponse> getLastSync(qint64 kivraUserId) override;

 private:
  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
