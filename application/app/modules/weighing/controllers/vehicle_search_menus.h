#pragma once
// The car and truck pickers of the landscape right panel. The car menu filters the home's cars by the
// plate's digits or the owner's name on the device; the truck menu loads the shop member's platform trucks
// and filters them by licence or driver. Each keeps no choice: a pick goes to the host's callback. The host
// makes one menu each time the list opens and deletes it when it closes.
#include "app/core/value_list_model.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/truck/models/truck_result_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace vantora {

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

}  // namespace vantora
