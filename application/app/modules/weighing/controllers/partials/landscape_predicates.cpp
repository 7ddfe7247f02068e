// What the landscape layout of the weighing screen shows and what its taps do: which left-panel sections
// are there, the inputs of their cards, the selection of a section and its hot menu, and the keypads.
#include "app/core/money.h"
#include "app/core/number_format.h"
#include "app/modules/weighing/controllers/product_search_menu.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/core/i_navigator.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/customer_add/controllers/customer_search_menu.h"
#include "app/modules/truck/services/i_truck_service.h"
#include "app/modules/weighing/controllers/vehicle_search_menus.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"
#include "app/shared/models/weighing_tool.h"
#include "app/widget/message_util.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace vantora {

namespace {

// The material picker's host: the screen's catalogue, the unit rule of an earlier item and the selection.
class WeighingProductSearchHost final : public QObject, public ProductSearchHost {
 public:
  // The controller is both the QObject parent and the target of the calls, so the host is deleted
  // with it and owner_ does not outlive its object.
  explicit WeighingProductSearchHost(WeighingController* owner) : QObject(owner), owner_(owner) {}

  QList<ProductCategory> productSearchCatalogue() const override {
    IShopSession* home = owner_->main();
    return home ? home->productCategories() : QList<ProductCategory>();
  }
  // The picker asks the same rule that selectMaterialFromHotMenu checks again on selection, so
  // what is offered and what is accepted agree.
  bool isProductSearchSelectable(const Product& material) const override {
    return owner_->isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(material);
  }
  void onProductSearchSelected(const Product& material) override { owner_->selectMaterialFromHotMenu(material); }
  void onProductSearchUnavailableSelected(const Product& material) override {
    owner_->selectMaterialFromHotMenu(material);  // refused there, with the unit-mismatch message
  }

 private:
  WeighingController* owner_;
};

const QString kQcStatusComplete = QStringLiteral("COMPLETE");

// Statuses are compared without regard to case or outer spaces: " complete " becomes "COMPLETE". A
// missing status becomes an empty string, which matches none of the names it is compared with.
QString trimmedUpper(const std::optional<QString>& text) { return text ? text->trimmed().toUpper() : QString(); }

}  // namespace

// Every call adds connections and creates another host and another set of menus, so this belongs
// in the setup of the controller, once, before the menu getters are used.
void WeighingController::_prepareLandscapePredicates() {
  productSearchHost_ = new WeighingProductSearchHost(this);
  // The predicates below have no change signals of their own; views read them again on
  // landscapeChanged. The save button is announced along with it because it depends on much of the
  // same state.
  const auto changed = [this] {
    emit landscapeChanged();
    emit saveButtonEnabledChanged();
  };
  // A predicate that starts to read other state needs that state's signal here, or the view keeps
  // the old answer. The braced list requires all its entries to have one pointer type, so a signal
  // with different parameters needs its own connect.
  for (auto signal : {&WeighingController::currentReportChanged,
                      &WeighingController::currentWeighingItemIndexChanged, &WeighingController::selectedCustomerChanged,
                      &WeighingController::selectedCarChanged, &WeighingController::isTruckModeChanged,
                      &WeighingController::truckNumberChanged, &WeighingController::selectedTruckChanged,
                      &WeighingController::carNumberTextChanged, &WeighingController::isSellingModeChanged,
                      &WeighingController::weightScaleConnectionStateChanged,
                      &WeighingController::isCurrentlyOneTimedEditingModeChanged,
                      &WeighingController::weightDeductionsChanged, &WeighingController::packTotalTextChanged,
                      &WeighingController::cameraConnectionStatusChanged,
                      &WeighingController::isLoadingChanged, &WeighingController::userInputWeightChanged,
                      &WeighingController::highlightScaleSectionChanged,
                      &WeighingController::highlightCameraSectionChanged, &WeighingController::isContinuousChanged,
                      &WeighingController::isProductRequireChanged, &WeighingController::isCustomerRequireChanged,
                      &WeighingController::isCarNumberRequireChanged, &WeighingController::isSubmittingChanged,
                      &WeighingController::isErrorChanged, &WeighingController::isPreventClosingPageChanged,
                      &WeighingController::hasSavedWeighingItemChanged,
                      &WeighingController::hasAnyWeighingItemEditedChanged}) {
    connect(this, signal, this, changed);
  }
  for (auto signal : {&UnitPrices::managerPriceStepEnded, &UnitPrices::keepModifiedPriceForWeighingOutChanged,
                      &UnitPrices::isPinCheckInProgressChanged, &UnitPrices::isManagerPriceChangeChanged,
                      &UnitPrices::currentItemUsesModifiedPriceChanged}) {
    connect(unitPrices_, signal, this, changed);
  }
  connect(weightDeductions_, &WeightDeductions::remainingWeightAfterDeductionChanged, this, changed);
  // A reading moves the digits, the net line and the save button, nothing else.
  for (auto signal : {&WeighingController::weightScaleValueChanged, &WeighingController::currentReportChanged,
                      &WeighingController::currentWeighingItemIndexChanged}) {
    // The report and the index are in both lists because scaleBoxWeight reads the current item as
    // well as the live reading.
    connect(this, signal, this, &WeighingController::scaleBoxWeightChanged);
  }
  connect(this, &WeighingController::weightScaleValueChanged, this, &WeighingController::saveButtonEnabledChanged);
  searchMenus_ = makeSearchMenus();
}

