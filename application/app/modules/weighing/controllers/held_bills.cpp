/*
 * Loads the paused bills from the store, filters them and turns them into the rows of a panel.
 * reload() fills the records, derives summaries from them, and a notifier on the summaries
 * rebuilds the rows; a change of the current bill rebuilds them too. The limit is judged by the
 * number of records, while the count, its text and the ring width follow the summaries. Opening
 * the panel takes the page guard, and closing gives it back unless an action inside took the panel
 * over.
 */
#include "app/modules/weighing/controllers/held_bills.h"

#include "app/core/controller.h"
#include "app/core/money.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/shared/utils/date_format.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace vantora {

HeldBills::HeldBills(Dependencies dependencies, QObject* parent)
    : QObject(parent), dependencies_(std::move(dependencies)), rows_(this) {
  // records_ is a plain list that bindings cannot observe, so recordCount_ mirrors its size and
  // must be set whenever the list changes.
  isMaximum_.setBinding([this] { return recordCount_.value() >= kMaximum; });
  count_.setBinding([this] { return static_cast<int>(summaries_.value().size()); });
  ringWidth_.setBinding([this] { return count_.value() == 0 ? 0.5 : 2.0; });
  countText_.setBinding([this] {
    const int n = count_.value();
    if (n == 0) return QString();
    return QString::number(n) + tr3(QStringLiteral(" รายการ"), QStringLiteral(" List"), QStringLiteral(" စာရင်း"));
  });
  holdThisBillButtonVisible_.setBinding([this] { return !screenCorrecting_.value(); });
  // The count includes the open item on the scale, so 1 means nothing is saved yet and 2 means one
  // saved item.
  holdThisBillButtonEnabled_.setBinding([this] { return !isMaximum_.value() && screenItems_.value() > 1; });
  // The notifiers are members because destroying one ends its subscription, and the rows would
  // then stop following.
  rowsFollowSummaries_ = summaries_.addNotifier([this] { rebuildRows(); });
  rowsFollowCurrentBill_ = currentBillId_.addNotifier([this] { rebuildRows(); });
}

HeldBills::~HeldBills() = default;

QString HeldBills::language() const {
  return dependencies_.languageCode ? dependencies_.languageCode() : QStringLiteral("th");
}

QString HeldBills::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = language();
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

QString HeldBills::panelHeading() const {
  return tr3(QStringLiteral("รายการพัก"), QStringLiteral("Paused items"), QStringLiteral("ခေတ္တရပ်ထားသောစာရင်း"));
}

QString HeldBills::currentBillPillText() const {
  return tr3(QStringLiteral("รายการปัจจุบัน"), QStringLiteral("Current paused bill"),
             QStringLiteral("လက်ရှိခေတ္တရပ်ဘေလ်"));
}

void HeldBills::setScreenBill(int items, bool correcting) {
  // Grouped so that the hold button's visibility and enabled state change together.
  Qt::beginPropertyUpdateGroup();
  screenItems_ = items;
  screenCorrecting_ = correcting;
  Qt::endPropertyUpdateGroup();
}

// There are two texts only, so "my" gets the English one too.
QString HeldBills::holdThisBillLabel() const {
  return language() == QLatin1String("th") ? QStringLiteral("พักบิลนี้") : QStringLiteral("Hold this bill");
}

QString HeldBills::maximumReachedMessage() {
  return QStringLiteral("สามารถพักบิลได้ไม่เกิน %1 บิล!").arg(kMaximum);
}

bool HeldBills::isHeld(const std::optional<qint64>& billId) const {
  // The id is tested first because two empty optionals compare equal: a screen bill without an id
  // would otherwise match a record without one.
  return billId && std::any_of(records_.begin(), records_.end(), [&](const ReportVault& r) { return r.id == billId; });
}

