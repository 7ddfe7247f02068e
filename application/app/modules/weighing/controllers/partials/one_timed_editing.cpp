// Correcting the saved items of a one-time bill: entering and leaving the correction, its caches and their
// restore, the confirm that sends every saved line again, the delete of the item on screen, and the
// footer's state C (back, preview, delete) that runs them.
#include "app/core/async.h"
#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/bill_preview.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/kit_dialogs.h"
#include "app/widget/message_util.h"

#include <QDebug>

#include <cmath>

namespace vantora {

namespace {

const QString kAlreadyBilled = QStringLiteral("TRANSACTION_ALREADY_BILLED");

QString upper(const std::optional<QString>& text) { return text ? text->toUpper() : QString(); }

bool isKgLine(const Weighing& item) { return item.unit == QLatin1String("KG"); }

}  // namespace

// ---- entering and leaving ------------------------------------------------------------------------------

void WeighingController::setOneTimedEditingMode(bool on) {
  setIsCurrentlyOneTimedEditingMode(on);
  setCurrentWeighingItemIndex(on ? 1 : std::max(weighingItemCount(), 1));
  if (on)
    onOneTimedEditingModeOn();
  else
    onOneTimedEditingModeOff();
  weightDeductions_->itemMoved();
  unitPrices_->itemMoved();
  emit viewStateChanged();
}

void WeighingController::_cacheSelectedMaterialForReversion() {
  const int count = weighingItemCount();
  if (count < 2) return;
  for (int i = 0; i + 1 < count; ++i) {
    const Weighing& item = *currentReport_.weighing->at(i);
    // Saved lines are known by their bill-line id here; a queued line by its row id.
    const qint64 key = WeightDeductions::itemKey(item);
    if (key != -1 && item.product) cachedSelectedMaterials_[key] = *item.product;
  }
}

void WeighingController::onOneTimedEditingModeOn() {
  _cacheSelectedMaterialForReversion();
  unitPrices_->_cacheUseModifiedPricePerUnitForReversion();
  weightDeductions_->cacheSavedForReversion();
  preventClosingPage();
  highlightToCurrentIndexSelectionSection();
  // Portrait shows the item-index picker only with its panel open.
  setIsHotMenuPanelVisible(true);
  const int count = weighingItemCount();
  if (assign(currentWeighingItemIndex_, count >= 2 ? count - 1 : 1)) emit currentWeighingItemIndexChanged();
}

void WeighingController::onOneTimedEditingModeOff() {
  setHighlightItemIndexSection(false);
  setHighlightProductSection(true);
  setHighlightCameraSection(false);
  setHighlightDeductionSection(false);
  setHighlightCustomerSection(false);
  setHighlightScaleSection(false);
  allowClosingPage();
  customerVehicle_->dropCachedCustomer();
  // A cancel in a later correction must not bring back the mode of this one.
  cachedIsSellingMode_.reset();
}

QCoro::Task<> WeighingController::enterPreviousItemEditingMode(QString code, qint64 materialId) {
  const LifetimeGuard guard = lifetimeGuard();
  auto reading = getQcTransactionByCode(code);
  co_await reading;
  if (!guard.alive()) co_return;
  setOneTimedEditingMode(true);
  unitPrices_->checkEditPriceExist(materialId);
}

void WeighingController::_leaveEditing() {
  setOneTimedEditingMode(false);
  unitPrices_->setIsManagerPriceChange(false);
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  unitPrices_->checkEditPriceExist(item && item->materialId ? *item->materialId : -1);
}

// ---- cancel ---------------------------------------------------------------------------------------------

void WeighingController::_revertSelectedMaterialForNotLastWeighingItem() {
  const int count = weighingItemCount();
  for (int i = 0; i + 1 < count; ++i) {
    Weighing& item = *currentReport_.weighing->at(i);
    const auto cached = cachedSelectedMaterials_.find(WeightDeductions::itemKey(item));
    if (cached == cachedSelectedMaterials_.end()) continue;
    const Product& material = cached->second;
    item.product = material;
    item.materialId = material.materialId;
    item.price = material.price;
    item.vantoMaterialId = material.id;
    item.materialName = material.name;
    item.materialImage = material.image;
    item.unit = material.unit;
  }
  cachedSelectedMaterials_.clear();
}

void WeighingController::_revertBuyAndSellMode() {
  if (!cachedIsSellingMode_) return;
  setIsSellingMode(*cachedIsSellingMode_);
  cachedIsSellingMode_.reset();
}

void WeighingController::_revertCustomer() { customerVehicle_->revertCustomer(); }

void WeighingController::_resetOneTimedWeighingItemBeingEdited() {
  isAnyOneOfOneTimedWeighingItemBeingEdited_ = false;
}

void WeighingController::revertEditingOneTimedWeighingTransactionProperties() {
  weightDeductions_->revertCachedSaved();
  _revertSelectedMaterialForNotLastWeighingItem();
  _revertBuyAndSellMode();
  _revertCustomer();
  _resetOneTimedWeighingItemBeingEdited();
  _forceRefreshCurrentReport();
}

// ---- confirm --------------------------------------------------------------------------------------------

void WeighingController::transferDataToCurrentReport(const Report& edited) {
  currentReport_.reportType = edited.reportType;
  currentReport_.customer = edited.customer;
  currentReport_.customerDetail = edited.customerDetail;
  currentReport_.carPlate = edited.carPlate;
  currentReport_.truckId = edited.truckId;
  currentReport_.truckNumber = edited.truckNumber;
  if (!currentReport_.weighing || !edited.weighing) return;
  for (const auto& entry : *currentReport_.weighing) {
    Weighing& item = *entry;
    if (!item.transactionItemId) continue;
    for (const auto& sentEntry : *edited.weighing) {
      const Weighing& sent = *sentEntry;
      if (sent.transactionItemId != item.transactionItemId) continue;
      item.weighingIn = sent.weighingIn;
      item.weighingOut = sent.weighingOut;
      item.deductList = sent.deductList;
      item.deductName = sent.deductName;
      item.deductVolume = sent.deductVolume;
      item.inputType = sent.inputType;
      item.price = sent.price;
      item.packProductIds = std::make_shared<QList<qint64>>(sent.packProductIds ? *sent.packProductIds : QList<qint64>{});
      item.vantoMaterialId = sent.vantoMaterialId;
      item.isEditPrice = sent.isEditPrice;
      item.qcStatus = sent.qcStatus;
      item.calculateWeightAndPrice();
      break;
    }
  }
  _forceRefreshCurrentReport();
}

QCoro::Task<bool> WeighingController::doEditingOneTimedWeighingTransactionFetch(std::optional<bool> isQcPending) {
  const LifetimeGuard guard = lifetimeGuard();
  // The save of a new item runs this first: without a correction there is nothing to send again.
  if (!isCurrentlyOneTimedEditingMode_ && !isAnyOneOfOneTimedWeighingItemBeingEdited_) co_return true;
  if (weighingItemCount() < 2) co_return true;

  Report copy = plainCopy(currentReport_);
  _fillReportHeader(copy, false, false);
  const bool sell = copy.reportType == QLatin1String("SELL");
  const QList<qint64> ticked = _tickedPackIds();
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;
  const bool qcDeduction = branch && branch->enableQCDeduction == true;
  WeighingList& items = *copy.weighing;
  for (qsizetype i = 0; i + 1 < items.size(); ++i) {
    Weighing& item = *items[i];
    const std::optional<Product>& material = item.product;
    const qint64 key = WeightDeductions::itemKey(item);
    const QList<qint64> packs =
        isCurrentlyOneTimedEditingMode_ ? (item.packProductIds ? *item.packProductIds : QList<qint64>{}) : ticked;
    const double net = std::abs(item.weighingIn.value_or(0.0) - item.weighingOut.value_or(0.0));
    const bool qcAsked = material && material->requireQC && net > material->quantityThreshold && !sell;
    const QString status = upper(item.qcStatus);
    const bool qcFixed = (status == QLatin1String("PENDING") || status == QLatin1String("COMPLETE")) && qcDeduction;
    if (qcFixed) weightDeductions_->removeSaved(key);

    item.deductList.reset();
    if (!qcFixed) {
      const auto& saved = weightDeductions_->savedWeightDeductions();
      const auto byKey = saved.find(key);
      if (byKey != saved.end()) {
        const auto byMaterial = byKey->second.find(item.materialId.value_or(-1));
        if (byMaterial != byKey->second.end()) item.deductList = std::make_shared<QList<DeductWeight>>(byMaterial->second);
      }
    }
    if (qcFixed || isQcPending == true) {
      item.deductVolume.reset();
      item.deductName.reset();
    } else {
      const double volume = item.netDeductVolume();
      item.deductVolume = volume;
      item.deductName = item.deductList ? WeightDeductions::_generateWeightDeductionText(*item.deductList)
                                        : (volume > 0 ? formatDecimal(volume, 2) : QString());
    }
    item.price = unitPrices_->_getPricePerUnit(material, isSellingMode_, item.isEditPrice.value_or(false), net);
    item.inputType = isKgLine(item) ? QStringLiteral("weighing") : QStringLiteral("manual");
    item.vantoMaterialId = material ? material->id : std::nullopt;
    item.packProductIds = std::make_shared<QList<qint64>>(packs);
    item.isEditPrice = material && unitPrices_->getUseModifiedPricePerUnitForMaterials(material, std::nullopt) &&
                       item.isEditPrice == true;
    // A finished check stays finished: sending it as not required would drop its result.
    if (status != QLatin1String("COMPLETE"))
      item.qcStatus = isQcOn() && (qcAsked || status == QLatin1String("PENDING")) ? QStringLiteral("PENDING")
                                                                                 : QStringLiteral("NOT_REQUIRED");
    if (!item.qcRequestBy) {
      const QString user = deviceUserName();
      item.qcRequestBy = user.isEmpty() ? std::nullopt : std::optional<QString>(user);
    }
    item.calculateWeightAndPrice();
  }
  items.removeLast();

  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    std::vector<OfflineWeighingTransactionItem> lines;
    const QList<qint64> rows = billSaving_->queuedRows();
    for (qsizetype i = 0; i < items.size(); ++i) {
      const Weighing& item = *items[i];
      _ModifiedOfflineWeighingTransactionItem line;
      // The queue rows follow the items by position.
      line.id = i < rows.size() ? rows[i] : 0;
      line.deductName = item.deductName.value_or(QString());
      line.deductVolume = item.deductVolume.value_or(0);
      line.vantoMaterialId = item.vantoMaterialId.value_or(0);
      line.materialId = item.product ? item.product->materialId.value_or(0) : 0;
      line.materialName = item.product ? item.product->name.value_or(QString()) : QString();
      line.price = item.price.value_or(0);
      lines.push_back(OfflineWeighingTransactionItem::modified(std::move(line)));
    }
    OfflineTransactionEdit edit;
    edit.transactionId = billSaving_->queuedBillId().value_or(-1);
    edit.carNumber = copy.carPlate.value_or(QString());
    edit.customerDetail = copy.customerDetail.value_or(QString());
    edit.customerId = copy.customer ? copy.customer->id : std::nullopt;
    edit.weightType = copy.weighingType.value_or(QString());
    edit.type = copy.reportType.value_or(QString());
    edit.items = std::move(lines);
    auto queueing = store->editTransaction(std::move(edit));
    const auto queued = co_await queueing;
    if (!guard.alive() || !queued) co_return false;
    transferDataToCurrentReport(copy);
    _resetOneTimedWeighingItemBeingEdited();
    co_return true;
  }

