/*
 * Holds the state behind a QML view of grouped figures: QML reads the properties and calls back
 * through the invokable methods. The raw groups are kept apart from the cards, so a change of mode
 * or search can rebuild the cards without a new load. A single stateChanged signal covers loading,
 * error, mode and emptiness. The card model is a constant property because the object stays the
 * same while its contents are replaced.
 */
#pragma once
// The member groups of a month ("/deposit-group-summary"): one card per group with its money, weight or
// carbon figures and a bar per kind of waste; a card opens the group's members.
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/modules/deposit/models/stats_rows.h"

#include <QDate>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

// Forward declarations are enough here, since the class holds only references to both.
class IDepositService;
class INavigator;

class GroupSummaryController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY stateChanged)
  Q_PROPERTY(int mode READ mode NOTIFY stateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* cards READ cards CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
  Q_PROPERTY(QString retryText READ retryText CONSTANT)
  Q_PROPERTY(QString wasteTitle READ wasteTitle CONSTANT)
  Q_PROPERTY(QStringList modeNames READ modeNames CONSTANT)

 public:
  // QML passes these as plain ints, and modeNames() lists its labels in the same order, so the two
  // must change together.
  enum Mode { Money = 0, Weight = 1, Carbon = 2 };

  // `arguments`: {"month": a date}, or nothing for every month.
  GroupSummaryController(IDepositService& deposits, INavigator& navigator, const QVariant& arguments, bool landscape,
                         QObject* parent = nullptr);

  QString title() const;
  bool loading() const { return loading_; }
  QString errorText() const { return error_; }
  // True for an empty answer and also for a search that matches no group, but not during a load or
  // after a failed one.
  bool emptyVisible() const { return !loading_ && error_.isEmpty() && cards_.values().empty(); }
  int mode() const { return mode_; }
  ValueListModelBase* cards() { return &cards_; }
  const std::vector<GroupCard>& cardValues() const { return cards_.values(); }
  bool landscape() const { return landscape_; }
  static QString searchHint() { return QStringLiteral("ค้นหากลุ่ม..."); }
  static QString emptyText() { return QStringLiteral("ไม่พบกลุ่ม"); }
  static QString retryText() { return QStringLiteral("ลองใหม่"); }
  static QString wasteTitle() { return QStringLiteral("สรุปข้อมูลขยะ"); }
  static QStringList modeNames() { return {QStringLiteral("เงิน"), QStringLiteral("น้ำหนัก"), QStringLiteral("คาร์บอน")}; }

  Q_INVOKABLE void setMode(int mode);
  Q_INVOKABLE void setQuery(const QString& text);
  Q_INVOKABLE void reload();
  Q_INVOKABLE void openGroup(int index);

  // No decimals for a whole number, two otherwise, grouped: 1500 gives "1,500", 1500.5 "1,500.50".
  static QString groupNumber(double value);

 signals:
  void stateChanged();

 protected:
  void onInit() override;

 private:
  ControllerTask<> load();
  void show();

  // Held by reference: both must outlive the controller.
  IDepositService& deposits_;
  INavigator& navigator_;
  std::optional<QDate> month_;
  bool landscape_;
  // True from the start, so the empty text does not flash up before onInit has begun the first
  // load.
  bool loading_ = true;
  QString error_;
  QString query_;
  int mode_ = Money;
  // The last good answer, unfiltered; show() reads it and does not change it.
  QList<GroupSummary> groups_;
  ValueListModel<GroupCard> cards_;
};

}  // namespace vantora
