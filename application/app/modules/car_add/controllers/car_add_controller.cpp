/*
 * Keeps the car list filled and acts on taps. fetchData is the one place that loads rows: offline
 * it replaces the list with the filtered shop cars, online it adds the service's next page.
 * Typing, pulling to refresh and coming back from the form go through refreshData, which resets
 * the paging state first. A tap hands the car back to the opener or opens the form, depending on
 * the calling route.
 */
#include "app/modules/car_add/controllers/car_add_controller.h"

#include "app/core/dependencies.h"
#include "app/core/failures.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/car_add/models/car_add_route.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/car_add/services/i_pending_car_numbers.h"
#include "app/widget/message_util.h"

#include <exception>

namespace vantora {

namespace {

// Looked up at each call, not once at construction, so a pending list registered or removed while
// this page lives is noticed.
const IPendingCarNumbers* registeredPendingCarNumbers() {
  Dependencies& registry = Dependencies::instance();
  return registry.isRegistered<IPendingCarNumbers>() ? registry.find<IPendingCarNumbers>() : nullptr;
}

}  // namespace

CarAddController::CarAddController(ICarService& service, ShopCars shop, INavigator& navigator, IDialogs& dialogs,
                                   QVariant arguments, PendingLookup pending, QObject* parent)
    : Controller(parent),
      service_(service),
      shop_(std::move(shop)),
      navigator_(navigator),
      dialogs_(dialogs),
      pending_(pending ? std::move(pending) : PendingLookup(registeredPendingCarNumbers)) {
  // The weighing screen sends the arguments' value itself, a view would send a map: both read alike.
  const CarAddArguments opened = CarAddArguments::fromVariant(arguments);
  // Set without signals, as nothing can be connected to this object during its construction.
  callerRoute_ = opened.previousRoute;
  searchText_ = opened.searchText.value_or(QString());
  focusOnEmptyResult_ = opened.needFocusOnFirstEmptySearchResult;
}

CarAddController::~CarAddController() = default;

void CarAddController::onInit() { launch(start()); }

bool CarAddController::isPicker() const { return callerRoute_ == routes::kWeighing; }

// A callback that was not given reads as false, which leaves the list in online mode.
bool CarAddController::isOfflineModeEnabled() const { return shop_.isOfflineModeEnabled && shop_.isOfflineModeEnabled(); }

bool CarAddController::landscapeLayout() const {
  return shop_.isLandscapeImageEnabled && shop_.isLandscapeImageEnabled();
}

QVariantList CarAddController::carRows() const {
  QVariantList rows;
  rows.reserve(carList_.size());
  for (const Car& car : carList_) {
    const QString owner = car.customerName.value_or(QString());
    rows << QVariantMap{{QStringLiteral("listText"), car.listText()},
                        {QStringLiteral("ownerName"), owner.isEmpty() ? QStringLiteral("-") : owner},
                        {QStringLiteral("isMember"), car.appUserId.has_value()}};
  }
  return rows;
}

void CarAddController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void CarAddController::setCanLoadMore(bool value) {
  if (assign(canLoadMore_, value)) emit canLoadMoreChanged();
}

ControllerTask<> CarAddController::start() {
  co_await fetchData();
  // A failed first search leaves the list empty as well, so it also asks for the focus.
  if (focusOnEmptyResult_ && carList_.isEmpty()) emit selectSearchTextRequested();
}

ControllerTask<> CarAddController::fetchData() {
  setLoading(true);
  // Copied before the first suspension: text typed while the answer is awaited does not change
  // this request.
  const QString text = searchText_;
  if (isOfflineModeEnabled()) {
    QList<Car> shown;
    const QList<Car> cars = shop_.cars ? shop_.cars() : QList<Car>();
    for (const Car& car : cars)
      if (passesOfflineFilter(car, text)) shown << car;
    carList_ = std::move(shown);
    emit carListChanged();
    setCanLoadMore(false);
    setLoading(false);
    co_return;
  }
  auto searching = service_.searchCar(text, kPageSize, pageIndex_);
  const Result<CarSearchResponse> answer = co_await searching;
  if (answer) {
    const CarSearchResponse& page = answer.value();
    if (page.content) {
      // A page shorter than 100 is the last one: 40 cars end the paging, while exactly 100 keep it
      // open until a later page comes back shorter or empty.
      if (page.content->size() < kPageSize) setCanLoadMore(false);
      carList_ << *page.content;
      emit carListChanged();
    }
    // Advances only after an answer, so a failed page is the one asked for again by the next
    // loadMore.
    ++pageIndex_;
  } else {
    // No message on the screen: the list stays as it was and the failure goes to the crash log.
    reportFailure(FailureKind::UnhandledException, QStringLiteral("car search: ") + answer.message());
  }
  setLoading(false);
}

ControllerTask<> CarAddController::refreshData() {
  pageIndex_ = 0;
  // An earlier short page may have closed the paging. Without this, loadMore would stay blocked
  // for the new search.
  setCanLoadMore(true);
  carList_.clear();
  emit carListChanged();
  co_await fetchData();
}

void CarAddController::setSearchText(const QString& text) {
  if (assign(searchText_, text)) emit searchTextChanged();
  // The wait starts even if the text is unchanged, so setting the same text again repeats the
  // search.
  searchTimer_ = Clock::instance().startTimer(kSearchDebounceMs, [this] { launch(refreshData()); }, this);
}

void CarAddController::loadMore() {
  if (canLoadMore_ && !isLoading_) launch(fetchData());
}

void CarAddController::refresh() {
  refreshTimer_ = Clock::instance().startTimer(kPullRefreshMs, [this] { launch(refreshData()); }, this);
}

bool CarAddController::passesOfflineFilter(const Car& car, const QString& text) {
  if (car.listText().contains(text)) return true;
  // A name that is present decides alone, even an empty one. Only a car without a name goes on to
  // the two labels, where "ไม่ระบุ" matches the second.
  if (car.customerName) return car.customerName->contains(text);
  return QStringLiteral("ลูกค้าทั่วไป").contains(text) || QStringLiteral("ไม่ระบุลูกค้า").contains(text);
}

bool CarAddController::checkDuplicateCarNumber(const QString& carNumber) const {
  const IPendingCarNumbers* pending = pending_ ? pending_() : nullptr;
  if (!pending) return false;
  for (const QString& number : pending->pendingCarNumbers())
    if (number.contains(carNumber)) return true;
  return false;
}

void CarAddController::openCar(int row) {
  // A row that no longer exists, for example after a refresh cleared the list, is ignored. pickCar
  // relies on this check and has none of its own.
  if (row < 0 || row >= carList_.size()) return;
  if (isPicker()) {
    launch(pickCar(row));
    return;
  }
  launch(openForm(QVariantMap{{QStringLiteral("mode"), QStringLiteral("edit")},
                              {QStringLiteral("data"), QVariant::fromValue(carList_.at(row))},
                              {QStringLiteral("index"), row}}));
}

void CarAddController::addCar() { launch(openForm(QVariantMap{{QStringLiteral("mode"), QStringLiteral("add")}})); }

ControllerTask<> CarAddController::pickCar(int row) {
  // A copy, because a refresh may clear the list while the dialog is open and a reference would
  // then dangle.
  const Car car = carList_.at(row);
  // Uses the form with the dash, as bills do: "กข 1234" from listText would not be found in a
  // pending "กข - 1234".
  const QString number = car.carNumberText();
  if (checkDuplicateCarNumber(number)) {
    const bool goOn = co_await MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(dialogs_, number);
    if (!goOn) co_return;  // "กลับ": the list stays
  }
  CarAddResult result;
  result.car = car;
  navigator_.back(result.toVariant());
}

// Takes the map by value, so it lives in the coroutine's frame while the form is open.
ControllerTask<> CarAddController::openForm(QVariantMap arguments) {
  co_await navigator_.toNamed(routes::kCarAddItem, arguments);
  setLoading(true);
  // Runs however the form was closed and starts at page 0, so further pages must be scrolled in
  // again.
  co_await refreshData();
  setLoading(false);
}

}  // namespace vantora
