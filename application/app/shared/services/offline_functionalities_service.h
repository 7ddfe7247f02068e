#pragma once
// The three calls that send a bill kept in the offline queue to the server: create it, complete an in/out
// bill with its weighing-out line, upload one photo. They never raise: failures come back as none/false.
// OfflineModeSettingsService and ReportService are the two services that carry them.
#include "app/core/json.h"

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

// What became of one photo upload: its address, or why there is none.
struct PhotoUpload {
  std::optional<QString> address;
  // The server answered 4xx (other than 401, 408 and 429): sending the same photo again changes nothing.
  // A photo without an answer, with a 5xx or with an unreadable answer is not refused.
  bool refused = false;
};

class IOfflineFunctionalitiesService {
 public:
  static constexpr char kWeighingPath[] = "/kivra/weighing";
  static constexpr char kImagePath[] = "/kivra/weighing/image";
  static constexpr char kIdempotencyHeader[] = "Idempotency-Key";

  virtual ~IOfflineFunctionalitiesService() = default;

  // POST "/kivra/weighing": the created bill (the body's "data") when the status is exactly 200 and both
  // the body and its "data" are objects; otherwise none. Leaves the bill's branch as the client's
  // "branchId" default header.
  virtual QCoro::Task<std::optional<Json>> createWeighingTransaction(WeighingTransactionCreation bill) = 0;
  // PUT "/kivra/weighing" with "success" true: true only for status 200.
  virtual QCoro::Task<bool> updateInOutWeighingTransaction(InOutWeighingCompletion completion) = 0;
  // POST "/kivra/weighing/image", one file part "image" without a content type: the answer's non-empty
  // "url", else none.
  virtual QCoro::Task<std::optional<QString>> uploadImageForWeighingTransaction(QByteArray image, QString fileName) = 0;
  // The same upload, telling a refused photo from one that failed for a passing cause.
  virtual QCoro::Task<PhotoUpload> uploadPhotoForWeighingTransaction(QByteArray image, QString fileName) {
    auto uploading = uploadImageForWeighingTransaction(std::move(image), std::move(fileName));
    std::optional<QString> address = co_await uploading;
    co_return PhotoUpload{std::move(address), false};
  }
};

class OfflineFunctionalitiesService : public IOfflineFunctionalitiesService {
 public:
  // `tokens` must outlive the service.
  explicit OfflineFunctionalitiesService(const ITokenSource& tokens);
  OfflineFunctionalitiesService(const ITokenSource& tokens, ApiClient& client);

  QCoro::Task<std::optional<Json>> createWeighingTransaction(WeighingTransactionCreation bill) override;
  QCoro::Task<bool> updateInOutWeighingTransaction(InOutWeighingCompletion completion) override;
  QCoro::Task<std::optional<QString>> uploadImageForWeighingTransaction(QByteArray image, QString fileName) override;
  QCoro::Task<PhotoUpload> uploadPhotoForWeighingTransaction(QByteArray image, QString fileName) override;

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
