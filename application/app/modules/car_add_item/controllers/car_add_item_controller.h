#pragma once
// The car form ("/car-add-item"): adds a car to the shop's register, or edits or deletes one behind the
// manager's PIN. Offline it is read-only. After a save or delete it reloads the shop's cars and closes.
#include "app/core/controller_task.h"
#include "app/core/result.h"
#include "app/middleware/api/api_response.h"
#include "app/modules/car_add/models/car.h"

#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

class ICarService;
class IDialogs;
class IManagerPinCheck;
class INavigator;
class IShopCars;

class CarAddItemController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(QString mode READ mode CONSTANT)
  Q_PROPERTY(QString carPrefix READ carPrefix NOTIFY formChanged)
  Q_PROPERTY(QString carDigit READ carDigit NOTIFY formChanged)
  Q_PROPERTY(QString carWeight READ carWeight NOTIFY formChanged)
  Q_PROPERTY(QString selectedProvince READ selectedProvince WRITE setSelectedProvince NOTIFY formChanged)
  Q_PROPERTY(QString selectedCarType READ selectedCarType WRITE setSelectedCarType NOTIFY formChanged)
  // The owner as the field shows it: a name, else the no-customer text when `showsNoCustomer`, else the hint.
  Q_PROPERTY(QString customerName READ customerName NOTIFY formChanged)
  Q_PROPERTY(bool showsNoCustomer READ showsNoCustomer NOTIFY formChanged)
  Q_PROPERTY(QStringList provinceList READ provinceList NOTIFY provinceListChanged)
  Q_PROPERTY(QStringList carTypeList READ carTypeList CONSTANT)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)

 public:
  static constexpr double kMaxWeight = 30000;

  // `arguments`: {"mode": "add" | "edit", "data": Car, "index"}; "data" is read in edit mode only.
  CarAddItemController(ICarService& service, IShopCars& shop, IManagerPinCheck& pins, INavigator& navigator,
                       IDialogs& dialogs, QVariant arguments, QObject* parent = nullptr);

  bool isLoading() const { return isLoading_; }
  bool isCheckingPin() const { return isCheckingPin_; }
  QString mode() const { return formMode_; }
  bool isEditMode() const;
  QString carPrefix() const { return carPrefix_; }
  QString carDigit() const { return carDigit_; }
  QString carWeight() const { return carWeight_; }
  QString selectedProvince() const { return selectedProvince_; }
  QString selectedCarType() const { return selectedCarType_; }
  QString customerName() const { return customerName_; }
  bool showsNoCustomer() const { return showsNoCustomer_; }
  std::optional<qint64> id() const { return id_; }
  std::optional<qint64> ownerCustomerId() const { return ownerCustomerId_; }
  QStringList provinceList() const { return provinceList_; }
  QStringList carTypeList() const;
  bool isOfflineModeEnabled() const;
  bool landscapeLayout() const;

  // The fields' filters: each returns the text the field keeps.
  Q_INVOKABLE QString editCarPrefix(const QString& previous, const QString& proposed);
  Q_INVOKABLE QString editCarDigit(const QString& previous, const QString& proposed);
  // Digits with one point; a value above 30000 becomes "30000" at once.
  Q_INVOKABLE QString editCarWeight(const QString& previous, const QString& proposed);
  void setSelectedProvince(const QString& province);
  void setSelectedCarType(const QString& label);

  // "บันทึก": add mode saves at once, edit mode after the manager's PIN. Nothing offline.
  Q_INVOKABLE void save();
  // "ลบ": after the manager's PIN and the delete question. Nothing offline.
  Q_INVOKABLE void remove();
  // The owner field: the customer list, whose choice becomes the owner.
  Q_INVOKABLE void chooseOwner();

  // The first message of the checks that fail, none when the input may be sent.
  std::optional<QString> inputFault() const;
  // The car the save sends.
  Car carToSave() const;
  ControllerTask<> editCar();
  ControllerTask<> deleteCar();
  enum class Action { Save, Delete };
  ControllerTask<> showAskManagerPinDialog(Action action);
  ControllerTask<> goToCustomerPage();
  // Loads the provinces of the app's asset (or of `path`), in file order.
  void readProvinceJson(const QString& path = {});

 signals:
  void isLoadingChanged();
  void formChanged();
  void provinceListChanged();

 protected:
  void onInit() override;

 private:
  void setLoading(bool value);
  ControllerTask<> run(Action action);
  // Awaits a save or a delete: 200 reloads the shop's cars and closes the form, any other status shows
  // the answer's message and keeps the input.
  ControllerTask<> finishChange(QCoro::Task<Result<ApiResponse>> request, const char* what);
  ControllerTask<> afterChange();

  ICarService& service_;
  IShopCars& shop_;
  IManagerPinCheck& pins_;
  INavigator& navigator_;
  IDialogs& dialogs_;
  QVariant arguments_;
  QString formMode_ = QStringLiteral("add");
  bool isLoading_ = false;
  bool isCheckingPin_ = false;
  QString carPrefix_;
  QString carDigit_;
  QString carWeight_ = QStringLiteral("0.0");
  QString selectedProvince_;
  QString selectedCarType_;
  QString customerName_;
  bool showsNoCustomer_ = false;
  std::optional<qint64> id_;
  std::optional<qint64> ownerCustomerId_;
  QStringList provinceList_;
};

}  // namespace vantora
