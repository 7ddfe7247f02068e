// Getting a bill onto the server and off the screen: the checks before a save, confirming a bill still
// being weighed, the payment the weighing screen left for this screen, and where the screen goes.
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/core/route_names.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/enum/enum_names.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/utils/payment_answer.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QDebug>
#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

namespace {
const QString kIssued = QStringLiteral("ยืนยันการออกบิลสำเร็จ");
const QString kAlreadyIssued = QStringLiteral("บิลนี้ถูกออกบิลแล้ว");
const QString kIssueFailed = QStringLiteral("ยืนยันการออกบิลไม่สำเร็จ กรุณาลองใหม่");

// Status 200 alone does not count as confirmed. The body must hold an object "data" with a boolean
// "success" that is true; a number 1 or a text "true" is refused, and each level is checked for
// its type before it is read.
bool confirmedAnswer(const ApiResponse& answer) {
  if (answer.statusCode != 200 || !answer.data || !answer.data->is_object()) return false;
  const auto data = answer.data->find("data");
  if (data == answer.data->end() || !data->is_object()) return false;
  const auto success = data->find("success");
  return success != data->end() && success->is_boolean() && success->get<bool>();
}
}  // namespace

// Checks product, then truck, then customer, and reports just the first one missing. The result is
// false only after the message has been awaited, so a caller can simply stop without showing
// anything more.
QCoro::Task<bool> WeighingDetailController::validate() {
  const LifetimeGuard alive = lifetimeGuard();
  QString failure;
  const std::shared_ptr<Weighing> line = currentWeighingItem();
  if (options_.arguments.isProductRequire && (!line || !line->materialName || line->materialName->isEmpty())) {
    failure = QStringLiteral("กรุณาเลือกสินค้า");
  } else if (options_.arguments.isCarNumberRequire && carNumberController_->text().isEmpty() && !hasTruck_) {
    // A number typed by hand or a chosen truck satisfies the rule; this is reached when both are
    // absent.
    failure = QStringLiteral("กรุณาเลือกรถ");
  } else if (options_.arguments.isCustomerRequire && customerController_->text().isEmpty()) {
    failure = QStringLiteral("กรุณาเลือกลูกค้า");
  }
  if (failure.isEmpty()) co_return true;
  auto showing = showMessage(failure);
  co_await showing;
  co_return false;
}

// Runs the checks in order: required fields, then differing prices, then the optional
// confirmation, then the save. Each step can end the submission, and the controller's lifetime is
// tested after a wait before its members are used again.
QCoro::Task<> WeighingDetailController::summitBill(bool showPopup) {
  const LifetimeGuard alive = lifetimeGuard();
  auto validating = validate();
  const bool valid = co_await validating;
  if (!alive || !valid) co_return;
  // This is a copy of the list, so narrowing it below leaves the bill's own list as it was.
  WeighingList lines = bill_->weighing ? *bill_->weighing : WeighingList{};
  const std::shared_ptr<Weighing> current = currentWeighingItem();
  // When the current line has a material, just the lines of that material are compared for price.
  // Without one, all lines of the bill are compared.
  if (current && current->materialId) {
    WeighingList same;
    for (const auto& line : lines)
      if (line && line->materialId == current->materialId) same.append(line);
    lines = same;
  }
  const QString type = pricingType();
  const auto mismatched = WeighingController::findMismatchedPriceProducts(
      lines, type.isEmpty() ? std::nullopt : std::optional<QString>(type),
      selectedCustomer_ ? selectedCustomer_->grade : std::nullopt, isSellingMode());
  // These texts serve the log line only, for example "name(8.50/9.00)"; the dialog builds its own
  // rows below.
  QStringList entries;
  for (const auto& m : mismatched) {
    QStringList prices;
    for (const double p : m.prices) prices << QString::number(p, 'f', 2);
    entries << m.name + QLatin1Char('(') + prices.join(QLatin1Char('/')) + QLatin1Char(')');
  }
  qDebug().noquote() << "Submit bill: " + bill_->code.value_or(QString()) + ", current: " +
                            (current ? current->materialName.value_or(QString()) : QString()) +
                            ", mismatched: " + entries.join(QStringLiteral(", "));
  if (!mismatched.isEmpty()) {
    // Differing prices need a person's consent, so without a dialog service the submission stops
    // here and does not save.
    if (!options_.dialogs) co_return;
    QVariantList rows;
    for (const auto& m : mismatched)
      rows << QVariantMap{{QStringLiteral("name"), m.name},
                          {QStringLiteral("line"), WeighingController::mismatchedPriceLine(m.prices)}};
    auto warning = options_.dialogs->open(QStringLiteral("MismatchedPriceWarning"),
                                          {{QStringLiteral("landscape"), isLandscapeImageEnabled()},
                                           {QStringLiteral("title"), QStringLiteral("พบราคาสินค้าต่างกัน ต้องการดำเนินการต่อหรือไม่?")},
                                           {QStringLiteral("entries"), rows},
                                           {QStringLiteral("cancelText"), QStringLiteral("ยกเลิก")},
                                           {QStringLiteral("confirmText"), QStringLiteral("ยืนยัน")}});
    const QVariant answer = co_await warning;
    if (!alive) co_return;
    // The answer must be a real boolean true. A dialog closed with no value, or with a value of
    // another type, counts as a refusal.
    if (!(answer.metaType() == QMetaType::fromType<bool>() && answer.toBool())) co_return;
  }
  if (showPopup) {
    auto asking = showPopUpSummitWeighing();
    co_await asking;
    co_return;
  }
  auto saving = saveWhileLoading();
  co_await saving;
}

