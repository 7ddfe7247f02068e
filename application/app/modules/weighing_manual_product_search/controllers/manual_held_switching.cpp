// Taking up a held manual bill in place of the bill on screen (the bill on screen is held first, or
// cancelled on the platform at the limit), the rebuild of a bill from its held record, and leaving the
// page with its question.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/json.h"
#include "app/modules/report/models/weighing.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/models/weighing_responses.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"
#include "l10n/current_language.h"

#include <QDebug>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace vantora {

namespace manual_held_switching_detail {

// Least time in milliseconds that the switching dialog stays up when a switch succeeds; the time
// spent holding the previous bill counts towards it.
constexpr qint64 kManualSwitchDialogMs = 1000;

// Text that parses as a whole number becomes a JSON number, anything else stays a string: "1500"
// gives 1500, "noon" gives "noon". A missing date gives a null pointer, not a JSON null.
std::shared_ptr<const Json> manualHeldDate(const std::optional<QString>& text) {
  if (!text) return nullptr;
  bool ok = false;
  const qint64 ms = text->toLongLong(&ok);
  return std::make_shared<const Json>(ok ? Json(ms) : Json(text->toStdString()));
}

// Converts through JSON. If that throws, the name and id are still carried over, so the bill keeps
// its customer in a reduced form. The name is set on return, empty if need be, and the tags are
// dropped.
Customer manualHeldCustomer(const ReportVault& record) {
  Customer customer;
  if (record.customerVault) {
    try {
      customer = Customer::fromJson(record.customerVault->toJson());
    } catch (const std::exception& e) {
      qWarning().noquote() << "manual bill: the held customer does not read:" << e.what();
      customer = Customer{};
      customer.name = record.customerVault->name;
      customer.id = record.customerVault->id;
    }
  }
  if (!customer.name) customer.name = QString();
  customer.tags.clear();
  return customer;
}

// The result holds a product in every case. A missing or unreadable one becomes a blank,
// unselected product, so a single bad line does not stop the rebuild of the whole bill.
std::optional<Product> manualHeldMaterial(const WeighingVault& line) {
  if (!line.productVault) {
    Product empty;
    empty.isSelected = false;
    return empty;
  }
  try {
    return Product::fromJson(line.productVault->toJson());
  } catch (const std::exception& e) {
    qWarning().noquote() << "manual bill: the held material does not read:" << e.what();
    Product empty;
    empty.isSelected = false;
    return empty;
  }
}

// A missing status, an empty one and NOT_REQUIRED all mean that no QC state has to be read for the
// line.
bool manualHeldNeedsQc(const WeighingVault& line) {
  return line.qcStatus && !line.qcStatus->isEmpty() && *line.qcStatus != QLatin1String("NOT_REQUIRED");
}

// Returns the first item whose id equals either the line's transactionItemId or its own id. The
// pointer leads into the list inside `qc`, so it must not be kept across a wait that could replace
// that answer.
const WeighingItemResponse* manualHeldQcItem(const QcTransactionResponse* qc, const WeighingVault& line) {
  if (!qc || !qc->data || !qc->data->weighingItemResponseList) return nullptr;
  for (const WeighingItemResponse& item : *qc->data->weighingItemResponseList) {
    if (!item.id) continue;
    if ((line.transactionItemId && *item.id == *line.transactionItemId) || (line.id && *item.id == *line.id)) return &item;
  }
  return nullptr;
}

}  // namespace manual_held_switching_detail
using namespace manual_held_switching_detail;