// The three getters use searchMenus_ without a null check, so they are valid only after
// _prepareLandscapePredicates has run.
CustomerSearchMenu* WeighingController::customerSearchMenu() const { return searchMenus_->customerMenu(); }
CarSearchMenu* WeighingController::carSearchMenu() const { return searchMenus_->carMenu(); }
TruckSearchMenu* WeighingController::truckSearchMenu() const { return searchMenus_->truckMenu(); }

// Hands the menus their services and callbacks as lambdas. The session, the services and the typed
// texts are looked up when a lambda runs, not here, so a session that appears or changes later is
// still seen.
LandscapeSearchMenus* WeighingController::makeSearchMenus() {
  VehicleMenuHost host;
  // The lambda returns the task and is no coroutine itself, so the running task does not depend on
  // the captures of this closure. The same form is used for the other tasks handed out below.
  host.openRoute = [this](QString route, QVariant arguments) -> QCoro::Task<QVariant> {
    return _openRouteKeepingPage(std::move(route), std::move(arguments));
  };
  host.launch = [this](QCoro::Task<> task) { launch(std::move(task)); };

  LandscapeSearchMenus::Dependencies d;
  // The menus are bound to the same highlight properties that the taps and keypads set, so setting
  // a flag is enough to tell them which section or result list is wanted.
  d.customerSection = QBindable<bool>(&highlightCustomerSection_);
  d.customerSearchResult = QBindable<bool>(&highlightCustomerSearchResult_);
  d.carNumberSection = QBindable<bool>(&highlightCarNumberSection_);
  d.carSearchResult = QBindable<bool>(&highlightCarSearchResult_);
  d.truckSection = QBindable<bool>(&highlightTruckSection_);
  d.screenOpen = [this] { return !isClosed(); };
  d.makeCustomerMenu = [this](QObject*) {
    CustomerSearchMenu::Services services;
    // A service getter that was not supplied gives a null service instead of a call to an empty
    // function.
    services.customers = services_.customerService ? services_.customerService() : nullptr;
    services.tags = services_.customerTagService ? services_.customerTagService() : nullptr;
    services.dialogs = dialogs();
    services.isOfflineModeEnabled = [this] { return isOfflineModeEnabled(); };
    services.shopCustomers = [this] {
      IShopSession* home = main();
      return home ? home->customers() : std::vector<Customer>();
    };
    services.fetchDataCustomer = [this]() -> QCoro::Task<> {
      if (IShopSession* home = main()) return home->fetchDataCustomer();
      // Without a session the caller still gets a task it can await, one that finishes at once
      // with nothing loaded. The lambda captures nothing, so nothing can dangle in its coroutine.
      return []() -> QCoro::Task<> { co_return; }();
    };
    services.openRoute = [this](QString route, QVariant arguments) -> QCoro::Task<QVariant> {
      return _openRouteKeepingPage(std::move(route), std::move(arguments));
    };
    CustomerSearchMenu::Inputs inputs;
    inputs.startOnBuyerTab = isSellingMode_;
    // The text is taken when the menu is made, so the list starts with what has been typed on the
    // keypad by then.
    inputs.initialSearchText = customerController_ ? customerController_->text() : QString();
    inputs.previousRoute = kWeighingRoute;
    inputs.onSelected = [this](const Customer& customer) {
      // The customer is set before the flag is lowered, so the choice is in place by the time the
      // result list goes away.
      setCustomer(customer);
      setHighlightCustomerSearchResult(false);
    };
    // Owned by the screen, not the list object: the screen's close then ends the menu's work.
    return new CustomerSearchMenu(std::move(services), std::move(inputs), this);
  };
  // The host is captured by value because the local one ends with this function, while the factory
  // can be called later.
  d.makeCarMenu = [this, host](QObject* parent) {
    CarSearchMenu::Services s;
    s.host = host;
    s.cars = [this] {
      IShopSession* home = main();
      return home ? home->cars() : QList<Car>();
    };
    s.fetchDataCar = [this]() -> QCoro::Task<> {
      if (IShopSession* home = main()) return home->fetchDataCar();
      return []() -> QCoro::Task<> { co_return; }();
    };
    s.previousRoute = kWeighingRoute;
    s.onSelected = [this](const Car& car) {
      // Selecting a car is a task of its own, and the result list is closed without waiting for it
      // to finish.
      launch(selectCarFromHotMenu(car));
      setHighlightCarSearchResult(false);
    };
    return new CarSearchMenu(std::move(s), carNumberController_ ? carNumberController_->text() : QString(), parent);
  };
  d.makeTruckMenu = [this, host](QObject* parent) {
    TruckSearchMenu::Services s;
    s.host = host;
    s.truckService = [this]() -> ITruckService* { return services_.truckService ? services_.truckService() : nullptr; };
    s.memberId = [this]() -> qint64 {
      IShopSession* home = main();
      // No session and a session without an id both give 0, so the truck menu has to treat 0 as no
      // member.
      return home ? home->vantoId().value_or(0) : 0;
    };
    s.showFailure = [this](QString text) {
      if (dialogs()) launch(MessageUtil::showErrorMessageDialog(*dialogs(), text));
    };
    s.onSelected = [this](const TruckResultModel& truck) { launch(selectTruckFromHotMenu(truck)); };
    return new TruckSearchMenu(std::move(s), parent);
  };
  return new LandscapeSearchMenus(std::move(d), this);
}

