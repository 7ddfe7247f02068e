// Taking up a held bill in place of the bill on screen: the switch with its dialogs (the bill on screen is
// held first, or deleted at the limit), the rebuild of a bill from its held record, and the hold button of
// the held-bill panel with its questions.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QUuid>
#include <nlohmann/json.hpp>

namespace vantora {

namespace held_bill_switching_detail {

// Text that reads as a whole number becomes a JSON number, so "1500" gives 1500; other text is
// kept as a JSON string. Without a text the result is a null pointer, not a JSON null.
std::shared_ptr<const Json> heldDateJson(const std::optional<QString>& text) {
  if (!text) return nullptr;
  bool ok = false;
  const qint64 ms = text->toLongLong(&ok);
  return std::make_shared<const Json>(ok ? Json(ms) : Json(text->toStdString()));
}

// Converts through JSON. If that fails, the name and id alone are carried over, and a record
// without a customer gives a blank one, so the rebuilt bill has a customer object in each case,
// which plainCopy depends on. Tags are dropped either way.
Customer heldCustomerOf(const ReportVault& record) {
  Customer customer;
  if (record.customerVault) {
    try {
      customer = Customer::fromJson(record.customerVault->toJson());
    } catch (const std::exception& e) {
      qWarning().noquote() << "weighing screen: the held customer does not read:" << e.what();
      customer = Customer{};
      customer.name = record.customerVault->name;
      customer.id = record.customerVault->id;
    }
  }
  customer.tags.clear();
  return customer;
}

// Tells two cases apart: a line held without a product gives an empty, unselected one, while a
// product that can't be read gives nullopt. The caller then falls back on the material id stored
// with the line.
std::optional<Product> heldMaterialOf(const WeighingVault& line) {
  if (!line.productVault) {
    Product empty;
    empty.isSelected = false;
    return empty;
  }
  try {
    return Product::fromJson(line.productVault->toJson());
  } catch (const std::exception& e) {
    qWarning().noquote() << "weighing screen: the held material does not read:" << e.what();
    return std::nullopt;
  }
}

}  // namespace held_bill_switching_detail
using namespace held_bill_switching_detail;

// Takes the record by value, because the task can be suspended while the caller's list changes.
// Only with withPriceAndQc can it wait for the server and restore edited prices. If the controller
// goes away during that wait, the result is an empty Report, so callers check their guard before
// using it.
QCoro::Task<Report> WeighingController::rebuildReportFromHeld(ReportVault record, bool withPriceAndQc) {
  const LifetimeGuard guard = lifetimeGuard();
  // Must come before the loop, which stores each held line's deductions again; clearing later
  // would wipe them.
  weightDeductions_->clearAll();
  WeighingList lines;
  // Limits the QC request to one for the whole bill, however many lines need it.
  bool qcRead = false;
  if (record.weighingVault) {
    for (const WeighingVault& held : *record.weighingVault) {
      auto line = std::make_shared<Weighing>();  // a new clientRequestId
      const std::optional<Product> material = heldMaterialOf(held);
      QList<DeductWeight> deductions;
      if (held.deductListVault)
        for (const DeductWeightVault& d : *held.deductListVault) deductions << DeductWeight::fromJson(d.toJson());
      line->id = held.id;
      line->transactionItemId = held.transactionItemId;
      // The key is worked out from the line at this point, after its two ids have been set. A line
      // without a material id stores nothing here but still gets its deductList below.
      if (held.materialId)
        weightDeductions_->setSaved(WeightDeductions::itemKey(*line), {{*held.materialId, deductions}});
      const std::optional<qint64> materialId = material && material->materialId ? material->materialId : held.materialId;
      // An unset isEditPrice counts as not edited. The price is kept per material, so it also
      // needs a material id, from the product or else from the held line.
      if (withPriceAndQc && held.isEditPrice == true && materialId && held.price)
        unitPrices_->setHeldPricePerUnit(*materialId, *held.price);

      // The held values are the starting point and stay in force if the server has no matching
      // answer. A missing deduction name or volume becomes an empty text or 0.
      std::optional<QString> qcStatus = held.qcStatus;
      std::optional<QString> deductName = held.deductName.value_or(QString());
      std::optional<double> deductVolume = held.deductVolume.value_or(0.0);
      // Lines with no QC status, or with NOT_REQUIRED, cause no request; a bill made up of such
      // lines is rebuilt without waiting.
      if (withPriceAndQc && held.qcStatus && *held.qcStatus != QLatin1String("NOT_REQUIRED")) {
        if (!qcRead) {
          auto reading = getQcTransactionByCode(record.code.value_or(QString()), false);
          co_await reading;
          if (!guard.alive()) co_return Report{};
          qcRead = true;
        }
        // Only the server's answer for this very line replaces its values.
        if (qcTransaction() && qcTransaction()->data && qcTransaction()->data->weighingItemResponseList) {
          for (const WeighingItemResponse& answer : *qcTransaction()->data->weighingItemResponseList) {
            // Skips answers without an id, since an unset id would compare equal to an unset id on
            // the held line.
            if (!answer.id || (answer.id != held.transactionItemId && answer.id != held.id)) continue;
            qcStatus = answer.qcStatus;
            deductName = answer.deductName.value_or(QString());
            deductVolume = answer.deductVolume.value_or(0.0);
            line->inspector = answer.inspector;
            line->qcComment = answer.qcComment;
            line->qcResultStatus = answer.qcResultStatus;
            break;
          }
        }
      }
      line->deductList = std::make_shared<QList<DeductWeight>>(deductions);
      line->deductName = deductName;
      line->deductVolume = deductVolume;
      line->vantoMaterialId = held.vantoMaterialId;
      line->image = held.weighingInImage;
      line->weighingInImage = held.weighingInImage;
      // Total price and weight become 0 when missing, whereas price and weighingIn below stay
      // unset, so those two can still be told apart from a real zero.
      line->totalPrice = held.totalPrice.value_or(0.0);
      line->weight = held.weight.value_or(0.0);
      line->weighingIn = held.weighingIn;
      line->weighingInAt = held.weighingInAt;
      line->product = material;
      line->price = held.price;
      line->unit = held.unit;
      line->materialId = held.materialId;
      line->materialName = held.materialName;
      line->materialImage = held.materialImage;
      // The pointer is set even when nothing was held, so readers find an empty list and not null.
      line->packProductIds = std::make_shared<QList<qint64>>(
          held.packProductIds ? QList<qint64>(held.packProductIds->begin(), held.packProductIds->end()) : QList<qint64>{});
      line->inputType = held.inputType;
      line->isEditPrice = held.isEditPrice;
      line->qcStatus = qcStatus;
      lines.push_back(std::move(line));
    }
  }
  // Adds a fresh line after the held ones: a bill held with two lines comes back with three.
  lines.push_back(std::make_shared<Weighing>());

  Report bill;
  bill.id = record.id;
  bill.code = record.code;
  bill.date = heldDateJson(record.date);
  bill.reportType = record.reportType;
  bill.weighingType = record.weighingType;
  bill.carPlate = record.carPlate;
  bill.customerDetail = record.customerDetail;
  bill.status = record.status;
  bill.totalWeighing = record.totalWeighing;
  bill.totalPrice = record.totalPrice;
  bill.staff = record.staff;
  bill.comment = record.comment;
  bill.customer = std::make_shared<Customer>(heldCustomerOf(record));
  bill.weighing = std::make_shared<WeighingList>(std::move(lines));
  // Truck id and number come from the controller, not from the held record; 0 and an empty text
  // are turned into unset values.
  bill.truckId = truckId() != 0 ? std::optional<qint64>(truckId()) : std::nullopt;
  bill.truckNumber = truckNumber().isEmpty() ? std::nullopt : std::optional<QString>(truckNumber());
  co_return bill;
}

// Puts a rebuilt bill on screen in place of the current one. Both ways of taking up a held bill
// end here, and this also lifts the closing bar that onSelectedBillItem sets.
void WeighingController::_showRebuiltReport(Report bill) {
  // Copied out first, because the bill is moved away on the next statement.
  const Customer customer = bill.customer ? *bill.customer : Customer{};
  setCurrentReport(std::move(bill));
  _setCustomer(customer);
  // The count has to be read after the new bill is set, or it would be that of the previous one.
  setCurrentWeighingItemIndex(weighingItemCount());
  allowClosingPage();
  _forceRefreshCurrentReport();
}

// The plain way to load a held bill: the bill on screen is neither held nor deleted, edited prices
// are not restored, and lines keep the QC status they were held with.
void WeighingController::loadReportFromItem(const ReportVault& record) {
  // Without the price and QC steps nothing is awaited: the task is done when it returns.
  auto rebuilding = rebuildReportFromHeld(record, false);
  launch(std::move(rebuilding), [this](Report bill) { _showRebuiltReport(std::move(bill)); });
}

// True only if the user confirmed and the current bill was then removed. Declining, a failed
// removal, no dialogs or a controller that is gone all give false, which the caller treats as no
// switch.
QCoro::Task<bool> WeighingController::_showMsgMaxHoldBill(QString name) {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return false;
  ConfirmOptions options;
  options.title = QStringLiteral("แจ้งเตือน");
  // The number is filled in first and the name last, so a customer name that itself contains
  // something like %1 is not taken for a placeholder.
  options.message = QStringLiteral("ไม่สามารถพักบิลเพิ่มได้ (สูงสุด %1 บิล)\nต้องการยกเลิกการชั่งปัจจุบันและสลับไปที่บิล\nของ %2")
                        .arg(HeldBills::kMaximum)
                        .arg(name);
  options.confirmLabel = QStringLiteral("ยืนยัน");
  options.cancelLabel = QStringLiteral("ชั่งต่อ");
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive() || !outcome.confirmed) co_return false;
  auto removing = _doRemovingTransaction();
  co_return co_await removing;
}

