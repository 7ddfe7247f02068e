// The bill's customer and vehicle as the screen uses them: the feature object holds them; here the screen's
// steps around a choice (prices, the busy veil, the customer and car pages, the question about a vehicle
// still waiting to be weighed out) and the forwarders of the old names.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/core/route_names.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/unit_prices.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/widget/message_util.h"

namespace vantora {

// Builds the object that holds the bill's customer and vehicle, and surrounds a choice with the
// steps the screen needs. A search takes a single match at once; otherwise it highlights the
// results in landscape or opens the matching page, whose answer comes back through the navigator.
// A chosen vehicle brings its owner with it, and the customer then passes through _setCustomer,
// which also resets the price rule and the loading state. Most other methods forward to
// customerVehicle_, so it must be assigned before they are called.
CustomerVehicle* WeighingController::makeCustomerVehicle() {
  CustomerVehicle::Dependencies d;
  d.session = services_.main;
  // The callbacks read the controller at the time of the call, so a later change of weighing type
  // or editing mode is seen without passing it on again.
  d.weighType = [this] { return weighingType(); };
  d.storedOneTimeType = [this] { return storedOneTimeType(); };
  d.isEditingMode = [this] { return isCurrentlyOneTimedEditingMode_.value(); };
  d.markEdited = [this] { markOneTimedEditChanged(); };
  d.pendingWeighIns = services_.pendingWeighIns;
  d.languageCode = services_.languageCode;
  // The controller is passed as the parent and the callbacks capture it, so the object is meant to
  // live no longer than the controller.
  auto* chosen = new CustomerVehicle(std::move(d), this);
  connect(chosen, &CustomerVehicle::selectedCustomerChanged, this, &WeighingController::selectedCustomerChanged);
  connect(chosen, &CustomerVehicle::isCustomerSelectedChanged, this, &WeighingController::isCustomerSelectedChanged);
  connect(chosen, &CustomerVehicle::selectedCarChanged, this, &WeighingController::selectedCarChanged);
  connect(chosen, &CustomerVehicle::isTruckModeChanged, this, &WeighingController::isTruckModeChanged);
  connect(chosen, &CustomerVehicle::truckIdChanged, this, &WeighingController::truckIdChanged);
  connect(chosen, &CustomerVehicle::truckNumberChanged, this, &WeighingController::truckNumberChanged);
  connect(chosen, &CustomerVehicle::selectedTruckChanged, this, &WeighingController::selectedTruckChanged);
  connect(chosen, &CustomerVehicle::carNumberTextChanged, this, &WeighingController::carNumberTextChanged);
  // The controller keeps plain pointers to text fields that the new object provides. The search
  // methods read their text through them, so they must be set before the first search.
  customerController_ = chosen->customerField();
  carNumberController_ = chosen->carNumberField();
  truckNumberController_ = chosen->truckNumberField();
  return chosen;
}

// ---- the old names

const Customer& WeighingController::selectedCustomer() const { return customerVehicle_->selectedCustomer(); }
// The forwarders add no checks or signals of their own; the changes are announced through the
// connections made in makeCustomerVehicle.
QVariant WeighingController::selectedCustomerValue() const { return customerVehicle_->selectedCustomerValue(); }
const std::optional<Customer>& WeighingController::cachedCustomer() const { return customerVehicle_->cachedCustomer(); }
bool WeighingController::isCustomerSelected() const { return customerVehicle_->isCustomerSelected(); }
std::optional<QString> WeighingController::customerGrade() const { return customerVehicle_->grade(); }
bool WeighingController::customerIsMember() const { return customerVehicle_->isMember(); }
const Car& WeighingController::selectedCar() const { return customerVehicle_->selectedCar(); }
QVariant WeighingController::selectedCarValue() const { return customerVehicle_->selectedCarValue(); }
const std::optional<TruckResultModel>& WeighingController::selectedTruck() const { return customerVehicle_->selectedTruck(); }
QVariant WeighingController::selectedTruckValue() const { return customerVehicle_->selectedTruckValue(); }
bool WeighingController::isTruckMode() const { return customerVehicle_->isTruckMode(); }
void WeighingController::setIsTruckMode(bool on) { customerVehicle_->setIsTruckMode(on); }
qint64 WeighingController::truckId() const { return customerVehicle_->truckId(); }
void WeighingController::setTruckId(qint64 id) { customerVehicle_->setTruckId(id); }
QString WeighingController::truckNumber() const { return customerVehicle_->truckNumber(); }
void WeighingController::setTruckNumber(const QString& number) { customerVehicle_->setTruckNumber(number); }
QString WeighingController::carNumberText() const { return customerVehicle_->carNumberText(); }
bool WeighingController::isCustomerSectionEnabled() const { return customerVehicle_->isCustomerSectionEnabled(); }
bool WeighingController::isCarNumberSectionEnabled() const { return customerVehicle_->isCarNumberSectionEnabled(); }
bool WeighingController::isTruckEnable() const { return customerVehicle_->isTruckEnable(); }
bool WeighingController::isTruckEnableOut() const { return customerVehicle_->isTruckEnableOut(); }

// ---- the customer

void WeighingController::setCustomer(const Customer& customer) { _setCustomer(customer); }

void WeighingController::_setCustomer(const Customer& customer) {
  customerVehicle_->chooseCustomer(customer);
  // A modified price is kept for weighing out only with the customer it was made for, so a new
  // choice switches that off, after the customer has been set.
  unitPrices_->setKeepModifiedPriceForWeighingOut(false);
  refreshIsLoading();
}

void WeighingController::unsetCustomer() {
  customerVehicle_->unsetCustomer();
  refreshIsLoading();
}

// Unlike unsetCustomer, this leaves the loading state as it is.
void WeighingController::clearSelectedCustomer() { customerVehicle_->clearCustomer(); }

QCoro::Task<> WeighingController::fetchDataSearchCustomer() {
  const QString text = customerController_->text();
  const QList<Customer> candidates = customerVehicle_->customersMatching(text);
  // Exactly one match is taken without asking. None or several are treated alike: for example,
  // zero and three matches both lead to the highlighted list or to the customer page.
  if (candidates.size() == 1) {
    _setCustomer(candidates.front());
    co_return;
  }
  IShopSession* home = main();
  // In landscape the search results are highlighted on the same screen, so no page is opened.
  // Without a session the page is used.
  if (home && home->isLandscapeImageEnabled()) {
    setHighlightCustomerSearchResult(true);
    co_return;
  }
  auto opening = goToCustomerPage(text);
  co_await opening;
}

QCoro::Task<> WeighingController::goToCustomerPage(std::optional<QString> searchText) {
  const LifetimeGuard guard = lifetimeGuard();
  CustomerAddArguments arguments;
  arguments.previousRoute = kWeighingRoute;
  arguments.needFocusOnFirstEmptySearchResult = true;
  // The page receives the current mode as an index, 1 for selling and 0 for buying.
  arguments.sellIndex = isSellingMode_ ? 1 : 0;
  arguments.searchText = searchText;
  // The weighing page is held while another page lies over it, and let go after the answer has
  // been handled.
  preventClosingPage();
  auto opening = navigator().toNamed(routes::kCustomerAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!guard.alive()) co_return;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  // Coming back without a choice leaves the customer of the bill untouched.
  if (result.customer) _setCustomer(*result.customer);
  allowClosingPage();
}

QString WeighingController::hintTextCustomer() const {
  return _withAsterisk(tr3(QStringLiteral("ระบุลูกค้า"), QStringLiteral("Specify customer"),
                           QStringLiteral("ဖောက်သည်ကို ဖော်ထုတ်ပါ။")),
                       isCustomerRequire_);
}

// ---- the vehicle

QCoro::Task<> WeighingController::fetchDataSearchCar() {
  const LifetimeGuard guard = lifetimeGuard();
  // Set before the search and cleared at the end of each path that still has a controller,
  // including the one through the catch block.
  setIsLoading(true);
  const QString text = carNumberController_->text();
  const QList<Car> candidates = customerVehicle_->carsMatching(text);
  try {
    if (candidates.size() == 1) {
      const Car car = candidates.front();
      // The owner is worked out before the question is asked, so the same customer is applied
      // after a Yes as on the direct path.
      const Customer owner = customerVehicle_->ownerCustomerOf(car, false);
      // The vehicle is set as selected before the duplicate check, so it is already in place while
      // the question is open. chooseCar and the owner follow only after agreement.
      customerVehicle_->setSelectedCar(car);
      // The question is asked only if the vehicle is found as a duplicate and a dialog host
      // exists; without a host the vehicle is chosen directly.
      if (customerVehicle_->checkDuplicateCarNumber(CustomerVehicle::vehicleKey(car)) && dialogs()) {
        auto asking = MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(*dialogs(), CustomerVehicle::vehicleText(car));
        const bool goOn = co_await asking;
        if (!guard.alive()) co_return;
        if (goOn) {
          customerVehicle_->chooseCar(car);
          _setCustomer(owner);
        }
      } else {
        customerVehicle_->chooseCar(car);
        _setCustomer(owner);
      }
    } else {
      IShopSession* home = main();
      // No match and several matches come here together, and the same layout rule as in the
      // customer search decides between highlighting and the car page.
      if (home && home->isLandscapeImageEnabled()) {
        setHighlightCarSearchResult(true);
      } else {
        auto opening = goToCarPage(text);
        co_await opening;
        if (!guard.alive()) co_return;
      }
    }
  } catch (...) {
    // The loading state is cleared before the error goes on, but only while the controller still
    // exists. No co_await is needed here, so it can be done inside the handler.
    if (guard.alive()) setIsLoading(false);
    throw;
  }
  setIsLoading(false);
}

QCoro::Task<> WeighingController::goToCarPage(std::optional<QString> searchText) {
  const LifetimeGuard guard = lifetimeGuard();
  CarAddArguments arguments;
  arguments.previousRoute = kWeighingRoute;
  arguments.needFocusOnFirstEmptySearchResult = true;
  arguments.searchText = searchText;
  // Held and released around the wait in the same way as for the customer page.
  preventClosingPage();
  auto opening = navigator().toNamed(routes::kCarAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!guard.alive()) co_return;
  const CarAddResult result = CarAddResult::fromVariant(answer);
  if (result.car) {
    customerVehicle_->chooseCar(*result.car);
    // The vehicle is chosen before the customer, so the owner from the page's answer is the one
    // that remains on the bill. Here the owner is asked for with true, while the search and the
    // hot menu pass false.
    _setCustomer(customerVehicle_->ownerCustomerOf(*result.car, true));
  }
  allowClosingPage();
}

// The same duplicate check as in the search, for a vehicle already known. The Car is taken by
// value, because the coroutine uses it again after the question has been answered.
QCoro::Task<> WeighingController::selectCarFromHotMenu(Car car) {
  const LifetimeGuard guard = lifetimeGuard();
  customerVehicle_->setSelectedCar(car);
  const Customer owner = customerVehicle_->ownerCustomerOf(car, false);
  if (customerVehicle_->checkDuplicateCarNumber(CustomerVehicle::vehicleKey(car)) && dialogs()) {
    auto asking = MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(*dialogs(), CustomerVehicle::vehicleText(car));
    const bool goOn = co_await asking;
    if (!guard.alive()) co_return;
    // On a No neither chooseCar nor the owner's selection runs, so the bill keeps the customer it
    // had.
    if (goOn) {
      customerVehicle_->chooseCar(car);
      _setCustomer(owner);
    }
    // The loading state is worked out again after either answer, since a No does not pass through
    // _setCustomer.
    refreshIsLoading();
    co_return;
  }
  customerVehicle_->chooseCar(car);
  _setCustomer(owner);
  refreshIsLoading();
}

void WeighingController::unsetCarNumber() { customerVehicle_->unsetCar(); }

void WeighingController::clearSelectedCarOrTruck() {
  // Clearing also flips between car and truck: from car mode it ends in truck mode with no
  // vehicle, and a second call leads back. The mode is changed before clearVehicle runs, so the
  // clearing happens under the new one.
  setIsTruckMode(!isTruckMode());
  clearHighlight();
  setIsHotMenuPanelVisible(true);
  customerVehicle_->clearVehicle();
  // The customer goes together with the vehicle, and this call also works out the loading state
  // again.
  unsetCustomer();
}

// A truck is applied with its id, number and record in one call, so the three stay in step. Unlike
// the choice of a car, no customer is set here.
void WeighingController::applyTruckSelection(qint64 id, const QString& number, const TruckResultModel& truck) {
  customerVehicle_->selectTruck(id, number, truck);
  refreshIsLoading();
}

QString WeighingController::hintTextCarNumber() const {
  return _withAsterisk(tr3(QStringLiteral("ระบุทะเบียนรถ"), QStringLiteral("Specify Vehicle"),
                           QStringLiteral("ယာဉ်မှတ်ပုံတင်သတ်မှတ်ပါ။")),
                       isCarNumberRequire_);
}

}  // namespace vantora