// The truck is taken by value because the coroutine can wait for an answer, and a reference to the
// caller's truck might not last that long. A duplicate number is applied after the user agrees; a
// refusal leaves the selection as it was.
QCoro::Task<> WeighingController::selectTruckFromHotMenu(TruckResultModel truck) {
  const LifetimeGuard guard = lifetimeGuard();
  const QString number = truck.fullLicense.value_or(QString());
  if (customerVehicle_->checkDuplicateTruckNumber(number) && dialogs()) {
    auto asking = MessageUtil::showNotificationOfDuplicateVehicleEntriesDialog(*dialogs(), number);
    const bool go = co_await asking;
    // The guard is tested before the answer because applyTruckSelection, below, works on the
    // controller, which may have gone while the dialog was open.
    if (!guard || !go) co_return;
  }
  applyTruckSelection(truck.id.value_or(0), number, truck);
}


// Holds the page open while another route is on top of it, then releases it. The answer is
// returned even if the controller has gone meanwhile; in that case only the release is skipped.
QCoro::Task<QVariant> WeighingController::_openRouteKeepingPage(QString route, QVariant arguments) {
  const LifetimeGuard guard = lifetimeGuard();
  preventClosingPage();
  auto opening = navigator().toNamed(route, arguments);
  const QVariant answer = co_await opening;
  if (guard.alive()) allowClosingPage();
  co_return answer;
}

// A missing field is skipped for good, so the three controllers have to exist before this call.
// Their text is not among the signals joined in _prepareLandscapePredicates, and without these
// connections isCustomerCardError would not follow the typing.
void WeighingController::_connectLandscapeFields() {
  for (TextFieldModel* field : {customerController_, carNumberController_, truckNumberController_}) {
    if (!field) continue;
    // The portrait rules read the typed texts as well.
    connect(field, &TextFieldModel::textChanged, this, [this] {
      emit landscapeChanged();
      emit viewStateChanged();
    });
  }
}

