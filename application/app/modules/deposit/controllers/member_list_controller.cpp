/*
 * Loads all members once and narrows them in memory. load() fills members_, and refilter() runs
 * each member through passes() to rebuild both shown_ and the rows; a new group or search text
 * repeats only that step. The two lists are filled side by side, which lets openMember turn a row
 * number back into a member. After the detail closes, openAndReload fetches the list again.
 */
#include "app/modules/deposit/controllers/member_list_controller.h"

#include "app/core/grouped_decimal.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/shared/utils/date_format.h"
#include "app/widget/date_pickers.h"

namespace vantora {

MemberListArguments MemberListArguments::fromVariant(const QVariant& arguments) {
  const QVariantMap map = arguments.toMap();
  MemberListArguments a;
  if (map.contains(QStringLiteral("initialGroup"))) a.initialGroup = map.value(QStringLiteral("initialGroup")).toString();
  a.soldOnly = map.value(QStringLiteral("soldOnly")).toBool();
  // A present but empty list is not the same as a missing key: with soldOnly, an empty list lets
  // nobody through, while a missing key falls back to the last sale date.
  if (map.contains(QStringLiteral("soldCustomerIds"))) {
    QList<qint64> ids;
    for (const QVariant& id : map.value(QStringLiteral("soldCustomerIds")).toList()) ids.append(id.toLongLong());
    a.soldCustomerIds = ids;
  }
  const QDate month = map.value(QStringLiteral("month")).toDate();
  if (month.isValid()) a.month = month;
  return a;
}

MemberListController::MemberListController(IDepositService& deposits, OpenMember openMember, MemberListArguments arguments,
                                           bool landscape, QObject* parent)
    : DepositListController(parent), deposits_(deposits), openMember_(std::move(openMember)), arguments_(std::move(arguments)),
      landscape_(landscape) {
  // An unset or empty group leaves the default, kAllGroups, in place.
  if (arguments_.initialGroup && !arguments_.initialGroup->isEmpty()) selectedGroup_ = *arguments_.initialGroup;
  // A set, because refilter() looks up an id for every member when soldOnly is on.
  if (arguments_.soldCustomerIds)
    soldIds_ = QSet<qint64>(arguments_.soldCustomerIds->begin(), arguments_.soldCustomerIds->end());
}

void MemberListController::onInit() { reload(); }

void MemberListController::reload() { launch(load()); }

ControllerTask<> MemberListController::load() {
  beginLoad();
  // beginLoad() does not signal, but refilter() does, so this call is what brings the loading
  // state to the view. The old members stay listed meanwhile.
  refilter();
  QString failure;
  auto loading = deposits_.getMembers();
  const Result<QList<DepositMember>> answer = co_await std::move(loading);
  // On failure members_ keeps the previous answer; on success failure stays empty, which endLoad()
  // takes as no error.
  if (answer)
    members_ = answer.value();
  else
    failure = answer.message();
  endLoad(failure);
  refilter();
}

QString MemberListController::wholeBaht(double amount) { return groupedDecimal(amount, 0, 0); }

bool MemberListController::passes(const DepositMember& member, const QString& group, bool soldOnly,
                                  const std::optional<QSet<qint64>>& soldIds, const QString& query) {
  // A member without a group compares as an empty name, so choosing a named group leaves it out.
  if (group != kAllGroups && member.groupName.value_or(QString()) != group) return false;
  if (soldOnly) {
    // With a set of ids, only the ids decide: for {3, 7}, member 5 fails even if it has a last
    // sale date. Without a set, having a last sale date is enough.
    if (soldIds ? !soldIds->contains(member.customerId) : !member.lastSaleDate) return false;
  }
  const QString q = query.trimmed();
  // A blank search passes everybody. A missing phone reads as empty text, which cannot contain the
  // search text.
  return q.isEmpty() || member.customerName.contains(q, Qt::CaseSensitive) ||
         member.customerTel.value_or(QString()).contains(q, Qt::CaseSensitive);
}

void MemberListController::refilter() {
  // shown_[n] must be the member behind row n, so both lists are rebuilt in the same loop and in
  // the same order.
  shown_.clear();
  std::vector<MemberRow> rows;
  for (const DepositMember& m : members_) {
    if (!passes(m, selectedGroup_, arguments_.soldOnly, soldIds_, query())) continue;
    shown_.push_back(m);
    MemberRow row;
    row.customerId = m.customerId;
    row.name = m.customerName;
    row.groupName = m.groupName.value_or(QString());
    row.lastSaleText = QStringLiteral("วันที่ขายล่าสุด: ") +
                       (m.lastSaleDate ? formatBuddhistDate(m.lastSaleDate->date(), u"d MMM yyyy", QStringLiteral("th"))
                                       : QStringLiteral("-"));
    row.balanceText = wholeBaht(m.balance) + QStringLiteral(" บาท");
    rows.push_back(std::move(row));
  }
  rows_.setValues(std::move(rows));
  emit stateChanged();
}

// Built from members_ and not from shown_, so the other groups stay on offer after one is chosen.
// The order is that of first appearance: B, A, B gives the "all" entry, then B, then A.
QStringList MemberListController::groups() const {
  QStringList list{kAllGroups};
  for (const DepositMember& m : members_) {
    const QString name = m.groupName.value_or(QString());
    if (!name.isEmpty() && !list.contains(name)) list.append(name);
  }
  return list;
}

QStringList MemberListController::filterLabels() const {
  QStringList labels;
  if (selectedGroup_ != kAllGroups) labels << QStringLiteral("กลุ่ม: ") + selectedGroup_;
  // The month serves only this label; the filter itself does not look at it.
  if (arguments_.soldOnly)
    labels << (arguments_.month ? QStringLiteral("สมาชิกที่ขาย ") + statsMonthLabel(*arguments_.month)
                                : QStringLiteral("สมาชิกที่ขาย"));
  return labels;
}

void MemberListController::selectGroup(const QString& group) {
  if (group == selectedGroup_) return;
  selectedGroup_ = group;
  refilter();
}

void MemberListController::openMember(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  const DepositMember& m = shown_[static_cast<std::size_t>(row)];
  // The values are copied into the map before the task starts, because m points into shown_, which
  // a refilter clears.
  launch(openAndReload(QVariantMap{{QStringLiteral("customerId"), m.customerId},
                                   {QStringLiteral("customerName"), m.customerName},
                                   {QStringLiteral("customerTel"), m.customerTel.value_or(QString())},
                                   {QStringLiteral("balance"), m.balance}}));
}

ControllerTask<> MemberListController::openAndReload(QVariant arguments) {
  auto opening = openMember_(std::move(arguments));
  // The result is ignored: the list reloads however the detail was left.
  co_await opening;
  // A withdrawal behind the detail may have changed a balance.
  auto loading = load();
  co_await loading;
}

}  // namespace vantora
