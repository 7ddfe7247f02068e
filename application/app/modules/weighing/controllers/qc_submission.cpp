/*
 * Keeps a bill's lines in step with the quality check answers the server gives, and works out
 * which check values apply to the item on screen. fetchByCode stores the answer in transaction_
 * and writes it into the shared line objects of d_.bill; the current… getters and
 * withCurrentResults then read both. The two dialog coroutines stand apart from that data and run
 * the caller's action once a button is chosen. After each co_await the coroutines test a lifetime
 * guard before touching members again, because the screen may have closed meanwhile.
 */
#include "app/modules/weighing/controllers/qc_submission.h"

#include "app/core/i_dialogs.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"

#include <QCoro/QCoroTask>

#include <algorithm>
#include <exception>

namespace vantora {

namespace qc_submission_detail {

// Blank text counts as no value, so a lookup moves on to its next source: "  " gives nothing, "
// PASS " gives "PASS".
std::optional<QString> qcTrimmedText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString t = text->trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// An empty list counts as absent, like a null one: fetchByCode leaves an empty list on a line
// whose answer has no photos, and that must not end the lookup.
std::optional<QList<QString>> qcNonEmptyList(const QList<QString>* list) {
  if (!list || list->isEmpty()) return std::nullopt;
  return *list;
}

// An answer line belongs to a bill line by its id being the line's server id or its own id.
bool qcAnswerBelongsToLine(const WeighingItemResponse& answer, const Weighing& line) {
  // Without this test an answer lacking an id would match a line whose ids are also unset, as two
  // unset values compare equal.
  if (!answer.id) return false;
  return answer.id == line.transactionItemId || answer.id == line.id;
}

// For the current item: its server line id when it has one, else its own id.
bool qcLineBelongsToCurrent(const Weighing& other, const Weighing& current) {
  // Once the current item has a server line id, its own id is not tried, even if no line matches.
  if (current.transactionItemId) return other.transactionItemId == current.transactionItemId;
  return current.id && other.id == current.id;
}
bool qcAnswerBelongsToCurrent(const WeighingItemResponse& answer, const Weighing& current) {
  // Tests a single id, unlike qcAnswerBelongsToLine, which accepts either one.
  if (current.transactionItemId) return answer.id == current.transactionItemId;
  return current.id && answer.id == current.id;
}

// The first present, non-empty value of the lookup order of the current item's QC values.
template <typename T, typename OfLine, typename OfAnswer>
std::optional<T> qcCurrentValue(const Weighing* current, const Report& bill, const std::optional<QcTransactionResponse>& qc,
                                bool weighOut, OfLine ofLine, OfAnswer ofAnswer) {
  if (!current) return std::nullopt;
  // The item's own value wins over the bill and the server answer.
  if (auto own = ofLine(*current)) return own;
  if (bill.weighing) {
    for (const auto& line : *bill.weighing) {
      if (!qcLineBelongsToCurrent(*line, *current)) continue;
      // A matching line without a value does not end the search; later matching lines are still
      // tried.
      if (auto v = ofLine(*line)) return v;
    }
  }
  const auto* answers = qc && qc->data && qc->data->weighingItemResponseList ? &*qc->data->weighingItemResponseList : nullptr;
  if (answers) {
    for (const auto& answer : *answers) {
      if (!qcAnswerBelongsToCurrent(answer, *current)) continue;
      if (auto v = ofAnswer(answer)) return v;
      // Just the first answer for the item is asked. If it holds no value, only the weigh-out scan
      // below can still supply one.
      break;
    }
    if (weighOut) {
      for (const auto& answer : *answers) {
        auto v = ofAnswer(answer);
        // The scan ends at the first answer that has a value or is COMPLETE. With a pending answer
        // without a comment, then a COMPLETE one without a comment, then one saying "wet", the
        // result is no comment.
        if (v || QcSubmission::isStatus(answer.qcStatus, "COMPLETE")) return v;
      }
    }
  }
  return std::nullopt;
}

}  // namespace qc_submission_detail
using namespace qc_submission_detail;

// Dependencies holds the bill by reference, so the bill must outlive this object.
QcSubmission::QcSubmission(Dependencies dependencies, QObject* parent) : QObject(parent), d_(std::move(dependencies)) {}

QcSubmission::~QcSubmission() = default;

// Case and outer spaces of the status are ignored, but `wanted` must be given in upper case: "
// complete " matches "COMPLETE".
bool QcSubmission::isStatus(const std::optional<QString>& status, const char* wanted) {
  return status && status->trimmed().toUpper() == QLatin1String(wanted);
}

LifetimeGuard QcSubmission::alive() const { return d_.screenAlive ? d_.screenAlive() : LifetimeGuard(this); }

bool QcSubmission::landscape() const {
  IShopSession* home = d_.session ? d_.session() : nullptr;
  return home && home->isLandscapeImageEnabled();
}

// A language code other than "en" or "my" gives Thai; an empty Myanmar text falls back to English.
QString QcSubmission::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = d_.languageCode ? d_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

// The code is taken by value so that the coroutine owns it across its suspension.
QCoro::Task<> QcSubmission::fetchByCode(QString code, bool showLoading) {
  if (d_.offlineQueueEnabled && d_.offlineQueueEnabled()) co_return;
  // Taken before the first suspension, since afterwards `this` may no longer exist.
  const LifetimeGuard guard = alive();
  if (showLoading && d_.setLoading) d_.setLoading(true);
  // A failure is kept rather than thrown on at once, so that the busy overlay is switched off
  // first.
  std::exception_ptr failure;
  try {
    std::optional<QcTransactionResponse> answer;
    if (d_.lookUp) {
      IShopSession* home = d_.session ? d_.session() : nullptr;
      const qint64 branch = home ? home->currentBranchId().value_or(0) : 0;
      auto asking = d_.lookUp(branch, code);
      answer = co_await asking;
    }
    if (!guard.alive()) co_return;
    if (answer) {
      // Reached only with an answer; without one the former transaction and line values stay.
      transaction_ = answer;
      const auto* lines = answer->data && answer->data->weighingItemResponseList ? &*answer->data->weighingItemResponseList : nullptr;
      if (lines && d_.bill.weighing) {
        // The bill is const here but its lines are shared objects, so these writes show up for
        // every holder of the same line.
        for (const auto& item : *d_.bill.weighing) {
          const auto match = std::find_if(lines->begin(), lines->end(),
                                          [&](const WeighingItemResponse& r) { return qcAnswerBelongsToLine(r, *item); });
          if (match == lines->end()) continue;
          // Values are overwritten even with absent ones: an answer without a comment clears the
          // line's comment.
          item->qcStatus = match->qcStatus;
          item->qcResultStatus = match->qcResultStatus;
          item->qcComment = match->qcComment;
          item->inspector = match->inspector;
          // A fresh list is made each time, so the pointer is not null after a merge and holders
          // of the former list keep theirs unchanged.
          item->qcImageUrls = std::make_shared<QList<QString>>(match->qcImageUrls.value_or(QList<QString>{}));
          // The deduction is taken over only from a finished check; until then the line keeps its
          // own.
          if (isStatus(match->qcStatus, "COMPLETE")) {
            item->deductName = match->deductName;
            item->deductVolume = match->deductVolume;
          }
        }
      }
      if (d_.billChanged) d_.billChanged();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  // The guard is tested before d_ is read, because d_ goes away with this object.
  if (showLoading && guard.alive() && d_.setLoading) d_.setLoading(false);
  if (failure) std::rethrow_exception(failure);
}

// The local shared pointer keeps the item alive while the lookup works on a raw pointer to it.
std::optional<QString> QcSubmission::currentResultStatus() const {
  const auto current = d_.currentItem ? d_.currentItem() : nullptr;
  return qcCurrentValue<QString>(
      current.get(), d_.bill, transaction_, d_.isWeighOut && d_.isWeighOut(),
      [](const Weighing& w) { return qcTrimmedText(w.qcResultStatus); },
      [](const WeighingItemResponse& r) { return qcTrimmedText(r.qcResultStatus); });
}

std::optional<QString> QcSubmission::currentComment() const {
  const auto current = d_.currentItem ? d_.currentItem() : nullptr;
  return qcCurrentValue<QString>(
      current.get(), d_.bill, transaction_, d_.isWeighOut && d_.isWeighOut(),
      [](const Weighing& w) { return qcTrimmedText(w.qcComment); },
      [](const WeighingItemResponse& r) { return qcTrimmedText(r.qcComment); });
}

std::optional<QList<QString>> QcSubmission::currentImageUrls() const {
  const auto current = d_.currentItem ? d_.currentItem() : nullptr;
  return qcCurrentValue<QList<QString>>(
      current.get(), d_.bill, transaction_, d_.isWeighOut && d_.isWeighOut(),
      [](const Weighing& w) { return qcNonEmptyList(w.qcImageUrls.get()); },
      [](const WeighingItemResponse& r) { return qcNonEmptyList(r.qcImageUrls ? &*r.qcImageUrls : nullptr); });
}

Report QcSubmission::withCurrentResults(const Report& given) const {
  if (!given.hasLines()) return given;
  const WeighingList made = d_.bill.weighing ? *d_.bill.weighing : WeighingList{};
  const std::optional<QString> currentResult = currentResultStatus();
  WeighingList lines = *given.weighing;
  bool anyResult = false;
  for (int i = 0; i < lines.size(); ++i) {
    const Weighing& line = *lines[i];
    std::shared_ptr<Weighing> found;
    // Lines are paired by server line id, or by own id when the line has no server id.
    for (const auto& other : made) {
      const bool same = line.transactionItemId ? other->transactionItemId == line.transactionItemId
                                               : (line.id && other->id == line.id);
      if (same) {
        found = other;
        break;
      }
    }
    if (!found && i < made.size()) found = made[i];
    std::optional<QString> result = qcTrimmedText(line.qcResultStatus);
    if (!result && found) result = qcTrimmedText(found->qcResultStatus);
    if (!result) continue;
    // The copied list still shares its line objects with the given bill, so a line is copied
    // before its result is set.
    auto copy = std::make_shared<Weighing>(line.copyWith());
    copy->qcResultStatus = result;
    lines[i] = copy;
    anyResult = true;
  }
  bool replaced = anyResult;
  // Used only when no line got a result: of three lines without one, just the third receives the
  // current item's.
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

QCoro::Task<> QcSubmission::showPendingDialog(std::function<QCoro::Task<>()> onOk,
                                              std::function<QCoro::Task<>()> onContinue) {
  // Without a dialog service neither action runs.
  if (!d_.dialogs) co_return;
  const LifetimeGuard guard = alive();
  const QString type = d_.bill.weighingType.value_or(QString());
  // Continuing is offered for every type but ONE_TIME and IN_OUT_ONLY, so also for a bill without
  // a type.
  QVariantMap arguments{
      {QStringLiteral("landscape"), landscape()},
      {QStringLiteral("message"), QStringLiteral("มีรายการต้องตรวจคุณภาพสินค้า")},
      {QStringLiteral("detail"), QStringLiteral("กรุณารอการตรวจเพื่อดำเนินการต่อจากหน้ารายงาน")},
      {QStringLiteral("okText"), QStringLiteral("ตกลง")},
      {QStringLiteral("continueText"), QStringLiteral("ตกลง + ชั่งต่อเนื่อง")},
      {QStringLiteral("showContinue"), type != QLatin1String("ONE_TIME") && type != QLatin1String("IN_OUT_ONLY")},
  };
  auto asking = d_.dialogs->open(QStringLiteral("QcPending"), arguments);
  const QVariant answer = co_await asking;
  if (!guard.alive()) co_return;
  const QString chosen = answer.toString();
  if (chosen == QLatin1String("ok") && onOk) {
    // The callable lives in this coroutine's frame, so its captures last until the action has
    // finished.
    auto running = onOk();
    co_await running;
  } else if (chosen == QLatin1String("continue") && onContinue) {
    auto running = onContinue();
    co_await running;
  }
}

QCoro::Task<> QcSubmission::showRequestReasonDialog(std::function<QCoro::Task<>(QString)> continuation,
                                                    bool holdSubmission) {
  TextFieldModel* field = d_.reason ? d_.reason() : nullptr;
  if (!d_.dialogs || !field) co_return;
  const LifetimeGuard guard = alive();
  field->clear();
  // Goes round again only when a held submission blocks the Confirm; the field's text is passed
  // back in, so the typed reason survives.
  for (;;) {
    QVariantMap arguments{
        {QStringLiteral("landscape"), landscape()},
        {QStringLiteral("title"), QStringLiteral("ใส่หมายเหตุการร้องขอ QC")},
        {QStringLiteral("remarks"), d_.remarks ? d_.remarks() : QStringList()},
        {QStringLiteral("reason"), field->text()},
        {QStringLiteral("maxLength"), kReasonMaxLength},
        {QStringLiteral("cancelText"), tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"))},
        {QStringLiteral("confirmText"), tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုပါ"))},
    };
    auto asking = d_.dialogs->ask(QStringLiteral("QcRequestReason"), arguments);
    const DialogOutcome outcome = co_await asking;
    if (!guard.alive()) co_return;
    if (outcome.reason == DismissReason::Cancel) {
      field->clear();
      co_return;
    }
    if (outcome.answer.metaType() != QMetaType::fromType<QVariantMap>()) co_return;  // closed beside it
    // Cuts the reason to the limit whatever the dialog returns: 300 characters are stored as 255.
    field->setText(outcome.answer.toMap().value(QStringLiteral("reason")).toString().left(kReasonMaxLength));
    const bool oneTime = d_.isOneTime && d_.isOneTime();
    // Read after the dialog has answered, as a submission may have started while it was open.
    const bool held = d_.isSubmissionHeld && d_.isSubmissionHeld();
    // A running submission: the Confirm does nothing and the dialog stays.
    if (oneTime && holdSubmission && held) continue;
    const QString reason = field->text().trimmed();
    // Decided once, so that taking and releasing the guard match even if isOneTime changes during
    // the continuation.
    const bool holds = oneTime && holdSubmission;
    if (holds && d_.holdSubmission) d_.holdSubmission(true);
    if (d_.setBillSubmitted) d_.setBillSubmitted(true);
    std::exception_ptr failure;
    try {
      if (continuation) {
        auto running = continuation(reason);
        co_await running;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    // Once the screen is gone, neither the guard nor the submitted flag is touched.
    if (!guard.alive()) co_return;
    if (holds && d_.holdSubmission) d_.holdSubmission(false);
    if (d_.setBillSubmitted) d_.setBillSubmitted(false);
    // Thrown on only after both flags are reset, so the caller sees the failure with the screen
    // ready for another try.
    if (failure) std::rethrow_exception(failure);
    co_return;
  }
}

}  // namespace vantora