// ---- what is shown -----------------------------------------------------------------------------------------

bool WeighingController::isProductImageIconEnabled() const {
  // Without a session the icons are shown.
  IShopSession* home = main();
  return !home || home->isProductImageIconEnabled();
}

bool WeighingController::isLandscapeCameraSectionShown() const {
  return !isWeighingNoProduct() && storedOneTimeType() != 3;
}

bool WeighingController::isLandscapeProductSectionShown() const { return !isWeighingNoProduct() && isProductRequire_; }

// The car's weight comes first. A car without a weight falls through to the selected truck, and
// with neither the text shows 0. With a car of 1500 and a truck of 9000 the value is 1500.
QString WeighingController::tareWeightText() const {
  if (storedOneTimeType() == 3) return QString();
  double weight = 0.0;
  if (const Car& car = customerVehicle_->selectedCar(); car.weight)
    weight = *car.weight;
  else if (const auto& truck = customerVehicle_->selectedTruck())
    weight = truck->weight;
  return tr3(QStringLiteral("น้ำหนักรถเปล่า"), QStringLiteral("Vehicle weight"), QStringLiteral("ယာဉ်အလေးချိန်")) +
         QLatin1Char(' ') + formatNumber(weight, NumberPattern::GroupedUpTo2);
}

bool WeighingController::isVehicleToggleShown() const {
  return (isSellingEnable() || isBuyEnable() || isWeighingNoProductOrOneTime()) && !isContinuous_;
}

bool WeighingController::isBuySellToggleShown() const {
  return isSellModeEnable() && !isBillCreated() && !isWeighingNoProduct() && storedOneTimeType() != 3;
}

// The picker needs its section selected and a weighing type outside the in and out family,
// ONE_TIME for example.
bool WeighingController::isScalePickerShown() const {
  const ReportWeighType type = weighingType();
  const bool inOut = type == ReportWeighType::IN || type == ReportWeighType::OUT || type == ReportWeighType::IN_OUT ||
                     type == ReportWeighType::IN_OUT_ONLY;
  return highlightScaleSection_ && !inOut;
}

// ---- typed quantity and scale box --------------------------------------------------------------------------

QString WeighingController::inputStoredWeighInText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item || !item->weighingIn) return QString();
  return formatNumber(*item->weighingIn, NumberPattern::Plain);
}

bool WeighingController::isInputFieldEditable() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return !item || !item->weighingIn;
}

// The item index counts from 1, so being equal to the count means the last item.
bool WeighingController::isInputBoxActive() const { return currentWeighingItemIndex_ == weighingItemCount(); }

bool WeighingController::isScaleBoxActive() const { return isCurrentItemTheLast() && !weighingTypeContinuous(); }

// An earlier item shows its stored weight and needs no scale, so it counts as connected even when
// the scale is off.
bool WeighingController::isScaleBoxConnected() const { return isWeightScaleConnected() || !isCurrentItemTheLast(); }

QString WeighingController::scaleBoxStateText() const {
  return isScaleBoxActive() && !isWeightScaleConnected() ? scaleFeed_->displayConnectionState() : QString();
}

bool WeighingController::isNetLineShown() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item && item->weighingIn && weighingType() == ReportWeighType::OUT;
}

// Continuous weighing shows the item's second weight, the last item shows the live reading, and an
// earlier item shows its stored first weight. The result is empty when there is no reading to take
// from any of these.
std::optional<double> WeighingController::scaleBoxWeight() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  std::optional<double> shown;
  if (weighingTypeContinuous())
    shown = item ? item->weighingOut : std::nullopt;
  else if (isCurrentItemTheLast())
    shown = weightScaleValue_;
  else
    shown = item ? item->weighingIn : std::nullopt;
  // This matters for continuous weighing: with no weighingOut yet and a weighingIn of 1200 the box
  // shows 1200. The live reading is always a value, so a scale at 0 stays 0 and is not replaced.
  if (!shown && item) shown = item->weighingIn;
  return shown;
}

QString WeighingController::scaleBoxWeightText() const {
  const std::optional<double> weight = scaleBoxWeight();
  return formatNumber(weight.value_or(0.0), NumberPattern::Grouped2);
}

