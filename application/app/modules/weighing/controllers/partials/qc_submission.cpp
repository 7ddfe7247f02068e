// Quality checks at submission: the bill's QC state from the server merged into the bill, the current
// item's QC result, comment and photos, the copy of results onto the bill handed on, and the two QC dialogs.
#include "app/core/i_dialogs.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"

#include <exception>

namespace vantora {

namespace {

constexpr int kQcReasonMaxLength = 255;

// Blank text becomes empty, so the QC lookups treat "  " as missing and go on to their next
// source.
std::optional<QString> trimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// A null list and an empty list both count as missing, for the same reason.
std::optional<QList<QString>> nonEmptyList(const QList<QString>* list) {
  if (!list || list->isEmpty()) return std::nullopt;
  return *list;
}

// An answer line belongs to a bill line by its id being the line's server id or its own id.
bool answerBelongsToLine(const WeighingItemResponse& answer, const Weighing& line) {
  // Without this check an answer with no id would match a line that has no server id, since two
  // empty optionals are equal.
  if (!answer.id) return false;
  return answer.id == line.transactionItemId || answer.id == line.id;
}

// For the current item: its server line id when it has one, else its own id.
bool lineBelongsToCurrent(const Weighing& other, const Weighing& current) {
  // Once the current item has a server id, its own id is not tried.
  if (current.transactionItemId) return other.transactionItemId == current.transactionItemId;
  return current.id && other.id == current.id;
}
bool answerBelongsToCurrent(const WeighingItemResponse& answer, const Weighing& current) {
  // Stricter than answerBelongsToLine: for a current item with server id 88 and own id 5, an
  // answer with id 5 does not match.
  if (current.transactionItemId) return answer.id == current.transactionItemId;
  return current.id && answer.id == current.id;
}

}  // namespace

bool WeighingController::isQcStatus(const std::optional<QString>& status, const char* wanted) {
  // Case and outer spaces of the status are ignored, so " complete " matches "COMPLETE". The
  // wanted text is compared as given and must be in capitals.
  return status && status->trimmed().toUpper() == QLatin1String(wanted);
}

bool WeighingController::offlineRepositoryEnabled() const {
  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  return store && store->isEnabled();
}

// Copies the server's QC state into the matching lines of the bill. With the offline queue on, or
// without an answer, the bill stays as it is.
QCoro::Task<> WeighingController::getQcTransactionByCode(QString code, bool showLoading) {
  if (offlineRepositoryEnabled()) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  if (showLoading) setIsLoading(true);
  // A failure is kept here so that the loading state can be ended before it is passed on to the
  // caller.
  std::exception_ptr failure;
  try {
    std::optional<QcTransactionResponse> answer;
    if (IWeighingService* service = weighingService()) {
      IShopSession* home = main();
      const qint64 branch = home ? home->currentBranchId().value_or(0) : 0;
      auto asking = service->getQcStatusTransactionByCode(branch, code);
      answer = co_await asking;
    }
    if (!guard.alive()) co_return;
    if (answer) {
      qcTransaction_ = answer;
      const auto* lines = answer->data && answer->data->weighingItemResponseList ? &*answer->data->weighingItemResponseList : nullptr;
      if (lines && currentReport_.weighing) {
        for (const auto& item : *currentReport_.weighing) {
          const auto match = std::find_if(lines->begin(), lines->end(),
                                          [&](const WeighingItemResponse& r) { return answerBelongsToLine(r, *item); });
          // A line the server did not mention keeps the QC values it had.
          if (match == lines->end()) continue;
          // Values are copied even when they are empty, so a result withdrawn on the server also
          // disappears from the bill.
          item->qcStatus = match->qcStatus;
          item->qcResultStatus = match->qcResultStatus;
          item->qcComment = match->qcComment;
          item->inspector = match->inspector;
          item->qcImageUrls = std::make_shared<QList<QString>>(match->qcImageUrls.value_or(QList<QString>{}));
          // The deduction is taken over once the check is complete; until then the line keeps its
          // own deduction and weight.
          if (isQcStatus(match->qcStatus, "COMPLETE")) {
            item->deductName = match->deductName;
            item->deductVolume = match->deductVolume;
          }
        }
      }
      // Runs even if no line matched, because the stored transaction has changed and the QC
      // lookups read it.
      refreshCurrentReport();
      update();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The guard is asked again because an exception jumps over the check inside the try block.
  if (showLoading && guard.alive()) setIsLoading(false);
  if (failure) std::rethrow_exception(failure);
}

namespace {

// The first present, non-empty value of the lookup order of the current item's QC values.
template <typename T, typename OfLine, typename OfAnswer>
std::optional<T> currentQcValue(const Weighing* current, const Report& bill, const std::optional<QcTransactionResponse>& qc,
                                bool weighOut, OfLine ofLine, OfAnswer ofAnswer) {
  // The sources are tried in turn: the current item, the bill line with the same id, the server's
  // answer for the item and, on weighing out, the other answers.
  if (!current) return std::nullopt;
  if (auto own = ofLine(*current)) return own;
  if (bill.weighing) {
    for (const auto& line : *bill.weighing) {
      if (!lineBelongsToCurrent(*line, *current)) continue;
      if (auto v = ofLine(*line)) return v;
    }
  }
  const auto* answers = qc && qc->data && qc->data->weighingItemResponseList ? &*qc->data->weighingItemResponseList : nullptr;
  if (answers) {
    for (const auto& answer : *answers) {
      if (!answerBelongsToCurrent(answer, *current)) continue;
      if (auto v = ofAnswer(answer)) return v;
      // Just the first answer for the item counts. If it has no value, the weighing-out search
      // below still gets its turn.
      break;
    }
    if (weighOut) {
      for (const auto& answer : *answers) {
        auto v = ofAnswer(answer);
        // The search ends at the first value or at the first completed check, even one without a
        // value. With a pending answer without comment, a completed one without comment and a
        // third saying "wet", the result is empty.
        if (v || WeighingController::isQcStatus(answer.qcStatus, "COMPLETE")) return v;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

// The two small functions tell currentQcValue which field to read from a bill line and from a
// server answer. The comment and photo lookups below work the same way.
std::optional<QString> WeighingController::_currentQcResultStatus() const {
  const auto current = currentWeighingItem();
  return currentQcValue<QString>(
      current.get(), currentReport_, qcTransaction_, weighingType() == ReportWeighType::OUT,
      [](const Weighing& w) { return trimmedText(w.qcResultStatus); },
      [](const WeighingItemResponse& r) { return trimmedText(r.qcResultStatus); });
}

std::optional<QString> WeighingController::_currentQcComment() const {
  const auto current = currentWeighingItem();
  return currentQcValue<QString>(
      current.get(), currentReport_, qcTransaction_, weighingType() == ReportWeighType::OUT,
      [](const Weighing& w) { return trimmedText(w.qcComment); },
      [](const WeighingItemResponse& r) { return trimmedText(r.qcComment); });
}

std::optional<QList<QString>> WeighingController::_currentQcImageUrls() const {
  const auto current = currentWeighingItem();
  return currentQcValue<QList<QString>>(
      current.get(), currentReport_, qcTransaction_, weighingType() == ReportWeighType::OUT,
      [](const Weighing& w) { return nonEmptyList(w.qcImageUrls.get()); },
      [](const WeighingItemResponse& r) { return nonEmptyList(r.qcImageUrls ? &*r.qcImageUrls : nullptr); });
}

// Fills in missing QC results on the bill to be handed on, using the bill on screen. The given
// report is not changed; it is returned as it is when there is nothing to fill in.
Report WeighingController::_reportWithCurrentQc(const Report& given) const {
  if (!given.hasLines()) return given;
  const WeighingList made = currentReport_.weighing ? *currentReport_.weighing : WeighingList{};
  const std::optional<QString> currentResult = _currentQcResultStatus();
  WeighingList lines = *given.weighing;
  bool anyResult = false;
  for (int i = 0; i < lines.size(); ++i) {
    const Weighing& line = *lines[i];
    std::shared_ptr<Weighing> found;
    for (const auto& other : made) {
      // A line with a server id is matched by that id alone. The test on line.id keeps two lines
      // without ids from counting as the same.
      const bool same = line.transactionItemId ? other->transactionItemId == line.transactionItemId
                                               : (line.id && other->id == line.id);
      if (same) {
        found = other;
        break;
      }
    }
    // Without a match by id the position decides: the third line of the given bill takes the third
    // line on screen, if there is one.
    if (!found && i < made.size()) found = made[i];
    // The line's own result goes first; the one on screen fills a gap.
    std::optional<QString> result = trimmedText(line.qcResultStatus);
    if (!result && found) result = trimmedText(found->qcResultStatus);
    if (!result) continue;
    // The list holds shared pointers, so writing to the line directly would also change the given
    // report.
    auto copy = std::make_shared<Weighing>(line.copyWith());
    copy->qcResultStatus = result;
    lines[i] = copy;
    anyResult = true;
  }
  bool replaced = anyResult;
  // When no line has a result, the current item's result goes to the last line. The check for
  // lines at the top makes last() valid here.
  if (!anyResult && currentResult) {
    auto copy = std::make_shared<Weighing>(lines.last()->copyWith());
    copy->qcResultStatus = currentResult;
    lines.last() = copy;
    replaced = true;
  }
  if (!replaced) return given;
  Report copy = given.copyWith();
  copy.weighing = std::make_shared<WeighingList>(lines);
  return copy;
}

// The two callbacks are taken by value, so they stay in the coroutine's frame while the dialog is
// open.
QCoro::Task<> WeighingController::showQcPendingDialog(std::function<QCoro::Task<>()> onOk,
                                                     std::function<QCoro::Task<>()> onContinue) {
  if (!dialogs()) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  const QString type = currentReport_.weighingType.value_or(QString());
  IShopSession* home = main();
  QVariantMap arguments{
      {QStringLiteral("landscape"), home && home->isLandscapeImageEnabled()},
      {QStringLiteral("message"), QStringLiteral("มีรายการต้องตรวจคุณภาพสินค้า")},
      {QStringLiteral("detail"), QStringLiteral("กรุณารอการตรวจเพื่อดำเนินการต่อจากหน้ารายงาน")},
      {QStringLiteral("okText"), QStringLiteral("ตกลง")},
      {QStringLiteral("continueText"), QStringLiteral("ตกลง + ชั่งต่อเนื่อง")},
      {QStringLiteral("showContinue"), type != QLatin1String("ONE_TIME") && type != QLatin1String("IN_OUT_ONLY")},
  };
  auto asking = dialogs()->open(QStringLiteral("QcPending"), arguments);
  const QVariant answer = co_await asking;
  if (!guard.alive()) co_return;
  // A dialog closed without a choice gives neither word, so no callback runs.
  const QString chosen = answer.toString();
  if (chosen == QLatin1String("ok") && onOk) {
    auto running = onOk();
    co_await running;
  } else if (chosen == QLatin1String("continue") && onContinue) {
    auto running = onContinue();
    co_await running;
  }
}

// Asks for the reason of a QC request and runs the continuation with it. The loop repeats in one
// case: a one-time weighing confirmed while another submission is held.
QCoro::Task<> WeighingController::_showQcConfirmedDialog(std::function<QCoro::Task<>(QString)> continuation,
                                                        bool holdSubmission) {
  if (!dialogs()) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  // Cleared once, ahead of the loop, so an old reason does not show while text typed in this
  // dialog survives a repeat.
  qcCommentController_->clear();
  IShopSession* home = main();
  for (;;) {
    QVariantMap arguments{
        {QStringLiteral("landscape"), home && home->isLandscapeImageEnabled()},
        {QStringLiteral("title"), QStringLiteral("ใส่หมายเหตุการร้องขอ QC")},
        {QStringLiteral("remarks"), qcRemarks()},
        {QStringLiteral("reason"), qcCommentController_->text()},
        {QStringLiteral("maxLength"), kQcReasonMaxLength},
        {QStringLiteral("cancelText"), tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"))},
        {QStringLiteral("confirmText"), tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုပါ"))},
    };
    auto asking = dialogs()->ask(QStringLiteral("QcRequestReason"), arguments);
    const DialogOutcome outcome = co_await asking;
    if (!guard.alive()) co_return;
    if (outcome.reason == DismissReason::Cancel) {
      qcCommentController_->clear();
      co_return;
    }
    if (outcome.answer.metaType() != QMetaType::fromType<QVariantMap>()) co_return;  // closed beside it
    // The length is cut here too, so the limit holds whatever text the dialog returns.
    qcCommentController_->setText(outcome.answer.toMap().value(QStringLiteral("reason")).toString().left(kQcReasonMaxLength));
    const bool oneTime = weighingType() == ReportWeighType::ONE_TIME;
    // A running submission: the Confirm does nothing and the dialog stays.
    if (oneTime && holdSubmission && submitCompleter_) continue;
    const QString reason = qcCommentController_->text().trimmed();
    const bool holds = oneTime && holdSubmission;
    // Raised before the continuation starts, so a second confirmation during the wait meets the
    // check above.
    if (holds) submitCompleter_ = true;
    setIsBillSubmitted(true);
    // The failure is held back until both submission flags are down; otherwise the screen would
    // stay in the submitted state.
    std::exception_ptr failure;
    try {
      if (continuation) {
        auto running = continuation(reason);
        co_await running;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    if (!guard.alive()) co_return;
    // Lowered just where this call raised it, so a hold set elsewhere is kept.
    if (holds) submitCompleter_ = false;
    setIsBillSubmitted(false);
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
}

}  // namespace vantora
