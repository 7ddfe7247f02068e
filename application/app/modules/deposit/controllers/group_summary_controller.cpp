/*
 * Fetches the group totals and turns them into display cards. The constructor fixes the month,
 * onInit starts the load, and load() keeps the raw answer in groups_, from which show() rebuilds
 * the cards. A new mode or search text only reruns show(), so neither goes back to the service.
 * openGroup reads the built cards, so its index refers to the filtered rows and not to groups_.
 */
#include "app/modules/deposit/controllers/group_summary_controller.h"

#include "app/core/grouped_decimal.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/route_names.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/widget/date_pickers.h"

#include <algorithm>

namespace vantora {

GroupSummaryController::GroupSummaryController(IDepositService& deposits, INavigator& navigator, const QVariant& arguments,
                                               bool landscape, QObject* parent)
    : Controller(parent), deposits_(deposits), navigator_(navigator), landscape_(landscape) {
  // Arguments that are no map, or hold no valid date, leave month_ unset; the service is then
  // asked without a month and the title carries none.
  const QDate month = arguments.toMap().value(QStringLiteral("month")).toDate();
  if (month.isValid()) month_ = month;
}

QString GroupSummaryController::title() const {
  return month_ ? QStringLiteral("กลุ่มสมาชิก ") + statsMonthLabel(*month_) : QStringLiteral("กลุ่มสมาชิก");
}

void GroupSummaryController::onInit() { reload(); }

void GroupSummaryController::reload() { launch(load()); }

ControllerTask<> GroupSummaryController::load() {
  loading_ = true;
  error_.clear();
  emit stateChanged();
  auto loading = deposits_.getGroupSummaries(month_);
  const Result<QList<GroupSummary>> answer = co_await std::move(loading);
  // A failure leaves groups_ as it was, so the cards of the last good answer are rebuilt beside
  // the error text.
  if (answer)
    groups_ = answer.value();
  else
    error_ = answer.message();
  loading_ = false;
  // show() emits stateChanged, so the flag and the error must be settled before it runs.
  show();
}

QString GroupSummaryController::groupNumber(double value) {
  // Rounding to hundredths comes first: 1500.5 becomes 150050, whose remainder 50 asks for two
  // decimals, while 1499.999 becomes 150000 and counts as whole.
  const bool whole = roundScaled(value, 2) % 100 == 0;
  return whole ? groupedDecimal(value, 0, 0) : groupedDecimal(value, 2, 2);
}

void GroupSummaryController::show() {
  std::vector<GroupCard> cards;
  const QString q = query_.trimmed();
  for (const GroupSummary& g : groups_) {
    if (!q.isEmpty() && !g.groupName.contains(q, Qt::CaseSensitive)) continue;
    GroupCard card;
    card.name = g.groupName;
    card.membersText = QStringLiteral("จำนวนสมาชิก: %1 คน").arg(g.memberCount);
    card.carbonText = QStringLiteral("ลดคาร์บอนได้: ") + groupNumber(g.totalCarbonKg) + QStringLiteral(" kgCO2e");
    // Carbon mode takes the weight branch here, so its cards show the total weight; it differs
    // from Weight mode only in having no bars.
    const bool money = mode_ == Money;
    card.totalText = (money ? QStringLiteral("รวมเงิน: ") : QStringLiteral("รวมปริมาณ: ")) +
                     groupNumber(money ? g.totalAmount : g.totalWeightKg);
    if (mode_ != Carbon) {
      // Bars are scaled within one group: values of 50 and 200 fill 0.25 and 1. If no value is
      // above zero, longest stays 0 and the fill is set to 0 without dividing.
      double longest = 0;
      for (const WasteItem& w : g.wasteSummary) longest = std::max(longest, money ? w.amount : w.weightKg);
      int index = 0;
      for (const WasteItem& w : g.wasteSummary) {
        const double value = money ? w.amount : w.weightKg;
        card.bars.append(QVariantMap{
            {QStringLiteral("name"), w.name},
            {QStringLiteral("fill"), longest > 0 ? std::clamp(value / longest, 0.0, 1.0) : 0.0},
            {QStringLiteral("color"), wasteColorAt(index++, w.name)},
            {QStringLiteral("label"), groupNumber(value) + (money ? QStringLiteral(" บาท") : QStringLiteral(" kg"))}});
      }
    }
    cards.push_back(std::move(card));
  }
  cards_.setValues(std::move(cards));
  emit stateChanged();
}

void GroupSummaryController::setMode(int mode) {
  // The range test relies on Money being the lowest and Carbon the highest value of the enum.
  if (mode < Money || mode > Carbon || mode == mode_) return;
  mode_ = mode;
  show();
}

void GroupSummaryController::setQuery(const QString& text) {
  if (text == query_) return;
  query_ = text;
  show();
}

void GroupSummaryController::openGroup(int index) {
  // Checked before the cast to size_t, which would turn a negative index into a huge one.
  if (index < 0 || index >= static_cast<int>(cards_.values().size())) return;
  navigator_.push(routes::kDepositMemberList,
                  QVariantMap{{QStringLiteral("initialGroup"), cards_.values()[static_cast<std::size_t>(index)].name}});
}

}  // namespace vantora