  IWeighingService* service = weighingService();
  if (!service) co_return false;
  auto sending = service->editWeighingAllTransaction(copy, false, false);
  const Result<ReportCreateResponse> answer = co_await sending;
  if (!guard.alive()) co_return false;
  if (answer && answer.value().statusCode == 200) {
    const std::optional<Report>& data = answer.value().report;
    currentReport_.code = data ? data->code : std::nullopt;
    currentReport_.date = data ? data->date : nullptr;
    currentReport_.totalPrice = data ? data->totalPrice : std::nullopt;
    _resetOneTimedWeighingItemBeingEdited();
    transferDataToCurrentReport(copy);
    if (home) {
      auto fetching = home->fetchHoldBill();
      co_await fetching;
      if (!guard.alive()) co_return true;
    }
    launch(doHoldOneTimedWeighingTransaction(true));
    co_return true;
  }
  setIsError(true);
  weightDeductions_->revertCachedSaved();
  _revertSelectedMaterialForNotLastWeighingItem();
  _resetOneTimedWeighingItemBeingEdited();
  _forceRefreshCurrentReport();
  auto telling = _showEditFailure(ApiResponse(writeStatusOf(answer), writeMessageOf(answer)));
  co_await telling;
  co_return false;
}

QCoro::Task<> WeighingController::_showEditFailure(ApiResponse answer) {
  const LifetimeGuard guard = lifetimeGuard();
  auto clearFlags = [this] {
    isError_ = false;
    unitPrices_->setIsPinCheckInProgress(false);
  };
  if (!dialogs()) co_return;
  if (answer.statusCode == 401) {
    auto showing = MessageUtil::showSessionExpireNeedLoginDialog(*dialogs());
    co_await showing;
    co_return;
  }
  const QString message = answer.message().value_or(QString());
  if (message.contains(kAlreadyBilled)) {
    const std::optional<qint64> billId = currentReport_.id;
    auto showing = MessageUtil::showErrorMessageDialog(*dialogs(), QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
    co_await showing;
    if (!guard.alive()) co_return;
    auto removing = removeAlreadyBilledOneTimedReport(billId);
    co_await removing;
    if (!guard.alive()) co_return;
    _resetInputWeight();
    clearFlags();
    co_return;
  }
  // No answer at all: the caller's snackbar asks to check the connection; an empty message box would not.
  if (!message.isEmpty()) {
    auto showing = MessageUtil::showErrorMessage(*dialogs(), message);
    co_await showing;
    if (!guard.alive()) co_return;
  }
  clearFlags();
}

// ---- delete ---------------------------------------------------------------------------------------------

void WeighingController::resetOneTimedReportStateAfterDeletingLastItem() {
  Report fresh;
  fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
  setCurrentReport(std::move(fresh));
  clearOfflineWeighingTransaction();
  hasSavedWeighingItem_ = false;
  setIsSellingMode(false);
  unsetCustomer();
  setCurrentWeighingItemIndex(1);
  _forceRefreshCurrentReport();
}

void WeighingController::onDeleteOneTimedCurrentWeighingItemAtLast() {
  if (!highlightItemIndexSection_) return;
  setHighlightItemIndexSection(false);
  setHighlightProductSection(true);
}

QCoro::Task<bool> WeighingController::_dropHeldCopy(std::optional<qint64> billId) {
  const LifetimeGuard guard = lifetimeGuard();
  if (billId && saving_.vault) {
    auto deleting = saving_.vault->deleteReport(*billId);
    co_await deleting;
    if (!guard.alive()) co_return false;
  }
  if (IShopSession* home = main()) {
    auto fetching = home->fetchHoldBill();
    co_await fetching;
    if (!guard.alive()) co_return false;
  }
  auto listing = heldBills_->reload();
  co_await listing;
  co_return guard.alive();
}

QCoro::Task<> WeighingController::removeAlreadyBilledOneTimedReport(std::optional<qint64> billId) {
  auto dropping = _dropHeldCopy(billId);
  if (!co_await dropping) co_return;
  setOneTimedEditingMode(false);
  resetOneTimedReportStateAfterDeletingLastItem();
}

QCoro::Task<> WeighingController::onDeleteWeighingFromBillHold(std::optional<qint64> billId, std::optional<qint64> itemId) {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  if (home && home->isOfflineModeEnabled()) co_return;
  if (!saving_.vault) co_return;
  if (!itemId) {
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    if (item) itemId = item->transactionItemId ? item->transactionItemId : item->id;
  }
  if (!itemId) co_return;
  auto removing = removeHeldLine(*saving_.vault, guard, billId, *itemId);
  const HeldLineRemoval removal = co_await removing;
  if (!guard.alive() || !removal.removed) co_return;
  if (removal.billDropped) {
    unsetCustomer();
    hasSavedWeighingItem_ = false;
    setIsSellingMode(false);
  }
  auto listing = heldBills_->reload();
  co_await listing;
}

QCoro::Task<bool> WeighingController::_isLineGoneFromServer(qint64 itemId) {
  const LifetimeGuard guard = lifetimeGuard();
  IWeighingService* service = weighingService();
  IShopSession* home = main();
  const auto branch = home ? home->currentBranchId() : std::nullopt;
  if (!service || !branch || !currentReport_.code) co_return false;
  auto reading = service->getAllWeighingTransaction(*currentReport_.code, *branch, false, {}, 0);
  const ReportSearchResponse page = co_await reading;
  if (!guard.alive() || !page.days) co_return false;
  bool billFound = false;
  for (const auto& day : *page.days)
    for (const Report& bill : day.reports) {
      if (bill.code != currentReport_.code) continue;
      billFound = true;
      if (bill.weighing)
        for (const auto& line : *bill.weighing)
          if (line->transactionItemId == itemId || line->id == itemId) co_return false;
    }
  co_return billFound;
}

QCoro::Task<> WeighingController::deleteOneTimedCurrentWeighingItem(std::function<void()> onAlreadyBilled,
                                                                   std::function<void()> onFailed,
                                                                   std::function<void()> onSuccess) {
  const LifetimeGuard guard = lifetimeGuard();
  if (weighingType() != ReportWeighType::ONE_TIME) {
    onFailed();
    co_return;
  }
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const int index = currentWeighingItemIndex_;
  auto removeFromBill = [this, item, index] {
    if (currentReport_.weighing) currentReport_.weighing->removeOne(item);
    _forceRefreshCurrentReport();
    setCurrentWeighingItemIndex(index - 1);
  };

  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    bool done = false;
    try {
      const qsizetype position = index - 1;
      const QList<qint64> rows = billSaving_->queuedRows();
      if (item && position >= 0 && position < rows.size()) {
        auto removing = store->removeTransactionItem(billSaving_->queuedBillId().value_or(-1), rows[position]);
        const bool removed = co_await removing;
        if (!guard.alive()) co_return;
        if (removed) {
          removeFromBill();
          billSaving_->removeQueuedRowAt(position);
          if (weighingItemCount() <= 1) {
            setIsCurrentlyOneTimedEditingMode(false);
            auto dropping = store->removeTransaction(billSaving_->queuedBillId().value_or(-1));
            co_await dropping;
            if (!guard.alive()) co_return;
            onOneTimedEditingModeOff();
            resetOneTimedReportStateAfterDeletingLastItem();
            onDeleteOneTimedCurrentWeighingItemAtLast();
          }
          done = true;
        }
      }
    } catch (const std::exception& e) {
      qWarning().noquote() << "weighing screen: the queued line was not deleted:" << e.what();
      done = false;
    }
    if (done)
      onSuccess();
    else
      onFailed();
    co_return;
  }

  const std::optional<qint64> itemId = item ? (item->transactionItemId ? item->transactionItemId : item->id) : std::nullopt;
  IWeighingService* service = weighingService();
  if (!itemId || !service) {
    onFailed();
    co_return;
  }
  const std::optional<qint64> billId = currentReport_.id;
  auto deleting = service->deleteTransactionItem(*itemId);
  const Result<ApiResponse> answer = co_await deleting;
  if (!guard.alive()) co_return;
  bool deleted = answerStatusOf(answer) == 200;
  if (!deleted && answerStatusOf(answer) == 404) {
    // The line is gone when the first answer was lost and the delete sent again, or another device deleted
    // it: the bill as the server has it now tells.
    auto checking = _isLineGoneFromServer(*itemId);
    deleted = co_await checking;
    if (!guard.alive()) co_return;
  }
  if (!deleted) {
    if (answerMessageOf(answer).value_or(QString()).contains(kAlreadyBilled))
      onAlreadyBilled();
    else
      onFailed();
    co_return;
  }
  removeFromBill();
  if (weighingItemCount() > 1) {
    auto holding = onDeleteWeighingFromBillHold(billId, itemId);
    co_await holding;
    if (!guard.alive()) co_return;
    onSuccess();
    co_return;
  }
  setIsCurrentlyOneTimedEditingMode(false);
  onOneTimedEditingModeOff();
  if (billId) {
    auto dropping = service->deleteTransaction(*billId);
    const Result<ApiResponse> dropped = co_await dropping;
    if (!guard.alive()) co_return;
    // The bill on screen starts anew whatever the answer; a bill the server kept is said so.
    if (answerStatusOf(dropped) != 200) {
      qWarning().noquote() << "weighing screen: the emptied bill" << *billId << "was not deleted, status"
                           << answerStatusOf(dropped).value_or(0) << answerMessageOf(dropped).value_or(QString());
      if (dialogs())
        dialogs()->snack(tr3(QStringLiteral("ลบบิลบนเซิร์ฟเวอร์ไม่สำเร็จ"), QStringLiteral("The bill was not deleted on the server"),
                             QStringLiteral("ဆာဗာပေါ်ရှိ ဘေလ်ကို မဖျက်နိုင်ပါ")));
    }
  }
  auto holding = onDeleteWeighingFromBillHold(billId, itemId);
  co_await holding;
  if (!guard.alive()) co_return;
  resetOneTimedReportStateAfterDeletingLastItem();
  onDeleteOneTimedCurrentWeighingItemAtLast();
  onSuccess();
}

