#pragma once
// What the synchronisation and the report list use of an offline store; OfflineFunctionalitiesRepository
// is the implementation, tests wrap it to inject store failures.
#include "app/shared/repositories/offline_queue.h"
#include "app/shared/repositories/offline_queue_upload_state.h"

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <map>
#include <optional>

namespace vantora {

class IOfflineFunctionalitiesRepository {
 public:
  virtual ~IOfflineFunctionalitiesRepository() = default;

  virtual bool isEnabled() const = 0;
  virtual int transactionCount() const = 0;

  virtual QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions options) = 0;
  // A new bill with its first line; none when refused (100 bills queued) or the database failed.
  virtual QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> createTransaction(OfflineNewTransaction) {
    co_return std::nullopt;
  }
  virtual QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(
      OfflineTransactionEdit edit) = 0;
  virtual QCoro::Task<bool> removeTransaction(qint64 transactionId) = 0;
  // One line of a queued bill; false when refused or absent.
  virtual QCoro::Task<bool> removeTransactionItem(qint64, qint64) { co_return false; }
  virtual QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64 transactionItemId) = 0;
  virtual QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64 transactionItemId) = 0;

  // The synchronisation's memory per queued bill (see OfflineUploadState). States that could not be
  // written are kept in memory for the rest of the run of the process and override the stored ones.
  virtual QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> uploadStates() = 0;
  // True when the state is on disk; false when only memory holds it.
  virtual QCoro::Task<bool> saveUploadState(qint64 transactionId, OfflineUploadState state) = 0;

  // Gives now at once and stores it later (after readiness).
  virtual QDateTime saveLatestSyncDateTime() = 0;
};

}  // namespace vantora
