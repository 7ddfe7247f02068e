#include "app/shared/repositories/offline_functionalities_repository.h"

#include "app/core/async_mutex.h"
#include "app/core/clock.h"
#include "app/middleware/local_database/local_database.h"
#include "app/middleware/local_database/sql_session.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/network/network.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/utils/platform_support.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QCoreApplication>
#include <QSaveFile>
#include <nlohmann/json.hpp>

#include <functional>

namespace vantora {

struct OfflineFunctionalitiesRepository::LogoGuard {
  AsyncMutex mutex;
};

const ScopedRepositoryKind& OfflineFunctionalitiesRepository::kind() {
  static const ScopedRepositoryKind k{QStringLiteral("offline_mode_"), QString::fromLatin1(kCurrentIdKey),
                                      /*notifyOnContainerChange=*/true,
                                      ScopedRepositoryKind::ReadyNotification::BeforeReady,
                                      ScopedRepositoryKind::Equality::ScopeId};
  return k;
}

OfflineFunctionalitiesRepository::OfflineFunctionalitiesRepository(const QString& scopeId)
    : ScopedRepository(scopeId), logoGuard_(std::make_shared<LogoGuard>()) {}

std::shared_ptr<OfflineFunctionalitiesRepository> OfflineFunctionalitiesRepository::getCurrentRepository() {
  return cachedCurrentRepository();
}

QCoro::Task<> OfflineFunctionalitiesRepository::unsetCurrentRepository() { return unsetCurrent(); }

QCoro::Task<> OfflineFunctionalitiesRepository::setAsCurrentRepository() { return writeCurrentIdWhenReady(false); }

QCoro::Task<> OfflineFunctionalitiesRepository::prepareStores() {
  auto self = shared_from_this();
  queue_.setChangeHandler([this] { notifyListeners(); });
  const bool opened = co_await queue_.open(containerName());
  if (!opened) co_return;  // recorded in the crash log by the queue
  QString failure;
  try {
    std::function<QStringList(SqlSession&)> job = [](SqlSession& s) { return migrateOfflineUploadColumns(s); };
    const QStringList printed = co_await queue_.database()->getSqlDatabaseInstance().run<QStringList>(std::move(job));
    for (const QString& line : printed) logger().d(line);
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
  }
  if (!failure.isEmpty()) {
    // The queue still works; only the synchronisation's memory between runs is missing.
    logger().e(QStringLiteral("The offline queue's upload columns could not be added"), failure);
    QCoro::Task<> recorded = CrashReportService::recordError(QStringLiteral("offline queue upload columns: ") + failure);
    co_await recorded;
  }
}

QCoro::Task<> OfflineFunctionalitiesRepository::dispose() {
  auto self = shared_from_this();
  removeInstance(scopeId());
  queue_.setChangeHandler({});
  co_await queue_.close();
  endNotifications();
}

std::optional<Json> OfflineFunctionalitiesRepository::stored(const char* key) const {
  if (!storage()) return std::nullopt;
  return storage()->read(QString::fromLatin1(key));
}

bool OfflineFunctionalitiesRepository::isEnabled() const {
  const auto value = stored(kUseOfflineMode);
  return value && value->is_boolean() && value->get<bool>();
}

QCoro::Task<> OfflineFunctionalitiesRepository::writeWhenReady(const char* key, Json value) {
  auto self = shared_from_this();  // a dropped task still finishes its write
  const QString name = QString::fromLatin1(key);
  co_await waitUntilReady();
  if (!storage()) co_return;
  auto write = storage()->write(name, std::move(value));  // visible at once; the disk follows
}

QCoro::Task<> OfflineFunctionalitiesRepository::setOfflineModeEnabled(bool value) {
  return writeWhenReady(kUseOfflineMode, Json(value));
}

QCoro::Task<> OfflineFunctionalitiesRepository::setOfflineModeEnabledAndWait() {
  auto self = shared_from_this();
  co_await waitUntilReady();
  if (!storage()) co_return;
  co_await storage()->write(QString::fromLatin1(kUseOfflineMode), Json(true));
}

QCoro::Task<> OfflineFunctionalitiesRepository::setUserData(Json object) { return writeWhenReady(kUser, std::move(object)); }

QCoro::Task<> OfflineFunctionalitiesRepository::setBranchData(Json object, QString billName) {
  if (object.is_object()) object["billName"] = billName.toStdString();
  return writeWhenReady(kBranch, std::move(object));
}

QCoro::Task<> OfflineFunctionalitiesRepository::setCustomerData(Json object) {
  return writeWhenReady(kCustomer, std::move(object));
}
QCoro::Task<> OfflineFunctionalitiesRepository::setCarData(Json object) { return writeWhenReady(kCar, std::move(object)); }
QCoro::Task<> OfflineFunctionalitiesRepository::setBillData(Json object) { return writeWhenReady(kBill, std::move(object)); }
QCoro::Task<> OfflineFunctionalitiesRepository::setBookmarkedMaterial(Json array) {
  return writeWhenReady(kBookmarkedMaterial, std::move(array));
}
QCoro::Task<> OfflineFunctionalitiesRepository::setWeightDeductionData(Json array) {
  return writeWhenReady(kWeightDeduction, std::move(array));
}
QCoro::Task<> OfflineFunctionalitiesRepository::setAllPaymentMethods(Json array) {
  return writeWhenReady(kPaymentMethods, std::move(array));
}
QCoro::Task<> OfflineFunctionalitiesRepository::setKivraUserPaymentMethods(Json array) {
  return writeWhenReady(kKivraUserPaymentMethods, std::move(array));
}
QCoro::Task<> OfflineFunctionalitiesRepository::setKivraUserBasicData(Json object) {
  return writeWhenReady(kKivraUserBasicData, std::move(object));
}

std::optional<Json> OfflineFunctionalitiesRepository::getUserData() const { return stored(kUser); }
std::optional<Json> OfflineFunctionalitiesRepository::getBranchData() const { return stored(kBranch); }
StoredJson OfflineFunctionalitiesRepository::getCustomerData() const {
  if (!storage()) return std::nullopt;
  return storage()->read(QString::fromLatin1(kCustomer));
}
StoredJson OfflineFunctionalitiesRepository::getCarData() const {
  if (!storage()) return std::nullopt;
  return storage()->read(QString::fromLatin1(kCar));
}
std::optional<Json> OfflineFunctionalitiesRepository::getBillData() const { return stored(kBill); }
std::optional<Json> OfflineFunctionalitiesRepository::getBookmarkedMaterialData() const { return stored(kBookmarkedMaterial); }
std::optional<Json> OfflineFunctionalitiesRepository::getWeightDeductionData() const { return stored(kWeightDeduction); }
std::optional<Json> OfflineFunctionalitiesRepository::getAllPaymentMethods() const { return stored(kPaymentMethods); }
std::optional<Json> OfflineFunctionalitiesRepository::getKivraUserPaymentMethods() const { return stored(kKivraUserPaymentMethods); }
std::optional<Json> OfflineFunctionalitiesRepository::getKivraUserBasicData() const { return stored(kKivraUserBasicData); }
std::optional<Json> OfflineFunctionalitiesRepository::getKivraDeviceUserInfo() const { return stored(kKivraDeviceUserInfo); }

QString OfflineFunctionalitiesRepository::billLogoPath() const {
  // The hashed name is 64 hexadecimal digits: safe as a file name as it is.
  return QDir(storageFolder()).filePath(containerName());
}

QCoro::Task<> OfflineFunctionalitiesRepository::setBillLogoImage(QUrl url) {
  auto self = shared_from_this();
  auto guard = logoGuard_;
  auto held = co_await guard->mutex.lock();
  try {
    // No headers of the platform client go with it: the download has a client of its own.
    const auto bytes = co_await Network::instance().obtainBytesFromUrl(url);
    if (!bytes) co_return;
    QSaveFile file(billLogoPath());  // the former logo stays whole until the new one is complete
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
      logger().e(QStringLiteral("The bill logo could not be written"), file.errorString());
    }
  } catch (const std::exception& e) {
    logger().e(QStringLiteral("The bill logo download failed"), QString::fromUtf8(e.what()));
  }
}

