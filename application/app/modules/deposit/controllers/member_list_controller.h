#pragma once
// The deposit members ("/deposit-member-list"): every member with group, last sale and balance, narrowed
// by a group chip, a search on name or phone (letter case counts) and, from the statistics, to those who
// sold. A card opens the member; coming back reloads the list.
#include "app/core/controller_task.h"
#include "app/core/value_list_model.h"
#include "app/modules/deposit/controllers/deposit_list_controller.h"
#include "app/modules/deposit/models/deposit_models.h"
#include "app/modules/deposit/models/member_rows.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class IDepositService;

struct MemberListArguments {
  std::optional<QString> initialGroup;
  bool soldOnly = false;
  std::optional<QList<qint64>> soldCustomerIds;
  std::optional<QDate> month;

  // From the route's map: "initialGroup", "soldOnly", "soldCustomerIds" (a list), "month" (a date).
  static MemberListArguments fromVariant(const QVariant& arguments);
};

// The base named with its namespace, or Qt 6.4's type registration does not find it for QML.
class MemberListController : public vantora::DepositListController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool emptyVisible READ emptyVisible NOTIFY stateChanged)
  Q_PROPERTY(QString selectedGroup READ selectedGroup NOTIFY stateChanged)
  Q_PROPERTY(QStringList groups READ groups NOTIFY stateChanged)
  Q_PROPERTY(QStringList filterLabels READ filterLabels NOTIFY stateChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(bool landscape READ landscape CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
  Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
  Q_PROPERTY(QString balanceTitle READ balanceTitle CONSTANT)

 public:
  static inline const QString kAllGroups = QStringLiteral("ทั้งหมด");
  using OpenMember = std::function<QCoro::Task<QVariant>(QVariant arguments)>;

  MemberListController(IDepositService& deposits, OpenMember openMember, MemberListArguments arguments, bool landscape,
                       QObject* parent = nullptr);

  bool emptyVisible() const { return !loading() && errorText().isEmpty() && rows_.values().empty(); }
  QString selectedGroup() const { return selectedGroup_; }
  QStringList groups() const;
  QStringList filterLabels() const;
  ValueListModelBase* rows() { return &rows_; }
  const std::vector<MemberRow>& rowValues() const { return rows_.values(); }
  bool landscape() const { return landscape_; }
  static QString title() { return QStringLiteral("สมาชิก"); }
  static QString searchHint() { return QStringLiteral("ชื่อสมาชิก,เบอร์โทร"); }
  static QString emptyText() { return QStringLiteral("ไม่พบสมาชิก"); }
  static QString balanceTitle() { return QStringLiteral("เงินฝาก"); }

  Q_INVOKABLE void selectGroup(const QString& group);
  Q_INVOKABLE bool isGroupSelected(const QString& group) const { return group == selectedGroup_; }
  Q_INVOKABLE void reload();
  Q_INVOKABLE void openMember(int row);

  // Whether a member passes the group, sold and search filters.
  static bool passes(const DepositMember& member, const QString& group, bool soldOnly,
                     const std::optional<QSet<qint64>>& soldIds, const QString& query);
  // The card's balance: whole baht, a half up, grouped ("1,235").
  static QString wholeBaht(double amount);

 protected:
  void onInit() override;
  void searchChanged() override { refilter(); }

 private:
  ControllerTask<> load();
  ControllerTask<> openAndReload(QVariant arguments);
  void refilter();

  IDepositService& deposits_;
  OpenMember openMember_;
  MemberListArguments arguments_;
  std::optional<QSet<qint64>> soldIds_;
  bool landscape_;
  QString selectedGroup_ = kAllGroups;
  QList<DepositMember> members_;
  std::vector<DepositMember> shown_;
  ValueListModel<MemberRow> rows_;
};

}  // namespace vantora
