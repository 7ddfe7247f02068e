// The Save action of every weigh type but ONE_TIME, in both layouts, chosen by the home's one-time type:
// 0 and 1 submit the bill after the deduction check; 2 shows the vehicle ticket of one weighing; 3 parks a
// weigh-in in "weighingSummaryList", or at its weigh-out shows the ticket and removes that vehicle's
// entries. Types 2 and 3 create no bill.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"

#include "app/core/clock.h"
#include "app/core/json.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/repositories/weighing_summary_list.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace vantora {

namespace {

const QString kSummaryMode = QStringLiteral("summary");

// The bill's date as milliseconds since the epoch: a number (seconds below 10^10) or an ISO text; 0 without.
qint64 billDateMs(const std::shared_ptr<const Json>& date) {
  if (!date) return 0;
  if (date->is_number()) {
    const double v = date->get<double>();
    return static_cast<qint64>(v < 1e10 ? v * 1000.0 : v);
  }
  if (date->is_string()) {
    const QDateTime when = QDateTime::fromString(jsonToQString(*date), Qt::ISODateWithMs);
    return when.isValid() ? when.toMSecsSinceEpoch() : 0;
  }
  return 0;
}

}  // namespace

void WeighingController::pressSave() {
  if (!isSaveButtonEnabled()) return;
  runAtUiEdge(onSavePressed(), "save");
}

void WeighingController::landscapeSavePressed() {
  if (!isSaveButtonEnabled()) return;
  emit savePressed();
  runAtUiEdge(onSavePressed(), "save");
}

QCoro::Task<> WeighingController::onSavePressed() {
  // The home's value as it stands, not the screen's filtered one-time type.
  const int type = storedOneTimeType();
  if (type == 2) {
    _handleNoProductType2Submit();
  } else if (type == 3 && weighingType() == ReportWeighType::OUT) {
    auto out = _handleNoProductType3OutSubmit();
    co_await out;
  } else if (type == 3) {
    auto in = _handleNoProductType3InSubmit();
    co_await in;
  } else {
    auto submitting = _handleDefaultSubmit();
    co_await submitting;
  }
}

QCoro::Task<> WeighingController::_handleDefaultSubmit() {
  const LifetimeGuard guard = lifetimeGuard();
  auto check = weightDeductions_->showDeductDialog();
  const bool fits = co_await check;
  if (!guard || !fits) co_return;
  auto submitting = submitBill(false);
  co_await submitting;
}

QString WeighingController::_vehicleName() const {
  if (isTruckMode()) return truckNumber();
  return carNumberController_ ? carNumberController_->text() : QString();
}

double WeighingController::_vehicleWeight() const {
  if (isTruckMode()) return selectedTruck() ? selectedTruck()->weight : 0.0;
  return selectedCar().weight.value_or(0.0);
}

QVariantMap WeighingController::_buildSummaryCarArgs(double weighingIn) const {
  return {{QStringLiteral("mode"), kSummaryMode},
          {QStringLiteral("autoPrint"), false},
          {QStringLiteral("car"), _vehicleName()},
          {QStringLiteral("customerName"), selectedCustomer().name.value_or(QString())},
          {QStringLiteral("weighing_in"), weighingIn},
          {QStringLiteral("weighing_car"), _vehicleWeight()}};
}

QVariantMap WeighingController::_buildSummaryCarOutArgs() const {
  const std::shared_ptr<Weighing> first = firstWeighingItem();
  QVariantMap arguments = _buildSummaryCarArgs(first && first->weighingIn ? *first->weighingIn : 0.0);
  // The ticket shows when the vehicle came in, not when it left; a bill without a date sends none, so that
  // the ticket shows the present moment rather than 1970.
  if (const qint64 at = billDateMs(currentReport_.date); at > 0) arguments.insert(QStringLiteral("timestamp"), at);
  arguments.insert(QStringLiteral("weighing_out"), weightScaleValue_);
  return arguments;
}

void WeighingController::_handleNoProductType2Submit() {
  navigator().replace(routes::kWeighingSummaryCar, _buildSummaryCarArgs(weightScaleValue_));
}

QCoro::Task<> WeighingController::_handleNoProductType3InSubmit() {
  const LifetimeGuard guard = lifetimeGuard();
  WeighingSummaryEntry entry;
  entry.isTruckMode = isTruckMode();
  if (isTruckMode()) {
    entry.truckName = truckNumber();
    entry.truckId = truckNumber();
  } else {
    entry.carName = carNumberController_ ? carNumberController_->text() : QString();
  }
  entry.customerName = selectedCustomer().name.value_or(QString());
  entry.weighingIn = weightScaleValue_;
  entry.weighingCar = _vehicleWeight();
  entry.timestamp = weighingSummaryTimestamp(Clock::instance().now());
  auto appending = appendWeighingSummaryEntry(std::move(entry));
  co_await appending;
  if (!guard) co_return;
  // The in/out list reads the stored list again when the weighing screen has left.
  if (isLandscapeLayout())
    navigator().popUntil({routes::kWeighingInOut});
  else
    navigator().back();
}

QCoro::Task<> WeighingController::_handleNoProductType3OutSubmit() {
  const LifetimeGuard guard = lifetimeGuard();
  const std::shared_ptr<Weighing> first = firstWeighingItem();
  const double in = first && first->weighingIn ? *first->weighingIn : 0.0;
  const double out = weightScaleValue_;
  if (std::isfinite(in) && std::isfinite(out) && out > in) {
    auto asking = commonModal(isLandscapeLayout());
    const std::optional<bool> confirmed = co_await asking;
    if (!guard || confirmed != true) co_return;
  }
  auto finishing = _navigateToSummaryCarOutAndCleanup();
  co_await finishing;
}

QCoro::Task<> WeighingController::_navigateToSummaryCarOutAndCleanup() {
  const QVariantMap arguments = _buildSummaryCarOutArgs();
  // The entries go first, so that the in/out list below, which reads them again when this screen
  // leaves, no longer shows the vehicle.
  auto removing = _removeVehicleFromWeighingStorage();
  navigator().replace(routes::kWeighingSummaryCar, arguments);
  co_await removing;
}

QCoro::Task<> WeighingController::_removeVehicleFromWeighingStorage() {
  const QString key = !(carNumberController_ ? carNumberController_->text() : QString()).isEmpty()
                          ? carNumberController_->text()
                          : truckNumber();
  int atHand = -1;
  if (key.isEmpty()) {
    // No vehicle named: only the entry this weigh-out came from, found by its weigh-in time and weight.
    const qint64 at = billDateMs(currentReport_.date);
    const std::shared_ptr<Weighing> first = firstWeighingItem();
    const double in = first && first->weighingIn ? *first->weighingIn : 0.0;
    const QVariantList stored = storedWeighingSummaryList();
    for (int i = 0; i < stored.size() && atHand < 0; ++i) {
      const WeighingSummaryEntry e = WeighingSummaryEntry::fromVariant(stored.at(i).toMap());
      if (!e.vehicleKey().isEmpty()) continue;
      if (weighingSummaryTime(e.timestamp).toMSecsSinceEpoch() == at && e.weighingIn == in) atHand = i;
    }
  }
  auto removing = removeWeighingSummaryVehicle(key, atHand);
  co_await removing;
}

}  // namespace vantora