// Removes the bill from the enabled offline store first and then from the server. A bill without
// an id has nothing to delete on the server and counts as removed; with an id, only status 200
// does. The processing flag is cleared on each way out, errors included, while the controller
// lives.
QCoro::Task<bool> WeighingController::_doRemovingTransaction() {
  const LifetimeGuard guard = lifetimeGuard();
  setIsProcessing(true);
  bool removed = false;
  try {
    auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
    if (store && store->isEnabled()) {
      auto dropping = store->removeTransaction(offlineWeighingTransactionId().value_or(-1));
      co_await dropping;
      if (!guard.alive()) co_return false;
    }
    // A copy, so the delete and the follow-up use the same id even if currentReport_ changes
    // during the wait.
    const std::optional<qint64> billId = currentReport_.id;
    IWeighingService* service = weighingService();
    if (!billId) {
      removed = true;
    } else if (service) {
      auto deleting = service->deleteTransaction(*billId);
      const Result<ApiResponse> answer = co_await deleting;
      if (!guard.alive()) co_return false;
      if (answerStatusOf(answer) == 200) {
        // Started but not awaited: the method can report success before this follow-up has
        // finished.
        launch(_onDeleteReportItemConfirmButtonPressed(billId));
        removed = true;
      } else if (answerStatusOf(answer) == 401) {
        // An expired session asks for a new login and leaves removed false; the delete is not
        // tried again afterwards.
        if (dialogs()) {
          auto showing = MessageUtil::showSessionExpireNeedLoginDialog(*dialogs());
          co_await showing;
        }
      } else if (dialogs()) {
        auto showing = MessageUtil::showErrorMessage(*dialogs(), answerMessageOf(answer).value_or(QString()));
        co_await showing;
      }
    }
  } catch (...) {
    // Frees the screen and then passes the error on to the caller, which has to deal with it.
    if (guard.alive()) setIsProcessing(false);
    throw;
  }
  if (guard.alive()) setIsProcessing(false);
  co_return removed;
}

