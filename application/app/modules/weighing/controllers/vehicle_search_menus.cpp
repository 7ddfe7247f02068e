/*
 * Feeds the pickers of a weighing screen's side panel. Each picker filters its source list by a
 * trimmed, lower-case keyword into two parallel lists, the model objects and the display rows, so
 * that a row number coming from the view can be turned back into its object and handed to the
 * host's callback. The add actions open another route through the host, wait for it to end and
 * then refresh the list. The panel object derives from section flags whether a list is shown, and
 * creates or releases the matching menu when that changes. Code that resumes after a wait checks a
 * lifetime guard before it touches members.
 */
#include "app/modules/weighing/controllers/vehicle_search_menus.h"

#include "app/core/controller.h"
#include "app/core/route_names.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/truck/services/i_truck_service.h"

#include <QPointer>
#include <QVariantMap>

namespace vantora {

namespace {

QString lowerOf(const std::optional<QString>& text) { return text.value_or(QString()).toLower(); }
// An empty text counts as absent here, so both a missing and a blank licence appear as "-" in the
// row.
QString orDash(const std::optional<QString>& text) {
  return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

void runOn(const VehicleMenuHost& host, QCoro::Task<> task) {
  if (host.launch) host.launch(std::move(task));
}

}  // namespace

// ---- cars ----------------------------------------------------------------------------------------------

CarSearchMenu::CarSearchMenu(Services services, QString initialSearchText, QObject* parent)
    : QObject(parent), s_(std::move(services)), searchText_(std::move(initialSearchText)) {
  filterCars();
}

QString CarSearchMenu::plateText(const Car& car) {
  return (car.prefix.value_or(QString()) + QStringLiteral(" - ") + car.digit.value_or(QString()) + QLatin1Char(' ') +
          car.province.value_or(QString()))
      .trimmed();
}

bool CarSearchMenu::matches(const Car& car, const QString& keyword) {
  return keyword.isEmpty() || lowerOf(car.digit).contains(keyword) || lowerOf(car.customerName).contains(keyword);
}

// The source list is asked for anew at each run, so a reload of the host's cars shows up without a
// copy to keep in step. visible_ and rows_ are filled in the same pass and must stay index for
// index alike, because choose() looks up the tapped row in visible_.
void CarSearchMenu::filterCars() {
  const QString keyword = searchText_.trimmed().toLower();
  visible_.clear();
  std::vector<CarSearchRow> rows;
  for (const Car& car : s_.cars ? s_.cars() : QList<Car>()) {
    if (!matches(car, keyword)) continue;
    visible_ << car;
    rows.push_back({plateText(car), car.customerName.value_or(QString())});
  }
  rows_.setValues(std::move(rows));
  emit visibleChanged();
}

void CarSearchMenu::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  emit searchTextChanged();
  filterCars();
}

void CarSearchMenu::choose(int row) {
  if (row < 0 || row >= visible_.size() || !s_.onSelected) return;
  // A copy, because the callback may change the search text or reload, which clears visible_ while
  // the callback still reads its argument.
  const Car chosen = visible_.at(row);
  s_.onSelected(chosen);
}

void CarSearchMenu::addCar() { runOn(s_.host, goToCarAddView()); }

// A blank search is not passed on: the arguments then hold just the previous route. After the page
// returns, the host's cars are reloaded and filtered even when no car came back, since the answer
// is looked at last.
QCoro::Task<> CarSearchMenu::goToCarAddView() {
  if (!s_.host.openRoute) co_return;
  const LifetimeGuard guard(this);
  QVariantMap arguments{{QStringLiteral("previousRoute"), s_.previousRoute}};
  const QString typed = searchText_.trimmed();
  if (!typed.isEmpty()) {
    arguments.insert(QStringLiteral("searchText"), typed);
    arguments.insert(QStringLiteral("needFocusOnFirstEmptySearchResult"), true);
  }
  auto opening = s_.host.openRoute(routes::kCarAddItem, arguments);
  const QVariant answer = co_await opening;
  if (!guard.alive()) co_return;
  if (s_.fetchDataCar) {
    auto reloading = s_.fetchDataCar();
    co_await reloading;
    if (!guard.alive()) co_return;
  }
  filterCars();
  const CarAddResult result = CarAddResult::fromVariant(answer);
  // The new car is reported as chosen even if it does not match the current keyword, as it comes
  // from the answer and not from visible_.
  if (result.car && s_.onSelected) s_.onSelected(*result.car);
}

// ---- trucks --------------------------------------------------------------------------------------------

TruckSearchMenu::TruckSearchMenu(Services services, QObject* parent) : QObject(parent), s_(std::move(services)) {}

void TruckSearchMenu::start() { runOn(s_.host, fetchAndFilter()); }

bool TruckSearchMenu::matches(const TruckResultModel& truck, const QString& keyword) {
  return keyword.isEmpty() || lowerOf(truck.fullLicense).contains(keyword) || lowerOf(truck.name).contains(keyword);
}

void TruckSearchMenu::setLoading(bool value) {
  if (isLoadingTrucks_ == value) return;
  isLoadingTrucks_ = value;
  emit isLoadingTrucksChanged();
}

QCoro::Task<> TruckSearchMenu::fetchAndFilter() {
  const LifetimeGuard guard(this);
  setLoading(true);
  // The service is looked up per load. Without one, no answer exists, and the list ends up empty
  // with no failure text.
  ITruckService* service = s_.truckService ? s_.truckService() : nullptr;
  std::optional<Result<QList<TruckResultModel>>> answer;
  if (service) {
    auto loading = service->getTruckList(s_.memberId ? s_.memberId() : 0);
    answer.emplace(co_await loading);
  }
  // Two loads may overlap (the start and the return from the form): the answer that comes last wins.
  if (!guard.alive()) co_return;
  if (answer && !*answer && s_.showFailure) s_.showFailure(answer->message());
  // A failed load replaces the old trucks with an empty list instead of leaving stale ones on
  // show.
  allTrucks_ = answer ? answer->valueOr({}) : QList<TruckResultModel>{};
  filterTrucks();
  setLoading(false);
}

void TruckSearchMenu::filterTrucks() {
  const QString keyword = searchText_.trimmed().toLower();
  visible_.clear();
  std::vector<TruckSearchRow> rows;
  for (const TruckResultModel& truck : allTrucks_) {
    if (!matches(truck, keyword)) continue;
    visible_ << truck;
    rows.push_back({orDash(truck.fullLicense), orDash(truck.type), orDash(truck.name), orDash(truck.tel),
                    truck.imageUrl.value_or(QString())});
  }
  rows_.setValues(std::move(rows));
  emit visibleChanged();
}

void TruckSearchMenu::setSearchText(const QString& text) {
  if (searchText_ == text) return;
  searchText_ = text;
  emit searchTextChanged();
  filterTrucks();
}

void TruckSearchMenu::choose(int row) {
  if (row < 0 || row >= visible_.size() || !s_.onSelected) return;
  const TruckResultModel chosen = visible_.at(row);
  s_.onSelected(chosen);
}

void TruckSearchMenu::addTruck() { runOn(s_.host, goToTruckAddView()); }

QCoro::Task<> TruckSearchMenu::goToTruckAddView() {
  if (!s_.host.openRoute) co_return;
  const LifetimeGuard guard(this);
  auto opening = s_.host.openRoute(routes::kTruckAdd, QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}});
  co_await opening;
  if (!guard.alive()) co_return;
  // What the form answered is not read; the whole list is loaded again whether or not a truck was
  // added.
  co_await fetchAndFilter();
}

