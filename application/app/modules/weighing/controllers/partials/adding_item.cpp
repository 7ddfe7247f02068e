// Adding a weighing item: the save button's rule, the checks, the steadiness countdown and the save
// itself, followed by the backup copy among the held bills.
#include "app/core/async.h"
#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/log/crash_report_service.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/weighing_countdown_ticker.h"
#include "app/shared/utils/connectivity.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/widget/message_util.h"

#include <QDebug>

namespace vantora {

namespace adding_item_detail {

// Tests whether an id is present, not its value, so an id of 0 counts as chosen. A null line is
// answered with false.
bool addingHasMaterialId(const std::shared_ptr<Weighing>& item) {
  return item && (item->materialId || (item->product && item->product->materialId));
}

}  // namespace adding_item_detail
using namespace adding_item_detail;

// Created on first use and then reused, so each countdown restarts the same object.
WeighingCountdownTicker* WeighingController::countdownTicker() {
  if (!countdownTicker_) countdownTicker_ = new WeighingCountdownTicker(this);
  return countdownTicker_;
}

// While bills are being queued, a missing connection does not stop a save, and the save button
// stays off for trucks.
bool WeighingController::offlineEnabled() const { return billSaving_->isQueueing(); }

// Combines independent conditions into the button's state without telling the user which one
// failed; validate() repeats part of them with messages after the press.
bool WeighingController::isSaveButtonEnabled() const {
  const ReportWeighType type = weighingType();
  const int stored = storedOneTimeType();
  // Either value lifts the material requirement: a truck or a typed car number is then enough, and
  // the camera is not asked for.
  const bool withoutMaterial = oneTimeType() == 2 || stored == 3;
  const std::shared_ptr<Weighing> last = lastWeighingItem();

  const bool weightAvailable = isWeightScaleConnected() || isInputWeightValid();
  bool vehicle = false;
  if (withoutMaterial) {
    vehicle = isTruckEnable() || !carNumberText().isEmpty();
  } else if (isTruckEnable()) {
    vehicle = addingHasMaterialId(last);
  } else if (type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY) {
    vehicle = !carNumberText().isEmpty() && addingHasMaterialId(last);
  } else {
    vehicle = addingHasMaterialId(last);
  }
  // With trucks on, the number must be filled in and bills must not be going to the offline queue.
  // With trucks off, this condition is always met.
  const bool truckNumberGiven = !isTruckEnable() || (!offlineEnabled() && !truckNumber().isEmpty());
  bool vehicleWeight = true;
  // For these two types the scale must show more than the empty vehicle. A chosen truck with an id
  // is used first, otherwise the car, whose missing weight counts as 0. A truck of 3000 blocks at
  // 3000 and allows 3001; a truck without a positive weight blocks at any reading.
  if (stored == 1 || stored == 2) {
    if (!selectedTruck() || !selectedTruck()->id) {
      vehicleWeight = weightScaleValue_ > selectedCar().weight.value_or(0.0);
    } else {
      vehicleWeight = selectedTruck()->weight > 0 && weightScaleValue_ > selectedTruck()->weight;
    }
  }
  // Stands before the continuous shortcut on purpose of order: a continuous weighing skips the
  // conditions below, but still needs the camera unless it is a weigh-out or needs no material.
  if (!withoutMaterial && !isCameraConnectSuccess() && type != ReportWeighType::OUT) return false;
  if (isContinuous_) return true;
  return weightAvailable && vehicle && truckNumberGiven && vehicleWeight;
}

// Stops at the first failed check, so the order of the branches decides which message the user
// sees. Returns false even when there are no dialogs to show it with.
QCoro::Task<bool> WeighingController::validate() {
  const ReportWeighType type = weighingType();
  const std::shared_ptr<Weighing> last = lastWeighingItem();
  QString failure;
  if (!isWeightScaleConnected() && !isInputWeightValid()) {
    failure = QStringLiteral("กรุณาเชื่อมต่อเครื่องชั่ง");
  } else if ((type == ReportWeighType::IN_OUT || type == ReportWeighType::IN || type == ReportWeighType::OUT) &&
             !scaleFeed_->isUsingUsbWeightScale()) {
    failure = QStringLiteral("กรุณาใช้เครื่องชั่งแบบมีสาย");
  } else if (type != ReportWeighType::OUT && !isCameraConnectSuccess()) {
    failure = QStringLiteral("กรุณาเชื่อมต่อกล้อง");
  } else if (isProductRequire_ && (!last || !last->materialName || last->materialName->isEmpty())) {
    failure = QStringLiteral("กรุณาเลือกสินค้า");
  } else if (!isTruckEnable() && !isTruckEnableOut() && isCarNumberRequire_ && carNumberController_->text().isEmpty()) {
    failure = QStringLiteral("กรุณาเลือกรถ");
  } else if (isCustomerRequire_ && customerController_->text().isEmpty()) {
    failure = QStringLiteral("กรุณาเลือกลูกค้า");
  } else if ((isInputWeightValid() ? userInputWeight_ : weightScaleValue_) <= 0) {
    failure = tr3(QStringLiteral("ไม่สามารถบันทึกรายการได้ เนื่องจากน้ำหนักต้องมากกว่า 0"),
                  QStringLiteral("Cannot save the item because the weight must be greater than 0"));
  }
  if (failure.isEmpty()) co_return true;
  if (dialogs()) {
    auto showing = MessageUtil::showErrorMessageDialog(*dialogs(), failure);
    co_await showing;
  }
  co_return false;
}

// Entry for each save, with one path for MANUAL and one for the scale types. Each path has its own
// busy flag, and both block closing the page while they run. The controller may be destroyed
// during any co_await, so the guard is checked before members are touched again.
QCoro::Task<> WeighingController::newWeighing() {
  const LifetimeGuard guard = lifetimeGuard();
  if (weighingType() == ReportWeighType::MANUAL) {
    auto checking = validateManual();
    if (!co_await checking || !guard.alive()) co_return;
    if (connectionStatus_ == ConnectivityKind::None && !offlineEnabled()) {
      auto confirming = confirmNoInternet();
      const bool noInternet = co_await confirming;
      if (!guard.alive()) co_return;
      // A true answer ends the save with the connection dialog; a false one lets it go on.
      if (noInternet) {
        auto showing = showCheckInternetConnectionDialog();
        co_await showing;
        co_return;
      }
    }
    // Checked after the dialogs above, since another save may have started while they were
    // awaited.
    if (isProcessing_) co_return;
    isPreventClosingPage_ = true;
    setIsProcessing(true);
    try {
      auto adding = _afterQcRemark([this] { return _addManualWeighingItemProcess(); });
      co_await adding;
    } catch (...) {
      // The flags must be released before rethrowing, or the page would stay locked after an
      // error. The exception goes on to the caller, which reports it.
      if (guard.alive()) {
        setIsProcessing(false);
        isPreventClosingPage_ = false;
      }
      throw;
    }
    if (!guard.alive()) co_return;
    setIsProcessing(false);
    isPreventClosingPage_ = false;
    co_return;
  }

  if (isSubmitting_) co_return;
  // Set before the first co_await, so a second press during validation, remark or countdown
  // returns at once.
  isSubmitting_ = true;
  isPreventClosingPage_ = true;
  try {
    auto steps = _afterQcRemark([this] { return _validateAndAddWeighingItem(); });
    co_await steps;
  } catch (...) {
    if (guard.alive()) {
      isPreventClosingPage_ = false;
      isSubmitting_ = false;
    }
    throw;
  }
  if (!guard.alive()) co_return;
  isPreventClosingPage_ = false;
  isSubmitting_ = false;
}

// With a QC request the remark comes first and its confirmation runs `step`; else `step` runs at once.
QCoro::Task<> WeighingController::_afterQcRemark(std::function<QCoro::Task<>()> step) {
  if (!isQcRequired_) {
    auto running = step();
    co_await running;
    co_return;
  }
  auto asking = _showQcConfirmedDialog(
      [step](QString) -> QCoro::Task<> {
        auto running = step();
        co_await running;
      },
      false);
  co_await asking;
}

// The typed weight is reset after the add step returns, whether or not it stored anything. It is
// kept when validation fails or when the step throws.
QCoro::Task<> WeighingController::_validateAndAddWeighingItem() {
  const LifetimeGuard guard = lifetimeGuard();
  auto checking = validate();
  const bool valid = co_await checking;
  if (!valid || !guard.alive()) co_return;
  auto adding = _addWeighingItemProcess();
  co_await adding;
  if (guard.alive()) _resetInputWeight();
}

void WeighingController::newWeighingFromView() {
  // The edge of the save-item buttons: an error is logged as non-fatal and the standard message shown.
  auto edge = [](WeighingController* self, LifetimeGuard guard) -> QCoro::Task<> {
    // C++ does not allow co_await inside a catch handler, so the handlers only note the text and
    // the awaiting work follows after them.
    QString failure;
    try {
      auto saving = self->newWeighing();
      co_await saving;
    } catch (const std::exception& error) {
      failure = QString::fromUtf8(error.what());
    } catch (...) {
      failure = QStringLiteral("unknown error");
    }
    if (failure.isEmpty()) co_return;
    auto recording = CrashReportService::recordError(QStringLiteral("newWeighing: ") + failure);
    co_await recording;
    // The error is recorded even if the controller has gone meanwhile; only the message needs it
    // alive.
    if (!guard.alive()) co_return;
    self->_reportActionError(failure);
  };
  // The controller and guard are passed as parameters, which are copied into the coroutine's
  // frame. Captures would live in `edge`, which ends when this method returns while the coroutine
  // may still be suspended.
  launch(edge(this, lifetimeGuard()));
}

void WeighingController::_reportActionError(const QString& failure) {
  qWarning().noquote() << "weighing action failed:" << failure;
  if (!dialogs()) return;
  launch(MessageUtil::showErrorMessageDialog(
      *dialogs(), tr3(QStringLiteral("ขออภัย! พบข้อผิดพลาดบางประการ กรุณาลองใหม่อีกครั้ง"),
                      QStringLiteral("Sorry! Something went wrong. Please try again"))));
}

// True tells the caller to stop. Without a shop session there is nobody to ask, and the save goes
// on.
QCoro::Task<bool> WeighingController::showOfflineModeDialogIfNoInternet() {
  IShopSession* home = main();
  if (!home) co_return false;
  auto asking = home->showOfflineModeDialogIfNoInternet();
  co_return co_await asking;
}

void WeighingController::playSaveSuccess() {
  if (saving_.playSaveSuccess) saving_.playSaveSuccess();
}

// Runs one scale save in order: offline prompt, steadiness countdown, connection check, store,
// backup copy, screen reset. An early return before the store leaves the bill unsaved.
QCoro::Task<> WeighingController::_addWeighingItemProcess() {
  const LifetimeGuard guard = lifetimeGuard();
  IShopSession* home = main();
  {
    auto asking = showOfflineModeDialogIfNoInternet();
    const bool stop = co_await asking;
    if (stop || !guard.alive()) co_return;
  }
  // A continuous weighing starts from the previous vehicle's weigh-out: the line's, else the route's.
  double weight = weightScaleValue_;
  if (weighingTypeContinuous()) {
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    weight = item && item->weighingOut ? *item->weighingOut : weighingOutArgument_;
  }

  // A typed weight has nothing to settle, so it skips both the countdown and the connection
  // question.
  if (!(useInputWeightInstead() && userInputWeight_ > 0)) {
    launch(initConnectivity());
    std::function<void(std::optional<double>)> accept;
    // The callback writes to the local `weight` by reference, which holds because this coroutine's
    // frame stays alive while it awaits the countdown. For a continuous weighing it is left empty,
    // so the previous weigh-out is not replaced by the live reading.
    if (!weighingTypeContinuous()) {
      accept = [&weight](std::optional<double> accepted) {
        if (accepted) weight = *accepted;
      };
    }
    auto counting = showCountdownWeighing(accept);
    const bool steady = co_await counting;
    if (!guard.alive()) co_return;
    if (!steady) {
      auto failing = showCountdownWeighingError();
      co_await failing;
      co_return;
    }
    if (connectionStatus_ == ConnectivityKind::None && !offlineEnabled()) {
      auto confirming = confirmNoInternet();
      const bool noInternet = co_await confirming;
      if (!guard.alive()) co_return;
      if (noInternet) {
        auto showing = showCheckInternetConnectionDialog();
        co_await showing;
        co_return;
      }
    }
  }

  co_await sleepFor(500);
  if (!guard.alive()) co_return;

  setIsProcessing(true);
  setIsLoading(true);
  // A valid typed weight wins over the others. With a previous weigh-out of 900 and nothing typed,
  // a continuous weighing saves 900 whatever the scale shows.
  const double toSave = isInputWeightValid() ? userInputWeight_ : weight;
  bool saved = false;
  try {
    // The first line creates the bill and later lines edit it, so the new line must already be in
    // the list when this runs.
    if (weighingItemCount() == 1) {
      hasSavedWeighingItem_ = true;
      auto creating = _createWeighingTransaction(toSave);
      saved = co_await creating;
    } else {
      auto editing = _editWeighingTransaction(toSave);
      saved = co_await editing;
    }
  } catch (...) {
    // Both flags are released before rethrowing, or the page would keep showing a running save.
    if (guard.alive()) {
      setIsProcessing(false);
      setIsLoading(false);
    }
    throw;
  }
  if (!guard.alive()) co_return;
  setIsProcessing(false);
  setIsLoading(false);

  // The held copy follows whatever the save answered.
  if (home) {
    // Awaited before the backup is launched, so the held bills are reloaded first.
    auto reloading = home->fetchHoldBill();
    co_await reloading;
    if (!guard.alive()) co_return;
  }
  launch(doHoldOneTimedWeighingTransaction(true));

  // A refused save keeps the highlight and the current deductions, so the user can try again with
  // the same input.
  if (!saved) co_return;
  playSaveSuccess();
  clearHighlight();
  weightDeductions_->clearCurrentWeightDeduction();
  setIsHotMenuPanelVisible(true);
  setHighlightItemIndexSection(false);
  setHighlightProductSection(true);
}

// Answers whether the weight may be saved, and hands the accepted reading to `callback`. When the
// countdown is off it answers true with no reading, and the caller keeps the weight it already
// has.
QCoro::Task<bool> WeighingController::showCountdownWeighing(std::function<void(std::optional<double>)> callback) {
  const LifetimeGuard guard = lifetimeGuard();
  auto settings = services_.settings ? services_.settings() : nullptr;
  if (countdownSeconds_ <= 0 || !settings || !settings->isCustomWeighingCountdownEnabled()) {
    if (callback) callback(std::nullopt);
    co_return true;
  }
  const double start = weightScaleValue_;
  // Copied so that a changed setting cannot alter a countdown under way.
  const int seconds = countdownSeconds_;
  WeighingCountdownTicker* ticker = countdownTicker();
  ticker->start(seconds);
  qDebug().noquote() << "Countdown Started";
  if (dialogs()) {
    QVariantMap arguments{{QStringLiteral("ticker"), QVariant::fromValue<QObject*>(ticker)},
                          {QStringLiteral("landscape"), main() && main()->isLandscapeImageEnabled()}};
    // Nothing the user does closes it; the ticker's end does.
    launch(dialogs()->open(QStringLiteral("WeighingCountdown"), arguments));
  }
  // The ring is built for N + 1 s and starts 1 s in: N seconds, showing 1 .. N.
  for (int second = 1; second <= seconds; ++second) {
    co_await sleepFor(1000);
    if (!guard.alive()) co_return false;
    // The last second ends in finish() instead of a tick: 3 seconds mean three sleeps, two ticks
    // and then the verdict.
    if (second < seconds) {
      ticker->tick();
      qDebug().noquote() << "Countdown Changed" << ticker->elapsed();
    }
  }
  const double now = weightScaleValue_;
  // Exact equality: any difference, however small, rejects the item.
  const bool accepted = weighingTypeContinuous() || now == start;
  // On a rejection the callback is not called, so the caller's weight stays as it was.
  if (accepted && callback) callback(now);
  qDebug().noquote() << "Countdown Ended" << accepted;
  ticker->finish(accepted);
  co_return accepted;
}

// Only informs the user; the rejection is already decided, so without dialogs it passes silently.
QCoro::Task<> WeighingController::showCountdownWeighingError() {
  if (!dialogs()) co_return;
  QVariantMap arguments{{QStringLiteral("title"), QStringLiteral("บันทึกล้มเหลว")},
                        {QStringLiteral("message"), QStringLiteral("มีการขยับตาชั่ง")},
                        {QStringLiteral("landscape"), main() && main()->isLandscapeImageEnabled()}};
  auto showing = dialogs()->open(QStringLiteral("WeighingCountdownError"), arguments);
  co_await showing;
}

}  // namespace vantora