// Replaces the bill on screen by a held one. It bars closing, takes over the held bill's buy or
// sell mode, then, as HeldBills decides, goes on directly, holds the current bill first or asks to
// delete it. The current bill is replaced only at the end, after the rebuild has succeeded.
QCoro::Task<> WeighingController::onSelectedBillItem(ReportVault held) {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  // Nothing is switched when offline or when the chosen bill is already on screen; two unset ids
  // compare equal as well.
  if ((home && home->isOfflineModeEnabled()) || held.id == currentReport_.id) {
    allowClosingPage();
    co_return;
  }
  // What a declined or failed switch gives back.
  const bool hadSaved = hasSavedWeighingItem_;
  const bool wasSelling = isSellingMode_;
  preventClosingPage();
  hasSavedWeighingItem_ = true;
  // Taken before the mode changes, so what gets held below is the bill as the user left it.
  const Report previous = plainCopy(currentReport_);
  // Carries nothing but the type, which is all that the mode switch is given to go by.
  Report typeOnly;
  typeOnly.reportType = held.reportType;
  toggleBuyingAndSellingMode(typeOnly);
  // Puts back the saved flag and the mode recorded above, and lifts the closing bar. The paths
  // that give up before the rebuild use it.
  auto restore = [this, hadSaved, wasSelling] {
    hasSavedWeighingItem_ = hadSaved;
    setIsSellingMode(wasSelling);
    allowClosingPage();
  };

  bool goesOn = true;
  const bool previousHasItems = previous.weighing && !previous.weighing->isEmpty();
  const HeldBills::SwitchStep step = heldBills_->switchStepFor(previous.id, previousHasItems);
  if (step != HeldBills::SwitchStep::Direct) {
    if (!dialogs()) {
      restore();
      co_return;
    }
    const QString name = HeldBills::customerNameOf(held);
    if (step == HeldBills::SwitchStep::HoldThenSwitch) {
      // Launched, not awaited, so that the hold can run while the dialog is up. The signal
      // switchingBillDone announces the end after success and after an error.
      launch(dialogs()->open(QStringLiteral("SwitchingBill"),
                             {{QStringLiteral("owner"), QVariant::fromValue<QObject*>(this)},
                              {QStringLiteral("title"), tr3(QStringLiteral("กำลังสลับไปบิล"), QStringLiteral("Switching to bill"),
                                                            QStringLiteral("ဘေလ်သို့ ပြောင်းနေသည်"))},
                              {QStringLiteral("ofText"), tr3(QStringLiteral("ของ"), QStringLiteral("of"), QStringLiteral("၏"))
                                                             + QLatin1Char(' ') + name},
                              {QStringLiteral("landscape"), isLandscapeLayout()}}));
      try {
        // The dialog stays a full second, however long the hold of the bill on screen takes.
        const qint64 shownAt = Clock::instance().monotonicMs();
        // A list with a single line is not held, in keeping with pressHoldThisBill, which also
        // refuses to hold fewer than two.
        if (previous.weighing->size() > 1) {
          auto holding = doHoldOneTimedWeighingTransaction(false, false, previous);
          co_await holding;
          if (!guard.alive()) co_return;
        }
        // Waits only for what is left of the second: a hold that took 300 ms is followed by 700 ms
        // more.
        co_await sleepFor(kSwitchingDialogMs - (Clock::instance().monotonicMs() - shownAt));
      } catch (...) {
        if (guard.alive()) {
          // The signal comes before the flags are put back and the error is rethrown, so the
          // switching dialog is told of the end on this path too.
          emit switchingBillDone();
          restore();
        }
        throw;
      }
      if (!guard.alive()) co_return;
      emit switchingBillDone();
    } else {
      auto asking = _showMsgMaxHoldBill(name);
      // False covers a declined question as well as a failed delete; in both cases the current
      // bill stays on screen.
      goesOn = co_await asking;
      if (!guard.alive()) co_return;
    }
  }
  if (!goesOn) {
    restore();
    co_return;
  }
  auto rebuilding = rebuildReportFromHeld(held, true);
  Report bill = co_await rebuilding;
  if (!guard.alive()) co_return;
  _showRebuiltReport(std::move(bill));
}

