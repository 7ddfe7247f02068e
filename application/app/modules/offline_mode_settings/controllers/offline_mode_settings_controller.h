#pragma once
// The offline-mode settings screen ("/offline-mode-settings"): switches the shop's offline mode on (the
// home controller's master data goes into the offline store's snapshots first) and off (the queue is
// synchronised first), starts the synchronisation by hand, and mirrors the store: the flag, the last
// synchronisation, the queued bills against the limit and the queue database's size.
#include "app/core/controller_task.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class IOfflineFunctionalitiesService;
class IUserService;
class OfflineFunctionalitiesRepository;

class OfflineModeSettingsController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY isOfflineModeEnabledChanged)
  Q_PROPERTY(QDateTime latestSyncDateTime READ latestSyncDateTimeValue NOTIFY latestSyncDateTimeChanged)
  Q_PROPERTY(QString latestSyncText READ latestSyncText NOTIFY latestSyncDateTimeChanged)
  Q_PROPERTY(int currentWeighingTransactionCount READ currentWeighingTransactionCount NOTIFY
                 currentWeighingTransactionCountChanged)
  Q_PROPERTY(int transactionLimit READ transactionLimit CONSTANT)
  Q_PROPERTY(QString transactionCountText READ transactionCountText NOTIFY currentWeighingTransactionCountChanged)
  // The sync button: only with at least one queued bill.
  Q_PROPERTY(bool canSynchronize READ canSynchronize NOTIFY currentWeighingTransactionCountChanged)
  Q_PROPERTY(double databaseSizeInMegabytes READ databaseSizeInMegabytes NOTIFY databaseSizeInMegabytesChanged)
  Q_PROPERTY(QString databaseSizeText READ databaseSizeText NOTIFY databaseSizeInMegabytesChanged)
  // The size card: only while the offline mode is on.
  Q_PROPERTY(bool showsDatabaseSize READ isOfflineModeEnabled NOTIFY isOfflineModeEnabledChanged)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled NOTIFY isLandscapeImageEnabledChanged)

 public:
  static constexpr qint64 kSessionCheckTimeoutMs = 5000;
  static constexpr double kBytesPerMegabyte = 1048576.0;

  // Which store the screen shows: the current one, else the home controller's account's.
  using StoreResolver = std::function<std::shared_ptr<OfflineFunctionalitiesRepository>()>;

  // The screen's callbacks of a toggle (the view's dialogs by default).
  struct ToggleCallbacks {
    std::function<void()> onDone;
    std::function<void(std::shared_ptr<SyncProgress>)> onStart;
    std::function<QCoro::Task<bool>(bool presentFlag)> confirm;
    std::function<void()> onNoInternet;
  };

  // `service` is shared so that a synchronisation that outlives the screen keeps its service.
  OfflineModeSettingsController(IDialogs& dialogs, IUserService& users,
                                std::shared_ptr<IOfflineFunctionalitiesService> service,
                                ShopSessionLookup mainController, StoreResolver store = {},
                                QObject* parent = nullptr);
  ~OfflineModeSettingsController() override;

  // Runs a callback after the next frame (the route's binding queues it on the event loop); without one
  // the callback runs at once.
  void setAfterNextFrame(std::function<void(std::function<void()>)> afterNextFrame) {
    afterNextFrame_ = std::move(afterNextFrame);
  }

  bool initialOfflineModeEnabled() const { return initialOfflineModeEnabled_; }
  bool isOfflineModeEnabled() const { return isOfflineModeEnabled_; }
  const std::optional<QDateTime>& latestSyncDateTime() const { return latestSyncDateTime_; }
  QDateTime latestSyncDateTimeValue() const { return latestSyncDateTime_.value_or(QDateTime()); }
  QString latestSyncText() const;
  int currentWeighingTransactionCount() const { return currentWeighingTransactionCount_; }
  int transactionLimit() const;
  QString transactionCountText() const;
  bool canSynchronize() const { return currentWeighingTransactionCount_ >= 1; }
  double databaseSizeInMegabytes() const { return databaseSizeInMegabytes_; }
  QString databaseSizeText() const;
  bool isLandscapeImageEnabled() const { return isLandscapeImageEnabled_; }
  std::shared_ptr<OfflineFunctionalitiesRepository> repository() const { return repo_; }

  // The switch: confirm, check the session, then switch on or off. A press while a switch or a
  // synchronisation runs is ignored.
  Q_INVOKABLE void onOfflineModeEnabledSwitchPressed();
  // The sync button.
  Q_INVOKABLE void onCloudSynchronizingButtonPressed();

  ControllerTask<> toggleOfflineMode(ToggleCallbacks callbacks);
  ControllerTask<> doCloudSynchronization(CloudSynchronization::SettingsCallbacks callbacks);
  // True while a switch or a synchronisation of this screen runs.
  bool isBusy() const { return busy_; }

  // The screen's dialogs.
  QCoro::Task<bool> confirmToggle(bool presentFlag);
  void showSyncProgress(std::shared_ptr<SyncProgress> progress);
  void showNoInternet();

 signals:
  void isOfflineModeEnabledChanged();
  void latestSyncDateTimeChanged();
  void currentWeighingTransactionCountChanged();
  void databaseSizeInMegabytesChanged();
  void isLandscapeImageEnabledChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  static QCoro::Task<> fireAndCatchReady(std::shared_ptr<OfflineFunctionalitiesRepository> store);
  void onRepositoryUpdated();
  void markRefetchIfSwitchedOff();
  // On the next frame, the home controller fetches its data again when it was marked to.
  void checkRefetchOnTheNextFrame();
  ToggleCallbacks screenCallbacks();
  OfflineDataCallbacks snapshotWriters(std::shared_ptr<OfflineFunctionalitiesRepository> store,
                                       IShopSession& main) const;

  IDialogs& dialogs_;
  IUserService& users_;
  std::shared_ptr<IOfflineFunctionalitiesService> service_;
  ShopSessionLookup mainController_;
  StoreResolver resolveStore_;
  std::function<void(std::function<void()>)> afterNextFrame_;

  std::shared_ptr<OfflineFunctionalitiesRepository> repo_;
  quint64 listenerId_ = 0;
  bool initialOfflineModeEnabled_ = false;
  bool isOfflineModeEnabled_ = false;
  std::optional<QDateTime> latestSyncDateTime_;
  int currentWeighingTransactionCount_ = 0;
  double databaseSizeInMegabytes_ = 0;
  bool isLandscapeImageEnabled_ = false;
  bool busy_ = false;
};

}  // namespace vantora