// Builds a bill from the stored copy and leaves the page untouched; the caller puts it on screen.
// The record is taken by value because it has to outlive the waits for QC answers inside the loop.
QCoro::Task<Report> WeighingManualProductSearchController::_rebuildHeldReport(ReportVault record) {
  const LifetimeGuard guard = lifetimeGuard();
  auto lines = std::make_shared<WeighingList>();
  if (record.weighingVault) {
    for (const WeighingVault& held : *record.weighingVault) {
      auto line = std::make_shared<Weighing>();  // a new clientRequestId
      line->product = manualHeldMaterial(held);
      QList<DeductWeight> deductions;
      if (held.deductListVault)
        for (const DeductWeightVault& d : *held.deductListVault) deductions << DeductWeight::fromJson(d.toJson());
      line->deductList = std::make_shared<QList<DeductWeight>>(deductions);
      // The stored deduction and QC status go in first. The QC answer below overwrites them only
      // if it has an item for this line, so without one the line keeps what was held.
      line->deductVolume = held.deductVolume.value_or(0.0);
      line->deductName = held.deductName.value_or(QString());
      line->qcStatus = held.qcStatus;
      if (manualHeldNeedsQc(held)) {
        // A failed read keeps the answer loaded before; the line then takes what that one says of it.
        try {
          auto reading = getQcTransactionByCode(record.code.value_or(QString()));
          co_await reading;
        } catch (const std::exception& e) {
          qWarning().noquote() << "manual bill: the QC state of the held bill was not read:" << e.what();
        }
        // The blank bill is a mere way out once the controller has closed; the caller tests its
        // own guard before it uses the result.
        if (!guard.alive()) co_return Report{};
        if (const WeighingItemResponse* item = manualHeldQcItem(qcTransaction_.get(), held)) {
          line->deductVolume = item->deductVolume;
          line->deductName = item->deductName;
          line->qcStatus = item->qcStatus;
          line->qcResultStatus = item->qcResultStatus;
          line->qcComment = item->qcComment;
          line->inspector = item->inspector;
        }
      }
      line->id = held.id;
      line->transactionItemId = held.transactionItemId;
      line->vantoMaterialId = held.vantoMaterialId;
      line->image = held.weighingInImage;
      line->weighingInImage = held.weighingInImage;
      line->totalPrice = held.totalPrice.value_or(0.0);
      line->weight = held.weight.value_or(0.0);
      line->weighingIn = held.weighingIn;
      line->weighingInAt = held.weighingInAt;
      line->price = held.price;
      line->unit = held.unit;
      line->materialId = held.materialId;
      line->materialName = held.materialName;
      line->materialImage = held.materialImage;
      // The list exists even when the copy has none, so a reader of the line gets an empty list
      // instead of a null pointer.
      line->packProductIds = std::make_shared<QList<qint64>>(
          held.packProductIds ? QList<qint64>(held.packProductIds->begin(), held.packProductIds->end()) : QList<qint64>{});
      line->inputType = held.inputType;
      line->isEditPrice = held.isEditPrice;
      lines->append(std::move(line));
    }
  }

  Report bill;  // a new clientRequestId
  bill.id = record.id;
  bill.code = record.code;
  bill.date = manualHeldDate(record.date);
  bill.reportType = record.reportType;
  bill.weighingType = record.weighingType;
  bill.carPlate = record.carPlate;
  bill.customerDetail = record.customerDetail;
  bill.status = record.status;
  bill.totalWeighing = record.totalWeighing;
  bill.totalPrice = record.totalPrice;
  bill.staff = record.staff;
  bill.comment = record.comment;
  // The activity comes from the page's current selection, not from the stored copy. The range test
  // covers an index of -1 as well as one past the end of activities_, and both leave the id and
  // the name unset.
  const ActivityResultModel* activity =
      selectedActivityIndex_ >= 0 && selectedActivityIndex_ < activities_.size() ? &activities_[selectedActivityIndex_] : nullptr;
  bill.brandActivityId = activity ? activity->id : std::nullopt;
  bill.brandActivityName = activity ? activity->activityName : std::nullopt;
  bill.customer = std::make_shared<Customer>(manualHeldCustomer(record));
  bill.weighing = std::move(lines);
  co_return bill;
}