// False means only that the row is out of range. True says that the press was handled, not that
// the switch succeeded, since that runs on as a task of its own.
bool WeighingController::selectHeldBill(int row) {
  if (row < 0 || row >= heldBills_->rows().count()) return false;
  heldBills_->takeOverPanel();
  // Points into the held bills, which can change during the switch; the task is therefore given
  // its own copy of the record.
  const ReportVault* found = heldBills_->recordOfRow(row);
  if (!found) {
    allowClosingPage();
    return true;
  }
  // The lambda captures nothing and takes what it needs as parameters. Parameters are kept in the
  // coroutine's frame, while captures would vanish with the temporary lambda at the first
  // suspension.
  auto switching = [](WeighingController* self, ReportVault held) -> QCoro::Task<> {
    // Every way out of a switch leaves the page free to close.
    struct Release {
      WeighingController* c;
      LifetimeGuard g;
      ~Release() {
        // Runs on a normal end and on an exception. The guard comes first because the task can
        // outlive the controller; the second test avoids lifting a bar that is already gone.
        if (g.alive() && c->isPreventClosingPage()) c->allowClosingPage();
      }
    } release{self, self->lifetimeGuard()};
    auto selecting = self->onSelectedBillItem(std::move(held));
    co_await selecting;
  }(this, *found);
  runAtUiEdge(std::move(switching), "switch held bill");
  return true;
}

