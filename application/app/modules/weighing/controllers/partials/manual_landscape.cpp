// The manual bill screen's landscape layout weighs with this controller: a typed-weight item added or
// edited, the current item deleted, the bill reset, and every change copied into the manual bill's own
// controller (reached only through IManualBillLink) so that holding, issuing and paying see it.
#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/modules/report/services/i_manual_bill_link.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/widget/message_util.h"

#include <QColor>
#include <QDebug>

#include <exception>

namespace vantora {

namespace {

const QString kManualAlreadyBilled = QStringLiteral("TRANSACTION_ALREADY_BILLED");

IManualBillLink* manualBillLink() {
  Dependencies& registry = Dependencies::instance();
  if (!registry.isRegistered<IManualBillLink>()) return nullptr;
  return registry.find<IManualBillLink>();
}

}  // namespace

bool WeighingController::_isTempWeighingItem(const Weighing& item) {
  return !item.transactionItemId && !item.id && !item.materialId && !item.product &&
         (!item.materialName || item.materialName->isEmpty());
}

bool WeighingController::_isCurrentManualReportEffectivelyEmpty() const {
  if (!currentReport_.weighing) return true;
  for (const auto& item : *currentReport_.weighing)
    if (item && !_isTempWeighingItem(*item)) return false;
  return true;
}

QCoro::Task<bool> WeighingController::validateManual() {
  if (!services_.navigator) co_return false;
  if (userInputWeight_ == 0.0) co_return false;
  if (!isCameraConnectSuccess() && !isCurrentlyOneTimedEditingMode_) co_return false;
  co_return true;
}

QCoro::Task<> WeighingController::_addManualWeighingItemProcess() {
  const LifetimeGuard guard = lifetimeGuard();
  const double weight = userInputWeight_;
  setIsLoading(true);
  bool saved = false;
  try {
    if (!currentReport_.id) {
      hasSavedWeighingItem_ = true;
      auto creating = _createWeighingTransaction(weight);
      saved = co_await creating;
    } else {
      auto editing = _editWeighingTransaction(weight);
      saved = co_await editing;
    }
  } catch (...) {
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  if (!guard.alive()) co_return;
  setIsLoading(false);
  if (!saved) co_return;
  playSaveSuccess();
  _resetInputWeight();
  clearHighlight();
  setIsPackSelectionEnabled(true);
  setIsHotMenuPanelVisible(true);
  setHighlightProductSection(true);
  auto syncing = _syncManualProductSearchCurrentReport();
  co_await syncing;
}

QCoro::Task<> WeighingController::_syncManualProductSearchCurrentReport() {
  IManualBillLink* link = manualBillLink();
  if (!link) co_return;
  auto copies = std::make_shared<WeighingList>();
  if (currentReport_.weighing)
    for (const auto& item : *currentReport_.weighing)
      if (item && !_isTempWeighingItem(*item)) copies->append(std::make_shared<Weighing>(*item));
  Report& bill = link->manualReport();
  bill.id = currentReport_.id;
  bill.code = currentReport_.code;
  bill.date = currentReport_.date;
  bill.updatedAt = currentReport_.updatedAt;
  bill.reportType = currentReport_.reportType;
  // Its own customer record: the two bills change apart later.
  if (currentReport_.customer) bill.customer = std::make_shared<Customer>(*currentReport_.customer);
  bill.customerDetail = currentReport_.customerDetail;
  bill.staff = currentReport_.staff;
  bill.comment = currentReport_.comment;
  bill.carPlate = currentReport_.carPlate;
  bill.truckId = currentReport_.truckId;
  bill.truckNumber = currentReport_.truckNumber;
  bill.totalPrice = currentReport_.totalPrice;
  bill.weighingType = QStringLiteral("MANUAL");
  bill.weighing = copies;
  link->setManualSellingMode(isSellingMode_);
  link->initSlidableController();
  link->forceRefreshCurrentReport();
  auto holding = link->doHoldManualWeighingTransaction(true, false, link->manualReport());
  co_await holding;
}

void WeighingController::_runManualDeletionBackgroundTask(std::function<QCoro::Task<>()> task) {
  manualDeletionQueue_->tasks.append(std::move(task));
  if (manualDeletionQueue_->running) return;
  manualDeletionQueue_->running = true;
  launch(_drainManualDeletionQueue(manualDeletionQueue_));
}

QCoro::Task<> WeighingController::_drainManualDeletionQueue(std::shared_ptr<ManualLandscapeQueue> queue) {
  const LifetimeGuard guard = lifetimeGuard();
  while (!queue->tasks.isEmpty()) {
    auto task = queue->tasks.takeFirst();
    if (!guard.alive() || isClosed()) continue;
    try {
      auto running = task();
      co_await running;
    } catch (const std::exception& e) {
      qWarning().noquote() << "manual landscape: a background task failed:" << e.what();
    } catch (...) {
      qWarning().noquote() << "manual landscape: a background task failed";
    }
    ++queue->ran;
  }
  queue->running = false;
}

void WeighingController::_resetManualLandscapeReportState() {
  Report fresh;
  fresh.weighing = std::make_shared<WeighingList>(WeighingList{std::make_shared<Weighing>()});
  setCurrentReport(std::move(fresh));
  hasSavedWeighingItem_ = false;
  setIsSellingMode(false);
  _clearCustomerForNewManualBill();
  setOneTimedEditingMode(false);
  setCurrentWeighingItemIndex(1);
  _forceRefreshCurrentReport();
}

void WeighingController::resetLandscapeManualState() {
  _resetManualLandscapeReportState();
  _resetInputWeight();
  _forceRefreshCurrentReport();
}

QCoro::Task<> WeighingController::deleteManualCurrentWeighingItem(std::function<void()> onAlreadyBilled,
                                                                 std::function<void()> onFailed,
                                                                 std::function<void()> onSuccess) {
  const LifetimeGuard guard = lifetimeGuard();
  if (weighingType() != ReportWeighType::MANUAL) {
    onFailed();
    co_return;
  }
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const int index = currentWeighingItemIndex_;
  const std::optional<qint64> itemId = item ? (item->transactionItemId ? item->transactionItemId : item->id) : std::nullopt;
  const std::optional<qint64> billId = currentReport_.id;
  IShopSession* home = main();
  const bool landscape = home && home->isLandscapeImageEnabled();
  if (!item || !itemId) {
    onFailed();
    co_return;
  }
  auto emptied = [this, landscape] {
    return landscape ? _isCurrentManualReportEffectivelyEmpty()
                     : (!currentReport_.weighing || currentReport_.weighing->isEmpty());
  };
  auto startAnew = [this, landscape] {
    if (landscape) {
      _resetManualLandscapeReportState();
      return;
    }
    currentReport_.id.reset();
    hasSavedWeighingItem_ = false;
    setIsSellingMode(false);
    _clearCustomerForNewManualBill();
  };
  auto finish = [this, index] {
    setCurrentWeighingItemIndex(index - 1);
    _forceRefreshCurrentReport();
  };

  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  if (store && store->isEnabled()) {
    bool done = false;
    try {
      auto removing = store->removeTransactionItem(billId.value_or(-1), *itemId);
      const bool removed = co_await removing;
      if (!guard.alive()) co_return;
      if (removed) {
        if (currentReport_.weighing) currentReport_.weighing->removeOne(item);
        if (emptied()) {
          auto dropping = store->removeTransaction(billId.value_or(-1));
          co_await dropping;
          if (!guard.alive()) co_return;
          startAnew();
        }
        finish();
        done = true;
      }
    } catch (const std::exception& e) {
      qWarning().noquote() << "manual landscape: the queued line was not deleted:" << e.what();
    }
    if (!done) {
      onFailed();
      co_return;
    }
    onSuccess();
    _runManualDeletionBackgroundTask([this] { return _syncManualProductSearchCurrentReport(); });
    co_return;
  }

  IWeighingService* service = weighingService();
  if (!service) {
    onFailed();
    co_return;
  }
  auto deleting = service->deleteTransactionItem(*itemId);
  const Result<ApiResponse> answer = co_await deleting;
  if (!guard.alive()) co_return;
  if (answerStatusOf(answer) == 401) {
    if (dialogs()) {
      auto telling = MessageUtil::showSessionExpireNeedLoginDialog(*dialogs());
      co_await telling;
      if (!guard.alive()) co_return;
    }
    onFailed();
    co_return;
  }
  if (answerStatusOf(answer) != 200) {
    if (answerMessageOf(answer).value_or(QString()).contains(kManualAlreadyBilled))
      onAlreadyBilled();
    else
      onFailed();
    co_return;
  }
  if (currentReport_.weighing) currentReport_.weighing->removeOne(item);
  if (emptied()) {
    if (billId) {
      try {
        auto dropping = service->deleteTransaction(*billId);
        const Result<ApiResponse> dropped = co_await dropping;
        if (!guard.alive()) co_return;
        // The bill on screen starts anew whatever the answer; a bill the server kept is logged and said.
        if (answerStatusOf(dropped) != 200) {
          qWarning().noquote() << "manual landscape: the emptied bill" << *billId << "was not deleted, status"
                               << answerStatusOf(dropped).value_or(0) << answerMessageOf(dropped).value_or(QString());
          if (dialogs())
            dialogs()->snack(tr3(QStringLiteral("ลบบิลบนเซิร์ฟเวอร์ไม่สำเร็จ"),
                                 QStringLiteral("The bill was not deleted on the server"),
                                 QStringLiteral("ဆာဗာပေါ်ရှိ ဘေလ်ကို မဖျက်နိုင်ပါ")));
        }
      } catch (const std::exception& e) {
        qWarning().noquote() << "manual landscape: deleting the emptied bill failed:" << e.what();
      }
    }
    startAnew();
  }
  finish();
  onSuccess();
  _runManualDeletionBackgroundTask([this, billId, itemId] { return onDeleteWeighingFromBillHold(billId, itemId); });
  _runManualDeletionBackgroundTask([this] { return _syncManualProductSearchCurrentReport(); });
}

QCoro::Task<> WeighingController::removeAlreadyBilledManualLandscapeReport(std::optional<qint64> billId) {
  const LifetimeGuard guard = lifetimeGuard();
  if (billId && saving_.vault) {
    auto deleting = saving_.vault->deleteReport(*billId);
    co_await deleting;
    if (!guard.alive()) co_return;
  }
  if (IShopSession* home = main()) {
    auto fetching = home->fetchHoldBill();
    co_await fetching;
    if (!guard.alive()) co_return;
  }
  if (IManualBillLink* link = manualBillLink()) {
    auto reading = link->getAllReportFromVault();
    co_await reading;
    if (!guard.alive()) co_return;
  }
  _resetManualLandscapeReportState();
  _resetInputWeight();
  _forceRefreshCurrentReport();
  _runManualDeletionBackgroundTask([this] { return _syncManualProductSearchCurrentReport(); });
}

}  // namespace vantora
