/*
 * Keeps the two tabs of withdrawals, those waiting for a decision and those approved, for one day
 * or for all days. load() asks for both lists and replaces them together, fetchMore() appends
 * further pages of the approved ones, and a generation counter discards answers that a newer load
 * has overtaken. setPending() and setApproved() store the transactions and rebuild the rows from
 * them, so a row index always finds its transaction. Opening a waiting withdrawal loads again
 * afterwards, and printing goes through the shared DepositController.
 */
#include "app/modules/deposit/controllers/approval_controller.h"

#include "app/core/clock.h"
#include "app/core/grouped_decimal.h"
#include "app/modules/deposit/controllers/deposit_controller.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/widget/date_pickers.h"

#include <array>

namespace vantora {

namespace {
const std::array<const char*, 12> kThaiMonths = {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน",
                                                 "กรกฎาคม", "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};

double sum(const QList<DepositTransaction>& items) {
  double total = 0;
  for (const DepositTransaction& t : items) total += t.amount;
  return total;
}
}  // namespace

QString approvalMoney(double value) { return depositMoney(value); }

// The year is given in the Buddhist era, 543 ahead: 15 March 2024 becomes "วันที่ 15 มีนาคม 2567",
// or starts with "วันนี้" if that is today. The date must be valid, since its month picks the name
// from the table.
QString approvalDateLabel(const QDate& date) {
  const bool today = date == Clock::instance().now().date();
  return QStringLiteral("%1 %2 %3 %4")
      .arg(today ? QStringLiteral("วันนี้") : QStringLiteral("วันที่"))
      .arg(date.day())
      .arg(QString::fromUtf8(kThaiMonths[static_cast<std::size_t>(date.month() - 1)]))
      .arg(date.year() + 543);
}

ApprovalController::ApprovalController(IDepositService& deposits, IDialogs& dialogs, DepositController& deposit,
                                       OpenDetail openDetail, bool landscape, QObject* parent)
    : Controller(parent),
      deposits_(deposits),
      dialogs_(dialogs),
      deposit_(&deposit),
      openDetail_(std::move(openDetail)),
      landscape_(landscape),
      selectedDate_(Clock::instance().now().date()) {
  // canPrintDay() depends on the deposit controller's printing state, so a change there has to
  // refresh this screen as well.
  connect(&deposit, &DepositController::isPrintingChanged, this, &ApprovalController::stateChanged);
}

void ApprovalController::onInit() { reload(); }

QVariantMap ApprovalController::texts() {
  return {{QStringLiteral("title"), QStringLiteral("เงินฝากรออนุมัติ")},
          {QStringLiteral("noPending"), QStringLiteral("ไม่มีรายการรออนุมัติ")},
          {QStringLiteral("noApproved"), QStringLiteral("ยังไม่มีรายการอนุมัติ")},
          {QStringLiteral("approve"), QStringLiteral("อนุมัติ")},
          {QStringLiteral("all"), QStringLiteral("ทั้งหมด")},
          {QStringLiteral("more"), QStringLiteral("โหลดเพิ่ม")},
          {QStringLiteral("printDay"), QStringLiteral("พิมพ์ทุกรายการในวัน")},
          {QStringLiteral("retry"), QStringLiteral("ลองใหม่")}};
}

void ApprovalController::setTab(int tab) {
  // 0 is the waiting tab and 1 the approved one. Switching requests nothing, because load() fills
  // both.
  if (tab < 0 || tab > 1) return;
  if (assign(tab_, tab)) emit stateChanged();
}

// No date means all days; the chosen day is kept meanwhile.
std::optional<QDate> ApprovalController::dayAsked() const {
  if (showAll_) return std::nullopt;
  return selectedDate_;
}

void ApprovalController::reload() { launch(load()); }

ControllerTask<> ApprovalController::load() {
  // Each load takes a new number. If load 1 is still waiting when another day starts load 2, the
  // late answer of load 1 finds 2 in generation_ and is dropped, so it cannot overwrite the newer
  // day.
  const int generation = ++generation_;
  loading_ = true;
  emit stateChanged();
  // Both requests run at once; each tab takes its own answer or its own failure.
  auto pendingCall = deposits_.getPending();
  auto approvedCall = deposits_.getApproved(dayAsked(), 0);
  const Result<QList<DepositTransaction>> pendingAnswer = co_await std::move(pendingCall);
  const Result<DepositTransactionPage> approvedAnswer = co_await std::move(approvedCall);
  // A failed request gives an empty list plus its message, so the one tab can show an error while
  // the other shows its rows.
  QList<DepositTransaction> pending = pendingAnswer.valueOr({});
  const QString pendingError = pendingAnswer ? QString() : pendingAnswer.message();
  DepositTransactionPage page = approvedAnswer.valueOr({});
  const QString approvedError = approvedAnswer ? QString() : approvedAnswer.message();
  if (generation != generation_) co_return;  // a later load owns the screen
  pendingError_ = pendingError;
  setPending(std::move(pending));
  approvedError_ = approvedError;
  approvedTotal_ = page.total;
  // After a failure no further page is offered, which keeps loadMore() from continuing a list that
  // has no first page.
  hasMore_ = approvedError.isEmpty() && page.hasMore;
  page_ = 0;
  setApproved(std::move(page.items));
  loading_ = false;
  emit stateChanged();
}

void ApprovalController::loadMore() {
  // One further page at a time: a second call would ask for the same page number and append its
  // rows twice.
  if (loadingMore_ || !hasMore_) return;
  launch(fetchMore());
}

ControllerTask<> ApprovalController::fetchMore() {
  loadingMore_ = true;
  emit stateChanged();
  // The number is only noted, not raised: this request adds to the current list. If a load starts
  // meanwhile, the page belongs to an old list and is not appended.
  const int generation = generation_;
  auto fetching = deposits_.getApproved(dayAsked(), page_ + 1);
  const Result<DepositTransactionPage> answer = co_await std::move(fetching);
  if (!answer) {
    if (deposit_) deposit_->showSnack(QStringLiteral("อนุมัติแล้ว"), answer.message());
  } else if (generation == generation_) {
    const DepositTransactionPage& next = answer.value();
    QList<DepositTransaction> items = approved_;
    items.append(next.items);
    approvedTotal_ = next.total;
    hasMore_ = next.hasMore;
    // Counted up only once the page is in. After a failure page_ is unchanged, so the next try
    // asks for the same page again.
    ++page_;
    setApproved(std::move(items));
  }
  loadingMore_ = false;
  emit stateChanged();
}

void ApprovalController::pickDate() { launch(choose()); }

ControllerTask<> ApprovalController::choose() {
  // 31,536,000 seconds are 365 days of 86,400, which puts the last date a year after today.
  DayPickerOptions options{selectedDate_, QDate(2020, 1, 1), Clock::instance().now().addSecs(31'536'000).date()};
  auto picking = showDayPicker(dialogs_, options);
  const std::optional<QDate> picked = co_await std::move(picking);
  // Without a pick the day, the mode and the lists stay as they are.
  if (!picked) co_return;
  selectedDate_ = *picked;
  // Picking a day leaves the view of all days. Both fields must be set before load(), which reads
  // them through dayAsked() for its request.
  showAll_ = false;
  auto loading = load();
  co_await loading;
}

void ApprovalController::chooseShowAll() {
  if (showAll_) return;
  // Set before the reload for the same reason, and because setApproved() looks at it when it
  // builds the dates.
  showAll_ = true;
  reload();
}

void ApprovalController::setPending(QList<DepositTransaction> items) {
  pending_ = std::move(items);
  std::vector<ApprovalRow> rows;
  // One row per transaction in the same order, which openPending() relies on. The date stays empty
  // for waiting withdrawals.
  for (const DepositTransaction& t : pending_)
    rows.push_back({t.id, t.customerName, QStringLiteral("฿ ") + approvalMoney(t.amount), QString()});
  pendingRows_.setValues(std::move(rows));
}

void ApprovalController::setApproved(QList<DepositTransaction> items) {
  approved_ = std::move(items);
  std::vector<ApprovalRow> rows;
  for (const DepositTransaction& t : approved_) {
    // The approval time counts, with the creation time in its place when there is none.
    const std::optional<QDateTime> when = t.approvedAt ? t.approvedAt : t.createdAt;
    // The row carries a date only in the view of all days. Local time comes first because the day
    // can differ: 20:00 UTC on 1 March is already 2 March in Thailand.
    const QString date = showAll_ && when ? approvalDateLabel(when->toLocalTime().date()) : QString();
    rows.push_back({t.id, t.customerName, QStringLiteral("฿ ") + approvalMoney(t.amount), date});
  }
  approvedRows_.setValues(std::move(rows));
}

QString ApprovalController::pendingTabText() const {
  return QStringLiteral("รออนุมัติ %1 รายการ").arg(pending_.size());
}

QString ApprovalController::approvedTabText() const {
  // The total comes from the server, not from the rows loaded: with 20 of 57 loaded the tab still
  // says 57.
  return QStringLiteral("อนุมัติแล้ว %1 รายการ").arg(approvedTotal_);
}

QString ApprovalController::summaryTitle() const {
  if (tab_ == 0) return QStringLiteral("ยอดเงินรออนุมัติ");
  return showAll_ ? QStringLiteral("อนุมัติแล้วทั้งหมด") : QStringLiteral("ยอดเงินอนุมัติในวัน");
}

QString ApprovalController::summaryValue() const {
  if (tab_ == 0) return QStringLiteral("฿ ") + approvalMoney(sum(pending_));
  if (showAll_) return QStringLiteral("%1 รายการ").arg(approvedTotal_);
  return QStringLiteral("฿ ") + approvalMoney(sum(approved_));
}

QString ApprovalController::dateBoxText() const {
  return showAll_ ? QStringLiteral("เลือกวันที่") : approvalDateLabel(selectedDate_);
}

void ApprovalController::openPending(int index) {
  // The index comes from the view, so one outside the current list is ignored.
  if (index < 0 || index >= pending_.size()) return;
  launch(open(pending_.at(index), false));
}

void ApprovalController::openApproved(int index) {
  if (index < 0 || index >= approved_.size()) return;
  launch(open(approved_.at(index), true));
}

// The transaction is taken by value, because the lists may be replaced while the detail is open
// and a reference into them would dangle.
ControllerTask<> ApprovalController::open(DepositTransaction tx, bool readOnly) {
  const QVariantMap arguments{{QStringLiteral("transaction"), QVariant::fromValue(tx)},
                              {QStringLiteral("readOnly"), readOnly}};
  auto opening = openDetail_(arguments);
  co_await std::move(opening);
  // A decision may have been taken: both tabs change.
  if (readOnly) co_return;
  auto loading = load();
  co_await loading;
}

bool ApprovalController::canPrintDay() const {
  // A single day is required, since the slips fall back on the chosen date, and so is at least one
  // withdrawal. A print already running blocks another.
  return !showAll_ && !approved_.isEmpty() && !(deposit_ && deposit_->isPrinting());
}

void ApprovalController::printDay() {
  if (!canPrintDay()) return;
  // The cards as the list shows them, one slip each; a withdrawal without dates takes the chosen day.
  const QString store = deposit_->storeName();
  std::vector<DepositSlipReceipt> slips;
  slips.reserve(static_cast<std::size_t>(approved_.size()));
  for (const DepositTransaction& t : approved_) slips.push_back(depositSlipOf(t, store, selectedDate_.startOfDay()));
  deposit_->printDay(std::move(slips));
}

}  // namespace vantora