// Keeps the loading flag on for the duration of the save and clears it on success and on an
// exception, which is then passed on to the caller. The flag is touched only while the controller
// still exists, as it may be destroyed during the wait.
QCoro::Task<> WeighingDetailController::saveWhileLoading() {
  const LifetimeGuard alive = lifetimeGuard();
  setFlag(loading_, true);
  try {
    auto saving = editWeighingTransaction(true, false);
    co_await saving;
  } catch (...) {
    if (alive) setFlag(loading_, false);
    throw;
  }
  if (alive) setFlag(loading_, false);
}

QCoro::Task<> WeighingDetailController::showPopUpSummitWeighing() {
  if (!options_.dialogs) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  ConfirmOptions o;
  o.message = QStringLiteral("ยืนยันข้อมูล");
  o.cancelLabel = QStringLiteral("ยกเลิก");
  o.confirmLabel = QStringLiteral("ยืนยัน");
  auto asking = showCustomConfirmDialog(*options_.dialogs, o);
  const ConfirmOutcome outcome = co_await asking;
  if (!alive || !outcome.confirmed) co_return;
  auto saving = saveWhileLoading();
  co_await saving;
}

// Loops until the PIN is accepted, the dialog is cancelled or the controller goes away. Success
// leads to the note dialog, which in turn submits the confirmation.
QCoro::Task<> WeighingDetailController::confirmBillWithManagerPin() {
  if (!options_.dialogs || !options_.pins) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  pinController_->clear();
  // A wrong PIN asks again at once: the dialog stays for another try, empty.
  for (;;) {
    auto asking = MessageUtil::showAskManagerPinDialog(*options_.dialogs, isLandscapeImageEnabled());
    const std::optional<QString> pin = co_await asking;
    if (!alive) co_return;
    pinController_->clear();
    // `busy_` is shared with _submitConfirmBill, so a PIN entered while another request is running
    // ends the loop without sending a second one.
    if (!pin || busy_) co_return;
    busy_ = true;
    // Nothing of the request reaches the log.
    auto checking = options_.pins->checkManagerPin(*pin);
    const Result<ApiResponse> checked = co_await checking;
    if (!alive) co_return;
    // Must be released before the note dialog opens: _submitConfirmBill returns at once when
    // `busy_` is set, and the confirmation would then not be sent.
    busy_ = false;
    const std::optional<ApiResponse> answer = answeredPin(checked);
    if (answer && answer->statusCode == 200) {
      closeDialogsAbove();
      auto confirming = _showConfirmBillDialog();
      co_await confirming;
      co_return;
    }
    // No answer is no verdict on the PIN: the connection is named, not the PIN.
  const QString message = answer ? answer->message().value_or(QString()) : currentLocalizations().txtManagerPinNoAnswer();
    // An answer that refuses the PIN without giving a text falls back to the fixed wrong-PIN
    // message. The loop asks again once this message is done.
    auto showing = showError(message.isEmpty() ? kWrongManagerPin : message);
    co_await showing;
    if (!alive) co_return;
  }
}