// With records 5 and 7 and bill 5 on screen with lines, 7 is another held bill and 5 is held
// already, so the step is HoldThenSwitch, even at the limit. With ten records and an unheld bill
// 99 it is AskToDrop. If 5 is the only record and is on screen, it is Direct.
HeldBills::SwitchStep HeldBills::switchStepFor(const std::optional<qint64>& screenBillId, bool screenBillHasLines) const {
  const bool otherHeld =
      std::any_of(records_.begin(), records_.end(), [&](const ReportVault& r) { return r.id != screenBillId; });
  if (!screenBillHasLines || !otherHeld) return SwitchStep::Direct;
  if (!isMaximum() || isHeld(screenBillId)) return SwitchStep::HoldThenSwitch;
  return SwitchStep::AskToDrop;
}

// Searches by bill id, not by position, because reload() empties the records while the old rows
// still stand; such a row gives null. The pointer refers into records_, so do not keep it across a
// reload.
const ReportVault* HeldBills::recordOfRow(int row) const {
  if (row < 0 || row >= rows_.count()) return nullptr;
  const qint64 billId = rows_.at(row).billId;
  const auto found = std::find_if(records_.begin(), records_.end(), [&](const ReportVault& r) { return r.id == billId; });
  return found == records_.end() ? nullptr : &*found;
}

QString HeldBills::customerNameOf(const ReportVault& record) {
  return record.customerVault ? record.customerVault->name.value_or(QString()) : QString();
}

QCoro::Task<void> HeldBills::reload() {
  // The object may be destroyed while the store is being read; the guard outlives it in the
  // coroutine and tells whether members may still be touched.
  const LifetimeGuard guard(this);
  IShopSession* session = dependencies_.session ? dependencies_.session() : nullptr;
  if (session && session->isOfflineModeEnabled()) co_return;
  isLoading_ = true;
  // Emptied before the read, so until it ends listeners see no records and isMaximum is false.
  records_.clear();
  recordCount_ = 0;
  emit recordsChanged();
  IVaultService* vault = dependencies_.vault ? dependencies_.vault() : nullptr;
  if (!vault) {
    isLoading_ = false;
    co_return;
  }
  std::vector<ReportVault> stored;
  try {
    auto reading = vault->getAllReport();
    stored = co_await reading;
  } catch (...) {
    // The loading mark is taken down before the error goes on to the awaiting caller; the records
    // stay empty.
    if (guard.alive()) isLoading_ = false;
    throw;
  }
  if (!guard.alive()) co_return;
  // Without a session or its codes this set stays empty, and then no record passes the filter
  // below.
  QSet<QString> open;
  if (session)
    for (const QString& code : session->holdBillCodes().value_or(QList<QString>{})) open.insert(code);
  // Built apart and put in place whole: reloads that overlap (a save's backup and the list opening) each
  // leave the full list, never one appended to the other.
  QList<ReportVault> listed;
  for (const ReportVault& record : stored) {
    // The manual screen keeps its own; a record without lines has nothing left to take up again.
    if (!record.weighingType || *record.weighingType == QStringLiteral("MANUAL")) continue;
    if (!record.weighingVault || record.weighingVault->empty()) continue;
    if (!record.code || !open.contains(*record.code)) continue;
    listed.append(record);
  }
  // The records go in before the summaries, so the rows rebuilt by setSummaries() can be resolved
  // by recordOfRow() at once.
  records_ = std::move(listed);
  recordCount_ = records_.size();
  emit recordsChanged();
  setSummaries(summariesOf(records_));
  isLoading_ = false;
}

QList<HeldBillSummary> HeldBills::summariesOf(const QList<ReportVault>& records) {
  QList<HeldBillSummary> bills;
  for (const ReportVault& record : records) {
    HeldBillSummary bill;
    bill.id = record.id.value_or(0);
    bill.code = record.code.value_or(QString());
    bill.date = record.date.value_or(QString());
    bill.reportType = record.reportType.value_or(QString());
    bill.totalPrice = record.totalPrice;
    bill.customerName = record.customerVault ? record.customerVault->name : std::nullopt;
    if (record.weighingVault)
      for (const WeighingVault& line : *record.weighingVault) {
        // Name and picture are added as a pair, with an empty string for a missing one, so the
        // same index means the same line in both lists.
        bill.materialNames << line.materialName.value_or(QString());
        bill.materialImages << line.materialImage.value_or(QString());
      }
    bills << std::move(bill);
  }
  return bills;
}