bool WeighingController::isOneTimedWeighingSaveButtonEnabled() const {
  const std::shared_ptr<Weighing> last = lastWeighingItem();
  const bool weight = useInputWeightInstead() ? userInputWeight_ > 0 : (weightScaleValue_ > 0 && isWeightScaleConnected());
  return isCameraConnectSuccess() && weight && last && last->materialId.has_value();
}

// ---- the footer's state C -------------------------------------------------------------------------------

QCoro::Task<> WeighingController::footerBack() {
  const LifetimeGuard guard = lifetimeGuard();
  auto check = weightDeductions_->showDeductDialog();
  const bool fits = co_await check;
  if (!guard || !fits) co_return;
  auto leaving = _onOneTimedWeighingBackButtonPressed();
  co_await leaving;
}

QCoro::Task<> WeighingController::_onOneTimedWeighingBackButtonPressed() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!isAnyOneOfOneTimedWeighingItemBeingEdited_) {
    _leaveEditing();
    co_return;
  }
  if (!dialogs()) co_return;
  ConfirmOptions options;
  options.message = tr3(QStringLiteral("ยืนยันการแก้ไข"), QStringLiteral("Confirm the changes"), QStringLiteral("ပြင်ဆင်မှုကို အတည်ပြုပါ"));
  options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုသည်"));
  options.cancelLabel = tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"), QStringLiteral("မလုပ်တော့ပါ"));
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive()) co_return;
  if (!outcome.confirmed) {
    revertEditingOneTimedWeighingTransactionProperties();
    _leaveEditing();
    co_return;
  }
  try {
    auto saving = _saveCorrectionUnderOverlay();
    co_await saving;
  } catch (...) {
    if (guard.alive()) _leaveEditing();
    throw;
  }
  if (!guard.alive()) co_return;
  _leaveEditing();
}

