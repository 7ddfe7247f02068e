#pragma once
// The in/out list ("/weighing-in-out"): the vehicles weighed in that wait for their weigh-out, by day. Online
// the platform's list with the search text as keyword; offline the queue's unfinished in/out bills, filtered
// on the device. It starts every weighing that begins here and deletes a pending bill after the manager's
// PIN and a confirmation.
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/modules/report/models/report.h"
#include "app/modules/report/models/report_responses.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vantora {

class IDialogs;
class IManagerPinCheck;
class INavigator;
class IOfflineFunctionalitiesRepository;
class IShopSession;
class IWeighingService;

class WeighingInOutController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY shopChanged)
  Q_PROPERTY(bool isOpeningNextPageDisabled READ isOpeningNextPageDisabled NOTIFY shopChanged)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout NOTIFY shopChanged)
  // One map a day: "title" (the day bar's text) and "bills" (a map a bill, see billRow).
  Q_PROPERTY(QVariantList daySections READ daySections NOTIFY weighingInListChanged)
  Q_PROPERTY(QVariantList weighingSummaryList READ weighingSummaryList NOTIFY weighingSummaryListChanged)
  // The pending no-product weighings as rows, newest first: {"index" (in the stored list), "isTruck",
  // "time" ("HH:mm" or empty), "vehicle"}.
  Q_PROPERTY(QVariantList noProductRows READ noProductRows NOTIFY weighingSummaryListChanged)
  Q_PROPERTY(QStringList weighingCarMenus READ weighingCarMenus CONSTANT)
  // The manager's PIN or the confirmation of a deletion is being asked.
  Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)

 public:
  static constexpr qint64 kSearchDebounceMs = 600;
  static constexpr qint64 kPullRefreshMs = 1000;

  struct Services {
    IWeighingService& weighing;
    IManagerPinCheck& users;
    IDialogs& dialogs;
    INavigator& navigator;
    IShopSession& shop;
    // The current offline store; null when there is none.
    std::function<std::shared_ptr<IOfflineFunctionalitiesRepository>()> offlineStore;
    // The pending no-product weighings as stored; empty when nothing is.
    std::function<QVariantList()> summaryList;
    // Removes a vehicle's pending no-product weighings (an empty key: the entry at the index) and gives
    // the list stored after it.
    std::function<QCoro::Task<QVariantList>(QString key, int index)> removeSummaryVehicle;
    // A failure of the list for the crash log (the screen shows none).
    std::function<void(QString)> recordFailure;
    // The three choice labels of the new weigh-in dialog, the title and the note.
    QStringList carMenus;
    QString typeDialogTitle;
    QString typeDialogNote;
    std::function<QString()> languageCode;
  };

  // `arguments`: none, or a map whose "searchText" starts the search.
  WeighingInOutController(Services services, QVariant arguments, QObject* parent = nullptr);
  ~WeighingInOutController() override;

  bool isLoading() const { return isLoading_; }
  bool deleting() const { return deleting_; }
  QString searchText() const { return searchText_; }
  bool isOfflineModeEnabled() const;
  bool isOpeningNextPageDisabled() const;
  bool landscapeLayout() const;
  const QList<ReportSearchResponse::Day>& weighingInList() const { return weighingInList_; }
  QList<Report> pendingBills() const;
  QStringList pendingCarNumbers() const;
  QVariantList daySections() const;
  QVariantList weighingSummaryList() const { return weighingSummaryList_; }
  QStringList weighingCarMenus() const { return services_.carMenus; }

  // Each change restarts the 600 ms wait; the list is then loaded with the text of that moment.
  void setSearchText(const QString& text);
  ControllerTask<> fetchData();
  // A load started from outside (a screen above has left).
  void reload() { launch(fetchData()); }
  // Pull to refresh: a second's wait, then a load; `refreshed` only after a load that succeeded.
  Q_INVOKABLE void refresh();

  // The bill handed to the weigh-out: a copy with the QC results of the platform merged into its lines
  // (none asked offline, without code or without branch; a failed lookup leaves the copy as it is).
  ControllerTask<Report> prepareOutReportArguments(Report bill);
  static void mergeQcEntries(Report& bill, const QList<WeighingItemResponse>& entries);

  // The add button; `landscape` sets the weigh types before the guard is tested, as that layout does.
  Q_INVOKABLE void addInOutWeighing(bool landscape = false);
  ControllerTask<> startAddInOutWeighing(bool landscape);
  // The dialog of three vehicle weigh-in kinds; the choices open even while the guard is up.
  Q_INVOKABLE void showWeighingCarDialog();
  ControllerTask<> chooseWeighingCar();
  // Row `index` (0 to 2) of the dialog's choices.
  ControllerTask<> startCarWeighing(int index);
  // The weigh-out of bill `row` of day `day`; nothing while the guard is up.
  Q_INVOKABLE void weighOut(int day, int row);
  ControllerTask<> startWeighOut(int day, int row);
  // The swipe of bill `row` of day `day`: the manager's PIN, the confirmation, then the deletion.
  Q_INVOKABLE void deleteBill(int day, int row);
  QVariantList noProductRows() const;
  // The weigh-out bill of a pending no-product weighing: its plate or licence, weigh-in weight and time
  // (`now` without one), its customer's name, and one line with the weigh-in.
  static Report noProductWeighOutBill(const QVariantMap& entry, const QDateTime& now);
  // A tap: the weighing screen weighs that vehicle out (OUT, one-time type 3).
  Q_INVOKABLE void weighOutNoProduct(int index);
  ControllerTask<> startNoProductWeighOut(int index);
  // A swipe: asked first; every entry of that vehicle goes.
  Q_INVOKABLE void deleteNoProduct(int index);
  ControllerTask<> confirmNoProductDelete(int index);
  ControllerTask<> askManagerPinForDelete(qint64 billId);
  void setNoProductTypeAndWeighingType();

 signals:
  void isLoadingChanged();
  void searchTextChanged();
  void shopChanged();
  void weighingInListChanged();
  void weighingSummaryListChanged();
  // A pull to refresh ended with a load that succeeded.
  void refreshed();
  // The swipe's question has ended: the card slides back.
  void deleteFinished();
  void deletingChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  ControllerTask<> start();
  ControllerTask<> refreshAfterWait();
  ControllerTask<bool> load();
  ControllerTask<> openWeighing(ReportWeighType type, int oneTimeType, QVariantMap arguments, bool reload);
  ControllerTask<> reloadAfterWeighing();
  std::shared_ptr<IOfflineFunctionalitiesRepository> enabledOfflineStore() const;
  const Report* billAt(int day, int row) const;
  void setLoading(bool value);

  Services services_;
  QString searchText_;
  bool isLoading_ = false;
  bool deleting_ = false;
  bool closed_ = false;
  quint64 loadSerial_ = 0;
  QList<ReportSearchResponse::Day> weighingInList_;
  QVariantList weighingSummaryList_;
  std::unique_ptr<ClockTimer> searchTimer_;
  std::unique_ptr<ClockTimer> refreshTimer_;
};

}  // namespace vantora