// True means that the user agreed and that the bill on screen was really removed. Without dialogs,
// on a refusal or after a failed removal it is false, and the switch is given up.
QCoro::Task<bool> WeighingManualProductSearchController::_showMsgMaxHoldBill(QString name) {
  const LifetimeGuard guard = lifetimeGuard();
  if (!saving_.dialogs) co_return false;
  ConfirmOptions options;
  options.title = QStringLiteral("แจ้งเตือน");
  // Each arg() fills the lowest marker still open, so the limit has to come before the name. With
  // the name last, a percent sign and digit inside it are not taken for a marker.
  options.message = QStringLiteral("ไม่สามารถพักบิลเพิ่มได้ (สูงสุด %1 บิล)\nต้องการยกเลิกการชั่งปัจจุบันและสลับไปที่บิล\nของ %2")
                        .arg(kMaxHoldBill)
                        .arg(name);
  options.confirmLabel = QStringLiteral("ยืนยัน");
  options.cancelLabel = QStringLiteral("ชั่งต่อ");
  auto asking = showCustomConfirmDialog(*saving_.dialogs, options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive() || !outcome.confirmed) co_return false;
  auto removing = _doRemovingTransaction();
  co_return co_await removing;
}

// Removes the bill on screen through the offline store if that is enabled, otherwise through the
// weighing service. True tells the caller that it may put another bill in its place.
QCoro::Task<bool> WeighingManualProductSearchController::_doRemovingTransaction() {
  const LifetimeGuard guard = lifetimeGuard();
  setIsLoading(true);
  // Turns the loading state off at every co_return below and also when an exception passes
  // through. The guard is tested first because the raw pointer may outlive the controller.
  struct LoadingOff {
    WeighingManualProductSearchController* c;
    LifetimeGuard g;
    ~LoadingOff() {
      if (g.alive()) c->setIsLoading(false);
    }
  } loadingOff{this, guard};
  const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    auto dropping = store->removeTransaction(currentReport_.id.value_or(-1));
    const bool dropped = co_await dropping;
    if (!guard.alive()) co_return false;
    // A bill the queue still holds must not be left behind by the switch.
    if (!dropped) co_return false;
    // The queue no longer has this bill, so its id must not be used for another removal.
    currentReport_.id.reset();
    co_return true;
  }
  // A copy of the id, because clearRepo() further down may change the bill while the deletion of
  // the held copy still needs it.
  const std::optional<qint64> billId = currentReport_.id;
  // A bill without an id has nothing to delete through the service, so it counts as removed.
  if (!billId) co_return true;
  if (!saving_.weighing) co_return false;
  auto deleting = saving_.weighing->deleteTransaction(*billId);
  const Result<ApiResponse> answer = co_await deleting;
  if (!guard.alive()) co_return false;
  // Only an answer of 200 drops the held copy and clears the page. With any other, the user gets a
  // message and false goes back, so the bill stays on screen.
  if (answerStatusOf(answer) == 200) {
    launch(_onDeleteReportItemConfirmButtonPressed(billId));
    clearRepo();
    co_return true;
  }
  if (saving_.dialogs) {
    if (answerStatusOf(answer) == 401) {
      auto telling = MessageUtil::showSessionExpireNeedLoginDialog(*saving_.dialogs);
      co_await telling;
    } else {
      auto telling = MessageUtil::showErrorMessage(*saving_.dialogs, answerMessageOf(answer).value_or(QString()));
      co_await telling;
    }
  }
  co_return false;
}

