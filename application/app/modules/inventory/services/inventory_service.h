#pragma once
// The stock calls of the platform API, one service for the whole run. Each call answers a Result: the
// record, or the failure with its status, the server's own text apart (`serverMessage`) and, for the stock
// bill, the screen's own words. Every request carries the session token as its own header; the branch of
// a stock bill goes with that request only, never into the client's shared defaults.
#include "app/core/result.h"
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
struct HttpRequest;

using UploadImageResultModel = UploadImageResponse;

class IInventoryService {
 public:
  virtual ~IInventoryService() = default;
  // The stock of a material. A refusal fails with the server's text ("ไม่พบสินค้า" for an unknown one).
  virtual QCoro::Task<Result<InventoryResultModel>> getInventoryById(qint64 productId) = 0;
  // The days in order; a success that is no list of days fails as BadBody.
  virtual QCoro::Task<Result<QList<InventoryHistoryResultModel>>> getInventoryHistory() = 0;
  // The stored bill. A failure's message is the screen's "บันทึกไม่สำเร็จ" with its kind of failure in
  // brackets ("บันทึกไม่สำเร็จ (receiveTimeout)"), a success that does not read just "บันทึกไม่สำเร็จ";
  // the server's own text is `serverMessage`.
  virtual QCoro::Task<Result<ReportCreateResponse>> createWeighingInventory(InventoryRequestModel request, qint64 branchId) = 0;
  // The stored image's record; one without `url` is a failed upload. A photo that cannot be read fails
  // as NoAnswer without a request.
  virtual QCoro::Task<Result<UploadImageResultModel>> uploadInventoryImage(QString filePath) = 0;
  virtual QCoro::Task<Result<QList<InventoryPackResultModel>>> getInventoryPack() = 0;
  // Without `totalVolume` the material has no pack data. The weighing screens read it too. A refusal
  // fails with the server's text; one whose body is there but no record fails as BadBody with the
  // refusal's status (isUnreadablePackRefusal), as does a 2xx that does not read (with its 2xx status).
  virtual QCoro::Task<Result<InventoryPackDetailResultModel>> getInventoryPackById(qint64 productId) = 0;
  // The 2xx answer (status, body, "message"); a refusal fails with its status and the server's text.
  virtual QCoro::Task<Result<ApiResponse>> createPack(InventoryPackRequestModel request) = 0;
  virtual QCoro::Task<Result<ApiResponse>> deletePackById(qint64 id) = 0;
};

// A pack read refused with a body that is no record: the pack screens then show no figures at all, where
// any other failure shows the material's own weight as loose (and the server's text, if it sent one).
bool isUnreadablePackRefusal(const Result<InventoryPackDetailResultModel>& answer);

class InventoryService : public IInventoryService {
 public:
  InventoryService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<InventoryResultModel>> getInventoryById(qint64 productId) override;
  QCoro::Task<Result<QList<InventoryHistoryResultModel>>> getInventoryHistory() override;
  QCoro::Task<Result<ReportCreateResponse>> createWeighingInventory(InventoryRequestModel request, qint64 branchId) override;
  QCoro::Task<Result<UploadImageResultModel>> uploadInventoryImage(QString filePath) override;
  QCoro::Task<Result<QList<InventoryPackResultModel>>> getInventoryPack() override;
  QCoro::Task<Result<InventoryPackDetailResultModel>> getInventoryPackById(qint64 productId) override;
  QCoro::Task<Result<ApiResponse>> createPack(InventoryPackRequestModel request) override;
  QCoro::Task<Result<ApiResponse>> deletePackById(qint64 id) override;

  // How a failed stock bill names its kind of failure inside "บันทึกไม่สำเร็จ (...)".
  static QString failureKind(const HttpError& error);

 private:
  template <class T, class Read>
  QCoro::Task<Result<T>> send(HttpRequest request, Read read);
  QByteArray token() const;

  const ITokenSource& tokens_;
  ApiClient& client_;
};

}  // namespace vantora