QCoro::Task<> WeighingDetailController::_showConfirmBillDialog() {
  if (!options_.dialogs) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  auto asking = options_.dialogs->open(QStringLiteral("ConfirmBillNote"),
                                       {{QStringLiteral("landscape"), isLandscapeImageEnabled()},
                                        {QStringLiteral("title"), QStringLiteral("ออกบิลรายการกำลังชั่งนี้")},
                                        {QStringLiteral("label"), QStringLiteral("หมายเหตุ(ถ้ามี)")},
                                        {QStringLiteral("maxLength"), 50},
                                        {QStringLiteral("cancelText"), QStringLiteral("ยกเลิก")},
                                        {QStringLiteral("confirmText"), QStringLiteral("ยืนยัน")}});
  const QVariant answer = co_await asking;
  if (!alive) co_return;
  if (answer.metaType() != QMetaType::fromType<QString>()) co_return;  // closed without confirming
  // The length is enforced here as well as in the dialog, after trimming: a 60-character note
  // keeps its first 50. A note of blanks only becomes empty and is passed on as no note.
  const QString note = answer.toString().trimmed().left(50);
  auto submitting = _submitConfirmBill(note.isEmpty() ? std::nullopt : std::optional<QString>(note));
  co_await submitting;
}

// Sends the confirmation and sorts the answer into four outcomes: expired session, confirmed,
// already billed, or failed. Confirmed and already billed leave the page; the other two stay on
// it.
QCoro::Task<> WeighingDetailController::_submitConfirmBill(std::optional<QString> note) {
  if (busy_) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  busy_ = true;
  setFlag(loading_, true);
  // Undoes both flags together, so every way out that still has a live controller can call it. It
  // captures `this`, so after a wait it may run only once `alive` has been checked.
  const auto end = [this] {
    busy_ = false;
    setFlag(loading_, false);
  };
  if (!bill_->id) {
    end();
    co_return;
  }
  const qint64 id = *bill_->id;
  ApiResponse answer;
  try {
    auto confirming = service_.confirmBill(id, note);
    answer = co_await confirming;
  } catch (const std::exception& e) {
    // The exception stops here, leaving `answer` as it was default-constructed. Control goes on to
    // the checks below, so the flags are still released.
    qWarning().noquote() << "bill confirmation got no answer:" << e.what();
  }
  if (!alive) co_return;
  // Flags are released before any dialog or navigation, so the screen does not stay in its loading
  // state while a message is being shown.
  end();
  if (answer.statusCode == 401) {
    if (options_.dialogs) {
      auto expired = MessageUtil::showSessionExpireNeedLoginDialog(*options_.dialogs);
      co_await expired;
    }
    co_return;
  }
  if (confirmedAnswer(answer)) {
    // The bill is marked and the view told before the first wait that follows, so the screen
    // already shows the confirmed state while the stored transaction is removed.
    bill_->success = true;
    refreshReport();
    emit stateChanged();
    // `offlineStore` is a callable that may be unset and may return null, so both are tested. The
    // shared pointer keeps the store alive across the removal below.
    const std::shared_ptr<IOfflineFunctionalitiesRepository> store = options_.offlineStore ? options_.offlineStore() : nullptr;
    if (store && store->isEnabled()) {
      auto removing = store->removeTransaction(id);
      co_await removing;
      if (!alive) co_return;
    }
    auto showing = showMessage(kIssued);
    co_await showing;
    if (!alive) co_return;
    auto leaving = closePageWithConditions();
    co_await leaving;
    co_return;
  }
  QString message = answer.message().value_or(QString());
  // The server reports an already issued bill as an error, but for the user the goal is reached,
  // so this ends with a plain message and leaves the page as a confirmation does.
  if (message.contains(QLatin1String("TRANSACTION_ALREADY_BILLED"))) {
    auto showing = showMessage(kAlreadyIssued);
    co_await showing;
    if (!alive) co_return;
    auto leaving = closePageWithConditions();
    co_await leaving;
    co_return;
  }
  // A status of 200 that reached this point lacked the success flag, so its text is replaced even
  // when present. Other failures keep the server's text if there is one.
  if (answer.statusCode == 200 || message.isEmpty()) message = kIssueFailed;
  auto showing = showError(message);
  co_await showing;
}

