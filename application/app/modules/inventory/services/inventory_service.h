#pragma once
// The stock calls of the platform API, one service for the whole run. Failures come back as values; the
// single-record reads and the history also raise JsonFormatError when a refusal's body cannot be read as
// their record, and callers catch it. Every request carries the session token as its own header; the
// branch of a stock bill goes with that request only, never into the client's shared defaults.
#include "app/middleware/api/api_response.h"
#include "app/middleware/api/upload_image_response.h"
#include "app/modules/inventory/models/inventory_models.h"
#include "app/modules/inventory/models/inventory_requests.h"
#include "app/modules/report/models/report_responses.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;
class HttpError;

using UploadImageResultModel = UploadImageResponse;

class IInventoryService {
 public:
  virtual ~IInventoryService() = default;
  // A refusal's record (its "message"), or an empty record when no readable answer came.
  virtual QCoro::Task<InventoryResultModel> getInventoryById(qint64 productId) = 0;
  // The days in order; a refusal gives the one day its body reads as.
  virtual QCoro::Task<QList<InventoryHistoryResultModel>> getInventoryHistory() = 0;
  // Status 200 with the stored bill is saved; without a status, `message` tells why nothing was.
  virtual QCoro::Task<ReportCreateResponse> createWeighingInventory(InventoryRequestModel request, qint64 branchId) = 0;
  // None unless the answer's body is an object; a record without `url` is a failed upload.
  virtual QCoro::Task<std::optional<UploadImageResultModel>> uploadInventoryImage(QString filePath) = 0;
  // Empty on any failure.
  virtual QCoro::Task<QList<InventoryPackResultModel>> getInventoryPack() = 0;
  // Without `totalVolume` the material has no pack data.
  virtual QCoro::Task<InventoryPackDetailResultModel> getInventoryPackById(qint64 productId) = 0;
  // The answer (status, body, "message"); all absent when none came.
  virtual QCoro::Task<ApiResponse> createPack(InventoryPackRequestModel request) = 0;
  virtual QCoro::Task<ApiResponse> deletePackById(qint64 id) = 0;
};

class InventoryService : public IInventoryService {
 public:
  InventoryService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<InventoryResultModel> getInventoryById(qint64 productId) override;
  QCoro::Task<QList<InventoryHistoryResultModel>> getInventoryHistory() override;
  QCoro::Task<ReportCreateResponse> createWeighingInventory(InventoryRequestModel request, qint64 branchId) override;
  QCoro::Task<std::optional<UploadImageResultModel>> uploadInventoryImage(QString filePath) override;
  QCoro::Task<QList<InventoryPackResultModel>> getInventoryPack() override;
  QCoro::Task<InventoryPackDetailResultModel> getInventoryPackById(qint64 productId) override;
  QCoro::Task<ApiResponse> createPack(InventoryPackRequestModel request) override;
  QCoro::Task<ApiResponse> deletePackById(qint64 id) override;

  // How a failed stock bill names its kind of failure inside "บันทึกไม่สำเร็จ (...)".
  static QString failureKind(const HttpError& error);

 private:
  template <class R>
  QCoro::Task<R> record(QString path);
  template <class R>
  QCoro::Task<QList<R>> list(QString path, bool readRefusal);
  QCoro::Task<ApiResponse> packCall(QByteArray method, QString path, QByteArray body);
  QByteArray token() const;

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
