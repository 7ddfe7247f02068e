#pragma once
// The customer and the vehicle of the bill on a weighing screen: the chosen customer (its member mark and
// grade), the customer kept while a saved item is corrected, the car or the truck and the truck mode, and the
// three fields the views type them into. What a screen does around a choice (prices, the busy veil, the
// pages it opens) stays the screen's. Every screen that weighs for a customer composes the same object.
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/weighing/models/truck_result_model.h"
#include "app/shared/enum/report_weigh_type.h"

#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vantora {

class IShopSession;
class Report;
class TextFieldModel;

class CustomerVehicle : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_MOC_INCLUDE("app/modules/weighing/controllers/text_field_model.h")
  Q_PROPERTY(QVariant selectedCustomer READ selectedCustomerValue NOTIFY selectedCustomerChanged)
  Q_PROPERTY(bool isCustomerSelected READ isCustomerSelected NOTIFY isCustomerSelectedChanged BINDABLE bindableIsCustomerSelected)
  Q_PROPERTY(bool isMember READ isMember NOTIFY isMemberChanged BINDABLE bindableIsMember)
  Q_PROPERTY(QString gradeText READ gradeText NOTIFY gradeTextChanged BINDABLE bindableGradeText)
  Q_PROPERTY(QString gradeColor READ gradeColor NOTIFY gradeColorChanged BINDABLE bindableGradeColor)
  Q_PROPERTY(QVariant selectedCar READ selectedCarValue NOTIFY selectedCarChanged)
  Q_PROPERTY(bool isTruckMode READ isTruckMode WRITE setIsTruckMode NOTIFY isTruckModeChanged BINDABLE bindableIsTruckMode)
  Q_PROPERTY(qint64 truckId READ truckId NOTIFY truckIdChanged BINDABLE bindableTruckId)
  Q_PROPERTY(QString truckNumber READ truckNumber NOTIFY truckNumberChanged BINDABLE bindableTruckNumber)
  Q_PROPERTY(QVariant selectedTruck READ selectedTruckValue NOTIFY selectedTruckChanged)
  Q_PROPERTY(QString carNumberText READ carNumberText NOTIFY carNumberTextChanged BINDABLE bindableCarNumberText)
  Q_PROPERTY(vantora::TextFieldModel* customerField READ customerField CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* carNumberField READ carNumberField CONSTANT)
  Q_PROPERTY(vantora::TextFieldModel* truckNumberField READ truckNumberField CONSTANT)

 public:
  struct Dependencies {
    std::function<IShopSession*()> session;                  // the shop session (customers, cars), or null
    std::function<ReportWeighType()> weighType;              // the screen's weigh type; ONE_TIME without it
    std::function<int()> storedOneTimeType;                  // the home's one-time type; 0 without it
    std::function<bool()> isEditingMode;                     // a saved item of the bill is being corrected
    std::function<void()> markEdited;                        // a correction changed the customer
    // The bills of the in/out list still waiting for their weigh-out; none when that list is not there.
    std::function<std::optional<QList<Report>>()> pendingWeighIns;
    std::function<QString()> languageCode;                   // "th", "en" or "my"; Thai without it
  };

  explicit CustomerVehicle(Dependencies dependencies, QObject* parent = nullptr);
  ~CustomerVehicle() override;

  // ---- the customer
  const Customer& selectedCustomer() const { return selectedCustomer_.value(); }
  QVariant selectedCustomerValue() const { return QVariant::fromValue(selectedCustomer_.value()); }
  // The customer as it stands, the field untouched (a bill read back, the route's customer).
  void setSelectedCustomer(const Customer& customer) { selectedCustomer_ = customer; }
  // A chosen customer: its name in the field ("ไม่ระบุลูกค้า" without one). While a saved item is corrected the
  // customer before the first change is kept for a cancel.
  void chooseCustomer(const Customer& customer);
  // The typed customer goes: the field empties, the customer is one without a name.
  void unsetCustomer();
  // No customer at all (not even an empty name); the field stays.
  void clearCustomer() { selectedCustomer_ = Customer(); }
  // The empty customer of a fresh screen: an empty name.
  static Customer emptyCustomer();
  // The field's text for a customer: its name, else "ไม่ระบุลูกค้า".
  QString fieldTextOf(const Customer& customer) const;
  bool isCustomerSelected() const { return isCustomerSelected_.value(); }
  QBindable<bool> bindableIsCustomerSelected() { return &isCustomerSelected_; }
  const std::optional<Customer>& cachedCustomer() const { return cachedCustomer_; }
  // The correction was cancelled: the kept customer comes back (nothing when none was kept).
  void revertCustomer();
  void dropCachedCustomer() { cachedCustomer_.reset(); }
  std::optional<QString> grade() const { return selectedCustomer_.value().grade; }
  bool isMember() const { return isMember_.value(); }
  QBindable<bool> bindableIsMember() const { return &isMember_; }
  QString gradeText() const { return gradeText_.value(); }
  QBindable<QString> bindableGradeText() const { return &gradeText_; }
  QString gradeColor() const { return gradeColor_.value(); }
  QBindable<QString> bindableGradeColor() const { return &gradeColor_; }
  // The customers of the shop whose phone holds the text or whose name holds it (ignoring case).
  QList<Customer> customersMatching(const QString& text) const;
  // The owner of a car as a customer, with its picture from the shop's customers; the member link only
  // when asked (a car from the car page).
  Customer ownerCustomerOf(const Car& car, bool withMemberLink) const;
  // Read now from the weigh type, the truck mode and the one-time type.
  bool isCustomerSectionEnabled() const;

  // ---- the vehicle
  const Car& selectedCar() const { return selectedCar_.value(); }
  QVariant selectedCarValue() const { return QVariant::fromValue(selectedCar_.value()); }
  void setSelectedCar(const Car& car) { selectedCar_ = car; }
  // A chosen car: the car and its text in the field.
  void chooseCar(const Car& car);
  // The car goes and its field empties.
  void unsetCar();
  QList<Car> carsMatching(const QString& digits) const;
  bool isTruckMode() const { return isTruckMode_.value(); }
  void setIsTruckMode(bool on) { isTruckMode_ = on; }
  QBindable<bool> bindableIsTruckMode() { return &isTruckMode_; }
  qint64 truckId() const { return truckId_.value(); }
  void setTruckId(qint64 id) { truckId_ = id; }
  QBindable<qint64> bindableTruckId() { return &truckId_; }
  QString truckNumber() const { return truckNumber_.value(); }
  void setTruckNumber(const QString& number) { truckNumber_ = number; }
  QBindable<QString> bindableTruckNumber() { return &truckNumber_; }
  const std::optional<TruckResultModel>& selectedTruck() const { return selectedTruck_.value(); }
  QVariant selectedTruckValue() const;
  // A truck: its id, its number (also in the field) and its record (none: no truck record).
  void selectTruck(qint64 id, const QString& number, const std::optional<TruckResultModel>& truck);
  // Every vehicle goes (the truck's record stays, empty); the mode is the caller's.
  void clearVehicle();
  // The car number field's text, as typed.
  QString carNumberText() const { return carNumberText_.value(); }
  void setCarNumberText(const QString& text) { carNumberText_ = text; }
  QBindable<QString> bindableCarNumberText() { return &carNumberText_; }
  bool isTruckEnable() const;
  bool isTruckEnableOut() const;
  bool isCarNumberSectionEnabled() const;
  static QString vehicleText(const Car& car);
  // The car's digits and province, as the waiting bills' plates hold them.
  static QString vehicleKey(const Car& car);
  // A waiting bill's plate holds the text.
  bool checkDuplicateCarNumber(const QString& text) const;
  // The truck numbers of the waiting bills, each once, in list order.
  QStringList getPendingTruckNumbers() const;
  bool checkDuplicateTruckNumber(const QString& text) const { return getPendingTruckNumbers().contains(text); }

  // ---- the fields
  TextFieldModel* customerField() const { return customerField_; }
  TextFieldModel* carNumberField() const { return carNumberField_; }
  TextFieldModel* truckNumberField() const { return truckNumberField_; }

 signals:
  void selectedCustomerChanged();
  void isCustomerSelectedChanged();
  void isMemberChanged();
  void gradeTextChanged();
  void gradeColorChanged();
  void selectedCarChanged();
  void isTruckModeChanged();
  void truckIdChanged();
  void truckNumberChanged();
  void selectedTruckChanged();
  void carNumberTextChanged();

 private:
  QString tr3(const QString& thai, const QString& english, const QString& myanmar) const;
  IShopSession* session() const;
  ReportWeighType weighType() const;
  int storedOneTimeType() const;
  // While a saved item is corrected: the customer before the first change is kept, the bill counts as edited.
  void keepForCancel();

  Dependencies d_;
  TextFieldModel* customerField_;
  TextFieldModel* carNumberField_;
  TextFieldModel* truckNumberField_;
  std::optional<Customer> cachedCustomer_;
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, Customer, selectedCustomer_, &CustomerVehicle::selectedCustomerChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CustomerVehicle, bool, isCustomerSelected_, true,
                                       &CustomerVehicle::isCustomerSelectedChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, bool, isMember_, &CustomerVehicle::isMemberChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, QString, gradeText_, &CustomerVehicle::gradeTextChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, QString, gradeColor_, &CustomerVehicle::gradeColorChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, Car, selectedCar_, &CustomerVehicle::selectedCarChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CustomerVehicle, bool, isTruckMode_, false, &CustomerVehicle::isTruckModeChanged)
  Q_OBJECT_BINDABLE_PROPERTY_WITH_ARGS(CustomerVehicle, qint64, truckId_, 0, &CustomerVehicle::truckIdChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, QString, truckNumber_, &CustomerVehicle::truckNumberChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, std::optional<TruckResultModel>, selectedTruck_,
                             &CustomerVehicle::selectedTruckChanged)
  Q_OBJECT_BINDABLE_PROPERTY(CustomerVehicle, QString, carNumberText_, &CustomerVehicle::carNumberTextChanged)
};

}  // namespace vantora
