#pragma once
// The car list ("/car-add"). As a picker (opened from "/weighing") a tap returns the car; as the register
// a tap opens the car form. Online it searches the platform 100 cars a page, the search debounced on the
// Clock; offline it filters the shop's car list on the device, without paging.
#include "app/core/clock.h"
#include "app/core/controller_task.h"
#include "app/modules/car_add/models/car.h"

#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

namespace vantora {

class ICarService;
class IDialogs;
class INavigator;
class IPendingCarNumbers;

class CarAddController : public Controller {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(bool canLoadMore READ canLoadMore NOTIFY canLoadMoreChanged)
  Q_PROPERTY(int carCount READ carCount NOTIFY carListChanged)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
  Q_PROPERTY(bool isPicker READ isPicker CONSTANT)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled CONSTANT)
  Q_PROPERTY(bool landscapeLayout READ landscapeLayout CONSTANT)
  // One map a row: "listText", "ownerName" ("-" without an owner), "isMember" (a linked member account).
  Q_PROPERTY(QVariantList carRows READ carRows NOTIFY carListChanged)

 public:
  static constexpr int kPageSize = 100;
  static constexpr qint64 kSearchDebounceMs = 600;
  static constexpr qint64 kPullRefreshMs = 1000;
  // The in/out list's pending car numbers, or null while that list is not open.
  using PendingLookup = std::function<const IPendingCarNumbers*()>;
  // What the list reads of the signed-in shop (the shop session depends on this module, not back).
  struct ShopCars {
    std::function<bool()> isOfflineModeEnabled;
    std::function<QList<Car>()> cars;  // the shop's car list, as loaded at the home
    std::function<bool()> isLandscapeImageEnabled;
  };

  // `arguments`: {"previousRoute", "searchText", "needFocusOnFirstEmptySearchResult"}, each optional.
  // `pending` defaults to the registry's IPendingCarNumbers when one is registered.
  CarAddController(ICarService& service, ShopCars shop, INavigator& navigator, IDialogs& dialogs,
                   QVariant arguments, PendingLookup pending = {}, QObject* parent = nullptr);
  ~CarAddController() override;

  bool isLoading() const { return isLoading_; }
  bool canLoadMore() const { return canLoadMore_; }
  const QList<Car>& carList() const { return carList_; }
  int carCount() const { return static_cast<int>(carList_.size()); }
  qint64 pageIndex() const { return pageIndex_; }
  QString searchText() const { return searchText_; }
  const QString& callerRoute() const { return callerRoute_; }
  bool isPicker() const;
  bool isOfflineModeEnabled() const;
  bool landscapeLayout() const;
  QVariantList carRows() const;

  // Each change restarts the 600 ms wait; the search then starts from page 0 with the text of that moment.
  void setSearchText(const QString& text);
  ControllerTask<> fetchData();
  ControllerTask<> refreshData();
  // The list's end was reached: the next page, unless one is loading or none is left.
  Q_INVOKABLE void loadMore();
  // Pull to refresh: the list starts again from page 0 after a second.
  Q_INVOKABLE void refresh();
  // Offline: the car's list text or owner name holds `text`, or it has no owner and `text` is part of
  // "ลูกค้าทั่วไป" or "ไม่ระบุลูกค้า". Case-sensitive, untrimmed; an empty text passes every car.
  static bool passesOfflineFilter(const Car& car, const QString& text);
  // A pending bill's car number holds `carNumber` (containment, not equality).
  bool checkDuplicateCarNumber(const QString& carNumber) const;

  // A tap on row `row`: picks (picker) or edits (register) the car.
  Q_INVOKABLE void openCar(int row);
  // "+" and the empty view's "เพิ่มรถ".
  Q_INVOKABLE void addCar();
  ControllerTask<> pickCar(int row);

 signals:
  void isLoadingChanged();
  void canLoadMoreChanged();
  void carListChanged();
  void searchTextChanged();
  // The first search found nothing for the opener's text: the view focuses the field and selects it all.
  void selectSearchTextRequested();

 protected:
  void onInit() override;

 private:
  ControllerTask<> start();
  ControllerTask<> openForm(QVariantMap arguments);
  void setLoading(bool value);
  void setCanLoadMore(bool value);

  ICarService& service_;
  ShopCars shop_;
  INavigator& navigator_;
  IDialogs& dialogs_;
  PendingLookup pending_;
  QString callerRoute_;
  bool focusOnEmptyResult_ = false;
  bool isLoading_ = false;
  bool canLoadMore_ = true;
  qint64 pageIndex_ = 0;
  QList<Car> carList_;
  QString searchText_;
  std::unique_ptr<ClockTimer> searchTimer_;
  std::unique_ptr<ClockTimer> refreshTimer_;
};

}  // namespace vantora
