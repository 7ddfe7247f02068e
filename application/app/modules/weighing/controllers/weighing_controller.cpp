/*
 * Runs the weighing screen: it holds the current bill and the position of the item in hand, and
 * leaves scale reading, saving, deductions, prices and customer choice to helper objects. The
 * constructor builds those helpers and gives them callbacks into the controller, so they read the
 * bill through it rather than keeping their own. onInit then creates the text fields, loads
 * settings and fills the bill from the route arguments. Later changes travel as signals, chiefly
 * currentReportChanged, which makes the deduction and price helpers derive their values again.
 * Leaving goes through exitPage, which asks first where needed and navigates itself, while onClose
 * winds down the scale, cameras and subscriptions.
 */
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/connectivity.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/controllers/bill_saving.h"
#include "app/modules/weighing/controllers/customer_vehicle.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/held_bills.h"
#include "app/modules/weighing/controllers/line_preparation.h"
#include "app/modules/weighing/controllers/scale_feed.h"
#include "app/modules/weighing/controllers/unit_prices.h"
#include "app/modules/weighing/controllers/weight_deductions.h"

#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/user/services/i_user_service.h"

#include <stdexcept>
#include "app/shared/repositories/i_offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/models/weighing_tool.h"
#include "app/widget/kit_dialogs.h"

#include <QDebug>
#include <QTimer>

#include <cmath>