// The difference is taken without sign, so it serves both directions: 15000 in and 9000 on the
// scale give 6000, and so do 9000 in and 15000 on the scale. Without a first weight it is the
// reading itself.
QString WeighingController::netWeightText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const double in = item && item->weighingIn ? *item->weighingIn : 0.0;
  return formatNumber(std::fabs(in - weightScaleValue_), NumberPattern::Grouped2);
}

// ---- material, customer, deduction and pack cards ---------------------------------------------------------

QString WeighingController::productNameText() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  return item && item->materialName ? *item->materialName : QString();
}

// One-time weighing lets the material of an earlier item be changed; other types allow it for the
// last item alone. The unit rule for earlier items is applied later, on selection.
bool WeighingController::isProductSectionEnabled() const {
  return weighingType() == ReportWeighType::ONE_TIME || isCurrentItemTheLast();
}

// Hidden just for a last item that has no material name yet.
bool WeighingController::isPriceBoxVisible() const {
  return !isCurrentItemTheLast() || !productNameText().isEmpty();
}

QString WeighingController::priceBoxText() {
  // While a price is being edited the item's own price is shown, and it may be empty. Otherwise
  // the price comes from the unit prices, which need not be the one stored on the item.
  if (unitPrices_->isEditPrice()) {
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    return item && item->price ? formatDecimal(*item->price, 2) : QString();
  }
  return formatDecimal(unitPrices_->getCurrentPricePerUnit(), 2);
}

bool WeighingController::isPriceEditable() const {
  return !isOfflineModeEnabled() && !unitPrices_->hasCustomPrice();
}

QString WeighingController::customerHintLandscape() const {
  if (isTruckMode() && isSellingMode_)
    return tr3(QStringLiteral("ระบุผู้ซื้อ"), QStringLiteral("Specify Buyer"), QStringLiteral("ဝယ်သူကိုသတ်မှတ်ပါ။")) +
           QLatin1Char('*');
  return hintTextCustomer();
}

// Typed text without a customer id behind it is the error; an empty field is not. The two one-time
// types tested here are exempt.
bool WeighingController::isCustomerCardError() const {
  const QString typed = customerController_ ? customerController_->text() : QString();
  return oneTimeType() != 2 && storedOneTimeType() != 3 && !typed.isEmpty() && !selectedCustomer().id;
}

// Starts with the cases that never allow a deduction, then lets the quality check close the card.
// A completed check closes it when the branch deducts through the check or when the result is a
// rejection; completed with another result and no such branch setting leaves it open.
bool WeighingController::isDeductionSectionEnabled() const {
  if (!weightDeductions_->isWeightDeductionAvailable() || weighingType() == ReportWeighType::IN) return false;
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString status = trimmedUpper(item ? item->qcStatus : std::nullopt);
  const QString result = trimmedUpper(item ? item->qcResultStatus : std::nullopt);
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;
  // No session, no branch and an unset option all count as the setting being off.
  const bool qcDeduction = branch && branch->enableQCDeduction.value_or(false);
  if (status == kQcStatusComplete && (qcDeduction || result == QLatin1String("REJECT"))) return false;
  // On the way out with the branch setting on, a required check closes the card even before it has
  // a status.
  if (weighingType() == ReportWeighType::OUT && qcDeduction &&
      (isQcRequired_ || status == QLatin1String("PENDING") || status == kQcStatusComplete))
    return false;
  return true;
}

QString WeighingController::deductionHintLandscape() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const QString name = item && item->deductName ? *item->deductName : QString();
  // The saved name is used while there are current deductions to back it, so a name left over
  // after they were cleared is not shown. The text "0.0" counts as no name. Next comes the text
  // made from the deductions, then the plain hint.
  if (!name.isEmpty() && name != QLatin1String("0.0") && !weightDeductions_->currentWeightDeductions().isEmpty()) return name;
  const QString text = WeightDeductions::_generateWeightDeductionText(weightDeductions_->currentWeightDeductions());
  return text.isEmpty() ? weightDeductions_->hintTextDeductWeigh() : text;
}

bool WeighingController::isPackFieldEnabled() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  const bool hasMaterial = item && item->product && item->product->materialId;
  // On the way out an item that already has packs keeps them, so the field is closed.
  const bool locked = weighingType() == ReportWeighType::OUT && item && !item->packProductIds->isEmpty();
  return hasMaterial && !locked;
}