// ---- the hold button ------------------------------------------------------------------------------------

QCoro::Task<> WeighingController::showMsgMaxHoldBill() {
  // Without dialogs there is nothing to show and the task ends at once; lifting the closing bar is
  // left to the callers.
  if (!dialogs()) co_return;
  MessageUtil::ErrorOptions options;
  options.title = QStringLiteral("แจ้งเตือน");
  auto showing = MessageUtil::showErrorMessage(*dialogs(), HeldBills::maximumReachedMessage(), options);
  co_await showing;
}

// Handles a press in three ways: at the limit it shows the message, with too few lines it shows a
// short notice, and otherwise it starts the hold process with its questions.
void WeighingController::pressHoldThisBill() {
  if (heldBills_->isMaximum()) {
    heldBills_->takeOverPanel();
    auto telling = [](WeighingController* self) -> QCoro::Task<> {
      auto showing = self->showMsgMaxHoldBill();
      co_await showing;
      self->allowClosingPage();
    }(this);
    runAtUiEdge(std::move(telling), "hold limit");
    return;
  }
  // The count includes the blank line that a rebuilt bill ends with, so one line or fewer means
  // there is nothing to hold.
  if (weighingItemCount() <= 1) {
    allowClosingPage();
    if (dialogs()) dialogs()->snack(QStringLiteral("แจ้งเตือน\nไม่สามารถพักบิลได้กรุณาตรวจสอบข้อมูลการชั่ง"));
    return;
  }
  heldBills_->takeOverPanel();
  auto holding = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    try {
      auto process = self->onHoldBillProcess();
      co_await process;
    } catch (...) {
      // Needed for errors only: when onHoldBillProcess ends normally, it has seen to the closing
      // bar itself or left that to the hold task.
      if (guard.alive()) self->allowClosingPage();
      throw;
    }
  }(this);
  runAtUiEdge(std::move(holding), "hold bill");
}