QCoro::Task<std::optional<QByteArray>> OfflineFunctionalitiesRepository::getBillLogoImage() const {
  QFile file(billLogoPath());
  if (!file.open(QIODevice::ReadOnly)) {
    logger().e(QStringLiteral("The bill logo could not be read"), file.errorString());
    co_return std::nullopt;
  }
  co_return file.readAll();
}

std::optional<QDateTime> OfflineFunctionalitiesRepository::getLatestSyncDateTime() const {
  const auto value = stored(kLatestSyncTimeStamp);
  if (!value || !value->is_number_integer()) return std::nullopt;
  const qint64 ms = value->get<qint64>();
  // QDateTime's range is far wider than the platform's dates: keep to the one a date picker shows.
  constexpr qint64 kLimit = 8640000000000000LL;
  if (ms < -kLimit || ms > kLimit) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(ms);
}

QDateTime OfflineFunctionalitiesRepository::saveLatestSyncDateTime() {
  const QDateTime now = Clock::instance().now();
  auto self = std::static_pointer_cast<OfflineFunctionalitiesRepository>(shared_from_this());
  const qint64 ms = now.toMSecsSinceEpoch();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [self, ms] { auto write = self->writeWhenReady(kLatestSyncTimeStamp, Json(ms)); },
      Qt::QueuedConnection);
  return now;
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::obtainCountableData() {
  auto self = shared_from_this();
  co_return co_await queue_.obtainCountableData();
}