QString WeighingController::packFieldText() const {
  // The test is on the text and not on a number, so it is these spellings that count as nothing
  // packed.
  if (packTotalText_.value().isEmpty() || packTotalText_ == QLatin1String("0") || packTotalText_ == QLatin1String("0.00"))
    return QString();
  return packTotalText_ + QLatin1Char(' ') + convertUnitType(QStringLiteral("KG"));
}

// ---- item-index menu ---------------------------------------------------------------------------------------

namespace {

// What a saved line deducts, by the rule its stored amount follows (a count of 0 adds nothing), so that
// the menu, the line's amount, the preview and the receipt agree; never more than the line weighed.
double storedDeduction(const Weighing& item) {
  // An item without a deduction list has no counts to work from, so its own deduction weight is
  // taken as it is.
  if (!item.deductList || item.deductList->isEmpty()) return item.deductionWeight();
  // With 12 to deduct from a line of 10 the result is 10, so what remains does not fall below
  // zero.
  return std::min(item.netDeductVolume(), item.netWeight());
}

}  // namespace

QVariantList WeighingController::indexMenuRows() const {
  QVariantList rows;
  const int listed = indexMenuCount();
  for (int i = 0; i < listed; ++i) {
    // The row count leaves out the last item and is 0 for short bills, so the index stays inside
    // the list.
    const Weighing& item = *currentReport_.weighing->at(i);
    const double net = std::fabs(item.weighingIn.value_or(0.0) - item.weighingOut.value_or(0.0));
    const double deducted = storedDeduction(item);
    // This follows the stored volume, not the computed deduction, so the two can disagree for one
    // line.
    const bool hasDeduction = item.deductVolume && *item.deductVolume != 0.0;
    // The amount starts from weighingIn: 100 in, 2 deducted and a price of 5 give 490. A missing
    // price gives 0. indexMenuTotalText repeats this formula, and both have to change together.
    const double amount = (std::fabs(item.weighingIn.value_or(0.0)) - deducted) * item.price.value_or(0.0);
    const QString unit = item.unit ? convertUnitType(item.unit) : QStringLiteral("-");
    QVariantMap row;
    row.insert(QStringLiteral("number"), i + 1);
    row.insert(QStringLiteral("isSelected"), currentWeighingItemIndex_ == i + 1);
    row.insert(QStringLiteral("name"), item.materialName.value_or(QStringLiteral("-")));
    row.insert(QStringLiteral("hasDeduction"), hasDeduction);
    row.insert(QStringLiteral("deductText"), QStringLiteral("หัก ") + item.deductName.value_or(QStringLiteral("-")));
    row.insert(QStringLiteral("priceText"),
               item.price ? QStringLiteral("@") + formatNumber(*item.price, NumberPattern::Grouped2) : QStringLiteral("-"));
    // An unweighed line shows a dash, so that it is not mistaken for one that weighed 0.
    row.insert(QStringLiteral("netText"),
               item.weighingIn ? formatNumber(net, NumberPattern::Grouped2) : QStringLiteral("-"));
    row.insert(QStringLiteral("deductedText"), formatNumber(deducted, NumberPattern::Grouped2));
    row.insert(QStringLiteral("remainText"), formatNumber(net - deducted, NumberPattern::Grouped2));
    row.insert(QStringLiteral("amountText"), formatNumber(amount, NumberPattern::Grouped2));
    row.insert(QStringLiteral("unitText"), unit);
    rows.append(row);
  }
  return rows;
}

// The last item is the one still being weighed and is not listed: 3 items give 2 rows, and 1 or 0
// items give none.
int WeighingController::indexMenuCount() const {
  const int count = weighingItemCount();
  return count < 2 ? 0 : count - 1;
}

QString WeighingController::indexMenuTotalText() const {
  double total = 0.0;
  const int listed = indexMenuCount();
  for (int i = 0; i < listed; ++i) {
    const Weighing& item = *currentReport_.weighing->at(i);
    // The unrounded amounts are added and formatted once at the end, so the total can differ
    // slightly from the sum of the amounts as the rows show them.
    total += (std::fabs(item.weighingIn.value_or(0.0)) - storedDeduction(item)) * item.price.value_or(0.0);
  }
  return formatDecimal(total, 2);
}

