/*
 * Stores a bill either on the server or in the offline queue and reports both as one Outcome:
 * stored, refused with the server's answer, or neither. A caller can pick the way with isQueueing,
 * creates the bill with its first line and names its id in later edits; a refusal goes to
 * showFailure, which tells the user why and returns what the screen does next. The queued bill's
 * id, creation time and row ids live here as bindable properties. Queue work and the failure
 * dialog can outlast this object, so they check a LifetimeGuard after a wait before touching
 * members.
 */
#include "app/modules/weighing/controllers/bill_saving.h"

#include "app/core/controller.h"
#include "app/core/i_dialogs.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/message_util.h"

#include <QCoro/QCoroTask>

namespace vantora {

namespace {

// The key of a stored line: its line id when the server gave one, else its row id.
std::optional<qint64> keyOf(const std::shared_ptr<Weighing>& line) {
  if (!line) return std::nullopt;
  // A line with line id 70 and row id 5 has the key 70; without the line id it is 5, and with
  // neither, as for a null line, there is none.
  return line->transactionItemId ? line->transactionItemId : line->id;
}

}  // namespace

BillSaving::BillSaving(Dependencies dependencies, QObject* parent) : QObject(parent), dependencies_(std::move(dependencies)) {
  // Both values are derived by binding, so a write to the queued id or rows updates them and their
  // signals. Never assign them directly, since that would drop the binding.
  hasQueuedBill_.setBinding([this] { return queuedBillId_.value().has_value(); });
  queuedLineCount_.setBinding([this] { return int(queuedRows_.value().size()); });
}

BillSaving::~BillSaving() = default;

QString BillSaving::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = dependencies_.languageCode ? dependencies_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

IWeighingService* BillSaving::service() const { return dependencies_.weighingService ? dependencies_.weighingService() : nullptr; }

bool BillSaving::isQueueing() const {
  // Without a store, or with one that is not enabled, this answers false; the store is asked anew
  // each time, so a switched mode shows at the next call.
  const auto store = dependencies_.offlineStore ? dependencies_.offlineStore() : nullptr;
  return store && store->isEnabled();
}

// ---- the server ------------------------------------------------------------------------------------------

QCoro::Task<BillSaving::Outcome> BillSaving::createOnServer(Report bill) {
  IWeighingService* weighing = service();
  // An empty Outcome, neither stored nor refused: the caller has no answer to show.
  if (!weighing) co_return Outcome{};
  // No signed-in branch is sent as -1.
  const qint64 branch = dependencies_.branchId ? dependencies_.branchId().value_or(-1) : -1;
  auto creating = weighing->createWeighing(std::move(bill), branch);
  Result<ReportCreateResponse> answer = co_await creating;
  // A 200 without a report still counts as a refusal here, because the new bill's id can come only
  // from the report; editOnServer can do without it.
  if (!answer || answer.value().statusCode != 200 || !answer.value().report) co_return Outcome{std::nullopt, std::move(answer)};
  const Report& record = *answer.value().report;
  Stored stored;
  stored.billId = record.id;
  stored.lineKey = record.hasLines() ? keyOf(record.weighing->first()) : std::nullopt;
  stored.record = record;
  co_return Outcome{std::move(stored), std::nullopt};
}

QCoro::Task<BillSaving::Outcome> BillSaving::editOnServer(Report bill, bool allLines, bool editMode) {
  IWeighingService* weighing = service();
  if (!weighing) co_return Outcome{};
  // Read before the bill is moved into the request; it stands in as the stored id when the answer
  // brings no report.
  const std::optional<qint64> billId = bill.id;
  auto editing = allLines ? weighing->editWeighingAllTransaction(std::move(bill), editMode) : weighing->editWeighing(std::move(bill));
  Result<ReportCreateResponse> answer = co_await editing;
  if (!answer || answer.value().statusCode != 200) co_return Outcome{std::nullopt, std::move(answer)};
  Stored stored;
  stored.record = answer.value().report;
  stored.billId = stored.record ? stored.record->id : billId;
  // The added line is taken to be the last one, whereas a create takes the first.
  stored.lineKey = stored.record && stored.record->hasLines() ? keyOf(stored.record->weighing->last()) : std::nullopt;
  co_return Outcome{std::move(stored), std::nullopt};
}

// ---- the offline queue -----------------------------------------------------------------------------------

QString BillSaving::queueFullMessage() {
  return QStringLiteral("ไม่สามารถบันทึกบิลออฟไลน์ได้ เนื่องจากมีบิลรอซิงค์ครบ 100 บิลแล้ว กรุณาซิงค์ข้อมูลก่อน");
}

QString BillSaving::queueFailedMessage() { return QStringLiteral("ไม่สามารถบันทึกบิลออฟไลน์ได้ กรุณาลองใหม่อีกครั้ง"); }

QCoro::Task<> BillSaving::showQueueFailure(bool full) {
  // Not silent: a full queue or a database failure would otherwise look like a dead button.
  if (!dependencies_.dialogs) co_return;
  auto showing = MessageUtil::showErrorMessageDialog(*dependencies_.dialogs, full ? queueFullMessage() : queueFailedMessage());
  co_await showing;
}

QCoro::Task<BillSaving::Outcome> BillSaving::createInQueue(OfflineNewTransaction bill) {
  const LifetimeGuard guard(this);
  const auto store = dependencies_.offlineStore ? dependencies_.offlineStore() : nullptr;
  if (!store) co_return Outcome{};
  // Counted before the attempt and used only to choose the message after a failure; it does not
  // stop the call, the store decides that.
  const bool full = store->transactionCount() >= OfflineQueue::maximumQueuedTransactions;
  auto queueing = store->createTransaction(std::move(bill));
  const std::optional<OfflineWeighingTransactionCreationResult> queued = co_await queueing;
  // The object may be gone after the wait, and the lines below write its properties.
  if (!guard.alive()) co_return Outcome{};
  if (!queued) {
    auto telling = showQueueFailure(full);
    co_await telling;
    co_return Outcome{};
  }
  queuedBillId_ = queued->transactionId;
  queuedCreatedAt_ = queued->createdAt;
  // Appends to the rows already held, so the rows of an earlier bill must be forgotten before a
  // new one is created.
  addQueuedRow(queued->transactionItemId);
  Stored stored;
  stored.queued = true;
  stored.billId = queued->transactionId;
  stored.lineKey = queued->transactionItemId;
  stored.createdAt = queued->createdAt;
  co_return Outcome{std::move(stored), std::nullopt};
}

QCoro::Task<BillSaving::Outcome> BillSaving::editInQueue(OfflineTransactionEdit edit) {
  const LifetimeGuard guard(this);
  const auto store = dependencies_.offlineStore ? dependencies_.offlineStore() : nullptr;
  if (!store) co_return Outcome{};
  const qint64 billId = edit.transactionId;
  auto queueing = store->editTransaction(std::move(edit));
  const std::optional<OfflineWeighingTransactionMofifcationResult> queued = co_await queueing;
  if (!guard.alive()) co_return Outcome{};
  if (!queued) {
    auto telling = showQueueFailure(false);
    co_await telling;
    co_return Outcome{};
  }
  Stored stored;
  stored.queued = true;
  stored.billId = billId;
  // Only the first created line is reported, and queuedRows_ is left alone: the caller has to add
  // the row with addQueuedRow to keep the list in step with the bill.
  if (!queued->createdItemIds.empty()) stored.lineKey = queued->createdItemIds.front().second;
  co_return Outcome{std::move(stored), std::nullopt};
}

void BillSaving::addQueuedRow(qint64 row) {
  // The list is copied, changed and assigned back, because it is the write to the property that
  // updates queuedLineCount_.
  QList<qint64> rows = queuedRows_.value();
  rows.append(row);
  queuedRows_ = std::move(rows);
}

void BillSaving::removeQueuedRowAt(qsizetype position) {
  QList<qint64> rows = queuedRows_.value();
  if (position < 0 || position >= rows.size()) return;
  rows.removeAt(position);
  queuedRows_ = std::move(rows);
}

// Clears only what is remembered here; nothing is removed from the offline queue.
void BillSaving::forgetQueuedBill() {
  queuedBillId_ = std::nullopt;
  queuedCreatedAt_ = std::nullopt;
  queuedRows_ = QList<qint64>();
}

void BillSaving::adoptQueuedBill(std::optional<qint64> id, std::optional<qint64> createdAt, QList<qint64> rows) {
  queuedBillId_ = id;
  queuedCreatedAt_ = createdAt;
  queuedRows_ = std::move(rows);
}

// ---- a failed save ---------------------------------------------------------------------------------------

QCoro::Task<BillSaving::AfterFailure> BillSaving::showFailure(Result<ReportCreateResponse> answer, bool created) {
  const LifetimeGuard guard(this);
  const std::optional<int> status = writeStatusOf(answer);
  const QString message = writeMessageOf(answer);
  IDialogs* dialogs = dependencies_.dialogs;
  const QString saveFailed = tr3(QStringLiteral("บันทึกล้มเหลว"), QStringLiteral("Save failed"), QStringLiteral("သိမ်းဆည်း၍ မရပါ"));
  const QString saveFailedDesc = tr3(QStringLiteral("กรุณาตรวจสอบสัญญาณอินเตอร์เน็ตของคุณ"), QStringLiteral("Please check your internet connection"),
                                     QStringLiteral("သင့်အင်တာနက်ချိတ်ဆက်မှုကို စစ်ဆေးပါ။"));
  const QString notSaved = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
  // The text shown under its own title, or as the standard error message without one.
  std::optional<QString> title;
  QString text;

  if (status == 401) {
    if (dialogs) {
      auto showing = MessageUtil::showSessionExpireNeedLoginDialog(*dialogs);
      co_await showing;
    }
    co_return AfterFailure::Nothing;
  }
  // No status means there is no server answer to explain, which this branch treats as a lost
  // connection.
  if (!status) {
    bool offered = false;
    if (dependencies_.offerOfflineMode) {
      auto asking = dependencies_.offerOfflineMode();
      offered = co_await asking;
      if (!guard.alive()) co_return AfterFailure::Nothing;
    }
    if (offered) co_return AfterFailure::ClearFlags;
    title = saveFailed;
    text = saveFailedDesc;
  } else if (created) {
    // A failed first line shows the server's text as it is; the codes below are matched only for
    // edits.
    text = message;
  } else if (message.contains(QStringLiteral("TRANSACTION_ALREADY_BILLED"))) {
    // Stays Other when there is no dialog, so a new bill starts only after the user pressed OK.
    DismissReason reason = DismissReason::Other;
    if (dialogs) {
      auto showing = MessageUtil::showErrorMessageDialog(*dialogs, QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
      reason = co_await showing;
    }
    co_return reason == DismissReason::Ok ? AfterFailure::StartNewBill : AfterFailure::Nothing;
  } else if (message.contains(QStringLiteral("CUSTOMER_NOT_FOUND"))) {
    title = notSaved;
    text = QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี ลูกค้า ในระบบ");
  } else if (message.contains(QStringLiteral("MATERIAL_NOT_FOUND")) || message.contains(QStringLiteral("VANTO_MATERIAL_ID_IS_NULL"))) {
    title = notSaved;
    text = QStringLiteral("กรุณาตรวจสอบ เนื่องจากไม่มี วัสดุ ในระบบ");
  } else if (message.isEmpty() || message == QStringLiteral("null")) {
    title = saveFailed;
    text = saveFailedDesc;
  } else {
    text = message;
  }
  if (dialogs) {
    MessageUtil::ErrorOptions options;
    if (title) options.title = *title;
    auto showing = MessageUtil::showErrorMessage(*dialogs, text, options);
    co_await showing;
  }
  co_return AfterFailure::ClearFlags;
}

}  // namespace vantora