// Reports its course through callbacks: `onNoPayment` alone when nothing is to be paid, otherwise
// `onStart` followed by `onDone` or `onError`. If the controller is destroyed during the request,
// neither of the last two is called. Each callback may be empty.
QCoro::Task<> WeighingDetailController::submitPaymentBill(PaymentCallbacks callbacks) {
  const LifetimeGuard alive = lifetimeGuard();
  const WeighingDetailArguments& a = options_.arguments;
  if (!a.needPaymentBillSubmission || !a.paymentMethodId) {
    if (callbacks.onNoPayment) callbacks.onNoPayment();
    co_return;
  }
  if (callbacks.onStart) callbacks.onStart();
  // Read once, so the reference code and the fallback time given to paymentIssuedAt come from the
  // same moment even if the request takes long.
  const QDateTime now = Clock::instance().now();
  double total = 0.0;
  if (bill_->weighing) {
    for (const auto& line : *bill_->weighing) {
      if (!line) continue;
      // Recalculates the line itself, so the bill's stored weights and prices may change here,
      // before the method of payment is looked at.
      line->calculateWeightAndPrice();
      total += line->totalPrice.value_or(0.0);
    }
  }
  // Drops the fraction instead of rounding to nearest: 1250.75 becomes 1250.
  if (billSettings_.getRoundedTotal()) total = std::trunc(total);
  // Other payment methods need no voucher, so they finish without a request.
  if (!a.isKestrelPayPaymentMethod) {
    if (callbacks.onDone) callbacks.onDone();
    co_return;
  }
  PaymentRequest request;
  request.paymentTypeId = *a.paymentMethodId;
  request.amount = total;
  const QString reference = paymentReferenceCode(bill_->code, now);
  request.note = reference;
  request.category = options_.weighing ? enumName(options_.weighing->weighingType()) : QString();
  request.refNums = QStringList{reference};
  PayCheckedRequest checked;
  checked.code = bill_->code.value_or(QString());
  checked.weighingLastUpdatedAt = bill_->updatedAt;
  request.checked.push_back(checked);
  auto creating = service_.createKestrelPayVoucher(request);
  const Result<Json> created = co_await creating;
  if (!alive) co_return;
  const std::optional<Json> answer = created ? std::optional<Json>(created.value()) : std::nullopt;
  // A failed request, an answer that is not an object and one without "result" are treated alike.
  // The voucher fields have not been touched at this point.
  if (!answer || !answer->is_object() || !answer->contains("result")) {
    if (callbacks.onError) callbacks.onError(QString());
    co_return;
  }
  // An answer without a code leaves the earlier `voucherCode_` in place, whereas the issue and
  // expiry times below are overwritten even when none is found.
  if (const std::optional<QString> code = voucherCodeOf(*answer)) voucherCode_ = code;
  const std::optional<qint64> issued = paymentIssuedAt(*answer, now.toMSecsSinceEpoch());
  voucherIssueAt_ = issued ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*issued)) : std::nullopt;
  voucherAmount_ = voucherAmountOf(*answer, voucherAmount_);
  const std::optional<qint64> expiry = voucherExpiry(issued);
  voucherExpiredDate_ = expiry ? std::optional<QDateTime>(QDateTime::fromMSecsSinceEpoch(*expiry)) : std::nullopt;
  if (callbacks.onDone) callbacks.onDone();
}

// Chooses the next page by the weighing mode the screen was opened from. With no mode, or one not
// listed, it just goes back. Without a navigator it returns before anything else, so no payment is
// submitted either.
QCoro::Task<> WeighingDetailController::closePageWithConditions() {
  if (!options_.navigator) co_return;
  const LifetimeGuard alive = lifetimeGuard();
  const std::optional<ReportWeighType> from = options_.arguments.openFromPageWithWeighingMode;
  const QStringList home{routes::kMain, routes::kRoot};
  if (from == ReportWeighType::IN || from == ReportWeighType::IN_OUT || from == ReportWeighType::OUT) {
    setFlag(loading_, true);
    // No callbacks are set because this path does not branch on the outcome; the page changes once
    // the call returns.
    PaymentCallbacks none;
    auto submitting = submitPaymentBill(none);
    co_await submitting;
    if (!alive) co_return;
    setFlag(loading_, false);
    // The mode is set before the navigation, so the page being opened finds it already in place.
    if (options_.weighing) options_.weighing->setWeighingType(ReportWeighType::IN_OUT);
    options_.navigator->removeUntilAndPush(home, routes::kWeighingInOut);
  } else if (from == ReportWeighType::ONE_TIME) {
    if (options_.weighing) options_.weighing->setWeighingType(ReportWeighType::ONE_TIME);
    options_.navigator->removeUntilAndPush(home, routes::kWeighing, QVariantMap{{QStringLiteral("isCarNumberRequire"), false}});
  } else if (from == ReportWeighType::MANUAL) {
    if (options_.weighing) options_.weighing->setWeighingType(ReportWeighType::MANUAL);
    options_.navigator->removeUntilAndPush(home, routes::kWeighingManualProductSearch);
  } else {
    options_.navigator->back();
  }
}

