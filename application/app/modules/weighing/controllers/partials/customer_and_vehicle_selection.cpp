// The bill's customer and vehicle: set and cleared here, found from the typed text, taken from the customer
// and car pages, and the warning about a vehicle still waiting to be weighed out.
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/controllers/unit_prices.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/customer_add/models/customer_add_route.h"
#include "app/widget/message_util.h"

namespace vantora {

void WeighingController::setCustomer(const Customer& customer) { _setCustomer(customer); }

void WeighingController::_setCustomer(const Customer& customer) {
  if (isCurrentlyOneTimedEditingMode_) {
    if (!cachedCustomer_) cachedCustomer_ = selectedCustomer_;
    isAnyOneOfOneTimedWeighingItemBeingEdited_ = true;
  }
  selectedCustomer_ = customer;
  isCustomerSelected_ = true;
  emit selectedCustomerChanged();
  if (customerController_) {
    customerController_->setText(customer.name && !customer.name->isEmpty()
                                     ? *customer.name
                                     : tr3(QStringLiteral("ไม่ระบุลูกค้า"), QStringLiteral("No customer specified"),
                                           QStringLiteral("ဖောက်သည်မသတ်မှတ်ထားပါ။")));
  }
  unitPrices_->setKeepModifiedPriceForWeighingOut(false);
  update();
  refreshIsLoading();
}

void WeighingController::unsetCustomer() {
  if (isCurrentlyOneTimedEditingMode_) {
    if (!cachedCustomer_) cachedCustomer_ = selectedCustomer_;
    isAnyOneOfOneTimedWeighingItemBeingEdited_ = true;
  }
  isCustomerSelected_ = false;
  if (customerController_) customerController_->clear();
  Customer empty;
  empty.name = QString();
  selectedCustomer_ = empty;
  emit selectedCustomerChanged();
  update();
  refreshIsLoading();
}

void WeighingController::clearSelectedCustomer() {
  selectedCustomer_ = Customer();
  emit selectedCustomerChanged();
}

QCoro::Task<> WeighingController::fetchDataSearchCustomer() {
  const QString text = customerController_ ? customerController_->text() : QString();
  QList<Customer> candidates;
  if (IShopSession* home = main()) {
    for (const Customer& c : home->customers()) {
      if ((c.tel && c.tel->contains(text)) || (c.name && c.name->contains(text, Qt::CaseInsensitive))) candidates << c;
    }
  }
  if (candidates.size() == 1) {
    _setCustomer(candidates.front());
    co_return;
  }
  IShopSession* home = main();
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
  arguments.sellIndex = isSellingMode_ ? 1 : 0;
  arguments.searchText = searchText;
  preventClosingPage();
  auto opening = navigator().toNamed(routes::kCustomerAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!guard.alive()) co_return;
  const CustomerAddResult result = CustomerAddResult::fromVariant(answer);
  if (result.customer) _setCustomer(*result.customer);
  allowClosingPage();
}

bool WeighingController::isCustomerSectionEnabled() const {
  const ReportWeighType type = weighingType();
  const int stored = storedOneTimeType();
  if (type == ReportWeighType::IN && isTruckMode_ && stored == 2) return true;
  if (type == ReportWeighType::OUT) return false;
  if (type == ReportWeighType::IN_OUT_ONLY && !isTruckMode_) return false;
  if (stored == 2) return false;
  if (type != ReportWeighType::IN) return true;
  return isTruckMode_;
}

QString WeighingController::hintTextCustomer() const {
  return _withAsterisk(tr3(QStringLiteral("ระบุลูกค้า"), QStringLiteral("Specify customer"),
                           QStringLiteral("ဖောက်သည်ကို ဖော်ထုတ်ပါ။")),
                       isCustomerRequire_);
}

QString WeighingController::vehicleText(const Car& car) { return car.carNumberText(); }

QString WeighingController::vehicleKey(const Car& car) {
  return car.digit.value_or(QString()) + QLatin1Char(' ') + car.province.value_or(QString());
}

Customer WeighingController::ownerCustomerOf(const Car& car, bool withMemberLink) const {
  Customer owner;
  owner.id = car.customerId;
  owner.type = car.customerType;
  owner.name = car.customerName;
  owner.tel = car.customerTel;
  owner.grade = car.customerGrade;
  if (IShopSession* home = main(); home && car.customerId) {
    for (const Customer& c : home->customers()) {
      if (c.id == car.customerId) {
        owner.img = c.img;
        break;
      }
    }
  }
  if (withMemberLink) owner.appUserId = car.appUserId;
  return owner;
}

QCoro::Task<> WeighingController::fetchDataSearchCar() {
  const LifetimeGuard guard = lifetimeGuard();
  setIsLoading(true);
  const QString text = carNumberController_ ? carNumberController_->text() : QString();
  QList<Car> candidates;
  if (IShopSession* home = main()) {
    for (const Car& car : home->cars()) {
      if (car.digit && car.digit->contains(text)) candidates << car;
    }
  }
  try {
    if (candidates.size() == 1) {
      const Car car = candidates.front();
      const Customer owner = ownerCustomerOf(car, false);
      selectedCar_ = car;
      emit selectedCarChanged();
      if (checkDuplicateCarNumber(vehicleKey(car)) && dialogs()) {
        auto asking = MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(*dialogs(), vehicleText(car));
        const bool goOn = co_await asking;
        if (!guard.alive()) co_return;
        if (goOn) {
          carNumberController_->setText(vehicleText(car));
          _setCustomer(owner);
        }
      } else {
        carNumberController_->setText(vehicleText(car));
        _setCustomer(owner);
      }
    } else {
      IShopSession* home = main();
      if (home && home->isLandscapeImageEnabled()) {
        setHighlightCarSearchResult(true);
      } else {
        auto opening = goToCarPage(text);
        co_await opening;
        if (!guard.alive()) co_return;
      }
    }
  } catch (...) {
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
  preventClosingPage();
  auto opening = navigator().toNamed(routes::kCarAdd, arguments.toVariant());
  const QVariant answer = co_await opening;
  if (!guard.alive()) co_return;
  const CarAddResult result = CarAddResult::fromVariant(answer);
  if (result.car) {
    selectedCar_ = *result.car;
    emit selectedCarChanged();
    carNumberController_->setText(vehicleText(selectedCar_));
    _setCustomer(ownerCustomerOf(selectedCar_, true));
    update();
  }
  allowClosingPage();
}

QCoro::Task<> WeighingController::selectCarFromHotMenu(Car car) {
  const LifetimeGuard guard = lifetimeGuard();
  selectedCar_ = car;
  emit selectedCarChanged();
  const Customer owner = ownerCustomerOf(car, false);
  if (checkDuplicateCarNumber(vehicleKey(car)) && dialogs()) {
    auto asking = MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(*dialogs(), vehicleText(car));
    const bool goOn = co_await asking;
    if (!guard.alive()) co_return;
    if (goOn) {
      carNumberController_->setText(vehicleText(car));
      _setCustomer(owner);
    }
    refreshIsLoading();
    co_return;
  }
  carNumberController_->setText(vehicleText(car));
  _setCustomer(owner);
  refreshIsLoading();
}

void WeighingController::unsetCarNumber() {
  selectedCar_ = Car();
  emit selectedCarChanged();
  if (carNumberController_) carNumberController_->clear();
}

void WeighingController::clearSelectedCarOrTruck() {
  setIsTruckMode(!isTruckMode_);
  clearHighlight();
  setIsHotMenuPanelVisible(true);
  setTruckNumber(QString());
  setTruckId(0);
  if (truckNumberController_) truckNumberController_->clear();
  if (carNumberController_) carNumberController_->clear();
  unsetCustomer();
  selectedCar_ = Car();
  emit selectedCarChanged();
  selectedTruck_ = TruckResultModel{};
  emit selectedTruckChanged();
}

bool WeighingController::checkDuplicateCarNumber(const QString& text) const {
  const auto pending = services_.pendingWeighIns ? services_.pendingWeighIns() : std::nullopt;
  if (!pending) return false;
  for (const Report& bill : *pending) {
    if (bill.carPlate && bill.carPlate->contains(text)) return true;
  }
  return false;
}

QStringList WeighingController::getPendingTruckNumbers() const {
  QStringList numbers;
  const auto pending = services_.pendingWeighIns ? services_.pendingWeighIns() : std::nullopt;
  if (!pending) return numbers;
  for (const Report& bill : *pending) {
    if (bill.truckNumber && !bill.truckNumber->isEmpty() && !numbers.contains(*bill.truckNumber)) numbers << *bill.truckNumber;
  }
  return numbers;
}

bool WeighingController::checkDuplicateTruckNumber(const QString& text) const {
  return getPendingTruckNumbers().contains(text);
}

void WeighingController::applyTruckSelection(qint64 id, const QString& number, const TruckResultModel& truck) {
  setTruckId(id);
  setTruckNumber(number);
  if (truckNumberController_) truckNumberController_->setText(number);
  selectedTruck_ = truck;
  emit selectedTruckChanged();
  refreshIsLoading();
}

bool WeighingController::isCarNumberSectionEnabled() const { return weighingType() != ReportWeighType::OUT; }

QString WeighingController::hintTextCarNumber() const {
  return _withAsterisk(tr3(QStringLiteral("ระบุทะเบียนรถ"), QStringLiteral("Specify Vehicle"),
                           QStringLiteral("ယာဉ်မှတ်ပုံတင်သတ်မှတ်ပါ။")),
                       isCarNumberRequire_);
}

bool WeighingController::isTruckEnable() const {
  const ReportWeighType type = weighingType();
  return (type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY || type == ReportWeighType::OUT) && isTruckMode_;
}

bool WeighingController::isTruckEnableOut() const { return weighingType() == ReportWeighType::OUT && isTruckMode_; }

}  // namespace vantora
