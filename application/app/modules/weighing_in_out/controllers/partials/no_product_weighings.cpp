// The pending vehicle weighings without material on the in/out screen: their rows, the weigh-out a tap
// starts and the deletion a swipe asks for.
#include "app/modules/weighing_in_out/controllers/weighing_in_out_controller.h"

#include "app/core/clock.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/shared/repositories/weighing_summary_list.h"
#include "app/widget/kit_dialogs.h"

#include <nlohmann/json.hpp>

namespace vantora {

// Walks the stored list backwards, so the last entry stored becomes the first row. "index" stays
// the position in storage, not the row number: three entries give rows with 2, 1, 0, and
// weighOutNoProduct() and deleteNoProduct() expect that number back. An unreadable timestamp gives
// an empty time.
QVariantList WeighingInOutController::noProductRows() const {
  QVariantList rows;
  for (int i = static_cast<int>(weighingSummaryList_.size()) - 1; i >= 0; --i) {
    const WeighingSummaryEntry e = WeighingSummaryEntry::fromVariant(weighingSummaryList_.at(i).toMap());
    const QDateTime at = weighingSummaryTime(e.timestamp);
    rows << QVariantMap{{QStringLiteral("index"), i},
                        {QStringLiteral("isTruck"), e.isTruckMode},
                        {QStringLiteral("time"), at.isValid() ? at.toString(QStringLiteral("HH:mm")) : QString()},
                        {QStringLiteral("vehicle"), e.isTruckMode ? e.truckName : e.carName}};
  }
  return rows;
}

// Builds a bill from a stored entry so that the weighing screen can open it like any other. The
// weigh-in weight goes both into the total and into a single line that carries no material. The
// date is stored as milliseconds since the epoch, with `now` standing in when the entry's
// timestamp is invalid.
Report WeighingInOutController::noProductWeighOutBill(const QVariantMap& stored, const QDateTime& now) {
  const WeighingSummaryEntry e = WeighingSummaryEntry::fromVariant(stored);
  Report bill;
  bill.carPlate = e.carName;
  bill.truckNumber = e.truckName;
  bill.truckId = 0;
  bill.totalWeighing = e.weighingIn;
  const QDateTime at = weighingSummaryTime(e.timestamp);
  bill.date = std::make_shared<const Json>((at.isValid() ? at : now).toMSecsSinceEpoch());
  auto customer = std::make_shared<Customer>();
  customer->name = e.customerName;
  bill.customer = customer;
  auto line = std::make_shared<Weighing>();
  line->weighingIn = e.weighingIn;
  bill.weighing = std::make_shared<WeighingList>(WeighingList{line});
  return bill;
}

void WeighingInOutController::weighOutNoProduct(int index) { launch(startNoProductWeighOut(index)); }

ControllerTask<> WeighingInOutController::startNoProductWeighOut(int index) {
  // The index comes from the UI and may no longer fit the list. The page lock is tested here and
  // set on the next line, before anything is awaited, so a quick second tap ends here.
  if (index < 0 || index >= weighingSummaryList_.size() || isOpeningNextPageDisabled()) co_return;
  services_.shop.preventOpeningNextPage();
  const Report bill = noProductWeighOutBill(weighingSummaryList_.at(index).toMap(), Clock::instance().now());
  // Both requirements are switched off because these weighings have no material to choose or
  // deduct from.
  QVariantMap arguments{{QStringLiteral("report"), QVariant::fromValue(bill)},
                        {QStringLiteral("isDeductRequire"), false},
                        {QStringLiteral("isProductRequire"), false}};
  co_await openWeighing(ReportWeighType::OUT, 3, std::move(arguments), true);
}

void WeighingInOutController::deleteNoProduct(int index) { launch(confirmNoProductDelete(index)); }

ControllerTask<> WeighingInOutController::confirmNoProductDelete(int index) {
  // A call refused here emits nothing, not even deleteFinished(), since the guard object below
  // does not exist yet.
  if (deleting_ || index < 0 || index >= weighingSummaryList_.size()) co_return;
  deleting_ = true;
  emit deletingChanged();
  // Its destructor ends the deletion on every way out after this point: cancel, missing remove
  // function, exception or success. The flag is cleared before the signals, so a slot that reads
  // it sees false.
  struct Done {
    WeighingInOutController* self;
    ~Done() {
      self->deleting_ = false;
      emit self->deletingChanged();
      emit self->deleteFinished();
    }
  } done{this};
  // Copied before the dialog opens, so the vehicle key used below is that of the entry the user
  // swiped.
  const WeighingSummaryEntry entry = WeighingSummaryEntry::fromVariant(weighingSummaryList_.at(index).toMap());
  ConfirmOptions options;
  options.title = QStringLiteral("คำเตือน");
  options.message = QStringLiteral("คุณต้องการลบรายการชั่งหรือไม่?");
  options.cancelLabel = QStringLiteral("ยกเลิก");
  options.confirmLabel = QStringLiteral("ตกลง");
  auto confirming = showCustomConfirmDialog(services_.dialogs, options);
  const ConfirmOutcome outcome = co_await confirming;
  if (!outcome.confirmed || !services_.removeSummaryVehicle) co_return;
  // Every entry of that vehicle goes; one without plate or licence goes alone.
  auto removing = services_.removeSummaryVehicle(entry.vehicleKey(), index);
  // The returned list replaces the one in memory, so indexes from earlier rows no longer hold and
  // the rows must be read again. The list signal goes out first; deletingChanged() and
  // deleteFinished() follow when `done` is destroyed.
  weighingSummaryList_ = co_await removing;
  emit weighingSummaryListChanged();
}

}  // namespace vantora