// Optional values are inserted only when present, so a missing key means the value was not set.
// The voucher entries come from the fields submitPaymentBill fills, so that call has to finish
// first.
QVariantMap WeighingDetailController::summaryArguments() const {
  const WeighingDetailArguments& a = options_.arguments;
  QVariantMap m;
  m.insert(QStringLiteral("mode"), QStringLiteral("summary"));
  if (a.cashDrawerBalance) m.insert(QStringLiteral("cashDrawerBalance"), *a.cashDrawerBalance);
  // The saved report takes precedence; the bill being edited is passed only when there is no saved
  // one.
  m.insert(QStringLiteral("report"), QVariant::fromValue(saved_ ? *saved_ : *bill_));
  m.insert(QStringLiteral("autoPrint"), a.autoPrint);
  m.insert(QStringLiteral("isContinuous"), a.isContinuous);
  if (a.openFromPageWithWeighingMode)
    m.insert(QStringLiteral("openFromPageWithWeighingMode"), QVariant::fromValue(*a.openFromPageWithWeighingMode));
  if (a.paymentMethodId) m.insert(QStringLiteral("paymentMethodId"), *a.paymentMethodId);
  if (voucherCode_) m.insert(QStringLiteral("paymentVoucherCode"), *voucherCode_);
  if (voucherExpiredDate_) m.insert(QStringLiteral("paymentVoucherExpiredDate"), *voucherExpiredDate_);
  if (voucherIssueAt_) m.insert(QStringLiteral("paymentVoucherIssueAt"), *voucherIssueAt_);
  if (voucherAmount_) m.insert(QStringLiteral("paymentVoucherAmount"), *voucherAmount_);
  if (a.paymentMethodIds) {
    QVariantList ids;
    for (const qint64 id : *a.paymentMethodIds) ids << id;
    m.insert(QStringLiteral("paymentMethodIds"), ids);
    // The selected payments travel only together with the list of method ids, not on their own.
    m.insert(QStringLiteral("selectedPayments"), a.selectedPayments);
  }
  if (a.paymentOutstandingAmount) m.insert(QStringLiteral("paymentOutstandingAmount"), *a.paymentOutstandingAmount);
  return m;
}

// Submits the payment and moves to the summary only if `go` was set, which both `onNoPayment` and
// `onDone` do. An error leaves it false and keeps the screen.
QCoro::Task<> WeighingDetailController::continueToSummary() {
  const LifetimeGuard alive = lifetimeGuard();
  bool go = false;
  PaymentCallbacks callbacks;
  // Capturing the local by reference holds because submitPaymentBill is awaited in this same
  // coroutine, whose frame outlives the calls.
  callbacks.onNoPayment = [&go] { go = true; };
  callbacks.onStart = [this] { setFlag(loading_, true); };
  callbacks.onError = [](const QString&) {};
  callbacks.onDone = [&go] { go = true; };
  auto submitting = submitPaymentBill(callbacks);
  co_await submitting;
  if (!alive) co_return;
  setFlag(loading_, false);
  // A voucher that was not created keeps the screen, and says so.
  if (!go) {
    if (options_.arguments.isKestrelPayPaymentMethod) {
      auto showing = showError(QStringLiteral("สร้างคูปองชำระเงินไม่สำเร็จ กรุณาลองใหม่"));
      co_await showing;
    }
    co_return;
  }
  // `replace` takes arguments built at this moment, after the payment, so a newly created voucher
  // is included.
  if (options_.navigator) options_.navigator->replace(routes::kWeighingSummary, summaryArguments());
}

}  // namespace vantora