bool WeighingController::isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(const Product& material) const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  // The last item, or no item, takes any material. An earlier item has a stored weight in its
  // unit, so just materials of that unit can replace its own.
  if (!item || isCurrentItemTheLast()) return true;
  const std::optional<QString> own = item->product ? item->product->unit : std::nullopt;
  // Two missing units compare as equal, so a material without a unit fits an item without one.
  return material.unit == own;
}

// ---- taps --------------------------------------------------------------------------------------------------

bool WeighingController::_oneTimedRedirect() {
  // False tells the caller to handle the tap itself. True means the tap is used up: while a
  // one-time bill is being edited, it leads back to the section of the current item.
  if (weighingType() != ReportWeighType::ONE_TIME || !isCurrentlyOneTimedEditingMode_) return false;
  highlightToCurrentIndexSelectionSection();
  return true;
}

// Clearing comes first because it lowers the section flags; after the setter it would wipe out the
// new selection. The setter is passed as a member pointer so that every section takes the same
// steps.
void WeighingController::_selectSection(void (WeighingController::*setFlag)(bool)) {
  clearHighlight();
  setIsHotMenuPanelVisible(true);
  (this->*setFlag)(true);
}

// Scale, camera and empty-area taps are redirected during one-time editing; the other sections
// stay open to change. A tap on a disabled deduction or pack card does nothing and leaves the
// present selection alone.
void WeighingController::landscapeTap(LandscapeTap tap) {
  switch (tap) {
    case LandscapeTap::Scale:
      if (!_oneTimedRedirect()) _selectSection(&WeighingController::setHighlightScaleSection);
      break;
    case LandscapeTap::Camera:
      if (_oneTimedRedirect()) break;
      // The steps of _selectSection are written out here because the panel may have to stay closed
      // while the camera is still highlighted.
      clearHighlight();
      // During continuous weighing the camera has no picker: the panel closes.
      setIsHotMenuPanelVisible(!weighingTypeContinuous());
      setHighlightCameraSection(true);
      break;
    case LandscapeTap::Product:
      _selectSection(&WeighingController::setHighlightProductSection);
      break;
    case LandscapeTap::CarNumber:
      _selectSection(&WeighingController::setHighlightCarNumberSection);
      break;
    case LandscapeTap::Truck:
      _selectSection(&WeighingController::setHighlightTruckSection);
      break;
    case LandscapeTap::Customer:
      _selectSection(&WeighingController::setHighlightCustomerSection);
      break;
    case LandscapeTap::Deduction:
      if (isDeductionSectionEnabled()) _selectSection(&WeighingController::setHighlightDeductionSection);
      break;
    case LandscapeTap::Pack:
      if (!isPackFieldEnabled()) break;
      // The pack screen is launched and not awaited, so the section is highlighted without waiting
      // for that screen to close.
      launch(navigator().toNamed(kPackWeighingRoute, QVariant()));
      _selectSection(&WeighingController::setHighlightPackSection);
      break;
    case LandscapeTap::EmptyArea:
      // The answer is not needed, as an empty area has no action of its own.
      _oneTimedRedirect();
      break;
    case LandscapeTap::VehicleToggle:
      clearSelectedCarOrTruck();
      break;
  }
}

void WeighingController::toggleLandscapeBuySell() {
  // The deduction, customer and vehicle belong to the side being left, so they are cleared before
  // the switch. This happens even when selling is not enabled and the mode stays as it is.
  weightDeductions_->clearCurrentWeightDeduction();
  if (carNumberController_) carNumberController_->clear();
  clearSelectedCustomer();
  if (customerController_) customerController_->clear();
  clearSelectedCarOrTruck();
  if (!isSellModeEnable()) return;
  toggleBuyingAndSellingMode(currentReport_);
  // Truck mode is turned on in both directions. The packs are fetched after the mode has changed,
  // so that the fetch works with the new one.
  setIsTruckMode(true);
  launch(fetchPackIfSellingEnabled());
  _selectSection(&WeighingController::setHighlightProductSection);
}