// Switches in three stages: set the mode for the chosen bill, deal with the bill on screen by
// holding or removing it, then rebuild the chosen one and show it. Until the last stage the switch
// can be given up and the earlier mode restored.
QCoro::Task<> WeighingManualProductSearchController::onSelectedBillItem(ReportVault held) {
  const LifetimeGuard guard = lifetimeGuard();
  if (shop_.isOfflineModeEnabled() || held.id == currentReport_.id) co_return;
  // What a switch that is given up puts back: the bill on screen keeps its own mode and colour.
  const bool wasSelling = isSellingMode_;
  const bool wasStarted = isBillStarted_;
  isClosingPagePrevented_ = true;
  setIsBillStarted(true);
  // "SELL" selects selling and any other stored type buying. A copy without a type flips the
  // present mode, so from buying it goes to selling.
  if (held.reportType) setSellingMode(*held.reportType == QLatin1String("SELL"));
  else setSellingMode(!isSellingMode_);
  // Uses the controller through `this`, so it may be called only after the guard has been found
  // alive.
  auto giveUp = [this, wasSelling, wasStarted] {
    setSellingMode(wasSelling);
    setIsBillStarted(wasStarted);
    isClosingPagePrevented_ = false;
  };

  // A copy, because a successful hold replaces currentReport_ with a blank bill while the
  // comparisons and the hold still need the old one.
  const Report previous = currentReport_;
  // False when no copy besides that of the bill on screen is loaded. The switch then goes straight
  // to the rebuild, with neither a hold nor a question.
  const bool otherHeld = std::any_of(holdBillReports_.begin(), holdBillReports_.end(),
                                     [&](const ReportVault& r) { return r.id != previous.id; });
  if (otherHeld) {
    if (!saving_.dialogs) {
      giveUp();
      co_return;
    }
    const QString name = held.customerVault ? held.customerVault->name.value_or(QString()) : QString();
    const bool previousHeld = previous.id && std::any_of(holdBillReports_.begin(), holdBillReports_.end(),
                                                         [&](const ReportVault& r) { return r.id == previous.id; });
    // A bill that already has a copy may be held again at the limit. If the limit is 10 and ten
    // copies are loaded, a bill on screen that is one of them is held, while an eleventh leads to
    // the question about cancelling it.
    if (!isMaximumBillHold() || previousHeld) {
      const AppLocalizations& texts = currentLocalizations();
      // Launched, not awaited, so the hold runs while the dialog is up. switchingBillDone marks
      // the end of that stage, after an error too.
      launch(saving_.dialogs->open(QStringLiteral("SwitchingBill"),
                                   {{QStringLiteral("owner"), QVariant::fromValue<QObject*>(this)},
                                    {QStringLiteral("title"), texts.txtSwitchingBillTitle()},
                                    {QStringLiteral("ofText"), texts.txtSwitchingBillOf(name)},
                                    {QStringLiteral("landscape"), shop_.isLandscapeImageEnabled()}}));
      try {
        // The dialog stays a full second, however long the copy of the bill on screen takes.
        const qint64 shownAt = Clock::instance().monotonicMs();
        // A bill without lines is not stored; it simply gives way to the chosen one.
        if (previous.weighing && !previous.weighing->isEmpty()) {
          auto holding = doHoldManualWeighingTransaction(false, false, previous);
          co_await holding;
          if (!guard.alive()) co_return;
        }
        // Waits for what is left of the second: a hold that took 700 ms leaves 300 ms.
        auto settling = sleepFor(kManualSwitchDialogMs - (Clock::instance().monotonicMs() - shownAt));
        co_await std::move(settling);
      } catch (...) {
        if (guard.alive()) {
          emit switchingBillDone();
          giveUp();
        }
        throw;
      }
      if (!guard.alive()) co_return;
      emit switchingBillDone();
    } else {
      auto asking = _showMsgMaxHoldBill(name);
      const bool goesOn = co_await asking;
      if (!guard.alive()) co_return;
      if (!goesOn) {
        giveUp();
        co_return;
      }
    }
  }

  auto rebuilding = _rebuildHeldReport(held);
  Report bill = co_await rebuilding;
  if (!guard.alive()) co_return;
  // Read before the bill is moved into setCurrentReport() below, since the moved-from bill can no
  // longer be relied on for its customer.
  selectedCustomer_ = bill.customer ? *bill.customer : Customer{};
  emit customerChanged();
  setCurrentReport(std::move(bill));
  initSlidableController();
  // The rows take the id of the bill on screen from currentReport_, so they are renewed only after
  // it has been set.
  refreshHeldRows();
  emit heldBillsChanged();
  isClosingPagePrevented_ = false;
}