// ---- the panel's lists ----------------------------------------------------------------------------------

LandscapeSearchMenus::LandscapeSearchMenus(Dependencies dependencies, QObject* parent)
    : QObject(parent), d_(std::move(dependencies)) {
  // A bindable that was never supplied reads as false, so its list stays hidden. Reading value()
  // inside a binding registers the dependency, which is what recomputes the shown property when a
  // section flag changes.
  const auto flag = [](const QBindable<bool>& bindable) { return bindable.isValid() && bindable.value(); };
  customerListShown_.setBinding([this, flag] { return flag(d_.customerSection) && flag(d_.customerSearchResult); });
  carListShown_.setBinding([this, flag] { return flag(d_.carNumberSection) && flag(d_.carSearchResult); });
  truckListShown_.setBinding([this, flag] { return flag(d_.truckSection); });
  connect(this, &LandscapeSearchMenus::customerListShownChanged, this, &LandscapeSearchMenus::followCustomer);
  connect(this, &LandscapeSearchMenus::carListShownChanged, this, &LandscapeSearchMenus::followCar);
  connect(this, &LandscapeSearchMenus::truckListShownChanged, this, &LandscapeSearchMenus::followTruck);
}

LandscapeSearchMenus::~LandscapeSearchMenus() = default;

// Brings one menu pointer in line with its shown flag. When the wish and the pointer already agree
// nothing happens, so repeated signals make no second menu. For example, shown turning true with a
// null pointer makes and announces a menu; shown turning false queues its release.
template <typename Menu>
void LandscapeSearchMenus::follow(Menu*& menu, bool (LandscapeSearchMenus::*shown)() const,
                                  const std::function<Menu*(QObject*)>& make, void (LandscapeSearchMenus::*changed)()) {
  const bool wanted = (this->*shown)() && open();
  if (wanted == (menu != nullptr)) return;
  if (!wanted) {
    // The panel has already let go of the list (it follows the same rule).
    QPointer<Menu> old = menu;
    // Captures a reference to the member pointer, which holds because the call is bound to this
    // object and Qt drops queued calls of a destroyed receiver.
    QMetaObject::invokeMethod(
        this,
        [this, old, &menu, shown, changed] {
          // Between queueing and running, the menu may have been deleted or replaced; then this
          // release has nothing left to do.
          if (!old || menu != old) return;
          if ((this->*shown)() && open()) return;  // open again meanwhile
          // The pointer is cleared and announced before the deletion is scheduled, so listeners
          // move off the menu while it still exists.
          menu = nullptr;
          emit(this->*changed)();
          old->deleteLater();
        },
        Qt::QueuedConnection);
    return;
  }
  if (!make) return;
  menu = make(this);
  if (!menu) return;
  emit(this->*changed)();
  // Decided at compile time: a menu type with start() loads its data now, after the view has been
  // told of it, while one without, such as CarSearchMenu, has filled itself in its constructor.
  if constexpr (requires { menu->start(); }) menu->start();
}

void LandscapeSearchMenus::followCustomer() {
  follow(customerMenu_, &LandscapeSearchMenus::customerListShown, d_.makeCustomerMenu,
         &LandscapeSearchMenus::customerMenuChanged);
}

void LandscapeSearchMenus::followCar() {
  follow(carMenu_, &LandscapeSearchMenus::carListShown, d_.makeCarMenu, &LandscapeSearchMenus::carMenuChanged);
}

void LandscapeSearchMenus::followTruck() {
  follow(truckMenu_, &LandscapeSearchMenus::truckListShown, d_.makeTruckMenu, &LandscapeSearchMenus::truckMenuChanged);
}

}  // namespace vantora