QCoro::Task<bool> WeighingController::_saveCorrectionUnderOverlay() {
  const LifetimeGuard guard = lifetimeGuard();
  setIsLoading(true);
  bool stored = false;
  try {
    auto saving = doEditingOneTimedWeighingTransactionFetch(std::nullopt);
    stored = co_await saving;
  } catch (...) {
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  if (!guard.alive()) co_return false;
  if (!stored && dialogs())
    dialogs()->snack(tr3(QStringLiteral("ไม่สามารถแก้ไขข้อมูลได้ กรุณาตรวจสอบอินเทอร์เน็ต"),
                         QStringLiteral("The changes could not be saved. Please check the internet connection"),
                         QStringLiteral("ပြင်ဆင်မှုကို မသိမ်းနိုင်ပါ။ အင်တာနက်ကို စစ်ဆေးပါ")));
  setIsLoading(false);
  co_return stored;
}

QCoro::Task<> WeighingController::footerDeleteItem() {
  const LifetimeGuard guard = lifetimeGuard();
  if (!dialogs()) co_return;
  ConfirmOptions options;
  options.message = deleteItemLabel();
  options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"), QStringLiteral("အတည်ပြုသည်"));
  options.cancelLabel = backLabel();
  options.confirmColor = QColor(QStringLiteral("#FF6C6C"));
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive() || !outcome.confirmed) co_return;
  // The bill as it was when the delete was confirmed: the delete may start a new one.
  const std::optional<qint64> billId = currentReport_.id;
  setIsLoading(true);
  enum class Outcome { AlreadyBilled, Failed, Success } result = Outcome::Failed;
  try {
    auto deleting = deleteOneTimedCurrentWeighingItem([&result] { result = Outcome::AlreadyBilled; },
                                                      [&result] { result = Outcome::Failed; },
                                                      [&result] { result = Outcome::Success; });
    co_await deleting;
  } catch (...) {
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  if (!guard.alive()) co_return;
  setIsLoading(false);
  if (result == Outcome::Success) {
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    unitPrices_->checkEditPriceExist(item && item->materialId ? *item->materialId : -1);
  } else if (result == Outcome::AlreadyBilled) {
    auto telling = MessageUtil::showErrorMessageDialog(*dialogs(), QStringLiteral("บิลนี้ถูกออกบิลแล้ว"));
    co_await telling;
    if (!guard.alive()) co_return;
    auto removing = removeAlreadyBilledOneTimedReport(billId);
    co_await removing;
  }
  emit viewStateChanged();
}

QVariantList WeighingController::billPreviewRows() {
  QList<BillPreviewInput> inputs;
  const int count = weighingItemCount();
  for (int i = 0; i + 1 < count; ++i) {
    const Weighing& line = *currentReport_.weighing->at(i);
    BillPreviewInput input;
    input.materialName = line.product && line.product->name ? *line.product->name : line.materialName.value_or(QString());
    input.netWeight = line.netWeight();
    input.unit = line.unit.value_or(QString());
    input.deductions = weightDeductions_->getCurrentWeightDeductionListFor(line);
    input.pricePerUnit = unitPrices_->getPricePerUnitFor(line);
    inputs.push_back(std::move(input));
  }
  const QString language = services_.languageCode ? services_.languageCode() : QStringLiteral("th");
  return vantora::billPreviewRows(buildBillPreview(inputs), language);
}

QCoro::Task<> WeighingController::footerPreview() {
  if (!dialogs()) co_return;
  auto showing = dialogs()->open(QStringLiteral("BillPreview"), {{QStringLiteral("rows"), billPreviewRows()}});
  co_await showing;
}

void WeighingController::pressFooterBack() { runAtUiEdge(footerBack(), "back from editing"); }

void WeighingController::pressFooterDelete() { runAtUiEdge(footerDeleteItem(), "delete item"); }

void WeighingController::pressFooterPreview() { runAtUiEdge(footerPreview(), "bill preview"); }

}  // namespace vantora
