/*
 * Shows one bill's lines for the quality check and confirms the bill once each line has a result.
 * The constructor takes the bill's code from the route, onInit loads the bill, and setBill
 * replaces response_, items_ and rows_ together, so one row index serves both lists. quickPass
 * approves a line in place and openCheck leads to the check screen; both load the bill again after
 * a success. confirm then sends the confirmation of the whole bill and returns to a new waiting
 * list. isLoading_ turns away these actions while a request runs.
 */
#include "app/modules/qc/controllers/qc_detail_controller.h"

#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/core/route_names.h"
#include "app/middleware/log/logger.h"
#include "app/modules/qc/controllers/qc_inspector.h"
#include "app/modules/qc/models/qc_check_arguments.h"
#include "app/modules/qc/services/qc_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/utils/date_format.h"

#include <QDateTime>
#include <QPointer>
#include <QVariantMap>

namespace vantora {

namespace {

// A missing result, or a text outside these three, counts as not yet checked.
bool isKnownResult(const std::optional<QString>& result) {
  return result && (*result == QLatin1String("APPROVE") || *result == QLatin1String("OBSERVE") ||
                    *result == QLatin1String("REJECT"));
}

QString kilograms(std::optional<double> value) {
  return formatNumber(value.value_or(0.0), NumberPattern::Grouped2) + QStringLiteral(" กก.");
}

QString usableImage(const QString& address) {
  return address.isEmpty() || address == QLatin1String("-") ? QString() : address;
}

}  // namespace

QcDetailController::QcDetailController(Services services, const QVariant& arguments, QObject* parent)
    : Controller(parent), services_(std::move(services)) {
  // Arguments of another type leave the code unset, and onInit then clears the screen instead of
  // loading.
  if (arguments.typeId() != QMetaType::QVariantMap) return;
  const QVariantMap map = arguments.toMap();
  const QVariant fromNotification = map.value(QStringLiteral("isFromNotification"));
  // The type is tested first because toBool also converts other types: a text such as "yes" would
  // read as true.
  isFromNotification_ = fromNotification.typeId() == QMetaType::Bool && fromNotification.toBool();
  const QVariant code = map.value(QStringLiteral("code"));
  if (code.typeId() == QMetaType::QString && !code.toString().isEmpty()) code_ = code.toString();
}

void QcDetailController::onInit() {
  if (code_) {
    launch(getQcTransactionByCode(*code_));
  } else {
    clearData();
  }
}

void QcDetailController::onReady() {
  QPointer<QcDetailController> self(this);
  vantora::launch(
      services_.main.checkLastSyncStateWhenOpenningWeighingPage([self] { return self && !self->isClosed(); }, -1),
      "QcDetailController");
}

bool QcDetailController::landscape() const { return services_.main.isLandscapeImageEnabled(); }

QString QcDetailController::billCode() const { return response_ ? response_->code() : QString(); }

// The first line speaks for the whole bill; a bill without lines shows "-".
QString QcDetailController::staffName() const {
  if (items_.isEmpty()) return QStringLiteral("-");
  return items_.front().qcRequestBy().value_or(QStringLiteral("-"));
}

QString QcDetailController::customerName() const {
  return response_ ? response_->customer().name().value_or(QStringLiteral("-")) : QString();
}

QString QcDetailController::carNumber() const { return response_ ? response_->carNumber() : QString(); }

QString QcDetailController::dateText() const { return response_ ? createdText(response_->createdAt()) : QString(); }

QString QcDetailController::createdText(std::optional<qint64> createdAt) {
  if (!createdAt) return QStringLiteral("-");
  const QDateTime at = QDateTime::fromMSecsSinceEpoch(*createdAt);
  return formatBuddhistDate(at, u"d MMMM yyyy HH:mm", QStringLiteral("th")) + QStringLiteral(" น.");
}

bool QcDetailController::canConfirm() const {
  // Without this test an empty bill would pass the loop and could be confirmed.
  if (items_.isEmpty()) return false;
  for (const QcWeighingItem& line : items_)
    if (!isKnownResult(line.qcResultStatus())) return false;
  return true;
}

// The rows keep the order and number of the items, which quickPass and openCheck rely on when they
// use a row's index to find its line.
std::vector<QcDetailRow> QcDetailController::rowsOf(const QList<QcWeighingItem>& items, const QString& weightType) {
  const bool inOut = weightType.contains(QStringLiteral("IN_OUT"));
  std::vector<QcDetailRow> rows;
  rows.reserve(std::size_t(items.size()));
  for (const QcWeighingItem& line : items) {
    QcDetailRow row;
    row.lineId = line.id();
    row.photo = usableImage(line.weighingInImage().value_or(QString()));
    row.materialImage = usableImage(line.materialImage());
    row.materialName = line.materialName();
    const QString result = line.qcResultStatus().value_or(QString());
    if (result == QLatin1String("APPROVE")) row.badge = QStringLiteral("approve");
    else if (result == QLatin1String("OBSERVE")) row.badge = QStringLiteral("observe");
    else if (result == QLatin1String("REJECT")) row.badge = QStringLiteral("reject");
    row.hasQcPhotos = !line.qcImageUrls().value_or(QStringList()).isEmpty();
    // Asks for an empty result, not an unknown one: a text outside the three above gets no badge
    // and no quick pass either.
    row.passVisible = result.isEmpty();
    row.firstLabel = inOut ? QStringLiteral("เข้า") : QStringLiteral("รับ");
    row.firstWeight = kilograms(line.weighingIn());
    row.secondVisible = inOut;
    if (inOut) {
      row.secondLabel = QStringLiteral("ออก");
      row.secondWeight = kilograms(line.weighingOut());
    }
    const double deduct = line.deductVolume().value_or(0.0);
    // Tested on the rounded value, so a deduction of 0.004 hides the row instead of showing a zero
    // weight.
    row.deductVisible = roundScaled(deduct, 2) != 0;
    if (row.deductVisible) row.deductWeight = kilograms(deduct);
    rows.push_back(std::move(row));
  }
  return rows;
}

void QcDetailController::setLoading(bool loading) {
  // Loads nest, as when submit calls getQcTransactionByCode, so the same value may be set twice in
  // a row; changed goes out only when assign reports a difference.
  if (assign(isLoading_, loading)) emit changed();
}

void QcDetailController::setBill(std::optional<QcWeighingResponse> bill) {
  response_ = std::move(bill);
  items_ = response_ ? response_->items() : QList<QcWeighingItem>{};
  // Comes last because it reads the new items_ and the new bill's weight type. Without a bill all
  // three end up empty.
  rows_.setValues(rowsOf(items_, response_ ? response_->weightType() : QString()));
  emit changed();
}

void QcDetailController::clearData() { setBill(std::nullopt); }

ControllerTask<> QcDetailController::getQcTransactionByCode(QString code) {
  setLoading(true);
  const std::optional<qint64> branchId = services_.main.currentBranchId();
  // Without a branch nothing is asked and the bill on screen stays, whereas an answer of none
  // empties it.
  if (branchId) {
    auto asking = services_.qc->getQcTransactionByCode(*branchId, code);
    std::optional<QcWeighingResponse> bill = co_await std::move(asking);
    try {
      setBill(std::move(bill));
    } catch (const std::exception& e) {
      // A bill whose lines do not read shows as none.
      logger().e(QStringLiteral("[QC DETAIL ERROR]: ") + QString::fromUtf8(e.what()));
      // setBill may have thrown after it had already replaced response_, so the bill, the lines
      // and the rows are reset together.
      clearData();
    }
  }
  setLoading(false);
}

// Approves a line without photos or a remark. The name and volume are those the line already has,
// taken by value since the reload replaces items_ while this task is still running.
ControllerTask<> QcDetailController::submit(qint64 lineId, QString deductName, double deductVolume) {
  setLoading(true);
  QcSubmitModel model;
  model.transactionItemId = lineId;
  model.qcResultStatus = QStringLiteral("APPROVE");
  model.inspector = qcInspector(&services_.main);
  auto sending = services_.qc->submitQc({}, model);
  const bool accepted = co_await std::move(sending);
  if (accepted) {
    // The platform has the result by now, so a failed vault update is only logged and the bill is
    // still loaded again.
    try {
      auto updating = services_.vault.updateDeductAfterQc(deductName, lineId, deductVolume);
      co_await std::move(updating);
    } catch (const std::exception& e) {
      logger().e(QStringLiteral("[SUBMIT QC ERROR]: ") + QString::fromUtf8(e.what()));
    }
    if (code_) co_await getQcTransactionByCode(*code_);
  }
  // The reload above has already ended the loading state; this call serves the paths that skip it,
  // such as a refused submit.
  setLoading(false);
}

void QcDetailController::quickPass(int row) {
  if (isLoading_ || row < 0 || row >= items_.size()) return;
  const QcWeighingItem& line = items_.at(row);
  // A line that already has a result is left alone, so a quick pass cannot overwrite it.
  if (!rows_.at(row).passVisible) return;
  launch(submit(line.id(), line.deductName().value_or(QString()), line.deductVolume().value_or(0.0)));
}

ControllerTask<> QcDetailController::openCheckOf(int row) {
  QcCheckArguments arguments;
  arguments.qcItem = items_.at(row);
  arguments.weighingResponse = response_;
  auto opening = services_.navigator.toNamed(routes::kQcCheck, arguments.toVariant());
  const QVariant saved = co_await std::move(opening);
  // The check screen returns true only after its bill edit and vault update went through, so
  // leaving it any other way skips the reload.
  if (saved.typeId() == QMetaType::Bool && saved.toBool() && code_) co_await getQcTransactionByCode(*code_);
}

void QcDetailController::openCheck(int row) {
  if (isLoading_ || row < 0 || row >= items_.size()) return;
  launch(openCheckOf(row));
}

ControllerTask<> QcDetailController::confirmQc() {
  if (!response_) co_return;
  setLoading(true);
  const qint64 branchId = services_.main.currentBranchId().value_or(-1);
  auto confirming = services_.qc->confirmQcByCode(branchId, response_->code());
  const bool confirmed = co_await std::move(confirming);
  // Released before the outcome is looked at, so a refused confirmation leaves the screen ready
  // for another try.
  setLoading(false);
  if (!confirmed) co_return;
  // The waiting list below leaves with the stack; the new one loads fresh.
  const QStringList stack = services_.navigator.stack();
  // Only the bottom route is kept and the QC list goes on top of it: main, list, detail becomes
  // main, list. An empty stack falls back to the main route.
  const QString first = stack.isEmpty() ? routes::kMain : stack.front();
  services_.navigator.removeUntilAndPush({first}, routes::kQc);
}

void QcDetailController::confirm() {
  // Nothing is sent until each line carries one of the three known results.
  if (isLoading_ || !canConfirm()) return;
  launch(confirmQc());
}

ControllerTask<bool> QcDetailController::showConfirmExitDialog() {
  auto asking = services_.dialogs.open(
      QStringLiteral("CustomConfirm"),
      {{QStringLiteral("message"), QStringLiteral("การตรวจสอบคุณภาพยังไม่เสร็จสิ้น")},
       {QStringLiteral("cancelLabel"), QStringLiteral("อยู่ต่อ")},
       {QStringLiteral("confirmLabel"), QStringLiteral("ออก")},
       {QStringLiteral("keepOnOutside"), true},
       {QStringLiteral("landscape"), landscape()}});
  const QVariant answer = co_await std::move(asking);
  // An answer that is not a map converts to an empty one, so "confirmed" reads as false and the
  // screen stays.
  if (!answer.toMap().value(QStringLiteral("confirmed")).toBool()) co_return false;
  services_.navigator.back();
  co_return true;
}

void QcDetailController::back() { launch(showConfirmExitDialog()); }

}  // namespace vantora
