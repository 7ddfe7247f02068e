// The QC of the line on the manual item page: the request of a new line, the result of an edited one
// (from the bill, else from the bill's QC answer), its flag and pop-up, and the deduction QC decided.
#include "app/core/i_dialogs.h"
#include "app/core/number_format.h"
#include "app/modules/report/models/report.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "l10n/current_language.h"

namespace vantora {

namespace {

// Given to the reason dialog as its limit and applied again to the text it returns.
constexpr int kQcReasonLimit = 255;

QString trimmedUpper(const std::optional<QString>& text) { return text.value_or(QString()).trimmed().toUpper(); }
bool blank(const std::optional<QString>& text) { return text.value_or(QString()).trimmed().isEmpty(); }

// The inspector's answer on the edited line, as it stands in the QC item.
void takeQcResult(Weighing& line, const WeighingItemResponse& item) {
  line.qcResultStatus = item.qcResultStatus;
  line.qcComment = item.qcComment;
  line.inspector = item.inspector;
  // The list is copied, so the line does not share its photos with the QC answer.
  line.qcImageUrls = item.qcImageUrls ? std::make_shared<QList<QString>>(*item.qcImageUrls) : nullptr;
}

// A number in its plain form: 0.0, 12.5, 3.25 (a whole number keeps one decimal).
QString plainNumber(double value) {
  // Fifteen significant digits hide binary tails, so 0.1 + 0.2 reads as 0.3. A whole 12 becomes
  // 12.0, while a number in exponent form is left as it is.
  QString text = QString::number(value, 'g', 15);
  if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
  return text;
}


}  // namespace

void WeighingManualController::toggleQC() {
  // Only a new line can turn its request on or off; an edited line keeps what it was saved with.
  if (isEditMode_) return;
  isQcRequested_ = !isQcRequested_;
  emit qcChanged();
}

// Finds the bill's own entry for the edited line. The pointer is borrowed from the bill, so use it
// before the bill can change and do not hold it across a wait.
const Weighing* WeighingManualController::_findCurrentItemFromReport() const {
  if (!currentWeighingItem_) return nullptr;
  const Report& bill = services_.bill.currentReport();
  if (!bill.weighing) return nullptr;
  const Weighing& edited = *currentWeighingItem_;
  for (const auto& line : *bill.weighing) {
    if (!line) continue;
    // Either id may match, and the first matching line in bill order wins. An id the edited line
    // lacks is skipped, so two missing ids never count as a match.
    if (edited.transactionItemId && line->transactionItemId == edited.transactionItemId) return line.get();
    if (edited.id && line->id == edited.id) return line.get();
  }
  return nullptr;
}

// The QC answer carries a single id per item, which is compared with both ids of the edited line.
// The result points into that answer and lasts only as long as it does.
const WeighingItemResponse* WeighingManualController::_findCurrentQcResponseItem() const {
  if (!currentWeighingItem_) return nullptr;
  const std::shared_ptr<const QcTransactionResponse>& qc = services_.bill.qcTransaction();
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  const Weighing& edited = *currentWeighingItem_;
  for (const WeighingItemResponse& item : *qc->data->weighingItemResponseList) {
    if (!item.id) continue;
    if ((edited.transactionItemId && *item.id == *edited.transactionItemId) || (edited.id && *item.id == *edited.id))
      return &item;
  }
  return nullptr;
}

// Looks for the result on the edited line first, then on the bill's line, then in the QC answer. A
// result found in the later two is copied onto the edited line with its comment, inspector and
// photos. The outcome is also kept in qcResolved_, which the flag image, the deduction lock and
// the pop-up read.
std::optional<QString> WeighingManualController::getResolvedCurrentQcResultStatus() {
  std::optional<QString> result;
  if (currentWeighingItem_ && !blank(currentWeighingItem_->qcResultStatus)) {
    result = currentWeighingItem_->qcResultStatus->trimmed();
  } else if (const Weighing* line = _findCurrentItemFromReport(); line && !blank(line->qcResultStatus)) {
    // The finder answers null without an edited line, so there is one to write to in this branch.
    Weighing& edited = *currentWeighingItem_;
    edited.qcResultStatus = line->qcResultStatus->trimmed();
    edited.qcComment = line->qcComment;
    edited.inspector = line->inspector;
    edited.qcImageUrls = line->qcImageUrls;
    result = edited.qcResultStatus;
  } else if (const WeighingItemResponse* item = _findCurrentQcResponseItem()) {
    takeQcResult(*currentWeighingItem_, *item);
    result = item->qcResultStatus;
  }
  // hasQcResolved_ separates "not resolved yet" from "resolved, with no result", so the first call
  // emits even when nothing was found.
  const bool changed = !hasQcResolved_ || qcResolved_ != result;
  hasQcResolved_ = true;
  qcResolved_ = result;
  if (changed) emit qcChanged();
  return result;
}

// Fetches the QC answer only for an edited line whose inspection is COMPLETE but which carries no
// result. A bill without a code has nothing to ask with, so it is left alone.
ControllerTask<> WeighingManualController::_syncCurrentWeighingQcResultIfNeeded() {
  if (!isEditMode_ || !currentWeighingItem_) co_return;
  if (trimmedUpper(currentWeighingItem_->qcStatus) != QLatin1String("COMPLETE")) co_return;
  if (!blank(currentWeighingItem_->qcResultStatus)) co_return;
  const QString code = services_.bill.currentReport().code.value_or(QString());
  if (code.isEmpty()) co_return;
  auto loading = services_.bill.getQcTransactionByCode(code);
  co_await loading;
  // The edited line may have been dropped during the wait, so it is checked again before it is
  // written to.
  if (!currentWeighingItem_) co_return;
  if (const WeighingItemResponse* item = _findCurrentQcResponseItem()) takeQcResult(*currentWeighingItem_, *item);
  getResolvedCurrentQcResultStatus();
  // Resolving emits only when the status changes; this one also covers a new comment, inspector or
  // photos under the same status.
  emit qcChanged();
}

bool WeighingManualController::isQcFlagShown() const {
  const std::optional<Branch> branch = services_.shop.currentBranch();
  // An unset enableQC counts as off, and a selling line has no flag whatever the branch says.
  if (!branch || branch->enableQC != true || isSellingMode_) return false;
  // A missing status is not NOT_REQUIRED, so such an edited line still shows the flag.
  if (isEditMode_ && currentWeighingItem_) return trimmedUpper(currentWeighingItem_->qcStatus) != QLatin1String("NOT_REQUIRED");
  return true;
}

bool WeighingManualController::isQcFlagRequested() const {
  if (isQcRequested_) return true;
  const QString status = currentWeighingItem_ ? currentWeighingItem_->qcStatus.value_or(QString()) : QString();
  return status == QLatin1String("PENDING") || status == QLatin1String("COMPLETE");
}

// Colours come from qcResolved_ alone, so getResolvedCurrentQcResultStatus must have run before a
// stored result shows. A result other than these three falls through to the requested or plain
// flag.
QString WeighingManualController::qcFlagImage() const {
  const QString result = qcResolved_.value_or(QString());
  if (result == QLatin1String("APPROVE")) return QStringLiteral("flag_green.svg");
  if (result == QLatin1String("REJECT")) return QStringLiteral("flag_red.svg");
  if (result == QLatin1String("OBSERVE")) return QStringLiteral("flag_yellow.svg");
  if (isQcFlagRequested()) return QStringLiteral("flag_blue.svg");
  return QStringLiteral("flag.svg");
}

bool WeighingManualController::hasQcResult() const {
  // The second test covers an edited line that carries a result which has not been resolved yet.
  return qcResolved_.has_value() || (currentWeighingItem_ && !blank(currentWeighingItem_->qcResultStatus));
}

bool WeighingManualController::isQcFlagBoxGrey() const { return isEditMode_ && !hasQcResult(); }

// A completed inspection locks the deduction in two cases: the branch lets QC decide it, or the
// result is REJECT, which locks it even where the branch does not. Before COMPLETE neither
// applies.
bool WeighingManualController::isQcDeductionLocked() const {
  if (!currentWeighingItem_ || currentWeighingItem_->qcStatus.value_or(QString()) != QLatin1String("COMPLETE"))
    return false;
  const std::optional<Branch> branch = services_.shop.currentBranch();
  return (branch && branch->enableQCDeduction == true) || qcResolved_.value_or(QString()) == QLatin1String("REJECT");
}

QString WeighingManualController::qcDeductName() const {
  return currentWeighingItem_ ? currentWeighingItem_->deductName.value_or(QString()) : QString();
}

// A result opens its pop-up, on a new or an edited line. Without one, a tap toggles the request of
// a new line and does nothing on an edited line.
void WeighingManualController::tapQcFlag() {
  if (hasQcResult()) {
    openQcResult();
    return;
  }
  if (!isEditMode_) toggleQC();
}

void WeighingManualController::openQcResult() {
  // With no edited line an empty one stands in, so the inspector and comment fall back to "-" and
  // the deduction to 0.0.
  const Weighing line = currentWeighingItem_.value_or(Weighing{});
  const QString result = qcResolved_.value_or(line.qcResultStatus.value_or(QString())).trimmed();
  // These stay for a missing or unrecognised result, which therefore shows as still under
  // inspection, in white.
  QString verdict = QStringLiteral("อยู่ระหว่างการตรวจสอบ");
  QString colour = QStringLiteral("#FFFFFF");
  if (result == QLatin1String("APPROVE")) {
    verdict = QStringLiteral("ผ่าน");
    colour = QStringLiteral("#2FA45B");
  } else if (result == QLatin1String("OBSERVE")) {
    verdict = QStringLiteral("มีข้อสังเกต");
    colour = QStringLiteral("#FAE705");
  } else if (result == QLatin1String("REJECT")) {
    verdict = QStringLiteral("ไม่ผ่าน");
    colour = QStringLiteral("#FF6C6C");
  }
  const QStringList photos = line.qcImageUrls ? QStringList(*line.qcImageUrls) : QStringList{};
  const QString deduction = plainNumber(line.deductVolume.value_or(0.0));
  launch(services_.dialogs.open(
      QStringLiteral("QcResult"),
      {{QStringLiteral("title"), QStringLiteral("คุณภาพ : ") + verdict},
       {QStringLiteral("color"), colour},
       {QStringLiteral("imageUrls"), photos},
       {QStringLiteral("inspector"), line.inspector.value_or(QStringLiteral("-"))},
       {QStringLiteral("comment"), line.qcComment.value_or(QStringLiteral("-"))},
       {QStringLiteral("deduction"), deduction + QStringLiteral(" กก.")},
       {QStringLiteral("landscape"), services_.shop.isLandscapeImageEnabled()}}));
}

// Asks for the reason behind a QC request and answers whether the save may go on. The reason given
// last is offered again through qcComment_, and a confirmed answer replaces it.
ControllerTask<bool> WeighingManualController::showQcConfirmedDialog() {
  const QVariantMap arguments{
      {QStringLiteral("landscape"), services_.shop.isLandscapeImageEnabled()},
      {QStringLiteral("title"), currentLocalizations().txtWeighingManualQcReasonTitle()},
      {QStringLiteral("remarks"), services_.qcRemarks ? services_.qcRemarks() : QStringList{}},
      {QStringLiteral("reason"), qcComment_},
      {QStringLiteral("maxLength"), kQcReasonLimit},
      {QStringLiteral("cancelText"), currentLocalizations().txtCancel()},
      {QStringLiteral("confirmText"), currentLocalizations().txtConfirm()},
  };
  auto asking = services_.dialogs.ask(QStringLiteral("QcRequestReason"), arguments);
  const DialogOutcome outcome = co_await asking;
  // Only a map counts as a confirmation; an answer of another type is handled as a cancel.
  if (outcome.answer.metaType() != QMetaType::fromType<QVariantMap>()) {
    qcComment_.clear();  // cancelled, or closed beside it: the line is not saved
    co_return false;
  }
  // Cut first and trimmed after, so the kept reason may be shorter than the limit but not longer.
  // A map without a reason gives an empty one and still confirms.
  qcComment_ = outcome.answer.toMap().value(QStringLiteral("reason")).toString().left(kQcReasonLimit).trimmed();
  co_return true;
}

}  // namespace vantora
