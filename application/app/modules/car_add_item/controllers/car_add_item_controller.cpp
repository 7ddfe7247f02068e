/*
 * Runs the form that adds, edits or deletes one car. The constructor fills the fields from the
 * route's arguments, the edit methods filter what is typed, and inputFault and carToSave turn the
 * fields into a checked record. Adding saves directly, while editing and deleting first go through
 * showAskManagerPinDialog, which calls run once the PIN has passed. Both changes end in
 * finishChange, which on status 200 has the shop's car list reloaded before the page closes. In
 * offline mode saving, removing and choosing an owner do nothing.
 */
#include "app/modules/car_add_item/controllers/car_add_item_controller.h"

#include "app/core/failures.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/car_add/services/i_shop_cars.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/modules/truck/models/province_list.h"
#include "app/shared/enum/vanto_truck_type.h"
#include "app/shared/services/i_manager_pin_check.h"
#include "app/shared/utils/label_utils.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"

#include <exception>

namespace vantora {

namespace {

constexpr int kStatusOk = 200;

// No answer (or a reply that does not read): the loading ends, the crash log has it, nothing is shown.
void reportUnanswered(const char* what, const QString& error) {
  reportFailure(FailureKind::UnhandledException, QString::fromLatin1(what) + QStringLiteral(": ") + error);
}
void reportUnanswered(const char* what, const std::exception& error) { reportUnanswered(what, QString::fromUtf8(error.what())); }

}  // namespace

CarAddItemController::CarAddItemController(ICarService& service, IShopCars& shop, IManagerPinCheck& pins,
                                           INavigator& navigator, IDialogs& dialogs, QVariant arguments,
                                           QObject* parent)
    : Controller(parent),
      service_(service),
      shop_(shop),
      pins_(pins),
      navigator_(navigator),
      dialogs_(dialogs),
      arguments_(std::move(arguments)) {
  const QVariantMap map = arguments_.toMap();
  const QString mode = map.value(QStringLiteral("mode")).toString();
  // Arguments that are no map read as an empty one, so the form then keeps its default mode.
  if (!mode.isEmpty()) formMode_ = mode;
  if (!isEditMode()) return;
  const QVariant data = map.value(QStringLiteral("data"));
  const Car car = data.metaType() == QMetaType::fromType<Car>() ? data.value<Car>() : Car{};
  id_ = car.id.value_or(0);
  ownerCustomerId_ = car.customerId.value_or(0);
  customerName_ = car.customerName.value_or(QString());
  showsNoCustomer_ = customerName_.isEmpty();
  carPrefix_ = car.prefix.value_or(QString());
  carDigit_ = car.digit.value_or(QString());
  carWeight_ = car.weight ? InputFilter::realText(*car.weight) : QString();
  selectedProvince_ = car.province.value_or(QString());
  // The form holds the display label, not the stored type name; carToSave converts it back.
  selectedCarType_ = TruckUtil::getTruckDisplayName(car.type.value_or(QString()));
}

void CarAddItemController::onInit() { readProvinceJson(); }

bool CarAddItemController::isEditMode() const { return formMode_ == QLatin1String("edit"); }

QStringList CarAddItemController::carTypeList() const {
  QStringList labels;
  for (VantoTruckType type : kVantoTruckTypes) labels << displayText(type);
  return labels;
}

bool CarAddItemController::isOfflineModeEnabled() const { return shop_.isOfflineModeEnabled(); }

bool CarAddItemController::landscapeLayout() const { return shop_.isLandscapeImageEnabled(); }

void CarAddItemController::readProvinceJson(const QString& path) {
  provinceList_ = path.isEmpty() ? readProvinceNames() : readProvinceNames(path);
  emit provinceListChanged();
}

void CarAddItemController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

// Returns the text the form holds after filtering, which may differ from the proposed one, so the
// field has to show the returned text. The digit and weight editors work the same way.
QString CarAddItemController::editCarPrefix(const QString& previous, const QString& proposed) {
  if (assign(carPrefix_, InputFilter::wholeMatch(QStringLiteral("^[a-zA-Z0-9ก-๙]+$"), previous, proposed, 3)))
    emit formChanged();
  return carPrefix_;
}

QString CarAddItemController::editCarDigit(const QString& previous, const QString& proposed) {
  if (assign(carDigit_, InputFilter::leadingMatch(QStringLiteral("(^\\d*)"), previous, proposed, 4))) emit formChanged();
  return carDigit_;
}

QString CarAddItemController::editCarWeight(const QString& previous, const QString& proposed) {
  // The pattern takes digits with at most one dot: of "12.5.3" it matches "12.5", and a minus sign
  // never matches. The result is then capped at kMaxWeight.
  const QString kept = InputFilter::leadingMatch(QStringLiteral("(^\\d*\\.?\\d*)"), previous, proposed);
  if (assign(carWeight_, InputFilter::capNumber(kept, kMaxWeight))) emit formChanged();
  return carWeight_;
}

void CarAddItemController::setSelectedProvince(const QString& province) {
  if (assign(selectedProvince_, province)) emit formChanged();
}

void CarAddItemController::setSelectedCarType(const QString& label) {
  if (assign(selectedCarType_, label)) emit formChanged();
}

// Gives the first fault only, in the order plate, province, type, weight, so the user sees one
// message at a time. An empty weight is no fault.
std::optional<QString> CarAddItemController::inputFault() const {
  if (carPrefix_.isEmpty() || carDigit_.isEmpty()) return QStringLiteral("กรุณาระบุเลขทะเบียนรถ");
  if (selectedProvince_.isEmpty()) return QStringLiteral("กรุณาระบุจังหวัด");
  if (selectedCarType_.isEmpty()) return QStringLiteral("กรุณาระบุประเภทรถ");
  // A lone "." gets through the filter but is no number: it is refused like a weight below 0.
  if (carWeight_ == QLatin1String(".")) return QStringLiteral("น้ำหนักรถต้องมากกว่า 0 กิโลกรัม");
  if (!carWeight_.isEmpty() && carWeight_.toDouble() < 0) return QStringLiteral("น้ำหนักรถต้องมากกว่า 0 กิโลกรัม");
  return std::nullopt;
}

Car CarAddItemController::carToSave() const {
  Car car;
  car.id = id_;
  car.prefix = carPrefix_.trimmed();
  car.digit = carDigit_.trimmed();
  car.province = selectedProvince_;
  car.type = TruckUtil::getTruckName(selectedCarType_);
  // A weight left empty is saved as 0, so the record always carries a number.
  car.weight = carWeight_.isEmpty() ? 0.0 : carWeight_.toDouble();
  // Only the owner's id is saved. The name is there for display, and Car::toJson would not write
  // it.
  car.customerId = ownerCustomerId_;
  return car;
}

void CarAddItemController::save() {
  if (isOfflineModeEnabled()) return;
  // An edit asks for the PIN before the fields are checked, since that check sits in editCar; an
  // add reaches it at once.
  if (isEditMode())
    launch(showAskManagerPinDialog(Action::Save));
  else
    launch(editCar());
}

void CarAddItemController::remove() {
  if (isOfflineModeEnabled()) return;
  launch(showAskManagerPinDialog(Action::Delete));
}

void CarAddItemController::chooseOwner() {
  if (isOfflineModeEnabled()) return;
  launch(goToCustomerPage());
}

// Saves new cars as well as changed ones, despite its name; the mode picks the service call.
ControllerTask<> CarAddItemController::editCar() {
  if (const std::optional<QString> fault = inputFault()) {
    co_await MessageUtil::showErrorMessage(dialogs_, *fault);
    co_return;
  }
  setLoading(true);
  const Car car = carToSave();
  // Named, not a temporary of the co_await: the compiler destroys such arguments twice.
  auto finishing = finishChange(isEditMode() ? service_.editCar(car) : service_.addCar(car), "car save");
  co_await finishing;
}

ControllerTask<> CarAddItemController::deleteCar() {
  const bool confirmed = co_await MessageUtil::showDeleteDataDialog(dialogs_);
  // The confirmation comes after the PIN. Without an id there is nothing to delete, as the
  // request's path is built from it.
  if (!confirmed || !id_) co_return;
  setLoading(true);
  auto finishing = finishChange(service_.deleteCar(*id_), "car delete");
  co_await finishing;
}

// The common end of saving and deleting. The request is taken by value, so the task stays alive in
// this frame while it is awaited.
ControllerTask<> CarAddItemController::finishChange(QCoro::Task<Result<ApiResponse>> request, const char* what) {
  const Result<ApiResponse> answer = co_await request;
  if (answer && answer.value().statusCode == kStatusOk) {
    co_await afterChange();
    co_return;
  }
  // Two refusals meet here: an answer whose status is not 200, such as 201, and a failed Result
  // that has an HTTP status. Both have a server reply to show, unlike the case below.
  if (answer || answer.status() == ResultStatus::HttpStatus) {
    setLoading(false);
    const QString message = answer ? answer.value().message().value_or(QString()) : answer.message();
    co_await MessageUtil::showErrorMessage(dialogs_, message);
    co_return;
  }
  reportUnanswered(what, answer.message());
  setLoading(false);
}

ControllerTask<> CarAddItemController::afterChange() {
  // Awaited before the page closes, so the opener finds the shop's list already renewed. The
  // loading state stays on until then.
  auto reloading = shop_.fetchDataCar();
  co_await reloading;
  setLoading(false);
  navigator_.back();
}

ControllerTask<> CarAddItemController::showAskManagerPinDialog(Action action) {
  auto asking = MessageUtil::showAskManagerPinDialog(dialogs_, landscapeLayout());
  const std::optional<QString> pin = co_await asking;
  if (!pin) co_return;
  // One entry runs its action at most once: a PIN completed while another is checked is dropped.
  if (isCheckingPin_) co_return;
  // Set with no suspension since the test above, so a second PIN entry on the same thread cannot
  // slip in between.
  isCheckingPin_ = true;
  setLoading(true);
  // Goes back to the form's route before the check, so a refusal is shown over the form.
  navigator_.popUntil({routes::kCarAddItem});
  auto checking = pins_.checkManagerPin(*pin);
  const Result<ApiResponse> answer = co_await checking;
  const bool passed = answer && answer.value().statusCode == kStatusOk;
  // Separates three outcomes: passed, refused, and unanswered, which leaves this unset and is only
  // reported. A refusal without a message still holds an empty text, so its dialog appears all the
  // same.
  std::optional<QString> refusal;
  if (answer && !passed)
    refusal = answer.value().message().value_or(QString());
  else if (!answer && answer.status() == ResultStatus::HttpStatus)
    refusal = answer.serverMessageOr(QString());
  else if (!answer)
    reportUnanswered("manager PIN check", answer.message());
  // Cleared before the error dialog and before the action, so a refused PIN can be entered again
  // while the message is open, and editCar or deleteCar can manage the loading state itself.
  isCheckingPin_ = false;
  setLoading(false);
  if (refusal) {
    co_await MessageUtil::showErrorMessage(dialogs_, *refusal);
    co_return;
  }
  if (passed) co_await run(action);
}

ControllerTask<> CarAddItemController::run(Action action) {
  if (action == Action::Save)
    co_await editCar();
  else
    co_await deleteCar();
}

ControllerTask<> CarAddItemController::goToCustomerPage() {
  // "previousRoute.mode" is one flat key containing a dot, not a map nested under "previousRoute".
  const QVariantMap arguments{{QStringLiteral("previousRoute"), routes::kCarAddItem},
                              {QStringLiteral("previousRoute.mode"), formMode_}};
  auto opening = navigator_.toNamed(routes::kCustomerAdd, arguments);
  const QVariant answer = co_await opening;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  // Closing the customer page without a choice keeps the owner the form already had.
  if (!result.customer) co_return;
  ownerCustomerId_ = result.customer->id;
  customerName_ = result.customer->name.value_or(QString());
  // Follows the name, not the id: a chosen customer without a name is shown as no customer, though
  // the id is still saved.
  showsNoCustomer_ = customerName_.isEmpty();
  emit formChanged();
}

}  // namespace vantora
