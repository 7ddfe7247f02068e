#pragma once
// The car and truck pickers of the landscape right panel. The car menu filters the home's cars by the
// plate's digits or the owner's name on the device; the truck menu loads the shop member's platform trucks
// and filters them by licence or driver. Each keeps no choice: a pick goes to the host's callback.
// LandscapeSearchMenus holds the panel's three lists (customers, cars, trucks): one menu each time a list
// opens, let go when it closes.
#include "app/core/value_list_model.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

class CustomerSearchMenu;
class ITruckService;

struct CarSearchRow {
  Q_GADGET
  Q_PROPERTY(QString plate MEMBER plate)
  Q_PROPERTY(QString owner MEMBER owner)

 public:
  QString plate;  // prefix " - " digit " " province, trimmed
  QString owner;
  bool operator==(const CarSearchRow&) const = default;
};

struct TruckSearchRow {
  Q_GADGET
  Q_PROPERTY(QString license MEMBER license)
  Q_PROPERTY(QString type MEMBER type)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString tel MEMBER tel)
  Q_PROPERTY(QString imageUrl MEMBER imageUrl)

 public:
  QString license;  // "-" for each absent text
  QString type;
  QString name;
  QString tel;
  QString imageUrl;  // empty: no photo square
  bool operator==(const TruckSearchRow&) const = default;
};

// What both menus need of their host.
struct VehicleMenuHost {
  // Opens a route and awaits its result (the host keeps its page open meanwhile).
  std::function<QCoro::Task<QVariant>(QString route, QVariant arguments)> openRoute;
  // Runs a task of the menu under the host's catching.
  std::function<void(QCoro::Task<>)> launch;
};

class CarSearchMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen that shows it")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleChanged)

 public:
  struct Services {
    VehicleMenuHost host;
    std::function<QList<Car>()> cars;  // the home's list, read at every filtering
    std::function<QCoro::Task<>()> fetchDataCar;
    QString previousRoute;
    std::function<void(const Car&)> onSelected;
  };
  CarSearchMenu(Services services, QString initialSearchText, QObject* parent = nullptr);

  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  ValueListModelBase* rows() { return &rows_; }
  int visibleCount() const { return static_cast<int>(visible_.size()); }
  const QList<Car>& visibleCars() const { return visible_; }
  // The keyword (trimmed, lower case) empty, or in the lower-case digits or owner's name.
  static bool matches(const Car& car, const QString& keyword);
  static QString plateText(const Car& car);

  Q_INVOKABLE void choose(int row);
  Q_INVOKABLE void addCar();
  QCoro::Task<> goToCarAddView();

 signals:
  void searchTextChanged();
  void visibleChanged();

 private:
  void filterCars();
  Services s_;
  QString searchText_;
  QList<Car> visible_;
  ValueListModel<CarSearchRow> rows_;
};

class TruckSearchMenu : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screen that shows it")
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(vantora::ValueListModelBase* rows READ rows CONSTANT)
  Q_PROPERTY(int visibleCount READ visibleCount NOTIFY visibleChanged)
  Q_PROPERTY(bool isLoadingTrucks READ isLoadingTrucks NOTIFY isLoadingTrucksChanged)

 public:
  struct Services {
    VehicleMenuHost host;
    std::function<ITruckService*()> truckService;  // looked up at each load
    std::function<qint64()> memberId;              // the shop's member id, 0 without
    std::function<void(QString)> showFailure;      // the service's failure text, once a load
    std::function<void(const TruckResultModel&)> onSelected;
  };
  explicit TruckSearchMenu(Services services, QObject* parent = nullptr);

  void start();
  QString searchText() const { return searchText_; }
  void setSearchText(const QString& text);
  ValueListModelBase* rows() { return &rows_; }
  int visibleCount() const { return static_cast<int>(visible_.size()); }
  bool isLoadingTrucks() const { return isLoadingTrucks_; }
  const QList<TruckResultModel>& visibleTrucks() const { return visible_; }
  static bool matches(const TruckResultModel& truck, const QString& keyword);

  Q_INVOKABLE void choose(int row);
  Q_INVOKABLE void addTruck();
  QCoro::Task<> fetchAndFilter();
  QCoro::Task<> goToTruckAddView();

 signals:
  void searchTextChanged();
  void visibleChanged();
  void isLoadingTrucksChanged();

 private:
  void filterTrucks();
  void setLoading(bool value);
  Services s_;
  QString searchText_;
  bool isLoadingTrucks_ = true;
  QList<TruckResultModel> allTrucks_;
  QList<TruckResultModel> visible_;
  ValueListModel<TruckSearchRow> rows_;
};