// Takes the record by value, so that it lives in the coroutine and not with the caller. The listed
// records are not changed here; a reload() brings the new one in.
QCoro::Task<bool> HeldBills::store(ReportVault record) {
  IVaultService* vault = dependencies_.vault ? dependencies_.vault() : nullptr;
  if (!vault) co_return false;
  auto writing = vault->saveReport(std::move(record));
  co_await writing;
  co_return true;
}

void HeldBills::setSummaries(QList<HeldBillSummary> bills) { summaries_ = std::move(bills); }

bool HeldBills::openPanel() {
  if (dependencies_.holdPage && !dependencies_.holdPage()) return false;
  // Set again at each opening, since takeOverPanel() may have cleared it the time before.
  releasePageOnClose_ = true;
  panelOpen_ = true;
  return true;
}

void HeldBills::panelClosed() {
  // A repeated close ends here, so one opening releases the page at most once.
  if (!panelOpen_) return;
  panelOpen_ = false;
  if (releasePageOnClose_ && dependencies_.releasePage) dependencies_.releasePage();
}

bool HeldBills::tapBill(int row) {
  if (row < 0 || row >= rows_.count()) return false;
  // Switching to another held bill comes with the held-bill store; until then every entry only closes
  // the panel, which releases the guard.
  return true;
}

// Builds the whole list anew and swaps it in at the end. Nothing is sorted here: the row order is
// that of the summaries.
void HeldBills::rebuildRows() {
  const QString code = language();
  const QList<HeldBillSummary>& bills = summaries_.value();
  const qint64 currentId = currentBillId_.value();
  std::vector<HeldBillRow> rows;
  QString previousDate;
  for (int i = 0; i < bills.size(); ++i) {
    const HeldBillSummary& bill = bills.at(i);
    HeldBillRow row;
    row.billId = bill.id;
    row.code = bill.code;
    bool ok = false;
    // The date is text holding milliseconds since the epoch; an empty or otherwise unreadable one
    // shows "-" for both time and day.
    const qint64 ms = bill.date.toLongLong(&ok);
    if (ok) {
      const QDateTime when = QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
      row.timeText = when.toString(QStringLiteral("HH:mm"));
      row.dateText = formatBuddhistDate(when, u"d MMMM yyyy", code);
    } else {
      row.timeText = QStringLiteral("-");
      row.dateText = QStringLiteral("-");
    }
    // Only the first row of a run of equal days gets a heading: days A, A, B give one on rows 0
    // and 2. The day is the local one, so two bills on either side of local midnight fall under
    // different headings.
    if (i == 0 || row.dateText != previousDate)
      row.heading = code == QLatin1String("th") ? QStringLiteral("วันที่ ") + row.dateText : row.dateText;
    previousDate = row.dateText;
    row.isBuy = bill.reportType == QLatin1String("BUY");
    // The test for a non-negative id keeps -1, meaning no current bill, from marking a row.
    row.isCurrent = currentId >= 0 && currentId == bill.id;
    row.customerName = bill.customerName.value_or(QStringLiteral("ไม่ระบุลูกค้า"));
    row.totalText = formatMoney(bill.totalPrice.value_or(0.0)) + QLatin1Char(' ') +
                    tr3(QStringLiteral("บาท"), QStringLiteral("Baht"), QStringLiteral("ဘတ်"));
    row.chips = bill.materialNames;
    row.pictures = bill.materialImages;
    rows.push_back(std::move(row));
  }
  rows_.setValues(std::move(rows));
}

}  // namespace vantora