// Asks whether changed lines should be saved before the hold. True only when the user agrees and
// the save succeeds; declining puts the old line values back and gives false.
QCoro::Task<bool> WeighingController::_hasAnyWeighingItemEditedDialog() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return false;
  ConfirmOptions options;
  options.title = QStringLiteral("แจ้งเตือน");
  options.message = QStringLiteral("ตรวจพบความเปลี่ยนแปลงยืนยันการแก้ไข?");
  options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုသည်"));
  options.cancelLabel = tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"));
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive()) co_return false;
  if (!outcome.confirmed) {
    revertEditingOneTimedWeighingTransactionProperties();
    co_return false;
  }
  auto saving = _saveCorrectionUnderOverlay();
  // The outcome of the save is the answer, so a confirmed change that could not be saved also
  // stops the hold.
  co_return co_await saving;
}

// Goes through its checks in order: the limit, dialogs, unsaved line edits, then the question
// itself. Each early exit lifts the closing bar. After a yes, the hold is started as a separate
// task and this method returns without waiting for it.
QCoro::Task<> WeighingController::onHoldBillProcess() {
  const LifetimeGuard guard = lifetimeGuard();
  // Checked here as well as in pressHoldThisBill, so the limit also applies when this is called
  // from elsewhere.
  if (heldBills_->isMaximum()) {
    auto telling = showMsgMaxHoldBill();
    co_await telling;
    if (guard.alive()) allowClosingPage();
    co_return;
  }
  if (!dialogs()) {
    allowClosingPage();
    co_return;
  }
  if (isAnyOneOfOneTimedWeighingItemBeingEdited_) {
    auto asking = _hasAnyWeighingItemEditedDialog();
    const bool saved = co_await asking;
    if (!guard.alive()) co_return;
    // Stops even when the edits were just reverted; to hold the bill after that, the user has to
    // press the button again.
    if (!saved) {
      allowClosingPage();
      co_return;
    }
  }
  ConfirmOptions options;
  options.title = tr3(QStringLiteral("คุณต้องการพักการทำรายการ"), QStringLiteral("Do you want to pause the transaction?"),
                      QStringLiteral("ငွေပေးငွေယူကို ခဏရပ်ချင်ပါသလား။"));
  options.message = tr3(QStringLiteral("ข้อมูลการทำรายการชั่งจะถูกเก็บไว้บนอุปกรณ์ของคุณโดยคุณสามารถทำการชั่งต่อได้ในภายหลัง"),
                        QStringLiteral("Transaction data will be saved on your device, allowing you to continue weighing later"),
                        QStringLiteral("စက်ပစ္စည်းတွင် အချက်အလက်များ သိမ်းဆည်းထားမည်ဖြစ်၍ နောက်မှ ဆက်၍ ချိန်တွယ်နိုင်ပါသည်။"));
  options.confirmLabel = QStringLiteral("พักบิล");
  options.cancelLabel = QStringLiteral("กลับ");
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive()) co_return;
  if (!outcome.confirmed) {
    allowClosingPage();
    co_return;
  }
  // The bar is set before the task starts and stays until the task ends, so the page is kept open
  // while the bill is being stored.
  preventClosingPage();
  hasSavedWeighingItem_ = false;
  setIsSellingMode(false);
  // Has its own guard and error handling, because an error in this later task does not reach the
  // catch in pressHoldThisBill. As in selectHeldBill, the controller is passed as a parameter so
  // that it stays available after a suspension.
  auto holding = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard g = self->lifetimeGuard();
    try {
      auto hold = self->doHoldOneTimedWeighingTransaction();
      co_await hold;
    } catch (...) {
      if (g.alive()) self->allowClosingPage();
      throw;
    }
    // The counterpart of the catch above for a hold that ends normally; together they lift the bar
    // on both ways out.
    if (g.alive()) self->allowClosingPage();
  }(this);
  runAtUiEdge(std::move(holding), "hold");
}

}  // namespace vantora