QCoro::Task<std::optional<OfflineWeighingTransactionCreationResult>> OfflineFunctionalitiesRepository::createTransaction(
    OfflineNewTransaction bill) {
  auto self = shared_from_this();
  // The limit of the last count is checked before the wait, as the queue checks it again inside its
  // transaction.
  if (queue_.transactionCount() >= maximumQueuedTransactions) {
    co_return co_await queue_.createTransaction(std::move(bill));
  }
  co_await waitUntilReady();
  co_return co_await queue_.createTransaction(std::move(bill));
}

QCoro::Task<std::optional<OfflineWeighingTransactionMofifcationResult>> OfflineFunctionalitiesRepository::editTransaction(
    OfflineTransactionEdit edit) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.editTransaction(std::move(edit));
}

QCoro::Task<std::optional<OfflineTransactionsByDate>> OfflineFunctionalitiesRepository::listTransaction(
    OfflineListOptions options) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.listTransaction(options);
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::removeTransaction(qint64 transactionId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  const bool removed = co_await queue_.removeTransaction(transactionId);
  if (removed) unsavedUploadStates_.erase(transactionId);
  co_return removed;
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::clearCurrentTransaction(qint64 transactionId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.clearCurrentTransaction(transactionId);
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::removeTransactionItem(qint64 transactionId, qint64 transactionItemId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.removeTransactionItem(transactionId, transactionItemId);
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::replaceWeighingImage(QByteArray image, bool forWeighingOut,
                                                                         qint64 transactionItemId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.replaceWeighingImage(std::move(image), forWeighingOut, transactionItemId);
}

QCoro::Task<std::optional<QByteArray>> OfflineFunctionalitiesRepository::getWeighingInImageFromTransaction(
    qint64 transactionItemId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.getWeighingInImageFromTransaction(transactionItemId);
}

QCoro::Task<std::optional<QByteArray>> OfflineFunctionalitiesRepository::getWeighingOutImageFromTransaction(
    qint64 transactionItemId) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  co_return co_await queue_.getWeighingOutImageFromTransaction(transactionItemId);
}

QCoro::Task<std::optional<std::map<qint64, OfflineUploadState>>> OfflineFunctionalitiesRepository::uploadStates() {
  auto self = shared_from_this();
  co_await waitUntilReady();
  auto states = co_await readOfflineUploadStates(queue_.database());
  if (!states) {
    if (unsavedUploadStates_.empty()) co_return std::nullopt;
    states.emplace();
  }
  for (const auto& [id, state] : unsavedUploadStates_) (*states)[id] = state;
  co_return states;
}

QCoro::Task<bool> OfflineFunctionalitiesRepository::saveUploadState(qint64 transactionId, OfflineUploadState state) {
  auto self = shared_from_this();
  co_await waitUntilReady();
  unsavedUploadStates_[transactionId] = state;
  const bool written = co_await writeOfflineUploadState(queue_.database(), transactionId, state);
  if (written) unsavedUploadStates_.erase(transactionId);
  co_return written;
}

}  // namespace vantora
