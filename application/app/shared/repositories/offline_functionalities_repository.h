#pragma once
// The per-account store of offline mode: the scope container (the offline flag, the master-data
// snapshots, the time of the last synchronisation), the SQLite queue of bills and the bill logo file.
// Readers never wait for readiness (none until the container is open); writers wait for it and do not
// wait for the disk. The queue operations wait for readiness and give their failure values without a
// database. Listeners hear every container change, every recount and the end of preparation.
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/scoped_repository.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace vantora {

class OfflineFunctionalitiesRepository : public ScopedRepository<OfflineFunctionalitiesRepository>,
                                         public IOfflineFunctionalitiesRepository {
 public:
  static constexpr char kCurrentIdKey[] = "offline_mode_datastore";
  static constexpr char kUseOfflineMode[] = "useOfflineMode";
  static constexpr char kUser[] = "user";
  static constexpr char kBranch[] = "branch";
  static constexpr char kCustomer[] = "customer";
  static constexpr char kCar[] = "car";
  static constexpr char kBill[] = "bill";
  static constexpr char kBookmarkedMaterial[] = "bookmarkedMaterial";
  static constexpr char kWeightDeduction[] = "weightDeduction";
  static constexpr char kPaymentMethods[] = "paymentMethods";
  static constexpr char kKivraUserPaymentMethods[] = "paymentMethods;me";
  static constexpr char kKivraUserBasicData[] = "kivra_user_basic_data";
  static constexpr char kKivraDeviceUserInfo[] = "kivra_device_user_info";
  static constexpr char kLatestSyncTimeStamp[] = "latestSyncTimeStamp";
  static constexpr int maximumQueuedTransactions = OfflineQueue::maximumQueuedTransactions;

  static const ScopedRepositoryKind& kind();

  // The cached instance for the stored current id (a text), else null.
  static std::shared_ptr<OfflineFunctionalitiesRepository> getCurrentRepository();
  static QCoro::Task<> unsetCurrentRepository();
  // Waits for readiness, then writes the scope id as the current one (not waiting for the disk).
  QCoro::Task<> setAsCurrentRepository();
  QCoro::Task<> waitUntilDataStoresReady() { return waitUntilReady(); }

  // Closes the queue, ends the notifications and leaves the cache; everything stays on disk.
  QCoro::Task<> dispose();

  // ---- flag
  bool isEnabled() const override;
  QCoro::Task<> setOfflineModeEnabled(bool value);
  QCoro::Task<> setOfflineModeEnabledAndWait();

  // ---- snapshots: writers wait for readiness, then write; readers give the stored JSON or none. The two
  // large ones (thousands of customers and cars) share the stored value instead of copying it, so that a
  // worker can read it without a copy on the UI thread.
  QCoro::Task<> setUserData(Json object);
  QCoro::Task<> setBranchData(Json object, QString billName);  // "billName" set to billName
  QCoro::Task<> setCustomerData(Json object);
  QCoro::Task<> setCarData(Json object);
  QCoro::Task<> setBillData(Json object);
  QCoro::Task<> setBookmarkedMaterial(Json array);
  QCoro::Task<> setWeightDeductionData(Json array);
  QCoro::Task<> setAllPaymentMethods(Json array);
  QCoro::Task<> setKivraUserPaymentMethods(Json array);
  QCoro::Task<> setKivraUserBasicData(Json object);
  std::optional<Json> getUserData() const;
  std::optional<Json> getBranchData() const;
  StoredJson getCustomerData() const;
  StoredJson getCarData() const;
  std::optional<Json> getBillData() const;
  std::optional<Json> getBookmarkedMaterialData() const;
  std::optional<Json> getWeightDeductionData() const;
  std::optional<Json> getAllPaymentMethods() const;
  std::optional<Json> getKivraUserPaymentMethods() const;
  std::optional<Json> getKivraUserBasicData() const;
  std::optional<Json> getKivraDeviceUserInfo() const;

  // ---- bill logo: the file named by the hashed name in the storage folder.
  // Downloads of one instance run one after the other; a failed one leaves the former file.
  QCoro::Task<> setBillLogoImage(QUrl url);
  QCoro::Task<std::optional<QByteArray>> getBillLogoImage() const;
  QString billLogoPath() const;

  // ---- synchronisation time
  std::optional<QDateTime> getLatestSyncDateTime() const;
  QDateTime saveLatestSyncDateTime() override;

  // ---- counts
  int transactionCount() const override { return queue_.transactionCount(); }
  qint64 databaseFileSize() const { return queue_.databaseFileSize(); }
  QCoro::Task<bool> obtainCountableData();

  // ---- queue (each waits for readiness first)
  QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> createTransaction(OfflineNewTransaction bill);
  QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> editTransaction(
      OfflineTransactionEdit edit) override;
  QCoro::Task<std::optional<OfflineTransactionsByDate>> listTransaction(OfflineListOptions options = {}) override;
  QCoro::Task<bool> removeTransaction(qint64 transactionId) override;
  QCoro::Task<bool> clearCurrentTransaction(qint64 transactionId);
  QCoro::Task<bool> removeTransactionItem(qint64 transactionId, qint64 transactionItemId) override;
  QCoro::Task<bool> replaceWeighingImage(QByteArray image, bool forWeighingOut, qint64 transactionItemId);
  QCoro::Task<std::optional<QByteArray>> getWeighingInImageFromTransaction(qint64 transactionItemId) override;
  QCoro::Task<std::optional<QByteArray>> getWeighingOutImageFromTransaction(qint64 transactionItemId) override;
  QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> uploadStates() override;
  QCoro::Task<bool> saveUploadState(qint64 transactionId, OfflineUploadState state) override;

  OfflineQueue& queue() { return queue_; }

 protected:
  QCoro::Task<> prepareStores() override;

 private:
  friend class ScopedRepository<OfflineFunctionalitiesRepository>;
  explicit OfflineFunctionalitiesRepository(const QString& scopeId);

  std::optional<Json> stored(const char* key) const;
  QCoro::Task<> writeWhenReady(const char* key, Json value);

  OfflineQueue queue_;
  std::map<qint64, OfflineUploadState> unsavedUploadStates_;
  struct LogoGuard;
  std::shared_ptr<LogoGuard> logoGuard_;
};

}  // namespace vantora
