/*
 * Loads the deposit statistics for the chosen month, or overall when none is chosen, and turns
 * them into texts, card rows and bar rows for the view. Opening the screen, a retry and a change
 * of month all go through reload(), which starts load(); its answer lands in stats_ or error_, and
 * show() rebuilds both models from stats_. A counter shared by the loads tells the newest one from
 * those it overtook. openCard() depends on the order in which show() lists the cards.
 */
#include "app/modules/deposit/controllers/stats_controller.h"

#include "app/core/grouped_decimal.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/route_names.h"
#include "app/modules/deposit/models/deposit_images.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/widget/date_pickers.h"

#include <algorithm>

namespace vantora {

// The catch-all kind "อื่นๆ" is grey wherever it stands; other kinds take five colours in turn, so
// index 7 gets the third colour (7 % 5 = 2). Adding 5 before the second modulo keeps a negative
// index inside the array: -1 gives -1 + 5 = 4.
QColor wasteColorAt(int index, const QString& name) {
  if (name == QStringLiteral("อื่นๆ")) return QColor(0x9E, 0x9E, 0x9E);
  static const QColor colors[] = {QColor(0x6C, 0xC0, 0x4A), QColor(0x2E, 0x7D, 0x32), QColor(0xEF, 0x8C, 0x2F),
                                  QColor(0x2F, 0x6F, 0xEF), QColor(0x9C, 0x27, 0xB0)};
  return colors[((index % 5) + 5) % 5];
}

namespace {
}  // namespace

StatsController::StatsController(IDepositService& deposits, IDialogs& dialogs, INavigator& navigator, bool landscape,
                                 QObject* parent)
    : Controller(parent), deposits_(deposits), dialogs_(dialogs), navigator_(navigator), landscape_(landscape) {}

void StatsController::onInit() { reload(); }

void StatsController::reload() { launch(load()); }

ControllerTask<> StatsController::load() {
  // Each load takes the next number and keeps it across the wait. If the month changes while load
  // 1 is waiting, load 2 raises requestSeq_ to 2, and load 1 finds 1 != 2 when it resumes.
  const int mine = ++requestSeq_;
  loading_ = true;
  error_.clear();
  emit stateChanged();
  auto loading = deposits_.getStats(month_);
  const Result<DepositStats> answer = co_await std::move(loading);
  if (mine == requestSeq_) {
    if (answer)
      stats_ = answer.value();
    else
      error_ = answer.message();
  }
  // An older month's late answer changes nothing, and only the newest load ends the loading state.
  if (mine != requestSeq_) co_return;
  loading_ = false;
  show();
}

QString StatsController::soldShare(qint64 sold, qint64 total) {
  // The casts come before the division, since dividing the integers would give 0 for any part
  // smaller than the whole: 1 of 4 has to give 25. The test for 0 avoids dividing by an empty
  // membership.
  const double share = total == 0 ? 0.0 : static_cast<double>(sold) / static_cast<double>(total) * 100.0;
  return formatDecimal(share, 0) + QStringLiteral("% ของสมาชิกทั้งหมด");
}

// Both lists are built from scratch and handed over even when stats_ is empty, so a first load
// that fails leaves no cards and no bars. The models are filled before the signal, because
// wasteEmpty() reads bars_ when the view asks again.
void StatsController::show() {
  std::vector<StatCard> cards;
  std::vector<WasteBar> bars;
  if (stats_) {
    const QString now = month_ ? QStringLiteral("ณ ปัจจุบัน") : QString();
    cards = {
        {QStringLiteral("จำนวนสมาชิกทั้งหมด"), QString::number(stats_->totalMembers) + QStringLiteral(" คน"), now,
         depositImage("wastebank_member")},
        {QStringLiteral("จำนวนสมาชิกที่ขาย"), QString::number(stats_->soldMembers) + QStringLiteral(" คน"),
         soldShare(stats_->soldMembers, stats_->totalMembers), depositImage("wastebank_all_member")},
        {QStringLiteral("จำนวนกลุ่มสมาชิก"), QString::number(stats_->groupCount) + QStringLiteral(" กลุ่ม"), now, depositImage("group")},
        {QStringLiteral("เงินฝากคงเหลือ"), depositMoney(stats_->depositBalance) + QStringLiteral(" บาท"), now, depositImage("deposit_pig")},
    };
    // Bars are scaled to the heaviest kind: weights of 40 and 10 kg fill 1.0 and 0.25. Starting
    // from 0 means that an empty list or weights of nothing but 0 leave longest at 0, and the fill
    // is then 0 instead of a division by zero.
    double longest = 0;
    for (const WasteItem& w : stats_->wasteSummary) longest = std::max(longest, w.weightKg);
    int index = 0;
    for (const WasteItem& w : stats_->wasteSummary) {
      WasteBar bar;
      bar.name = w.name;
      bar.fill = longest > 0 ? std::clamp(w.weightKg / longest, 0.0, 1.0) : 0.0;
      // The index advances for the grey kind too, so the kind after it skips one palette colour.
      bar.color = wasteColorAt(index++, w.name);
      bar.label = formatDecimal(w.weightKg, 0) + QStringLiteral(" kg");
      bars.push_back(std::move(bar));
    }
  }
  cards_.setValues(std::move(cards));
  bars_.setValues(std::move(bars));
  emit stateChanged();
}

QString StatsController::monthChipText() const {
  return month_ ? statsMonthLabel(*month_) : QStringLiteral("เลือกเดือน");
}

QString StatsController::wasteTitle() const {
  return month_ ? QStringLiteral("สรุปขยะรับซื้อ ") + statsMonthLabel(*month_) : QStringLiteral("สรุปขยะรับซื้อ");
}

QString StatsController::totalBuyText() const {
  return depositMoney(stats_ ? stats_->totalBuyAmount : 0.0) + QStringLiteral(" บาท");
}

void StatsController::selectMonth(std::optional<QDate> month) {
  // Comparing the optionals covers both cases, the same month and none again, so neither starts a
  // request.
  if (month == month_) return;
  month_ = month;
  reload();
}

void StatsController::pickMonth() { launch(pick()); }

ControllerTask<> StatsController::pick() {
  auto picking = showStatsMonthPicker(dialogs_, month_);
  const std::optional<QDateTime> picked = co_await std::move(picking);
  // Any day picked becomes the first of its month, which lets selectMonth() recognise the month
  // already chosen: the 17th and the 25th of May both give 1 May. A closed picker leaves the month
  // as it was.
  if (picked) selectMonth(QDate(picked->date().year(), picked->date().month(), 1));
}

// The index is the card's place in the list built by show(); reordering the cards there means
// changing the branches here. Any other index does nothing.
void StatsController::openCard(int index) {
  if (!stats_) return;
  if (index == 0) {
    navigator_.push(routes::kDepositMemberList);
  } else if (index == 1) {
    QVariantList ids;
    for (qint64 id : stats_->soldCustomerIds.value_or(QList<qint64>{})) ids.append(id);
    QVariantMap arguments{{QStringLiteral("soldOnly"), true}};
    // The ids are passed only when the statistics carry them, so the member list can tell "no list
    // given" from a list that is empty.
    if (stats_->soldCustomerIds) arguments.insert(QStringLiteral("soldCustomerIds"), ids);
    if (month_) arguments.insert(QStringLiteral("month"), *month_);
    navigator_.push(routes::kDepositMemberList, arguments);
  } else if (index == 2) {
    QVariantMap arguments;
    if (month_) arguments.insert(QStringLiteral("month"), *month_);
    navigator_.push(routes::kDepositGroupSummary, arguments);
  } else if (index == 3) {
    navigator_.push(routes::kDepositWithdrawList);
  }
}

}  // namespace vantora
