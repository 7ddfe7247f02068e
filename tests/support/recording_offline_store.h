/*
 * The fakes end each task at once, without suspending, so a caller needs no event loop to get the
 * answer. In the idle store the reads and the edit give nullopt, while removing and saving an
 * upload state report success although nothing is kept. The recording store starts enabled and
 * overrides only the removal.
 */
#pragma once
// Offline stores for tests. `IdleOfflineStore` answers nothing (a fake overrides what its cases script);
// `enabled` is its offline switch. `RecordingOfflineStore` also records which queued bills were removed.
#include "app/shared/repositories/i_offline_functionalities_repository.h"

#include <QList>

namespace vantora::test {

class IdleOfflineStore : public IOfflineFunctionalitiesRepository {
 public:
  bool isEnabled() const override { return enabled; }
  int transactionCount() const override { return 0; }
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions) override { co_return std::nullopt; }
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(OfflineTransactionEdit) override {
    co_return std::nullopt;
  }
  QCoro::Task<bool> removeTransaction(qint64) override { co_return true; }
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64) override { co_return std::nullopt; }
  QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64) override { co_return std::nullopt; }
  QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> uploadStates() override { co_return std::nullopt; }
  QCoro::Task<bool> saveUploadState(qint64, OfflineUploadState) override { co_return true; }
  // A null QDateTime, so isValid() is false for the caller.
  QDateTime saveLatestSyncDateTime() override { return {}; }

  bool enabled = false;
};

class RecordingOfflineStore : public IdleOfflineStore {
 public:
  // `enabled` belongs to the base class, so it is set in the body; a member initialiser cannot
  // name it.
  RecordingOfflineStore() { enabled = true; }
  QCoro::Task<bool> removeTransaction(qint64 id) override {
    // Ids stay in call order and repeats are kept: removing 7 twice leaves 7, 7.
    removed << id;
    co_return true;
  }

  QList<qint64> removed;
};

}  // namespace vantora::test
