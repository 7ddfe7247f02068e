#pragma once
// The report list's offline part: while the current offline store is on, the list shows the queued bills
// grouped by day (newest first) instead of asking the server; it filters them by the search text, gives
// the texts and the bill record of a row, deletes a queued bill after confirmation and runs the cloud
// synchronisation from the list. The report controller owns one and forwards to it.
//
// Deleting a bill always publishes the groups, so its row leaves the list at once (also when its day keeps
// other bills).
#include "app/core/controller_task.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/offline_mode_settings/services/cloud_synchronization.h"
#include "app/modules/report/models/report.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/utils/connectivity.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace vantora {

class IDialogs;
class IOfflineFunctionalitiesService;

// A controller of its own, so that its work ends with it: closed or deleted, a late answer goes nowhere.
class OfflineModeReportingMixin : public Controller {
  Q_OBJECT
  Q_PROPERTY(QString offlineSearchText READ offlineSearchText WRITE setOfflineSearchText NOTIFY
                 offlineSearchTextChanged)

 public:
  using StoreLookup = std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()>;
  using ConnectivityCheck = std::function<QCoro::Task<ConnectivityKind>()>;

  struct Options {
    qint64 endPauseMs = 500;  // the synchronisation's pause after its last bill
  };
  struct Dependencies {
    IOfflineFunctionalitiesService& service;  // the report screen's service (ReportService)
    IDialogs& dialogs;
    ShopSessionLookup mainController;
    StoreLookup currentStore;         // none: OfflineFunctionalitiesRepository::getCurrentRepository
    ConnectivityCheck connectivity;   // none: ConnectivityUtil::check
  };

  // `service` and `dialogs` must outlive every operation started here.
  explicit OfflineModeReportingMixin(Dependencies dependencies, QObject* parent = nullptr);
  OfflineModeReportingMixin(Dependencies dependencies, Options options, QObject* parent = nullptr);
  ~OfflineModeReportingMixin() override;

  // ---- state
  // Day "yyyy-MM-dd" -> its queued bills; days and bills newest first.
  const OfflineTransactionsByDate& offlineWeighingTransactionGroups() const { return groups_; }
  QString offlineSearchText() const { return searchText_; }
  // Written by the report controller after each debounced search.
  void setOfflineSearchText(const QString& text);
  // Bill id -> upload status recorded by this screen's synchronisation runs (1: the creation failed).
  const std::map<qint64, qint64>& offlineUploadingStatuses() const { return uploadingStatuses_; }

  // A current offline store exists and its flag is on.
  bool isOfflineModeEnabled() const;

  // True when the list is to show the queued bills (and the server is not asked); false when offline
  // mode is off or the listing failed, the groups then stay as they were.
  ControllerTask<bool> _preloadWeighingTransactionListForOfflineMode();

  QString getOfflineCustomerNameByItem(const OfflineWeighingTransactionListItem& bill) const;
  // "อัปโหลดไม่สำเร็จ" or "-".
  QString getOfflineUploadingStatus(const OfflineWeighingTransactionListItem& bill) const;
  // The queued bill as a bill record with the home screen's customer; none when it does not read as one.
  std::optional<Report> getOfflineReportData(const OfflineWeighingTransactionListItem& bill) const;

  // True when the user confirmed and the bill left the queue and the list.
  ControllerTask<bool> removeOfflineWeighingTransactions(std::function<QCoro::Task<bool>()> confirm,
                                                         OfflineWeighingTransactionListItem bill);
  // The same with the list's own confirmation dialog.
  ControllerTask<bool> removeOfflineWeighingTransactions(OfflineWeighingTransactionListItem bill);

  // The report list's synchronisation of the bills it shows, oldest first. `onDone` is accepted and never
  // called. The start callback gets the run's progress at once, also for an empty list.
  ControllerTask<> doCloudSynchronization(std::function<void()> onNothingToDo, std::function<void()> onDone,
                                          std::function<void(std::shared_ptr<SyncProgress>)> onStart,
                                          std::function<void()> onNoInternet);

  // ---- the list's dialogs
  // "ลบรายการนี้" with "ยืนยัน" (true) and "กลับ"; a tap outside or back gives false.
  QCoro::Task<bool> confirmRemoval();
  // The synchronisation could not start for want of a connection.
  QCoro::Task<> showNoInternetDialog();

 signals:
  void offlineWeighingTransactionGroupsChanged();
  void offlineSearchTextChanged();
  void offlineUploadingStatusesChanged();

 private:
  std::shared_ptr<IOfflineFunctionalitiesRepository> enabledStore() const;
  std::vector<Customer> customers() const;
  void publishGroups(OfflineTransactionsByDate groups);
  void dropAccepted(qint64 transactionId);

  IOfflineFunctionalitiesService& service_;
  IDialogs& dialogs_;
  ShopSessionLookup mainController_;
  StoreLookup currentStore_;
  ConnectivityCheck connectivity_;
  Options options_;

  OfflineTransactionsByDate groups_;
  QString searchText_;
  std::map<qint64, qint64> uploadingStatuses_;
};

}  // namespace vantora