void WeighingController::pressCustomerKey(int keyIndex) {
  if (!customerController_) return;
  // A chosen customer is replaced by what is typed from now on.
  if (isCustomerSelected()) unsetCustomer();
  // The text is read after the customer is unset, so the digit is added to whatever that call
  // leaves in the field. Keys count from 0: key 0 types 1, key 8 types 9 and key 9 types 0.
  const QString text = customerController_->text();
  // Silent at the limit: the tenth digit is the last one taken.
  if (text.size() < kLandscapeCustomerMaxLength)
    customerController_->setText(text + QString::number((keyIndex + 1) % 10));
}

void WeighingController::deleteCustomerKeys() { unsetCustomer(); }

// The keypad's "all": the list opens in the panel.
void WeighingController::openCustomerList() { setHighlightCustomerSearchResult(true); }

// A missing field opens the list with an empty search text.
QCoro::Task<> WeighingController::openCustomerListScreen() {
  const QString text = customerController_ ? customerController_->text() : QString();
  auto opening = goToCustomerPage(text);
  co_await opening;
}

void WeighingController::searchCustomerFromKeypad() {
  // The controller is passed as a parameter because a coroutine copies its parameters into its
  // frame, while a capture would be lost when this lambda goes out of scope at the end of the
  // function.
  auto search = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    // One match is chosen; several or none open the panel's list (the flag it sets).
    auto searching = self->fetchDataSearchCustomer();
    co_await searching;
    (void)guard;
  };
  launch(search(this));
}

void WeighingController::pressCarKey(int keyIndex) {
  if (!carNumberController_) return;
  // Same key numbering as for the customer, but without a length limit. The digit is written first
  // and the customer dropped after it, since a changed number may no longer belong to that
  // customer.
  carNumberController_->setText(carNumberController_->text() + QString::number((keyIndex + 1) % 10));
  if (isCustomerSelected()) unsetCustomer();
}

// The customer goes with the number, as in pressCarKey.
void WeighingController::deleteCarKeys() {
  unsetCustomer();
  unsetCarNumber();
}

// The keypad's "all": the list opens in the panel.
void WeighingController::openCarList() { setHighlightCarSearchResult(true); }

QCoro::Task<> WeighingController::openCarListScreen() {
  const QString text = carNumberController_ ? carNumberController_->text() : QString();
  auto opening = goToCarPage(text);
  co_await opening;
}

void WeighingController::searchCarFromKeypad() {
  // The controller is a parameter here for the same reason as in searchCustomerFromKeypad: the
  // lambda ends before the task may do so.
  auto search = [](WeighingController* self) -> QCoro::Task<> {
    const LifetimeGuard guard = self->lifetimeGuard();
    // One match is chosen; several or none open the panel's list (the flag it sets).
    auto searching = self->fetchDataSearchCar();
    co_await searching;
    (void)guard;
  };
  launch(search(this));
}

// Both selections of the picker end here, the refused one included, so this check decides and the
// picker's own marking does not.
void WeighingController::selectMaterialFromHotMenu(const Product& material) {
  if (!isMaterialAvailableForCurrentWeighingItemOnOneTimedWeighing(material)) {
    // The signal is sent even when there are no dialogs to show the message.
    emit unavailableMaterialTapped();
    if (dialogs())
      launch(MessageUtil::showErrorMessageDialog(*dialogs(), QStringLiteral("สินค้ามีหน่วยไม่ตรงกัน ไม่สามารถแก้ไขได้")));
    return;
  }
  // The material is set first, so the pack fetch and the price check that follow work with the new
  // one. A material without an id is checked as -1.
  setSelectedMaterialForCurrentWeighingItem(material);
  unitPrices_->turnOfPricePerUnitForOutWeighingModificationState();
  launch(fetchPackIfSellingEnabled());
  unitPrices_->checkEditPriceExist(material.materialId.value_or(-1));
}

void WeighingController::selectIndexMenuRow(int row) {
  // Rows count from 0 and items from 1, so row 0 selects item 1. The item is fetched after the
  // index is set, otherwise the price check would run for the item just left.
  setCurrentWeighingItemIndex(row + 1);
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  unitPrices_->checkEditPriceExist(item && item->materialId ? *item->materialId : -1);
  // Sent again after the price check, because a signal from the index change came before it and
  // views may have read the old price state.
  emit landscapeChanged();
}

}  // namespace vantora
