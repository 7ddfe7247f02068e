#pragma once
// The three calls that send a bill kept in the offline queue to the server: create it, complete an in/out
// bill with its weighing-out line, upload one photo. An HTTP or JSON fault is a failed Result.
// OfflineModeSettingsService and ReportService are the two services that carry them.
#include "app/core/json.h"
#include "app/core/result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;

struct WeighingTransactionCreation {
  qint64 branchId = -1;
  QString carNumber;
  QString customerDetail;
  std::optional<qint64> customerId;
  bool roundOff = true;
  std::optional<QString> staff;
  std::optional<bool> success;  // none: the key is not sent at all
  QString type;
  std::shared_ptr<const Json> weighingRequestsList;  // an array of line maps, sent as built
  QString weightType;
  // Sent as "Idempotency-Key" when present: the same key names the same bill on every attempt, so that a
  // server which honours it stores a repeated creation once.
  std::optional<QString> uploadKey;
};

struct InOutWeighingCompletion {
  QString carNumber;
  QString customerDetail;
  std::optional<qint64> customerId;
  qint64 transactionId = 0;
  std::shared_ptr<const Json> transactionItemRequest;  // one line map
  bool roundOff = true;
  std::optional<QString> staff;
};

// A failed photo upload that sending the same photo again cannot mend: the server answered 4xx (other
// than 401, 408 and 429). A photo without an answer, with a 5xx or with an unreadable answer is not refused.
bool isPhotoRefusedForGood(const Result<QString>& upload);

class IOfflineFunctionalitiesService {
 public:
  static constexpr char kWeighingPath[] = "/kivra/weighing";
  static constexpr char kImagePath[] = "/kivra/weighing/image";
  static constexpr char kIdempotencyHeader[] = "Idempotency-Key";

  virtual ~IOfflineFunctionalitiesService() = default;

  // POST "/kivra/weighing": the created bill (the body's "data") when the status is exactly 200 and both
  // the body and its "data" are objects; another 2xx fails as BadBody. Leaves the bill's branch as the
  // client's "branchId" default header.
  virtual QCoro::Task<Result<Json>> createWeighingTransaction(WeighingTransactionCreation bill) = 0;
  // PUT "/kivra/weighing" with "success" true: done only for status 200 (another 2xx fails as BadBody).
  virtual QCoro::Task<Result<Done>> updateInOutWeighingTransaction(InOutWeighingCompletion completion) = 0;
  // POST "/kivra/weighing/image", one file part "image" without a content type: the answer's non-empty
  // "url"; a 2xx without one fails as BadBody.
  virtual QCoro::Task<Result<QString>> uploadImageForWeighingTransaction(QByteArray image, QString fileName) = 0;
};

class OfflineFunctionalitiesService : public IOfflineFunctionalitiesService {
 public:
  // `tokens` must outlive the service.
  explicit OfflineFunctionalitiesService(const ITokenSource& tokens);
  OfflineFunctionalitiesService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<Result<Json>> createWeighingTransaction(WeighingTransactionCreation bill) override;
  QCoro::Task<Result<Done>> updateInOutWeighingTransaction(InOutWeighingCompletion completion) override;
  QCoro::Task<Result<QString>> uploadImageForWeighingTransaction(QByteArray image, QString fileName) override;

  // The bodies as sent (keys in the order of the calls).
  static Json creationBody(const WeighingTransactionCreation& bill);
  static Json completionBody(const InOutWeighingCompletion& completion);

 private:
  void authorize();

  const ITokenSource& tokens_;
  ApiClient& client_;
};

// The service of the offline-mode settings screen.
class OfflineModeSettingsService : public OfflineFunctionalitiesService {
 public:
  using OfflineFunctionalitiesService::OfflineFunctionalitiesService;
};

// The report screen's service; its offline synchronisation uses the same calls.
class ReportService : public OfflineFunctionalitiesService {
 public:
  using OfflineFunctionalitiesService::OfflineFunctionalitiesService;
};

}  // namespace vantora
