#pragma once
// The weighing screen's held bills: the records of this device in the held-bill store whose code the server
// still reports open (at most ten), the panel's list of paused bills with one heading per day, and the page
// guard the panel holds while it is open. Every other screen that pauses bills composes the same object.
#include "app/core/value_list_model.h"
#include "app/modules/report/models/vault_database/report_vault.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/models/weighing_view_rows.h"

#include <QCoro/QCoroFwd>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class IVaultService;

class HeldBills : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged BINDABLE bindableIsLoading)
  Q_PROPERTY(int count READ count NOTIFY countChanged BINDABLE bindableCount)
  Q_PROPERTY(QString countText READ countText NOTIFY countTextChanged BINDABLE bindableCountText)
  Q_PROPERTY(qreal ringWidth READ ringWidth NOTIFY ringWidthChanged BINDABLE bindableRingWidth)
  Q_PROPERTY(bool isMaximum READ isMaximum NOTIFY isMaximumChanged BINDABLE bindableIsMaximum)
  Q_PROPERTY(int maximum READ maximum CONSTANT)
  Q_PROPERTY(QString panelHeading READ panelHeading CONSTANT)
  Q_PROPERTY(QString currentBillPillText READ currentBillPillText CONSTANT)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rowsModel CONSTANT)
  Q_PROPERTY(bool holdThisBillButtonVisible READ holdThisBillButtonVisible NOTIFY holdThisBillButtonVisibleChanged
                 BINDABLE bindableHoldThisBillButtonVisible)
  Q_PROPERTY(bool holdThisBillButtonEnabled READ holdThisBillButtonEnabled NOTIFY holdThisBillButtonEnabledChanged
                 BINDABLE bindableHoldThisBillButtonEnabled)
  Q_PROPERTY(QString holdThisBillLabel READ holdThisBillLabel CONSTANT)

 public:
  static constexpr int kMaximum = 10;

  struct Dependencies {
    ShopSessionLookup session;                  // the shop session, or null
    std::function<IVaultService*()> vault;      // the held-bill store; none: nothing is held
    std::function<QString()> languageCode;      // "th", "en" or "my"; Thai without it
    std::function<bool()> holdPage;             // the page may not close; false: the panel may not open
    std::function<void()> releasePage;          // the page may close again
  };

  explicit HeldBills(Dependencies dependencies, QObject* parent = nullptr);
  ~HeldBills() override;

  // ---- the store's records
  const QList<ReportVault>& records() const { return records_; }
  bool isMaximum() const { return isMaximum_.value(); }
  QBindable<bool> bindableIsMaximum() const { return &isMaximum_; }
  int maximum() const { return kMaximum; }
  bool isLoading() const { return isLoading_.value(); }
  QBindable<bool> bindableIsLoading() { return &isLoading_; }
  // Reads the store again; in offline mode nothing is read and the records stay.
  QCoro::Task<void> reload();
  // Writes one record into the store (an error of the store reaches the caller); false when nothing is held.
  QCoro::Task<bool> store(ReportVault record);

  // ---- the panel
  // The paused bills of this device, in list order (the held-bill store's loader sets them).
  void setSummaries(QList<HeldBillSummary> bills);
  // The panel's entries of the listed records, in their order.
  static QList<HeldBillSummary> summariesOf(const QList<ReportVault>& records);
  const QList<HeldBillSummary>& summaries() const { return summaries_.value(); }
  // The bill on the scale: its row shows the "current" pill. None: -1.
  void setCurrentBillId(qint64 id) { currentBillId_ = id; }
  int count() const { return count_.value(); }
  QBindable<int> bindableCount() const { return &count_; }
  QString countText() const { return countText_.value(); }
  QBindable<QString> bindableCountText() const { return &countText_; }
  qreal ringWidth() const { return ringWidth_.value(); }
  QBindable<qreal> bindableRingWidth() const { return &ringWidth_; }
  QString panelHeading() const;
  QString currentBillPillText() const;
  ValueListModelBase* rowsModel() { return &rows_; }
  const ValueListModel<HeldBillRow>& rows() const { return rows_; }

  // ---- the bill on screen and the panel's hold button
  // Its item count (the open item on the scale included) and whether a saved item of it is corrected.
  void setScreenBill(int items, bool correcting);
  // Absent while a saved item is corrected; enabled below the limit once one item is saved.
  bool holdThisBillButtonVisible() const { return holdThisBillButtonVisible_.value(); }
  QBindable<bool> bindableHoldThisBillButtonVisible() const { return &holdThisBillButtonVisible_; }
  bool holdThisBillButtonEnabled() const { return holdThisBillButtonEnabled_.value(); }
  QBindable<bool> bindableHoldThisBillButtonEnabled() const { return &holdThisBillButtonEnabled_; }
  QString holdThisBillLabel() const;
  // "สามารถพักบิลได้ไม่เกิน 10 บิล!"
  static QString maximumReachedMessage();

  // ---- taking up a held bill in place of the bill on screen
  enum class SwitchStep {
    Direct,          // nothing else is held, or the bill on screen has no line: it is replaced at once
    HoldThenSwitch,  // the bill on screen is held first (it is held already, or there is room)
    AskToDrop,       // at the limit with the bill on screen not held: it goes only if the cashier agrees
  };
  SwitchStep switchStepFor(const std::optional<qint64>& screenBillId, bool screenBillHasLines) const;
  // The record a row of the panel lists, or null.
  const ReportVault* recordOfRow(int row) const;
  bool isHeld(const std::optional<qint64>& billId) const;
  static QString customerNameOf(const ReportVault& record);

  // Opened (the page guard on), taken over by an action inside, closed however it closed.
  Q_INVOKABLE bool openPanel();
  Q_INVOKABLE void takeOverPanel() { releasePageOnClose_ = false; }
  Q_INVOKABLE void panelClosed();
  // A tap on a held bill: true when the panel is to close.
  Q_INVOKABLE bool tapBill(int row);
  bool isPanelOpen() const { return panelOpen_; }
  bool releasesPageOnClose() const { return releasePageOnClose_; }

 signals:
  void recordsChanged();
  void isLoadingChanged();
  void isMaximumChanged();
  void summariesChanged();
  void countChanged();
  void countTextChanged();
  void ringWidthChanged();
  void holdThisBillButtonVisibleChanged();
  void holdThisBillButtonEnabledChanged();

 private:
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;
  QString language() const;
  void rebuildRows();

  Dependencies dependencies_;
  QList<ReportVault> records_;
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, qsizetype, recordCount_)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, bool, isMaximum_, &HeldBills::isMaximumChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HeldBills, bool, isLoading_, false, &HeldBills::isLoadingChanged)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, QList<HeldBillSummary>, summaries_, &HeldBills::summariesChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HeldBills, qint64, currentBillId_, -1)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, int, count_, &HeldBills::countChanged)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, QString, countText_, &HeldBills::countTextChanged)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, qreal, ringWidth_, &HeldBills::ringWidthChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HeldBills, int, screenItems_, 0)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(HeldBills, bool, screenCorrecting_, false)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, bool, holdThisBillButtonVisible_, &HeldBills::holdThisBillButtonVisibleChanged)
  Q_OBJECT_BINDABLE_PROPERTY(HeldBills, bool, holdThisBillButtonEnabled_, &HeldBills::holdThisBillButtonEnabledChanged)
  QPropertyNotifier rowsFollowSummaries_;
  QPropertyNotifier rowsFollowCurrentBill_;
  ValueListModel<HeldBillRow> rows_;
  bool releasePageOnClose_ = true;
  bool panelOpen_ = false;
};

}  // namespace vantora