// The result tells whether the row was valid, not whether a switch took place. False means no
// panel or a row out of range; true with nothing launched covers the cases in which the sheet just
// closes.
bool WeighingManualProductSearchController::selectHeldBill(int row) {
  if (!heldBills_) return false;
  const auto& rows = heldBills_->rows();
  if (row < 0 || row >= rows.count()) return false;
  const qint64 billId = rows.at(row).billId;
  const auto found = std::find_if(holdBillReports_.begin(), holdBillReports_.end(),
                                  [&](const ReportVault& r) { return r.id == billId; });
  // The bill on screen, or one no longer listed: the sheet only closes, which frees the page.
  if (found == holdBillReports_.end() || found->id == currentReport_.id || shop_.isOfflineModeEnabled()) return true;
  heldBills_->takeOverPanel();
  // The lambda captures nothing and takes its values as parameters, which live in the coroutine
  // frame; captures would die with the lambda object at the first wait. The copy of the bill also
  // matters because a reload during the switch empties holdBillReports_.
  auto switching = [](WeighingManualProductSearchController* self, ReportVault held) -> QCoro::Task<> {
    // Every way out of a switch leaves the page free to close.
    struct Release {
      WeighingManualProductSearchController* c;
      LifetimeGuard g;
      ~Release() {
        if (g.alive()) c->isClosingPagePrevented_ = false;
      }
    } release{self, self->lifetimeGuard()};
    auto selecting = self->onSelectedBillItem(std::move(held));
    co_await selecting;
  }(this, *found);
  launch(std::move(switching));
  return true;
}

// ---- leaving the page -----------------------------------------------------------------------------------

QCoro::Task<bool> WeighingManualProductSearchController::confirmRemovingTransactionOnExitingPage() {
  if (isClosingPagePrevented_) co_return false;
  isClosingPagePrevented_ = true;
  if (itemCount() == 0) co_return true;  // the guard stays: the page closes
  const LifetimeGuard guard = lifetimeGuard();
  // Stays false when there are no dialogs, so a page with lines on it is not left unasked.
  bool confirmed = false;
  if (saving_.dialogs) {
    const AppLocalizations& texts = currentLocalizations();
    ConfirmOptions options;
    options.message = texts.txtWeighingManualExitQuestion();
    options.cancelLabel = texts.txtCancel();
    options.confirmLabel = texts.txtConfirm();
    options.confirmColor = primaryColor();
    try {
      auto asking = showCustomConfirmDialog(*saving_.dialogs, options);
      confirmed = (co_await asking).confirmed;
    } catch (...) {
      // Without this reset an error in the dialog would leave the flag set, and each later attempt
      // to leave would be refused.
      if (guard.alive()) isClosingPagePrevented_ = false;
      throw;
    }
    if (!guard.alive()) co_return false;
  }
  isClosingPagePrevented_ = false;
  // The bill is removed here only if the offline store is enabled. Otherwise a confirmed exit
  // returns without a call to the service.
  if (confirmed && currentReport_.id) {
    const auto store = saving_.offlineStore ? saving_.offlineStore() : nullptr;
    if (store && store->isEnabled()) {
      // The queue's discard of a bill is its removal (the same statement under another name).
      auto discarding = store->removeTransaction(*currentReport_.id);
      co_await discarding;
      if (!guard.alive()) co_return false;
    }
  }
  co_return confirmed;
}

QCoro::Task<> WeighingManualProductSearchController::leavePage() {
  const LifetimeGuard guard = lifetimeGuard();
  auto asking = confirmRemovingTransactionOnExitingPage();
  const bool leave = co_await asking;
  if (!guard.alive() || !leave) co_return;
  // The page state is cleared before navigating. back() comes last, so nothing in this coroutine
  // uses the controller's members after the page has been told to go.
  clearRepo();
  navigator_.back();
}

void WeighingManualProductSearchController::tapBack() { launch(leavePage()); }

}  // namespace vantora