// The lists of the landscape right panel. Each is shown while the section flags it follows say so (the
// customer and car lists also need their search-result flag); a shown list gets a new menu from its maker,
// a hidden one lets its menu go after this turn of the event loop, so that no view reads it half gone.
class LandscapeSearchMenus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("a part of the weighing screen's controller")
  Q_MOC_INCLUDE("app/modules/customer_add/controllers/customer_search_menu.h")
  Q_PROPERTY(bool customerListShown READ customerListShown NOTIFY customerListShownChanged BINDABLE bindableCustomerListShown)
  Q_PROPERTY(bool carListShown READ carListShown NOTIFY carListShownChanged BINDABLE bindableCarListShown)
  Q_PROPERTY(bool truckListShown READ truckListShown NOTIFY truckListShownChanged BINDABLE bindableTruckListShown)
  Q_PROPERTY(vantora::CustomerSearchMenu* customerMenu READ customerMenu NOTIFY customerMenuChanged)
  Q_PROPERTY(vantora::CarSearchMenu* carMenu READ carMenu NOTIFY carMenuChanged)
  Q_PROPERTY(vantora::TruckSearchMenu* truckMenu READ truckMenu NOTIFY truckMenuChanged)

 public:
  struct Dependencies {
    // The screen's section flags.
    QBindable<bool> customerSection;
    QBindable<bool> customerSearchResult;
    QBindable<bool> carNumberSection;
    QBindable<bool> carSearchResult;
    QBindable<bool> truckSection;
    // Read at each change: a closed screen opens no list and lets go of what it has.
    std::function<bool()> screenOpen;
    // Each makes the menu of one opening, parented to the given object.
    std::function<CustomerSearchMenu*(QObject*)> makeCustomerMenu;
    std::function<CarSearchMenu*(QObject*)> makeCarMenu;
    std::function<TruckSearchMenu*(QObject*)> makeTruckMenu;
  };
  explicit LandscapeSearchMenus(Dependencies dependencies, QObject* parent = nullptr);
  ~LandscapeSearchMenus() override;

  bool customerListShown() const { return customerListShown_.value(); }
  QBindable<bool> bindableCustomerListShown() const { return &customerListShown_; }
  bool carListShown() const { return carListShown_.value(); }
  QBindable<bool> bindableCarListShown() const { return &carListShown_; }
  bool truckListShown() const { return truckListShown_.value(); }
  QBindable<bool> bindableTruckListShown() const { return &truckListShown_; }
  CustomerSearchMenu* customerMenu() const { return customerMenu_; }
  CarSearchMenu* carMenu() const { return carMenu_; }
  TruckSearchMenu* truckMenu() const { return truckMenu_; }

 signals:
  void customerListShownChanged();
  void carListShownChanged();
  void truckListShownChanged();
  void customerMenuChanged();
  void carMenuChanged();
  void truckMenuChanged();

 private:
  bool open() const { return !d_.screenOpen || d_.screenOpen(); }
  template <typename Menu>
  void follow(Menu*& menu, bool (LandscapeSearchMenus::*shown)() const, const std::function<Menu*(QObject*)>& make,
              void (LandscapeSearchMenus::*changed)());
  void followCustomer();
  void followCar();
  void followTruck();

  Dependencies d_;
  CustomerSearchMenu* customerMenu_ = nullptr;
  CarSearchMenu* carMenu_ = nullptr;
  TruckSearchMenu* truckMenu_ = nullptr;
  Q_OBJECT_BINDABLE_PROPERTY(LandscapeSearchMenus, bool, customerListShown_, &LandscapeSearchMenus::customerListShownChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LandscapeSearchMenus, bool, carListShown_, &LandscapeSearchMenus::carListShownChanged)
  Q_OBJECT_BINDABLE_PROPERTY(LandscapeSearchMenus, bool, truckListShown_, &LandscapeSearchMenus::truckListShownChanged)
};

}  // namespace vantora
