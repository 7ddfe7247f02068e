#pragma once
// The quality check's five calls to the platform. Each request carries the session token and the branch
// itself (never a default of the shared client), so a QC call leaves nothing behind for other requests.
#include "app/core/result.h"
#include "app/modules/qc/models/qc_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vantora {

class ApiClient;
class ITokenSource;

class IQcService {
 public:
  virtual ~IQcService() = default;
  // Empty on any failure, and when one bill of the answer does not read.
  virtual QCoro::Task<QList<QcGroup>> getAllQcTransaction(qint64 branchId) = 0;
  virtual QCoro::Task<std::optional<QcWeighingResponse>> getQcTransactionByCode(qint64 branchId, QString code) = 0;
  // True when the platform accepted the result; the photos are file paths, sent in order.
  virtual QCoro::Task<bool> submitQc(QStringList photos, QcSubmitModel model) = 0;
  // Fails, after logging it, with no answer, a status outside 200-299 (with the server's message) or a
  // body that does not read.
  virtual QCoro::Task<Result<Done>> updateTransaction(TransactionRequest request) = 0;
  // False on any failure, 404 among them.
  virtual QCoro::Task<bool> confirmQcByCode(qint64 branchId, QString code) = 0;
};

class QcService final : public IQcService {
 public:
  static constexpr char kWaitingPath[] = "/kivra/weighing/getAllQcTransaction";
  static constexpr char kBillPath[] = "/kivra/weighing/getQcTransaction/";
  static constexpr char kSubmitPath[] = "/kivra/weighing/qc";
  static constexpr char kConfirmPath[] = "/kivra/weighing/qc/confirmed";
  static constexpr char kEditPath[] = "/kivra/weighing/transaction";

  // `currentBranch` names the branch of the calls that take none (the submit and the bill edit).
  QcService(const ITokenSource& tokens, std::function<std::optional<qint64>()> currentBranch);
  QcService(const ITokenSource& tokens, std::function<std::optional<qint64>()> currentBranch, ApiClient& client);

  QCoro::Task<QList<QcGroup>> getAllQcTransaction(qint64 branchId) override;
  QCoro::Task<std::optional<QcWeighingResponse>> getQcTransactionByCode(qint64 branchId, QString code) override;
  QCoro::Task<bool> submitQc(QStringList photos, QcSubmitModel model) override;
  QCoro::Task<Result<Done>> updateTransaction(TransactionRequest request) override;
  QCoro::Task<bool> confirmQcByCode(qint64 branchId, QString code) override;

  // The name a photo travels under: the last segment of its path, split at "/" and "\".
  static QString photoFileName(const QString& path);

 private:
  const ITokenSource& tokens_;
  std::function<std::optional<qint64>()> currentBranch_;
  ApiClient& client_;
};

}  // namespace vantora
