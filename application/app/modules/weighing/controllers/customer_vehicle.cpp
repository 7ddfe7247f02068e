/*
 * Keeps the customer and vehicle of one bill in bindable properties and mirrors choices into text
 * fields. Member mark, grade text and grade colour are bindings on the selected customer, so each
 * write to it updates them. The customer changes made by choosing or unsetting first pass through
 * keepForCancel(), which saves what revertCustomer() later restores. Searches and duplicate checks
 * read the shop session and the waiting bills afresh at each call, and a dependency that was not
 * supplied falls back to a default.
 */
#include "app/modules/weighing/controllers/customer_vehicle.h"

#include "app/modules/report/models/report.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/text_field_model.h"

namespace vantora {

CustomerVehicle::CustomerVehicle(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      d_(std::move(dependencies)),
      customerField_(new TextFieldModel({}, this)),
      carNumberField_(new TextFieldModel({}, this)),
      truckNumberField_(new TextFieldModel({}, this)) {
  // An empty name is not the same as a missing one: clearCustomer() leaves a Customer without any
  // name set.
  selectedCustomer_ = emptyCustomer();
  isMember_.setBinding([this] { return selectedCustomer_.value().appUserId.has_value(); });
  // No grade gives an empty text, while a grade that is neither RECURRING nor VIP gets the
  // ordinary customer's text. gradeColor_ splits the cases the same way, so the two must change
  // together.
  gradeText_.setBinding([this] {
    const std::optional<QString>& grade = selectedCustomer_.value().grade;
    if (!grade) return QString();
    switch (parseCustomerGradeType(*grade)) {
      case CustomerGradeType::RECURRING:
        return QStringLiteral("ลูกค้าประจำ");
      case CustomerGradeType::VIP:
        return QStringLiteral("ลูกค้าพิเศษ");
      default:
        return QStringLiteral("ลูกค้าทั่วไป");
    }
  });
  gradeColor_.setBinding([this] {
    const std::optional<QString>& grade = selectedCustomer_.value().grade;
    if (!grade) return QString();
    switch (parseCustomerGradeType(*grade)) {
      case CustomerGradeType::RECURRING:
        return QStringLiteral("#E2B40A");
      case CustomerGradeType::VIP:
        return QStringLiteral("#8282C8");
      default:
        return QStringLiteral("#707070");
    }
  });
  // Typing and setText() both reach carNumberText_ through this signal, so chooseCar() and
  // unsetCar() need not write it.
  connect(carNumberField_, &TextFieldModel::textChanged, this, [this](const QString& text) { setCarNumberText(text); });
}

CustomerVehicle::~CustomerVehicle() = default;

IShopSession* CustomerVehicle::session() const { return d_.session ? d_.session() : nullptr; }

ReportWeighType CustomerVehicle::weighType() const { return d_.weighType ? d_.weighType() : ReportWeighType::ONE_TIME; }

int CustomerVehicle::storedOneTimeType() const { return d_.storedOneTimeType ? d_.storedOneTimeType() : 0; }

// A missing Myanmar text falls back to English, and a code other than "en" or "my" gives Thai.
QString CustomerVehicle::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = d_.languageCode ? d_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

// ---- the customer ---------------------------------------------------------------------------------------

Customer CustomerVehicle::emptyCustomer() {
  Customer c;
  c.name = QString();
  return c;
}

QString CustomerVehicle::fieldTextOf(const Customer& customer) const {
  if (customer.name && !customer.name->isEmpty()) return *customer.name;
  return tr3(QStringLiteral("ไม่ระบุลูกค้า"), QStringLiteral("No customer specified"), QStringLiteral("ဖောက်သည်မသတ်မှတ်ထားပါ။"));
}

// Has to run before selectedCustomer_ is overwritten. Only the first change is kept: going from A
// to B to C leaves A cached, so a cancel returns to A and not to B.
void CustomerVehicle::keepForCancel() {
  if (!d_.isEditingMode || !d_.isEditingMode()) return;
  if (!cachedCustomer_) cachedCustomer_ = selectedCustomer_.value();
  if (d_.markEdited) d_.markEdited();
}

void CustomerVehicle::chooseCustomer(const Customer& customer) {
  keepForCancel();
  // The group holds back notifications until both values are set, so no observer sees the new
  // customer with the old selection flag.
  Qt::beginPropertyUpdateGroup();
  selectedCustomer_ = customer;
  isCustomerSelected_ = true;
  Qt::endPropertyUpdateGroup();
  customerField_->setText(fieldTextOf(customer));
}

// The flag falls before the field is cleared, so code reacting to the emptied field already reads
// the customer as not selected.
void CustomerVehicle::unsetCustomer() {
  keepForCancel();
  isCustomerSelected_ = false;
  customerField_->clear();
  selectedCustomer_ = emptyCustomer();
}

void CustomerVehicle::revertCustomer() {
  if (!cachedCustomer_) return;
  // Copied out first, because reset() destroys the cached value. With the cache empty, a second
  // revert does nothing and the next correction can keep its own customer.
  const Customer kept = *cachedCustomer_;
  cachedCustomer_.reset();
  Qt::beginPropertyUpdateGroup();
  selectedCustomer_ = kept;
  isCustomerSelected_ = true;
  Qt::endPropertyUpdateGroup();
  customerField_->setText(fieldTextOf(kept));
}

// An empty text matches every customer that has a phone or a name, since a string always contains
// the empty one. Without a session the result is empty.
QList<Customer> CustomerVehicle::customersMatching(const QString& text) const {
  QList<Customer> found;
  if (IShopSession* shop = session()) {
    for (const Customer& c : shop->customers()) {
      if ((c.tel && c.tel->contains(text)) || (c.name && c.name->contains(text, Qt::CaseInsensitive))) found << c;
    }
  }
  return found;
}

// The fields come from the car itself; only the picture needs the shop's list, looked up by
// customer id, and it stays unset without a session, an id or a match. Leaving out the member link
// makes isMember false once this customer is selected.
Customer CustomerVehicle::ownerCustomerOf(const Car& car, bool withMemberLink) const {
  Customer owner;
  owner.id = car.customerId;
  owner.type = car.customerType;
  owner.name = car.customerName;
  owner.tel = car.customerTel;
  owner.grade = car.customerGrade;
  if (IShopSession* shop = session(); shop && car.customerId) {
    for (const Customer& c : shop->customers()) {
      if (c.id == car.customerId) {
        owner.img = c.img;
        break;
      }
    }
  }
  if (withMemberLink) owner.appUserId = car.appUserId;
  return owner;
}

// The order of the tests decides. IN follows the truck mode alone, whatever the stored type; OUT
// is always off; IN_OUT_ONLY needs the truck mode and a stored type other than 2; the remaining
// types need only the latter.
bool CustomerVehicle::isCustomerSectionEnabled() const {
  const ReportWeighType type = weighType();
  const int stored = storedOneTimeType();
  const bool truck = isTruckMode();
  // Must stay ahead of the general test for a stored 2, which would otherwise switch off IN in
  // truck mode.
  if (type == ReportWeighType::IN && truck && stored == 2) return true;
  if (type == ReportWeighType::OUT) return false;
  if (type == ReportWeighType::IN_OUT_ONLY && !truck) return false;
  if (stored == 2) return false;
  if (type != ReportWeighType::IN) return true;
  return truck;
}

// ---- the vehicle ----------------------------------------------------------------------------------------

void CustomerVehicle::chooseCar(const Car& car) {
  selectedCar_ = car;
  carNumberField_->setText(vehicleText(car));
}

void CustomerVehicle::unsetCar() {
  selectedCar_ = Car();
  carNumberField_->clear();
}

// Searches the digits only, not the province; a car without digits is never found.
QList<Car> CustomerVehicle::carsMatching(const QString& digits) const {
  QList<Car> found;
  if (IShopSession* shop = session()) {
    for (const Car& car : shop->cars()) {
      if (car.digit && car.digit->contains(digits)) found << car;
    }
  }
  return found;
}

// Gives an invalid QVariant when there is no truck record. After clearVehicle() the record exists
// but is empty, so the QVariant is valid.
QVariant CustomerVehicle::selectedTruckValue() const {
  const std::optional<TruckResultModel>& truck = selectedTruck_.value();
  return truck ? QVariant::fromValue(*truck) : QVariant();
}

// The three values change as one for observers; the field follows after the group has closed.
void CustomerVehicle::selectTruck(qint64 id, const QString& number, const std::optional<TruckResultModel>& truck) {
  Qt::beginPropertyUpdateGroup();
  truckId_ = id;
  truckNumber_ = number;
  selectedTruck_ = truck;
  Qt::endPropertyUpdateGroup();
  truckNumberField_->setText(number);
}

// Covers car and truck alike, whichever mode is on, and leaves the customer alone.
void CustomerVehicle::clearVehicle() {
  Qt::beginPropertyUpdateGroup();
  truckNumber_ = QString();
  truckId_ = 0;
  selectedCar_ = Car();
  selectedTruck_ = TruckResultModel();
  Qt::endPropertyUpdateGroup();
  truckNumberField_->clear();
  carNumberField_->clear();
}

bool CustomerVehicle::isTruckEnable() const {
  const ReportWeighType type = weighType();
  return (type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY || type == ReportWeighType::OUT) &&
         isTruckMode();
}

bool CustomerVehicle::isTruckEnableOut() const { return weighType() == ReportWeighType::OUT && isTruckMode(); }

bool CustomerVehicle::isCarNumberSectionEnabled() const { return weighType() != ReportWeighType::OUT; }

QString CustomerVehicle::vehicleText(const Car& car) { return car.carNumberText(); }

// The space is there even when a part is missing: digits "1234" without a province give "1234 ".
QString CustomerVehicle::vehicleKey(const Car& car) {
  return car.digit.value_or(QString()) + QLatin1Char(' ') + car.province.value_or(QString());
}

// A part of a plate is enough: "123" is found in "1234 X". Truck numbers, in contrast, are
// compared whole by checkDuplicateTruckNumber().
bool CustomerVehicle::checkDuplicateCarNumber(const QString& text) const {
  const auto pending = d_.pendingWeighIns ? d_.pendingWeighIns() : std::nullopt;
  if (!pending) return false;
  for (const Report& bill : *pending) {
    if (bill.carPlate && bill.carPlate->contains(text)) return true;
  }
  return false;
}

QStringList CustomerVehicle::getPendingTruckNumbers() const {
  QStringList numbers;
  const auto pending = d_.pendingWeighIns ? d_.pendingWeighIns() : std::nullopt;
  if (!pending) return numbers;
  for (const Report& bill : *pending) {
    // Bills without a truck number are passed over, and the first appearance sets the place: T1,
    // T2, T1 gives T1, T2.
    if (bill.truckNumber && !bill.truckNumber->isEmpty() && !numbers.contains(*bill.truckNumber)) numbers << *bill.truckNumber;
  }
  return numbers;
}

}  // namespace vantora
