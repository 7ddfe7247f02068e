/*
 * Holds a bill through a short wait and then opens the weighing screen with values taken from it.
 * The constructor picks the bill and the continuous flag out of the route arguments, and only with
 * both does onInit show loading and firstFrameShown start the timer. Closing stops the timer and
 * queues a reload of the list below.
 */
#include "app/modules/weighing_preload/controllers/weighing_preload_controller.h"

#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace vantora {

WeighingPreloadController::WeighingPreloadController(IWeighingContext& weighing, INavigator& navigator,
                                                     QVariant arguments, bool landscape,
                                                     std::function<void()> reloadBelow, QObject* parent)
    : Controller(parent),
      weighing_(weighing),
      navigator_(navigator),
      reloadBelow_(std::move(reloadBelow)),
      landscape_(landscape) {
  // The types must match exactly. A value of another type, such as the string "true" for
  // qcContinuous, is ignored instead of converted.
  if (arguments.metaType() == QMetaType::fromType<QVariantMap>()) {
    const QVariantMap map = arguments.toMap();
    const QVariant bill = map.value(QStringLiteral("report"));
    if (bill.metaType() == QMetaType::fromType<Report>()) report_ = bill.value<Report>();
    const QVariant continuous = map.value(QStringLiteral("qcContinuous"));
    qcContinuous_ = continuous.metaType() == QMetaType::fromType<bool>() && continuous.toBool();
  }
}

WeighingPreloadController::~WeighingPreloadController() = default;

void WeighingPreloadController::onInit() {
  const bool loading = report_ && qcContinuous_;
  if (isLoading_ != loading) {
    isLoading_ = loading;
    emit isLoadingChanged();
  }
}

void WeighingPreloadController::firstFrameShown() {
  if (started_ || !report_ || !qcContinuous_ || isClosed()) return;
  // Set before the wait begins, so a repeated frame signal cannot start a second one.
  started_ = true;
  navigationTimer_ = Clock::instance().startTimer(kNavigationDelayMs, [this] { goToWeighing(); }, this);
}

// The map has the same eight keys for every bill; a value the bill lacks goes in as an invalid
// QVariant. The weigh-out and its image come from the last item alone: of three items, the third.
// No bill or an empty list leaves both invalid.
QVariantMap WeighingPreloadController::weighInArguments(const std::optional<Report>& bill) {
  QVariantMap args{{QStringLiteral("isDeductRequire"), true}, {QStringLiteral("isContinuous"), true}};
  const auto orNone = [](const auto& value) { return value ? QVariant::fromValue(*value) : QVariant(); };
  args.insert(QStringLiteral("customer"), bill && bill->customer ? QVariant::fromValue(*bill->customer) : QVariant());
  args.insert(QStringLiteral("carPlate"), bill ? orNone(bill->carPlate) : QVariant());
  args.insert(QStringLiteral("truckId"), bill ? orNone(bill->truckId) : QVariant());
  args.insert(QStringLiteral("truckNumber"), bill ? orNone(bill->truckNumber) : QVariant());
  const std::shared_ptr<Weighing> last =
      bill && bill->weighing && !bill->weighing->isEmpty() ? bill->weighing->back() : nullptr;
  args.insert(QStringLiteral("weighingOut"), last ? orNone(last->weighingOut) : QVariant());
  args.insert(QStringLiteral("weighingOutImage"), last ? orNone(last->weighingOutImage) : QVariant());
  return args;
}

void WeighingPreloadController::goToWeighing() {
  navigationTimer_.reset();
  // Set before navigating, so the weigh type is already IN when the weighing screen opens.
  weighing_.setWeighingType(ReportWeighType::IN);
  navigator_.removeUntilAndPush({routes::kWeighingInOut, routes::kMain, routes::kRoot}, routes::kWeighing,
                                weighInArguments(report_));
}

void WeighingPreloadController::onClose() {
  // Leaving within the wait opens nothing.
  navigationTimer_.reset();
  if (!reloadBelow_) return;
  // On the next turn of the event loop: the list below is on top again by then.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [reload = reloadBelow_] { reload(); }, Qt::QueuedConnection);
}

}  // namespace vantora