namespace vantora {

namespace {

const QString& kWeighingHomeRoute = routes::kMain;
const QString& kWeighingRootRoute = routes::kRoot;
const QString& kWeighingInOutRoute = routes::kWeighingInOut;
const QString& kWeighingManualRoute = routes::kWeighingManual;

}  // namespace

// The scale feed is built in the initializer list because weightScaleValue_ is bound to a value
// inside it. The members must therefore stay declared in the order services_, scaleFeed_,
// weightScaleValue_, whatever order is written here. The helpers take this as parent, so Qt
// deletes them with the controller even if the navigator check below throws.
WeighingController::WeighingController(WeighingControllerServices services, QObject* parent)
    : Controller(parent),
      services_(std::move(services)),
      scaleFeed_(new ScaleFeed(ScaleFeed::Dependencies{services_.scale, services_.savedScales, services_.languageCode,
                                                       [this](QCoro::Task<> task) { launch(std::move(task)); }},
                               this)),
      weightScaleValue_(scaleFeed_->weightScaleValueRef()) {
  if (!services_.navigator) throw std::invalid_argument("the weighing screen needs a navigator");
  billSaving_ = new BillSaving(
      BillSaving::Dependencies{services_.weighingService, services_.offlineStore,
                               [this]() -> std::optional<qint64> {
                                 // The branch is looked up at each call, so a branch change during
                                 // the session is picked up. Without a session the answer is
                                 // nullopt, not a branch number of 0.
                                 IShopSession* home = main();
                                 return home ? home->currentBranchId() : std::nullopt;
                               },
                               services_.dialogs, services_.languageCode,
                               [this] { return showOfflineModeDialogIfNoInternet(); }},
      this);
  // The screen's parts (predicates, pickers, cameras) listen to the feed through the screen's signals.
  connect(scaleFeed_, &ScaleFeed::weightScaleValueChanged, this, &WeighingController::weightScaleValueChanged);
  connect(scaleFeed_, &ScaleFeed::selectedWeightScaleChanged, this, &WeighingController::selectedWeightScaleChanged);
  connect(scaleFeed_, &ScaleFeed::weightScaleConnectionStateChanged, this,
          &WeighingController::weightScaleConnectionStateChanged);
  connect(scaleFeed_, &ScaleFeed::weightScalesChanged, this, &WeighingController::weightScalesChanged);
  customerVehicle_ = makeCustomerVehicle();
  heldBills_ = new HeldBills(
      HeldBills::Dependencies{
          services_.main, [this] { return saving_.vault; }, services_.languageCode,
          [this] {
            // A submitted bill refuses the request and leaves the closing flag untouched.
            // Otherwise the page is held open, and the next callback in this list is the one that
            // releases it, so a true answer has to be followed by that release.
            if (isBillSubmitted_) return false;
            preventClosingPage();
            return true;
          },
          [this] { allowClosingPage(); }},
      this);
  weightDeductions_ = new WeightDeductions(
      WeightDeductions::Dependencies{[this] { return currentWeighingItem(); }, [this] { return isCurrentItemTheLast(); },
                                     [this] { return isCurrentlyOneTimedEditingMode_.value(); },
                                     [this] { markOneTimedEditChanged(); }, [this] { return deductionWeighedWeight(); },
                                     [this] { emit currentReportChanged(); }, services_.dialogs, services_.languageCode},
      this);
  // Connected before the predicates: what the deductions derive from the item is fresh when they read it.
  for (auto signal : {&WeighingController::currentReportChanged, &WeighingController::currentWeighingItemIndexChanged,
                      &WeighingController::isCurrentlyOneTimedEditingModeChanged}) {
    // With direct connections Qt calls slots in the order they were connected, and that is all
    // that keeps this ahead of the predicates. Moving the loop below wireViewPredicates would let
    // them read values derived from the previous item.
    connect(this, signal, weightDeductions_, &WeightDeductions::itemMoved);
  }
  connect(weightDeductions_, &WeightDeductions::weightDeductionsChanged, this, &WeighingController::weightDeductionsChanged);
  UnitPrices::Dependencies prices;
  prices.currentItem = [this] { return currentWeighingItem(); };
  // The helper gets a copy of the list, but its entries are shared pointers to the bill's own
  // items. Changing an item there changes the bill, while adding or removing entries in the copy
  // does not.
  prices.billItems = [this] { return currentReport_.weighing ? *currentReport_.weighing : WeighingList(); };
  prices.currentItemWeight = [this] { return pricedWeightOfCurrentItem(); };
  prices.isSellingMode = [this] { return isSellingMode_.value(); };
  prices.isWeighOut = [this] { return weighingType() == ReportWeighType::OUT; };
  prices.isInOut = [this] { return weighingType() == ReportWeighType::IN_OUT; };
  prices.branchPricingType = [this] { return branchPricingType(); };
  prices.customerGrade = [this] { return customerGrade(); };
  prices.isOffline = [this] { return isOfflineModeEnabled(); };
  // Three answers are possible: enabled, disabled, and nullopt when there is no session to ask.
  prices.landscapeImages = [this] {
    IShopSession* home = main();
    return home ? std::optional<bool>(home->isLandscapeImageEnabled()) : std::nullopt;
  };
  prices.markEdited = [this] { markOneTimedEditChanged(); };
  prices.itemsChanged = [this] { emit currentReportChanged(); };
  prices.pinCheckEnded = [this] { setIsLoading(false); };
  prices.store = services_.prices;
  prices.dialogs = services_.dialogs;
  prices.pinCheck = services_.userService;
  unitPrices_ = new UnitPrices(std::move(prices), this);
  for (auto signal : {&WeighingController::currentReportChanged, &WeighingController::currentWeighingItemIndexChanged}) {
    connect(this, signal, unitPrices_, &UnitPrices::itemMoved);
  }
  // The remaining weight is a plain field that the deductions' own rules and the priced weight read; a price
  // step writes the item's price flag in place.
  connect(weightDeductions_, &WeightDeductions::remainingWeightAfterDeductionChanged, weightDeductions_,
          &WeightDeductions::itemMoved);
  connect(weightDeductions_, &WeightDeductions::remainingWeightAfterDeductionChanged, unitPrices_, &UnitPrices::itemMoved);
  connect(unitPrices_, &UnitPrices::managerPriceStepEnded, unitPrices_, &UnitPrices::itemMoved);
  connect(unitPrices_, &UnitPrices::isEditPriceChanged, this, &WeighingController::landscapeChanged);
  // A new weight can change the price per unit, so the price is worked out again each time the
  // feed reports one.
  connect(scaleFeed_, &ScaleFeed::weightObtained, unitPrices_, &UnitPrices::refreshCurrentPricePerUnit);
  connect(unitPrices_, &UnitPrices::isEditPriceChanged, this, &WeighingController::saveButtonEnabledChanged);
  qcSubmission_ = makeQcSubmission();
  linePreparation_ = makeLinePreparation();
  wireViewPredicates();
  _prepareLandscapePredicates();
  _prepareCameras();
  _prepareDevicePickers();
}

// Defined here, where the LinePreparation header is included, because destroying an object through
// std::unique_ptr needs its complete type.
WeighingController::~WeighingController() = default;

const QString& WeighingController::kWeighingRoute = routes::kWeighing;
const QString& WeighingController::kPackWeighingRoute = routes::kPackWeighing;
const QString& WeighingController::kSavedScalesRoute = routes::kWeighingAdd;

void WeighingController::pushWeighingPreload(const QVariantMap& arguments) {
  replaceWeighingRoute(routes::kWeighingPreload, arguments);
}

// Packs the screen's state as callbacks rather than values. This runs in the constructor, before
// there is a customer, a comment or a chosen activity, so each callback has to look its value up
// when a line is prepared.
std::unique_ptr<LinePreparation> WeighingController::makeLinePreparation() {
  LinePreparation::Dependencies d;
  d.weighType = [this] { return weighingType(); };
  d.sellingMode = [this] { return isSellingMode_.value(); };
  d.customer = [this] { return selectedCustomer(); };
  d.car = [this] { return selectedCar(); };
  d.typedCarNumber = [this] { return carNumberController_->text(); };
  d.truckId = [this] { return truckId(); };
  d.truckNumber = [this] { return truckNumber(); };
  // The comment and QC remark fields are created in onInit, after this callback is stored. It must
  // reach the field through the controller when called, and must not be called before onInit has
  // run.
  d.comment = [this] { return commentController_->text(); };
  d.qcRemark = [this] { return qcCommentController_->text(); };
  d.deviceUser = [this]() -> std::optional<QString> {
    IShopSession* home = main();
    const auto rights = home ? home->deviceUser() : std::nullopt;
    return rights ? rights->deviceUser() : std::nullopt;
  };
  // Read at each save: the saving services arrive after the screen is built.
  d.roundedTotal = [this] { return saving_.roundedTotal ? saving_.roundedTotal() : std::optional<bool>(); };
  d.qcOn = [this] { return isQcOn(); };
  d.qcAsked = [this] { return isQcRequired_.value(); };
  d.activity = [this]() -> std::optional<LinePreparation::Activity> {
    const int index = selectedActivityIndex_.value();
    // An index outside the list means that no activity is chosen. With two activities, -1 and 2
    // both give nullopt, while 0 and 1 give an entry.
    if (index < 0 || index >= activities_.size()) return std::nullopt;
    return LinePreparation::Activity{activities_[index].id, activities_[index].activityName};
  };
  return std::make_unique<LinePreparation>(std::move(d));
}

std::optional<qint64> WeighingController::offlineWeighingTransactionId() const { return billSaving_->queuedBillId(); }
std::optional<qint64> WeighingController::offlineWeighingTransactionCreatedAt() const { return billSaving_->queuedCreatedAt(); }
QList<qint64> WeighingController::offlineWeighingTransactionItemIds() const { return billSaving_->queuedRows(); }

// ---- lifecycle ------------------------------------------------------------------------------------------

void WeighingController::onInit() {
  qDebug().noquote() << "weighing screen opened, weigh type" << enumName(weighingType());
  // The key pushed here is taken off again in onClose through removeLastNavigatorKey, so the two
  // calls have to stay paired.
  if (IShopSession* home = main()) navigatorKeyIndex_ = home->pushNewNavigatorKey();
  _startCameraFeature();

  if (auto settings = services_.settings ? services_.settings() : nullptr) {
    if (settings->isReady()) {
      applySettings(*settings);
    } else {
      // The settings pointer is passed as a parameter and not captured. The lambda object is gone
      // at the end of this statement, while parameters are copied into the coroutine frame and
      // keep the repository alive across the wait.
      auto waiting = [](std::shared_ptr<SettingsRepository> s) -> QCoro::Task<std::shared_ptr<SettingsRepository>> {
        auto ready = s->waitUntilDataStoresReady();
        co_await ready;
        co_return s;
      }(settings);
      launch(std::move(waiting), [this](std::shared_ptr<SettingsRepository> s) { applySettings(*s); });
    }
  }

  deductCustomTextController_ = new TextFieldModel({}, this);
  deductCustomVolumeController_ = new TextFieldModel({}, this);
  weightDeductionTextController_ = new TextFieldModel({}, this);
  commentController_ = new TextFieldModel({}, this);
  qcCommentController_ = new TextFieldModel({}, this);

  _prepareInputWeightFeatureResources();
  scaleFeed_->prepare();

  // The empty customer goes in before the route arguments are applied. In the other order it would
  // wipe the customer that a report or a continued weighing brings along.
  customerVehicle_->setSelectedCustomer(CustomerVehicle::emptyCustomer());

  applyRouteArguments(navigator().arguments());

  scaleFeed_->useWeightScaleMode();

  // The stored type is tested as well because oneTimeType() gives 0 unless the weigh type is
  // IN_OUT or IN. For an OUT weighing with stored type 3, isWeighingNoProduct() is false, yet the
  // cameras must still be connected here.
  if (isWeighingNoProduct() || storedOneTimeType() == 3) {
    connectCamera();
  } else {
    setCameras();
  }

  // Change notices are subscribed to after the first check has ended, so an early notice cannot be
  // overwritten by an older answer. initConnectivity catches standard exceptions itself, so a
  // failed check does not stop the subscription.
  launch(initConnectivity(), [this] {
    connectivitySubscription_ = connect(&ConnectivityMonitor::instance(), &ConnectivityMonitor::changed, this,
                                        [this](ConnectivityKind kind) { _updateConnectionStatus(kind); });
  });

  launch(heldBills_->reload());

  setIsHotMenuPanelVisible(true);
  setHighlightProductSection(true);
  if (oneTimeType() == 2) setHighlightProductSection(false);

  launch(fetchPackIfSellingEnabled());

  if (isWeighingNoProduct() || storedOneTimeType() == 3) setHighlightProductSection(false);

  _connectLandscapeFields();
  Controller::onInit();
}

void WeighingController::onReady() {
  // The last-sync check after the first frame, not on the manual bill screen.
  const QString route = navigator().currentRoute();
  // The manual route is left out of the sync check, although the rest of the set-up in onInit ran
  // for it too.
  if (route == kWeighingManualRoute) return;
  if (IShopSession* home = main()) {
    // The session may still be checking when this screen is gone. The guard is copied into the
    // callback, so the session can ask whether the controller is alive without touching it.
    const LifetimeGuard guard = lifetimeGuard();
    launch(home->checkLastSyncStateWhenOpenningWeighingPage([guard] { return guard.alive(); },
                                                            navigatorKeyIndexValue()));
  }
}

void WeighingController::applySettings(SettingsRepository& settings) {
  // With the setting off there is no countdown. With it on, IN, OUT and IN_OUT get 1 whatever time
  // is stored, and other types get the stored time, or 3 if none is stored. When the settings are
  // ready at once this runs before isContinuous_ is read from the route, which does no harm
  // because IN is already covered by the in/out test.
  if (!settings.isCustomWeighingCountdownEnabled()) {
    countdownSeconds_ = 0;
  } else if (weighingTypeInOut() || weighingTypeContinuous()) {
    countdownSeconds_ = 1;
  } else {
    countdownSeconds_ = settings.getCustomWeighingCountdowngTime().value_or(3);
  }
  cameras_->applySettings(settings);
}

void WeighingController::applyRouteArguments(const QVariant& arguments) {
  // The type must be exactly QVariantMap. For anything else, an empty variant included, the method
  // returns before building a bill, so the current one stays as it was and no signal is sent.
  if (arguments.metaType() != QMetaType::fromType<QVariantMap>()) return;
  const QVariantMap args = arguments.toMap();
  setWeighingOutArgument(args.value(QStringLiteral("weighingOut"), 0.0).toDouble());
  isContinuous_ = args.value(QStringLiteral("isContinuous"), false).toBool();
  const QVariant reportArgument = args.value(QStringLiteral("report"));
  const bool hasReport = reportArgument.metaType() == QMetaType::fromType<Report>();
  const bool hasOutImage = args.contains(QStringLiteral("weighingOutImage"));

  if (hasReport) {
    currentReport_ = reportArgument.value<Report>();
  } else {
    Report fresh;
    auto item = std::make_shared<Weighing>();
    if (isContinuous_) {
      // In a continuous run the last outgoing weight becomes the next incoming one: a vehicle that
      // left the scale at 12000 starts this bill with weighingIn 12000. isContinuous_ and the
      // weight argument must therefore be read before this point.
      item->weighingIn = weighingOutArgument_;
      item->weighingOutImage = args.value(QStringLiteral("weighingOutImage")).toString();
    }
    // A new bill starts with one blank item, so position 1 is valid from the start and
    // currentWeighingItem() has something to return.
    fresh.weighing = std::make_shared<WeighingList>(WeighingList{item});
    currentReport_ = std::move(fresh);
  }
  emit currentReportChanged();

  isProductRequire_ = args.value(QStringLiteral("isProductRequire"), true).toBool();
  isCustomerRequire_ = args.value(QStringLiteral("isCustomerRequire"), false).toBool();
  isCarNumberRequire_ = args.value(QStringLiteral("isCarNumberRequire"), true).toBool();
  setIsDeductRequire(args.value(QStringLiteral("isDeductRequire"), true).toBool());

  CustomerVehicle& chosen = *customerVehicle_;
  if (isContinuous_ && hasOutImage) {
    const QVariant customer = args.value(QStringLiteral("customer"));
    chosen.setSelectedCustomer(customer.metaType() == QMetaType::fromType<Customer>() ? customer.value<Customer>()
                                                                                     : CustomerVehicle::emptyCustomer());
    carNumberController_->setText(args.value(QStringLiteral("carPlate")).toString());
    customerController_->setText(chosen.fieldTextOf(chosen.selectedCustomer()));
    const qint64 truck = args.value(QStringLiteral("truckId"), 0).toLongLong();
    const QString number = args.value(QStringLiteral("truckNumber")).toString();
    // Either sign is enough: a truck number with id 0 still turns truck mode on.
    chosen.setIsTruckMode(truck != 0 || !number.isEmpty());
    chosen.selectTruck(truck, number, chosen.selectedTruck());
  }

  // Comes after the continuous block on purpose: if the arguments hold both, the customer, plate
  // and truck of the report replace the ones passed singly.
  if (hasReport) {
    carNumberController_->setText(currentReport_.carPlate.value_or(QString()));
    const bool hasCustomer = currentReport_.customer && currentReport_.customer->id.has_value();
    customerController_->setText(hasCustomer ? chosen.fieldTextOf(*currentReport_.customer) : QString());
    chosen.setSelectedCustomer(currentReport_.customer ? *currentReport_.customer : CustomerVehicle::emptyCustomer());
    chosen.setIsTruckMode((currentReport_.truckId && *currentReport_.truckId != 0) ||
                          (currentReport_.truckNumber && !currentReport_.truckNumber->isEmpty()));
    chosen.selectTruck(currentReport_.truckId.value_or(0), currentReport_.truckNumber.value_or(QString()),
                       chosen.selectedTruck());
  }

  if (weighingType() == ReportWeighType::OUT) {
    const std::shared_ptr<Weighing> item = currentWeighingItem();
    if (item && item->qcStatus) {
      // Case and outer spaces are ignored, so " pending " counts as PENDING. PENDING makes the QC
      // choice both fixed and required, COMPLETE makes it fixed but not required, and other texts
      // make it neither. An item without a status leaves both flags alone.
      const QString status = item->qcStatus->trimmed().toUpper();
      setIsQcStatusFixed(status == QLatin1String("PENDING") || status == QLatin1String("COMPLETE"));
      setIsQcRequired(status == QLatin1String("PENDING"));
    }
    if (item) {
      std::optional<Product> found;
      if (IShopSession* home = main()) {
        for (const Product& p : home->allProducts()) {
          // Each id is checked for presence before it is compared, since two empty optionals
          // compare equal and an item without ids would match the first product that lacks one.
          // The first match in the session's list wins.
          if ((item->materialId && p.materialId == item->materialId) || (item->vantoMaterialId && p.id == item->vantoMaterialId)) {
            found = p;
            break;
          }
        }
      }
      // The outgoing weighing works on a copy, so the incoming item keeps its own product and
      // weights. If no product matched, the copy's product, ids, name and image are cleared rather
      // than carried over.
      auto out = std::make_shared<Weighing>(item->copyWith());
      out->product = found;
      out->materialId = found ? found->materialId : std::nullopt;
      out->vantoMaterialId = found ? found->id : std::nullopt;
      out->materialName = found ? found->name : std::nullopt;
      out->materialImage = found ? found->image : std::nullopt;
      if (!currentReport_.weighing) currentReport_.weighing = std::make_shared<WeighingList>();
      currentReport_.weighing->append(out);
      setIsSellingMode(currentReport_.reportType == QLatin1String("SELL"));
      computePackTotal(*item);
      setWeighingIn(item->weighingIn.value_or(0.0));
      // Must follow the append, because the setter clamps to the number of items. A bill that
      // arrived with one item now has two, so 2 selects the new copy; before the append the same
      // call would have been cut back to 1.
      setCurrentWeighingItemIndex(2);
      emit currentReportChanged();
    }
  }
}

void WeighingController::onClose() {
  launch(unitPrices_->_savePricePerUnitModificationToRepository());
  cameras_->close();
  if (IShopSession* home = main()) {
    home->removeLastNavigatorKey();
    // After the route has gone, once. The call belongs to this object: the lookup (and whatever it reads)
    // is only sure to be there while the controller is, so a controller deleted first drops the call.
    ShopSessionLookup lookup = services_.main;
    QTimer::singleShot(0, this, [lookup] {
      if (IShopSession* later = lookup ? lookup() : nullptr) later->preventOpeningNextPage();
    });
  }
  // If the screen closes before the first connectivity answer, this connection was never made. Qt
  // then does nothing and returns false.
  disconnect(connectivitySubscription_);
  scaleFeed_->close();
  weightDeductions_->clearAll();
  // The text fields stay until the controller goes: a view that still binds them must not see them vanish.
}

// The result is the new value of the flag, not a sign of success, which is why this returns false
// and preventClosingPage returns true.
bool WeighingController::allowClosingPage() {
  isPreventClosingPage_ = false;
  return false;
}

bool WeighingController::preventClosingPage() {
  isPreventClosingPage_ = true;
  return true;
}

// Returns false on every path, even after a confirmed exit, because the navigation is done here
// and the caller has nothing left to pop. OUT, IN and IN_OUT_ONLY go to the in/out page, and the
// other types go back to the main or root route.
QCoro::Task<bool> WeighingController::exitPage() {
  const LifetimeGuard guard = lifetimeGuard();
  const QString route = navigator().currentRoute();
  qDebug().noquote() << "[EXIT] route" << route << "prevent" << isPreventClosingPage_ << "closed" << isClosed()
                     << "weigh type" << enumName(weighingType()) << "items" << weighingItemCount();
  auto asking = _confirmExitPage();
  const std::optional<bool> confirmed = co_await asking;
  // The controller can be destroyed while the question is open, so no member may be touched after
  // the wait until the guard has been checked.
  if (!guard.alive()) co_return false;
  qDebug().noquote() << "[EXIT] confirmed" << (confirmed ? (*confirmed ? "true" : "false") : "none");
  if (confirmed != true) co_return false;
  const ReportWeighType type = weighingType();
  const QStringList home{kWeighingHomeRoute, kWeighingRootRoute};
  if (type == ReportWeighType::OUT || type == ReportWeighType::IN || type == ReportWeighType::IN_OUT_ONLY) {
    qDebug().noquote() << "[EXIT] to" << kWeighingInOutRoute;
    navigator().removeUntilAndPush(home, kWeighingInOutRoute);
  } else {
    qDebug().noquote() << "[EXIT] back to the main route";
    navigator().popUntil(home);
  }
  co_return false;
}

// Gives true to leave, false to stay, and nullopt when the question no longer applies because the
// page is closed, another route is on top or the controller has gone. exitPage leaves on true
// alone.
QCoro::Task<std::optional<bool>> WeighingController::_confirmExitPage() {
  const LifetimeGuard guard = lifetimeGuard();
  const QString route = navigator().currentRoute();
  if (isClosed() || route != kWeighingRoute) co_return std::nullopt;
  if (isPreventClosingPage_) co_return false;
  // Set before anything can suspend, so a second exit request while the dialog is open gets false
  // instead of a second dialog.
  preventClosingPage();
  const ReportWeighType type = weighingType();
  // Nothing is asked for a bill of at most one item, or for IN and OUT. The closing flag stays set
  // on this path, so further requests are refused while the page is being left.
  if (weighingItemCount() <= 1 || type == ReportWeighType::OUT || type == ReportWeighType::IN) co_return true;
  if (!dialogs()) {
    allowClosingPage();
    co_return false;
  }
  ConfirmOptions options;
  options.message = tr3(QStringLiteral("คุณต้องการออกจากหน้าชั่งใช่หรือไม่ ?"), QStringLiteral("Do you want to exit the weighing page?"),
                        QStringLiteral("ချိန်တွယ်မှုစာမျက်နှာမှ ထွက်လိုပါသလား?"));
  options.cancelLabel = tr3(QStringLiteral("ยกเลิก"), QStringLiteral("Cancel"));
  options.confirmLabel = tr3(QStringLiteral("ยืนยัน"), QStringLiteral("Confirm"));
  auto asking = showCustomConfirmDialog(*dialogs(), options);
  const ConfirmOutcome outcome = co_await asking;
  if (!guard.alive()) co_return std::nullopt;
  allowClosingPage();
  // The stored bill is removed after a confirmed exit, and just when it has an id and the offline
  // store is enabled. The code after the inner wait reads a local value and no member, so the
  // guard is not checked again.
  if (outcome.confirmed && currentReport_.id) {
    auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
    if (store && store->isEnabled()) {
      auto clearing = clearCurrentTransaction(*currentReport_.id);
      co_await clearing;
    }
  }
  co_return outcome.confirmed;
}

QCoro::Task<> WeighingController::clearCurrentTransaction(qint64 billId) {
  auto store = services_.offlineStore ? services_.offlineStore() : nullptr;
  if (!store) co_return;
  auto removing = store->removeTransaction(billId);
  co_await removing;
}

// ---- the bill ---------------------------------------------------------------------------------------------

void WeighingController::setCurrentReport(Report report) {
  // The item position is not moved here. If the new bill is shorter than the old position,
  // currentWeighingItem() returns null until an index is set again.
  currentReport_ = std::move(report);
  emit currentReportChanged();
}

int WeighingController::weighingItemCount() const {
  return currentReport_.weighing ? static_cast<int>(currentReport_.weighing->size()) : 0;
}

// Positions count from 1 and are clamped, not rejected: with three items, 0 becomes 1 and 5
// becomes 3, and an empty bill gives 1. Callers should use the returned value, as it may differ
// from the one they passed.
int WeighingController::setCurrentWeighingItemIndex(int index) {
  const int count = weighingItemCount();
  const int clamped = index <= 0 ? 1 : (count > 0 ? std::min(index, count) : 1);
  if (assign(currentWeighingItemIndex_, clamped)) emit currentWeighingItemIndexChanged();
  return clamped;
}

std::shared_ptr<Weighing> WeighingController::currentWeighingItem() const {
  const int count = weighingItemCount();
  if (count == 0 || currentWeighingItemIndex_ < 1 || currentWeighingItemIndex_ > count) return nullptr;
  return currentReport_.weighing->at(currentWeighingItemIndex_ - 1);
}

std::shared_ptr<Weighing> WeighingController::firstWeighingItem() const {
  return weighingItemCount() > 0 ? currentReport_.weighing->first() : nullptr;
}

std::shared_ptr<Weighing> WeighingController::lastWeighingItem() const {
  return weighingItemCount() > 0 ? currentReport_.weighing->last() : nullptr;
}

// An empty bill also counts as being at the last item, since position 1 is not below a count of 0.
bool WeighingController::isCurrentItemTheLast() const {
  return currentWeighingItemIndex_ >= weighingItemCount();
}

// ---- accessors and predicates -----------------------------------------------------------------------------

ReportWeighType WeighingController::weighingType() const {
  IShopSession* home = main();
  return home ? home->weighingType() : ReportWeighType::ONE_TIME;
}

int WeighingController::storedOneTimeType() const {
  IShopSession* home = main();
  return home ? home->storedOneTimeType() : 0;
}

// The stored type has meaning for IN_OUT and IN alone. Other weigh types read as 0, so a value
// left from an earlier weighing does not affect them.
int WeighingController::oneTimeType() const {
  const ReportWeighType type = weighingType();
  return type == ReportWeighType::IN_OUT || type == ReportWeighType::IN ? storedOneTimeType() : 0;
}

bool WeighingController::isWeighingNoProduct() const {
  const int t = oneTimeType();
  return t == 2 || t == 3;
}

bool WeighingController::isWeighingNoProductOrOneTime() const {
  const int t = oneTimeType();
  // IN_OUT_ONLY needs its own test because oneTimeType() reads as 0 for it.
  return weighingType() == ReportWeighType::IN_OUT_ONLY || t == 1 || t == 2 || t == 3;
}

bool WeighingController::weighingTypeInOut() const {
  const ReportWeighType type = weighingType();
  return type == ReportWeighType::IN || type == ReportWeighType::OUT || type == ReportWeighType::IN_OUT;
}

bool WeighingController::weighingTypeContinuous() const {
  return weighingType() == ReportWeighType::IN && isContinuous_;
}

bool WeighingController::isWeighingOut() const { return weighingType() == ReportWeighType::OUT; }

std::optional<int> WeighingController::getNavigatorKey() const {
  IShopSession* home = main();
  const std::optional<int> key = navigatorKeyIndex_.value();
  // The session's key list can shrink after this key was stored, so the range is checked at every
  // read. With two keys left, a stored 2 gives nullopt.
  if (!home || !key || *key < 0 || *key >= home->navigatorKeyCount()) return std::nullopt;
  return key;
}

void WeighingController::clearHighlight() {
  setHighlightScaleSection(false);
  setHighlightCameraSection(false);
  setHighlightProductSection(false);
  setHighlightCarNumberSection(false);
  setHighlightCarSearchResult(false);
  setHighlightCustomerSection(false);
  setHighlightCustomerSearchResult(false);
  setHighlightDeductionSection(false);
  setHighlightItemIndexSection(false);
  setHighlightTruckSection(false);
  setHighlightPackSection(false);
}

// Unlike clearHighlight, this leaves the car number, truck, pack and search result highlights as
// they are.
void WeighingController::highlightToCurrentIndexSelectionSection() {
  setHighlightItemIndexSection(true);
  setHighlightProductSection(false);
  setHighlightCameraSection(false);
  setHighlightDeductionSection(false);
  setHighlightCustomerSection(false);
  setHighlightScaleSection(false);
}

QString WeighingController::_withAsterisk(const QString& text, bool required) {
  return required ? text + QLatin1Char('*') : text;
}

void WeighingController::_forceRefreshCurrentReport() {
  // Prices are unified before the signal goes out, so that listeners read the final ones.
  // Low-price branches skip this and keep the price of each item.
  if (!unitPrices_->_isLowPriceBranch() && currentReport_.weighing) UnitPrices::unifyPrices(*currentReport_.weighing);
  emit currentReportChanged();
}

std::optional<QString> WeighingController::branchPricingType() const {
  IShopSession* home = main();
  const auto branch = home ? home->currentBranch() : std::nullopt;
  return branch ? branch->pricingType : std::nullopt;
}

double WeighingController::pricedWeightOfCurrentItem() const {
  const std::shared_ptr<Weighing> item = currentWeighingItem();
  if (!item) return 0.0;
  // The bill's own type decides here, not the session's. An incoming 12000 with 4500.25 on the
  // scale gives 7499.75, and the absolute value makes the order of loading and unloading
  // irrelevant. For other bills, an earlier item uses its stored net weight, never below 0, while
  // the last one uses the weight still being taken.
  if (currentReport_.weighingType == QLatin1String("IN_OUT"))
    return roundDecimal(std::abs(item->weighingIn.value_or(0.0) - weightScaleValue_), 2);
  if (!isCurrentItemTheLast()) return std::max(item->getDeductedNetWeight(), 0.0);
  return newItemWeight();
}

QCoro::Task<> WeighingController::initConnectivity() {
  if (!services_.connectivity) co_return;
  const LifetimeGuard guard = lifetimeGuard();
  try {
    auto asking = services_.connectivity();
    const ConnectivityKind kind = co_await asking;
    if (!guard.alive()) co_return;
    _updateConnectionStatus(kind);
  } catch (const std::exception& e) {
    qWarning() << "connectivity check failed:" << e.what();
  }
}

void WeighingController::_updateConnectionStatus(ConnectivityKind kind) {
  if (assign(connectionStatus_, kind)) emit connectionStatusChanged();
}

// Thai is the fallback, both without a language callback and for an unknown code. A missing
// Myanmar text falls back to English instead.
QString WeighingController::tr3(const QString& thai, const QString& english, const QString& myanmar) const {
  const QString code = services_.languageCode ? services_.languageCode() : QStringLiteral("th");
  if (code == QLatin1String("en")) return english;
  if (code == QLatin1String("my")) return myanmar.isEmpty() ? english : myanmar;
  return thai;
}

bool WeighingController::isWeightScaleConnected() const { return scaleFeed_->isWeightScaleConnected(); }

void WeighingController::openSavedScales() {
  // However the list is left, a scale added there is the one the screen then uses.
  launch(navigator().toNamed(kSavedScalesRoute, QVariant()), [this](const QVariant&) { scaleFeed_->useWeightScaleMode(); });
}

void WeighingController::markOneTimedEditChanged() {
  // An edit made outside the editing mode is not recorded. The flag is a plain assignment with no
  // signal, so it does not refresh the view by itself.
  if (isCurrentlyOneTimedEditingMode_) isAnyOneOfOneTimedWeighingItemBeingEdited_ = true;
}

}  // namespace vantora
