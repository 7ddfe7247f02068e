#pragma once
// The approval queue ("/deposit-approval"): the pending withdrawal requests, and the approved withdrawals
// of a chosen day or of all days, page by page, with their sums. Each tab fails alone; a retry reloads
// both. A pending card opens the request to decide on it, an approved one opens it to print again.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/models/approval_rows.h"
#include "app/modules/deposit/models/deposit_models.h"

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class DepositController;
class IDepositService;
class IDialogs;

// "1,234,567.89": two decimals, the integer digits grouped by threes.
QString approvalMoney(double value);
// "วันนี้ 5 มีนาคม 2568" for today's calendar day (Clock), else "วันที่ 5 มีนาคม 2568".
QString approvalDateLabel(const QDate& date);

class ApprovalController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY stateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* pending READ pendingModel CONSTANT)
  Q_PROPERTY(vantora::ValueListModelBase* approved READ approvedModel CONSTANT)
  Q_PROPERTY(QString pendingError READ pendingError NOTIFY stateChanged)
  Q_PROPERTY(QString approvedError READ approvedError NOTIFY stateChanged)
  Q_PROPERTY(bool showAll READ showAll NOTIFY stateChanged)
  Q_PROPERTY(bool hasMore READ hasMore NOTIFY stateChanged)
  Q_PROPERTY(bool loadingMore READ loadingMore NOTIFY stateChanged)
  Q_PROPERTY(QString pendingTabText READ pendingTabText NOTIFY stateChanged)
  Q_PROPERTY(QString approvedTabText READ approvedTabText NOTIFY stateChanged)
  Q_PROPERTY(QString summaryTitle READ summaryTitle NOTIFY stateChanged)
  Q_PROPERTY(QString summaryValue READ summaryValue NOTIFY stateChanged)
  Q_PROPERTY(QString dateBoxText READ dateBoxText NOTIFY stateChanged)
  Q_PROPERTY(bool canPrintDay READ canPrintDay NOTIFY stateChanged)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // `openDetail(arguments)` opens the detail and completes when it has closed.
  using OpenDetail = std::function<QCoro::Task<QVariant>(QVariant)>;
  ApprovalController(IDepositService& deposits, IDialogs& dialogs, DepositController& deposit, OpenDetail openDetail,
                     bool landscape, QObject* parent = nullptr);

  bool loading() const { return loading_; }
  int tab() const { return tab_; }
  void setTab(int tab);
  ValueListModelBase* pendingModel() { return &pendingRows_; }
  ValueListModelBase* approvedModel() { return &approvedRows_; }
  const std::vector<ApprovalRow>& pendingRows() const { return pendingRows_.values(); }
  const std::vector<ApprovalRow>& approvedRows() const { return approvedRows_.values(); }
  QString pendingError() const { return pendingError_; }
  QString approvedError() const { return approvedError_; }
  bool showAll() const { return showAll_; }
  bool hasMore() const { return hasMore_; }
  bool loadingMore() const { return loadingMore_; }
  int page() const { return page_; }
  QDate selectedDate() const { return selectedDate_; }
  QString pendingTabText() const;
  QString approvedTabText() const;
  QString summaryTitle() const;
  QString summaryValue() const;
  QString dateBoxText() const;
  // Outside the all-days mode, with cards, while no slip prints.
  bool canPrintDay() const;
  bool landscape() const { return landscape_; }
  static QVariantMap texts();

  Q_INVOKABLE void reload();
  Q_INVOKABLE void loadMore();
  Q_INVOKABLE void pickDate();
  Q_INVOKABLE void chooseShowAll();
  Q_INVOKABLE void openPending(int index);
  Q_INVOKABLE void openApproved(int index);
  Q_INVOKABLE void printDay();

 signals:
  void stateChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> load();
  ControllerTask<> fetchMore();
  ControllerTask<> choose();
  ControllerTask<> open(DepositTransaction tx, bool readOnly);
  std::optional<QDate> dayAsked() const;
  void setPending(QList<DepositTransaction> items);
  void setApproved(QList<DepositTransaction> items);

  IDepositService& deposits_;
  IDialogs& dialogs_;
  QPointer<DepositController> deposit_;
  OpenDetail openDetail_;
  bool landscape_;
  bool loading_ = true;
  int tab_ = 0;
  int generation_ = 0;
  QList<DepositTransaction> pending_;
  QList<DepositTransaction> approved_;
  ValueListModel<ApprovalRow> pendingRows_;
  ValueListModel<ApprovalRow> approvedRows_;
  QString pendingError_;
  QString approvedError_;
  QDate selectedDate_;
  bool showAll_ = false;
  qint64 approvedTotal_ = 0;
  bool hasMore_ = false;
  bool loadingMore_ = false;
  int page_ = 0;
};

}  // namespace vantora
