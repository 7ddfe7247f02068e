/*
 * Drives a truck list and the form pushed over it, both fed from one pair of lists: `allTrucks_`
 * holds what the service returned, `truckList_` the part on show. Loading fills both, filtering
 * rebuilds the second from the first, and row indexes from the view always count in the shown one.
 * A tap either copies a truck into the form fields and opens the form, or hands the truck back
 * through the navigator. Reloads show the list unfiltered, so the search text has to be emptied
 * before them.
 */
#include "app/modules/truck/controllers/truck_controller.h"

#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/truck/models/province_list.h"
#include "app/modules/truck/services/i_truck_photo_viewer.h"
#include "app/modules/truck/services/i_truck_service.h"
#include "app/shared/enum/vanto_truck_type.h"
#include "app/shared/utils/validation_util.h"
#include "app/widget/message_util.h"

namespace vantora {

TruckController::TruckController(ITruckService& service, IShopSession& shop, INavigator& navigator, IDialogs& dialogs,
                                 QVariant arguments, ITruckPhotoViewer& photoViewer,
                                 IPhotoChooser& photoChooser, QObject* parent)
    : Controller(parent),
      service_(service),
      shop_(shop),
      navigator_(navigator),
      dialogs_(dialogs),
      photoViewer_(photoViewer),
      photoChooser_(photoChooser) {
  // Anything but a map leaves the member defaults: `fromSetting_` true, so taps edit, and no
  // pending licences.
  if (arguments.metaType().id() == QMetaType::QVariantMap) {
    const QVariantMap map = arguments.toMap();
    const QVariant fromSetting = map.value(QStringLiteral("fromSetting"));
    // A real bool is required: the text "false" is ignored and the default true stays.
    if (fromSetting.metaType().id() == QMetaType::Bool) fromSetting_ = fromSetting.toBool();
    const QVariant pending = map.value(QStringLiteral("pendingTruckNumbers"));
    if (pending.canConvert<QStringList>()) pendingTruckNumbers_ = pending.toStringList();
  }
}

TruckController::~TruckController() = default;

void TruckController::onInit() {
  provinceList_ = readProvinceNames();
  checkTruckButton();
  launch(getTruckList());
}

bool TruckController::isOfflineModeEnabled() const { return shop_.isOfflineModeEnabled(); }

bool TruckController::landscapeLayout() const { return shop_.isLandscapeImageEnabled(); }

QVariantList TruckController::truckRows() const {
  const auto orDash = [](const std::optional<QString>& text) {
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
  };
  QVariantList rows;
  for (const TruckResultModel& truck : truckList_) {
    // Missing and empty texts look the same in a row, so the view needs no fallback of its own.
    // The URL is trimmed as in `openPhoto`, so a blank one counts as no photo in both.
    rows.append(QVariantMap{{QStringLiteral("fullLicense"), orDash(truck.fullLicense)},
                            {QStringLiteral("type"), orDash(truck.type)},
                            {QStringLiteral("name"), orDash(truck.name)},
                            {QStringLiteral("tel"), truck.tel && !truck.tel->isEmpty() ? *truck.tel
                                                                                        : QStringLiteral("000-000-00000")},
                            {QStringLiteral("imageUrl"), truck.imageUrl.value_or(QString()).trimmed()}});
  }
  return rows;
}

void TruckController::refresh() { launch(refreshData()); }

void TruckController::openPhoto(int index) {
  if (index < 0 || index >= truckList_.size()) return;
  const QString url = truckList_.at(index).imageUrl.value_or(QString()).trimmed();
  if (!url.isEmpty()) photoViewer_.showPhoto(url);
}

void TruckController::setLoading(bool value) {
  if (assign(isLoading_, value)) emit isLoadingChanged();
}

void TruckController::setSubmitted(bool value) {
  if (!assign(isSubmitted_, value)) return;
  // `isSubmitted` has its own signal, but the message properties notify through `formChanged`, so
  // both are emitted.
  emit isSubmittedChanged();
  emit formChanged();  // the messages show from now on
}

void TruckController::setSaving(bool value) {
  if (assign(isSaving_, value)) emit isSavingChanged();
}

void TruckController::setTrucks(QList<TruckResultModel> trucks) {
  // Copy first, move second: the other way round `allTrucks_` would take the moved-from list.
  allTrucks_ = trucks;
  truckList_ = std::move(trucks);
  emit truckListChanged();
}

ControllerTask<> TruckController::getTruckList(bool showLoading) {
  if (showLoading) setLoading(true);
  auto loading = service_.getTruckList(shop_.vantoId().value_or(0));
  const Result<QList<TruckResultModel>> result = co_await loading;
  // Every caller emptied the search box first: the list shows as it came.
  setTrucks(result.valueOr({}));
  // Lowered before the error dialog is awaited; otherwise the loading state would last until the
  // user closed it.
  setLoading(false);
  if (!result) co_await MessageUtil::showErrorMessage(dialogs_, result.message());
}

ControllerTask<> TruckController::refreshData() {
  filterTruckByFullLicense(QString());
  co_await getTruckList();
}

// Searches `allTrucks_`, not the shown list, so shortening the text brings trucks back. For
// example, "AB" finds "1ab-2345", and an empty text matches each truck that has a full licence.
void TruckController::filterTruckByFullLicense(const QString& text) {
  if (assign(searchText_, text)) emit searchTextChanged();
  const QString wanted = text.toLower();
  QList<TruckResultModel> shown;
  for (const TruckResultModel& truck : allTrucks_)
    if (truck.fullLicense && truck.fullLicense->toLower().contains(wanted)) shown << truck;
  truckList_ = std::move(shown);
  emit truckListChanged();
}

bool TruckController::checkDuplicateTruckNumber(const QString& text) const { return pendingTruckNumbers_.contains(text); }

QString TruckController::licenceText(const TruckResultModel& truck) {
  if (truck.fullLicense) return *truck.fullLicense;
  if (truck.firstLicense) return *truck.firstLicense;
  return QStringLiteral("-");
}

void TruckController::openTruck(int index) {
  if (index < 0 || index >= truckList_.size()) return;
  // `clearData` launches the form itself, while `pickTruck` is a coroutine and has to be launched
  // here.
  if (fromSetting_)
    clearData(QStringLiteral("edit"), index);
  else
    launch(pickTruck(index));
}

ControllerTask<> TruckController::pickTruck(int index) {
  if (index < 0 || index >= truckList_.size()) co_return;
  // A copy, because a reload or a new filter can replace `truckList_` while the dialog is awaited,
  // and a reference or the index could then mean another truck.
  const TruckResultModel truck = truckList_.at(index);
  const QString licence = licenceText(truck);
  if (checkDuplicateTruckNumber(licence)) {
    const bool goOn = co_await MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(dialogs_, licence);
    if (!goOn) co_return;  // "กลับ": the list stays open
  }
  closePage(licence, truck.id.value_or(0), truck);
}

void TruckController::closePage(const QString& fullLicense, qint64 id, const TruckResultModel& truck) {
  navigator_.back(QVariantMap{{QStringLiteral("fullLicense"), fullLicense},
                              {QStringLiteral("id"), id},
                              {QStringLiteral("truckData"), QVariant::fromValue(truck)}});
}

void TruckController::clearData(const QString& mode, int selectedIndex) {
  mode_ = mode;
  pickedImagePath_.clear();
  // Reset before the fields change, so that a freshly opened form does not start with the messages
  // of the previous submission.
  setSubmitted(false);
  // Any mode other than "add" takes the edit branch.
  if (mode == QLatin1String("add")) {
    selectedTruckType_.clear();
    selectedProvince_.clear();
    firstLicense_.clear();
    lastLicense_.clear();
    driverName_.clear();
    driverTel_.clear();
    truckImageUrl_.clear();
    truckWeight_ = QStringLiteral("0.0");
    truckImageId_ = 0;
  } else {
    selectedIndex_ = selectedIndex;
    // An index outside the shown list yields a default truck, so the form opens blank instead of
    // reading past the end.
    const TruckResultModel truck = selectedIndex >= 0 && selectedIndex < truckList_.size() ? truckList_.at(selectedIndex)
                                                                                           : TruckResultModel();
    selectedTruckType_ = truck.type.value_or(QString());
    selectedProvince_ = truck.province.value_or(QString());
    firstLicense_ = truck.firstLicense.value_or(QString());
    lastLicense_ = truck.lastLicense.value_or(QString());
    driverName_ = truck.name.value_or(QString());
    driverTel_ = truck.tel.value_or(QString());
    truckImageUrl_ = truck.imageUrl.value_or(QString());
    truckImageId_ = truck.imageId.value_or(0);
    truckWeight_ = InputFilter::realText(truck.weight);
  }
  // The button's state notifies through `formChanged`, so it is worked out before the signal.
  checkTruckButton();
  emit formChanged();
  launch(openForm(mode));
}

// `mode` is taken by value: the coroutine outlives the call in `clearData`, and a reference could
// dangle once it suspends.
ControllerTask<> TruckController::openForm(QString mode) {
  QVariantMap arguments;  // built outside the co_await: GCC 12 miscompiles a braced map there
  arguments.insert(QStringLiteral("mode"), mode);
  co_await navigator_.toNamed(routes::kTruckAdd, arguments);
  // Empties the search first, since the reload shows the full list whatever the box says.
  filterTruckByFullLicense(QString());
  launch(getTruckList(false));  // not awaited, and without the overlay
}

}  // namespace vantora
