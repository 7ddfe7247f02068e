#pragma once
// "/report": the shop's bills by day, a page at a time, in three modes (today, the last 7 days, still
// being weighed), each with its own keyword; the queued bills instead while offline mode is on; and the
// picking of bills to pay or print together.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/bill_list/models/report_rows.h"
#include "app/modules/report/controllers/partials/merging_bills.h"
#include "app/modules/report/controllers/partials/offline_mode_reporting.h"
#include "app/modules/report/models/report_responses.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

Q_MOC_INCLUDE("app/modules/report/controllers/partials/merging_bills.h")

namespace vantora {

class ClockTimer;
class IDialogs;
class INavigator;
class IShopSession;
class IWeighingService;

struct ReportControllerServices {
  IWeighingService& weighing;
  IShopSession& main;
  IDialogs& dialogs;
  INavigator& navigator;
  std::shared_ptr<IOfflineFunctionalitiesService> offlineService;  // the screen's own (ReportService)
  std::function<bool()> roundedTotal;                              // the local bill setting
  std::function<QString()> languageCode;                           // "th", "en" or "my"
  OfflineModeReportingMixin::StoreLookup currentStore;             // none: the current offline store
  OfflineModeReportingMixin::ConnectivityCheck connectivity;       // none: ConnectivityUtil::check
};

class ReportController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString reportTitle READ reportTitle NOTIFY titleChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool isNextPageLoading READ isNextPageLoading NOTIFY loadingChanged)
  Q_PROPERTY(bool is7Days READ is7Days NOTIFY modeChanged)
  Q_PROPERTY(bool isWeighing READ isWeighing NOTIFY modeChanged)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY listChanged)
  Q_PROPERTY(bool cloudButtonVisible READ cloudButtonVisible NOTIFY listChanged)
  Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY listChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(vantora::MergingBills* merging READ merging CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(bool isPaymentFeatureEnabled READ isPaymentFeatureEnabled CONSTANT)
  Q_PROPERTY(QString searchFieldText READ searchFieldText NOTIFY searchFieldTextChanged)
  Q_PROPERTY(bool payButtonVisible READ payButtonVisible NOTIFY buttonsChanged)
  Q_PROPERTY(bool mergePrintButtonVisible READ mergePrintButtonVisible NOTIFY buttonsChanged)
  Q_PROPERTY(QString payButtonText READ payButtonText NOTIFY buttonsChanged)
  Q_PROPERTY(QString mergePrintButtonText READ mergePrintButtonText NOTIFY buttonsChanged)
  Q_PROPERTY(bool bottomButtonVisible READ bottomButtonVisible NOTIFY buttonsChanged)
  Q_PROPERTY(bool bottomButtonEnabled READ bottomButtonEnabled NOTIFY buttonsChanged)
  Q_PROPERTY(QString bottomButtonText READ bottomButtonText NOTIFY buttonsChanged)

 public:
  static constexpr qint64 kSearchPauseMs = 300;
  static constexpr qint64 kRefreshPauseMs = 1000;

  ReportController(ReportControllerServices services, QVariant arguments, QObject* parent = nullptr);
  ~ReportController() override;

  QString reportTitle() const { return title_; }
  bool isLoading() const { return isLoading_; }
  bool isNextPageLoading() const { return isNextPageLoading_; }
  bool is7Days() const { return is7Days_; }
  bool isWeighing() const { return isWeighing_; }
  bool isOfflineModeEnabled() const;
  bool cloudButtonVisible() const;
  bool emptyVisible() const;
  ValueListModelBase* rows() { return &rows_; }
  const std::vector<ReportRow>& rowValues() const { return rows_.values(); }
  MergingBills* merging() { return &merging_; }
  OfflineModeReportingMixin& offline() { return *offline_; }
  bool landscape() const;
  bool isPaymentFeatureEnabled() const;
  bool isRoundOff() const;
  QString searchFieldText() const { return field_; }
  QString searchText() const { return searchText_; }
  QString searchText7Days() const { return searchText7Days_; }
  qint64 pageCounter() const { return pageCounter_; }
  const QList<ReportSearchResponse::Day>& reportGroups() const { return reportGroups_; }

  bool payButtonVisible() const;
  bool mergePrintButtonVisible() const;
  QString payButtonText() const;
  QString mergePrintButtonText() const;
  bool bottomButtonVisible() const;
  bool bottomButtonEnabled() const { return merging_.canSubmitMergingBills(); }
  QString bottomButtonText() const;

  // Reloads from page 0 and clears the picks; done when the page is stored.
  ControllerTask<> fetchData();
  // The same, started here: a screen that closed over the list asks for it.
  void reload() { launch(fetchData()); }
  // The field's value changed: its text, or only the cursor (both reload after the pause).
  Q_INVOKABLE void searchFieldEdited(const QString& text);
  Q_INVOKABLE void setStatus(bool is7Days, bool isWeighing);
  // The list stands still at `distance` px from its end.
  Q_INVOKABLE void listStopped(double distance);
  Q_INVOKABLE void refresh();

  Q_INVOKABLE void openRow(int row);
  Q_INVOKABLE bool isRowAvailable(int row) const;
  Q_INVOKABLE bool isRowSelected(int row) const;
  Q_INVOKABLE void togglePaymentMode();
  Q_INVOKABLE void togglePrintMode();
  Q_INVOKABLE void submitMerging();
  Q_INVOKABLE void removeOfflineRow(int row);
  Q_INVOKABLE void synchronize();

  // The online bill of a row; null for a header or an offline row.
  const Report* billOfRow(int row) const;

  // Texts of a card, as the view shows them.
  static QString dayHeader(const QString& day, const QString& languageCode);
  static QString billWeightText(const Report& bill);
  static QString billAmountText(const Report& bill);
  static QString offlineWeightText(const OfflineWeighingTransactionListItem& bill);
  static QString offlineAmountText(const OfflineWeighingTransactionListItem& bill, bool roundOff);

 signals:
  void titleChanged();
  void loadingChanged();
  void modeChanged();
  void listChanged();
  void searchFieldTextChanged();
  void buttonsChanged();

 protected:
  void onInit() override;
  void onClose() override;

 private:
  ControllerTask<> _fetchData(bool append);
  ControllerTask<> nextPage();
  ControllerTask<> openBill(Report bill, bool oneTime, QVariantMap extra);
  ControllerTask<> pay(QList<Report> bills);
  ControllerTask<> printMerged(QList<Report> bills);
  ControllerTask<> refreshAfterPause();
  ControllerTask<> removeOffline(OfflineWeighingTransactionListItem bill);
  ControllerTask<> checkConnectivity();
  static QList<ReportSearchResponse::Day> _getAddedReports(QList<ReportSearchResponse::Day> present,
                                                           const QList<ReportSearchResponse::Day>& page);
  void startTitle(bool twoBlanks);
  void setLoading(bool value);
  void setNextPageLoading(bool value);
  void rebuild();
  QString language() const;

  ReportControllerServices s_;
  QVariant arguments_;
  std::unique_ptr<OfflineModeReportingMixin> offline_;
  MergingBills merging_;
  QString title_;
  bool isLoading_ = false;
  bool isNextPageLoading_ = false;
  bool is7Days_ = false;
  bool isWeighing_ = false;
  QString field_;
  QString searchText_;
  QString searchText7Days_;
  qint64 pageCounter_ = 0;
  QList<ReportSearchResponse::Day> reportGroups_;
  std::unique_ptr<ClockTimer> searchDebounce_;
  bool nextPageLoad_ = false;
  bool showingOffline_ = false;
  std::vector<Report> shownBills_;
  // The formatted row of each bill shown since the last first page (its local time and sums need the time
  // zone, read from the system at every conversion): a next page formats only its own bills.
  std::unordered_map<qint64, ReportRow> onlineRowCache_;
  QString rowCacheLanguage_;
  std::vector<OfflineWeighingTransactionListItem> shownOffline_;
  ValueListModel<ReportRow> rows_;
};

}  // namespace vantora
