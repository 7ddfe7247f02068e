/*
 * Runs the home screen: it loads the shop's master data into a shared session state, keeps the
 * menu and the offline flags in step with it, and opens the other screens. start() chooses between
 * a load from the offline store and a timed online load behind a gate. loadAll() launches its
 * loads together, and two completions order them: basic data, then the branch, then what needs the
 * branch id. The public fetch methods wrap the same tasks for outside callers. After a timely
 * online start the answers are copied to the offline store by work that may outlive the
 * controller.
 */
#include "app/modules/main/controllers/main_controller.h"

#include "app/config/app_info.h"
#include "app/core/async.h"
#include "app/core/back_button_interceptor.h"
#include "app/core/clock.h"
#include "app/core/completion.h"
#include "app/core/controller_task.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/money.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/middleware/api/json_reading.h"
#include "app/middleware/log/logger.h"
#include "app/middleware/serial/serial_backend.h"
#include "app/middleware/serial/usb.h"
#include "app/middleware/worker/background_call.h"
#include "app/middleware/worker/worker.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/user_session_repository.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/services/sign_out.h"
#include "app/shared/services/device_identity.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/message_util.h"
#include "printer_connection/printer_manager.h"
#include "l10n/localizations.h"
#include "service/landscape_image_service.h"
#include "service/localization_service.h"

#include <QLocale>
#include <QThreadPool>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace vantora {

namespace {

// The offline-mode notice is shown once per run of the application, across sign-outs.
bool offlineNoticeShown = false;
// Offline snapshots still being written and offline stores still being released at close: both outlive
// the controller that started them.
std::atomic<int> runningBackgroundWork{0};

// One piece of that work, counted from its start (the caller counts it in) to its end, failed or not.
// It is started with launch(), which logs a failure naming its origin.
class BackgroundWorkEnd {
 public:
  BackgroundWorkEnd() = default;
  // Not copyable, because a second object would count the same piece of work out twice.
  BackgroundWorkEnd(const BackgroundWorkEnd&) = delete;
  BackgroundWorkEnd& operator=(const BackgroundWorkEnd&) = delete;
  ~BackgroundWorkEnd() { --runningBackgroundWork; }
};

// The store stops being the current one before it is disposed, so code that looks up the current
// repository during the disposal is not handed a store that is closing. The shared pointer in the
// frame keeps the store alive until both steps are done.
QCoro::Task<> releaseOfflineStore(std::shared_ptr<OfflineFunctionalitiesRepository> store) {
  const BackgroundWorkEnd counted;
  QCoro::Task<> unset = OfflineFunctionalitiesRepository::unsetCurrentRepository();
  co_await unset;
  QCoro::Task<> disposal = store->dispose();
  co_await disposal;
}

QCoro::Task<> disconnectPrinter(PrinterManager* printers, PrinterType type) {
  const BackgroundWorkEnd counted;
  QCoro::Task<bool> disconnecting = printers->disconnect(type);
  co_await disconnecting;
}

// A stored snapshot of thousands of records (customers, cars) read into its page on a worker: the value
// is shared with the store, so the UI thread neither copies nor converts it.
template <class Page>
BackgroundCall<Page> readStoredPageInBackground(JsonRef stored) {
  // The worker holds its own reference to the stored JSON, so the data stays alive until it is
  // parsed even if the store replaces its snapshot meanwhile.
  return BackgroundCall<Page>(&WorkerPool::startInBackground, [stored = std::move(stored)] { return Page::fromJson(*stored); });
}

// References rather than copies: binding one does not need an initialized QString, so the order in
// which static objects are built does not matter here.
const QString& kLogin = routes::kLogin;
const QString& kOfflineSettings = routes::kOfflineModeSettings;
// The maker's web portal, named in the "switch it on" notice.
const QString kWebPortalHost = QStringLiteral("portal.vantora.example");

// "#,##0.00": the rounding helper's two decimals with thousands separators.
QString formatGroupedDecimal(double value) {
  // The sign is taken off before grouping and put back at the end; left in place, "-123.00" would
  // get a comma right after the minus.
  QString text = formatMoney(value);
  const bool negative = text.startsWith(QLatin1Char('-'));
  if (negative) text.remove(0, 1);
  const qsizetype point = text.indexOf(QLatin1Char('.'));
  // Commas go in from right to left, so an insertion does not shift the positions still to come.
  // In "1234567.50" the point is at 7: i = 4 gives "1234,567.50", i = 1 gives "1,234,567.50", and
  // i = -2 ends the loop.
  for (qsizetype i = (point < 0 ? text.size() : point) - 3; i > 0; i -= 3) text.insert(i, QLatin1Char(','));
  return negative ? QLatin1Char('-') + text : text;
}

void logLoadFailure(const char* load, const QString& what) {
  logger().d(QStringLiteral("Home data load %1 failed: %2").arg(QLatin1String(load), what));
}

// Rethrows the stored exception to reach its text. Something not derived from std::exception keeps
// the text "unknown error", and neither kind escapes from here.
void logLoadFailure(const char* load, std::exception_ptr error) {
  QString what = QStringLiteral("unknown error");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what());
  } catch (...) {
  }
  logger().d(QStringLiteral("Home data load %1 failed: %2").arg(QLatin1String(load), what));
}

// Completes its completion when it goes: at the end of the frame that holds it, also when that frame ends
// because the home closed first.
class CompletesAtEnd {
 public:
  explicit CompletesAtEnd(std::shared_ptr<Completion> done) : done_(std::move(done)) {}
  // Moving empties the source, so when the object is passed along by value the last holder
  // completes the waiters and the moved-from ones do nothing.
  CompletesAtEnd(CompletesAtEnd&& other) noexcept : done_(std::move(other.done_)) {}
  CompletesAtEnd& operator=(CompletesAtEnd&&) = delete;
  ~CompletesAtEnd() {
    if (done_) done_->complete();
  }

 private:
  std::shared_ptr<Completion> done_;
};

// Counts one of several tasks out when it goes; the last one completes the completion.
class CountsOut {
 public:
  CountsOut(std::shared_ptr<int> left, std::shared_ptr<Completion> done) : left_(std::move(left)), done_(std::move(done)) {}
  CountsOut(CountsOut&& other) noexcept : left_(std::move(other.left_)), done_(std::move(other.done_)) {}
  CountsOut& operator=(CountsOut&&) = delete;
  // A moved-from object has a null left_, so one task counts out once however often its object is
  // moved. The counter is a plain int, so the tasks must end on the same thread.
  ~CountsOut() {
    if (left_ && --*left_ == 0) done_->complete();
  }

 private:
  std::shared_ptr<int> left_;
  std::shared_ptr<Completion> done_;
};

// The unnamed last parameter lives in the coroutine frame. Destroying the frame, after a normal
// end, an exception or a drop, is what wakes the waiter; completing after the co_await instead
// would miss the last two cases.
ControllerTask<> relayTo(MainController&, ControllerTask<> task, CompletesAtEnd) {
  co_await task;
}

// The value is stored in the body, before the frame and its CompletesAtEnd go, so a woken waiter
// already finds it. An exception skips the store and leaves the optional empty, which is how
// untilDone() knows to use its fallback.
template <typename T>
ControllerTask<> relayValueTo(MainController&, ControllerTask<T> task, std::shared_ptr<std::optional<T>> result,
                              CompletesAtEnd) {
  T value = co_await task;
  *result = std::move(value);
}

// A task that throws still destroys its CountsOut, so one failed load cannot keep allOf() waiting.
ControllerTask<> countedOut(MainController&, ControllerTask<> task, CountsOut) {
  co_await task;
}

// One of the home's own tasks for a caller outside it: it ends with the task, or at once when the home closed
// first (a failure of the task is the home's, reported as such).
QCoro::Task<> untilDone(MainController& home, ControllerTask<> task) {
  auto done = Completion::create();
  launch(relayTo(home, std::move(task), CompletesAtEnd(done)));
  co_await Completion::wait(done);
}

// The same with the task's value; `fallback` when the home closed first or the task failed.
template <typename T>
QCoro::Task<T> untilDone(MainController& home, ControllerTask<T> task, T fallback) {
  auto done = Completion::create();
  auto result = std::make_shared<std::optional<T>>();
  launch(relayValueTo(home, std::move(task), result, CompletesAtEnd(done)));
  co_await Completion::wait(done);
  co_return result->has_value() ? std::move(**result) : std::move(fallback);
}

// Every task at once; ends when the last one ended.
ControllerTask<> allOf(MainController& home, std::vector<ControllerTask<>> tasks) {
  // With no task nothing would count down, and the wait below would not end.
  if (tasks.empty()) co_return;
  // The full count is set before the first launch. If it grew with each launch, a task that
  // finishes immediately could bring it to zero and end the wait while others are still to start.
  auto left = std::make_shared<int>(static_cast<int>(tasks.size()));
  auto done = Completion::create();
  for (auto& task : tasks) launch(countedOut(home, std::move(task), CountsOut(left, done)));
  co_await Completion::wait(done);
}

const AppLocalizations& l10n() { return LocalizationService::local(); }

// What the screens read of the bill settings: the eight receipt texts.
BillTexts billTextsOf(const Bill& bill) {
  BillTexts t;
  t.topBillOneTimeBuyer = bill.topBillOneTimeBuyer;
  t.bottomBillOneTimeBuyer = bill.bottomBillOneTimeBuyer;
  t.topBillOneTimeSeller = bill.topBillOneTimeSeller;
  t.bottomBillOneTimeSeller = bill.bottomBillOneTimeSeller;
  t.topBillInOutBuyer = bill.topBillInOutBuyer;
  t.bottomBillInOutBuyer = bill.bottomBillInOutBuyer;
  t.topBillInOutSeller = bill.topBillInOutSeller;
  t.bottomBillInOutSeller = bill.bottomBillInOutSeller;
  return t;
}

}  // namespace

// Services left unset get the application's own objects, so a caller may replace just those it
// cares about. The navigator has no default and is required, since updateMenu() asks it which
// routes exist. updateMenu() also reads the shop state, so the session has to be opened before it.
MainController::MainController(MainControllerServices services, QObject* parent)
    : Controller(parent), s_(std::move(services)) {
  // Without a session from outside the controller owns a private one, so session_ is set either
  // way and the code below need not tell the two cases apart.
  if (!s_.session) ownSession_ = std::make_unique<ShopSession>();
  session_ = s_.session ? s_.session : ownSession_.get();
  shop_ = session_->open(*this);
  // The screens hear the shop's changes from the session.
  connect(this, &MainController::shopChanged, &session_->changes(), &ShopChanges::shopChanged);
  connect(this, &MainController::rightsChanged, &session_->changes(), &ShopChanges::rightsChanged);
  connect(this, &MainController::masterDataChanged, &session_->changes(), &ShopChanges::masterDataChanged);
  connect(this, &MainController::offlineChanged, &session_->changes(), &ShopChanges::offlineChanged);
  connect(this, &MainController::layoutChanged, &session_->changes(), &ShopChanges::layoutChanged);
  // The opening guard goes out as a weighing change, the same signal loadHoldBill() emits when new
  // held bills arrive.
  connect(this, &MainController::openingGuardChanged, &session_->changes(), &ShopChanges::weighingChanged);
  connect(&session_->printer(), &IPrinterState::changed, this, &MainController::printerChanged);
  if (!s_.printers) s_.printers = &PrinterManager::instance();
  if (!s_.deviceSerial) s_.deviceSerial = [] { return DeviceIdentity::getDeviceSerial(); };
  if (!s_.navigator) throw std::invalid_argument("the home needs a navigator");
  if (!s_.usb) s_.usb = &Usb::instance();
  if (!s_.hasOfflineCredentials)
    s_.hasOfflineCredentials = [] { return UserSessionRepository::instance().hasOfflineCredentials(); };
  if (!s_.clearSession) {
    // The home shows its notice and replaces the stack itself.
    s_.clearSession = [] { return signOut({.replaceAll = [](QString) {}}); };
  }
  // Created before a load can start, because the loads copy these pointers at their start and wait
  // on them.
  basicDataReady_ = Completion::create();
  branchDataReady_ = Completion::create();
  updateMenu();
}

// Repeats the removals of onClose() for a controller destroyed without a close. After a close the
// listener ids are zero and listenedStore_ is empty, so nothing is removed twice.
MainController::~MainController() {
  // After the close the session may be gone already (the registry's end deletes it first).
  if (!isClosed()) session_->close(*this);
  if (usbErrorListener_) s_.usb->removePlatformErrorListener(usbErrorListener_);
  if (backInterceptor_) BackButtonInterceptor::remove(backInterceptor_);
  if (listenedStore_ && storeListener_) listenedStore_->removeListener(storeListener_);
}

// ---------------------------------------------------------------------------------------------------------
// Lifecycle

void MainController::onInit() {
  appVersion_ = AppInfo::versionName();
  emit appVersionChanged();
  backInterceptor_ = BackButtonInterceptor::add(
      [this](bool stopped, const QString& route) { return onBackButtonPressed(stopped, route); });
  pushNewNavigatorKey();
  MessageUtil::setLandscapeSource([this] { return shop_->landscape; });
  // Both tasks are launched rather than awaited: onInit() returns while they run, and neither
  // waits for the other to finish.
  launch(readDeviceSettings());
  launch(start());
}

// What the running home relies on comes before the load: the mirrored copy mode, the connectivity
// watch, the hold on the scale service and the USB error listener. With an enabled offline store
// the load is launched without gate or time limit; otherwise the gated, timed load is awaited.
ControllerTask<> MainController::start() {
  // The receipt code reads the copy mode from its mirror in the default container.
  const QString copyMode = co_await s_.printerSettings.getBillCountPrintType();
  auto mirroring = writeCountPrintType(KeyValueContainer::defaultContainer(), copyMode);
  co_await mirroring;

  connectivityConnection_ = connect(&ConnectivityMonitor::instance(), &ConnectivityMonitor::changed, this,
                                    [this](ConnectivityKind kind) { setConnectivity(kind); });
  // The signal above tells of later changes, so the present state is asked for once as well.
  launch(ConnectivityUtil::check(), [this](ConnectivityKind kind) { setConnectivity(kind); });
  // The hold counts this home among the users of the scale service until onClose() resets it. The
  // test keeps one home from holding twice.
  if (s_.scales && !scaleHold_) scaleHold_ = s_.scales->hold();
  if (!usbErrorListener_)
    usbErrorListener_ = s_.usb->addPlatformErrorListener([this](std::exception_ptr error) { onUsbPlatformError(error); });

  if (auto store = enabledOfflineStore()) {
    launch(prepareAllDataOnOfflineInitializing(store));
    showOfflineModeStartupDialogIfNeeded();
  } else {
    auto loading = fetchAllDataOnInitializing();
    co_await loading;
  }
}

void MainController::onReady() { showOfflineModeStartupDialogIfNeeded(); }

// Takes back what onInit() and start() registered. Each id is zeroed after its removal, because
// the destructor tests the same ids. The gate is released too, so whoever waits on it does not
// hang on a closed home.
void MainController::onClose() {
  session_->close(*this);
  disconnect(connectivityConnection_);
  if (backInterceptor_) BackButtonInterceptor::remove(backInterceptor_);
  backInterceptor_ = 0;
  MessageUtil::setLandscapeSource({});
  if (listenedStore_ && storeListener_) listenedStore_->removeListener(storeListener_);
  listenedStore_.reset();
  storeListener_ = 0;
  // With offline credentials the store stays the current one, so a later home can still find it
  // through getCurrentRepository().
  if (!s_.hasOfflineCredentials()) {
    if (auto store = OfflineFunctionalitiesRepository::getCurrentRepository()) {
      // Not this controller's: the store outlives it until both are done.
      ++runningBackgroundWork;
      // The qualified name picks the free launch function, so the work is not tied to this
      // controller, which may be gone before the disposal ends.
      vantora::launch(releaseOfflineStore(store), "MainController (offline store release)");
    }
  }
  scaleHold_.reset();  // the last home to go closes the service
  if (usbErrorListener_) s_.usb->removePlatformErrorListener(usbErrorListener_);
  usbErrorListener_ = 0;
  removeLastNavigatorKey();
  releasePrinter();
  openingTimer_.reset();
  releaseGate(gate_);
}

// The scan and the USB status subscription are cancelled even when no printer is in use; the
// disconnect is needed only for a printer that was set.
void MainController::releasePrinter() {
  IPrinterState& state = printer();
  state.cancelPrinterScan();
  state.cancelUsbStatusSubscription();
  // Copied out first: the state is cleared before the disconnect starts, and the disconnect still
  // needs the printer's type.
  const std::optional<BluetoothPrinter> inUse = state.currentPrinter();
  if (!inUse) return;
  // The next signed-in run starts without a printer.
  state.setCurrentPrinter(std::nullopt);
  // Counted in before the launch, because the task counts itself out in a destructor that may run
  // before launch() returns.
  ++runningBackgroundWork;
  vantora::launch(disconnectPrinter(s_.printers, inUse->printerType), "MainController (printer disconnect)");
}

// True holds the back action, which happens while a load's gate is pending. If another interceptor
// has stopped the action already, this one stays out of it.
bool MainController::onBackButtonPressed(bool stopped, const QString&) const {
  if (stopped) return false;
  return isLoadingGatePending();
}

void MainController::onUsbPlatformError(std::exception_ptr error) {
  QString port;
  try {
    std::rethrow_exception(error);
  } catch (const SerialPortBusyError& busy) {
    port = QString::fromStdString(busy.portName());
  } catch (...) {
    return;  // other errors of the serial layer are the scale service's
  }
  if (isClosed()) return;
  const qint64 now = Clock::instance().msecsSinceEpoch();
  // At most one notice a minute. After a notice at 0 ms, an error at 59999 ms is dropped and one
  // at 60000 ms is shown; a dropped error does not move the window, since the time is stored only
  // when a notice goes out.
  if (lastPortBusyNoticeMs_ && now - *lastPortBusyNoticeMs_ < 60000) return;
  lastPortBusyNoticeMs_ = now;
  const AppLocalizations& l = l10n();
  s_.dialogs.snack(l.txtHomeScalePortBusyTitle() + QLatin1Char('\n') + l.txtHomeScalePortBusyMessage(port));
}

// Called from start() and from onReady(), as the offline flag may be known at one and not yet at
// the other. The flag is set before the dialog is launched, so the second call finds it set.
void MainController::showOfflineModeStartupDialogIfNeeded() {
  if (offlineNoticeShown || !shop_->offlineModeEnabled) return;
  offlineNoticeShown = true;
  launch(MessageUtil::showOfflineModeActiveDialog(s_.dialogs));
}

// Null unless a current store exists and is enabled, so a load can test one pointer to choose
// between the snapshot and the server. Each load asks again for itself.
std::shared_ptr<OfflineFunctionalitiesRepository> MainController::enabledOfflineStore() {
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  return store && store->isEnabled() ? store : nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Offline state

void MainController::listenOfflineModeStatus() {
  auto store = OfflineFunctionalitiesRepository::getCurrentRepository();
  const bool enabled = store && store->isEnabled();
  // The limit itself is already too many: with kOfflineQueueLimit - 1 waiting transactions there
  // is room for one more, with kOfflineQueueLimit there is none. Without a store both flags are
  // false.
  const bool available = store && store->transactionCount() < kOfflineQueueLimit;
  // The store may notify often, while updateMenu() rebuilds the whole menu, so the signals and the
  // rebuild happen only when one of the two flags has changed.
  if (enabled != shop_->offlineModeEnabled || available != shop_->offlineWeighingAvailable) {
    shop_->offlineModeEnabled = enabled;
    shop_->offlineWeighingAvailable = available;
    emit offlineChanged();
    emit rightsChanged();
    updateMenu();
  }
}

// The flags are read first, also for a null store, so they are right before any notification
// arrives. An earlier listener is taken off before the new one is added; otherwise a repeated call
// would leave two of them on the stores.
void MainController::prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) {
  listenOfflineModeStatus();
  if (!store) return;
  if (listenedStore_ && storeListener_) listenedStore_->removeListener(storeListener_);
  listenedStore_ = store;
  // The listener captures this, and the store can outlive the controller. The guard makes a late
  // notification end without touching the controller.
  const LifetimeGuard guard = lifetimeGuard();
  storeListener_ = store->addListener([this, guard] {
    if (guard) listenOfflineModeStatus();
  });
}

// Shown when offline mode is on but its queue is full, and then to weighing staff. An unknown
// device user counts as weighing staff here.
bool MainController::showOfflineLimitBanner() const {
  if (!shop_->offlineModeEnabled || shop_->offlineWeighingAvailable) return false;
  return !shop_->deviceUserRecord || KivraUsersInfoResponse(shop_->deviceUserRecord).weighingStaff();
}

bool MainController::hasInternetConnection() const {
  // An unset value, as before the first report, counts as no connection.
  return shop_->connectivity && *shop_->connectivity != ConnectivityKind::None;
}

// True tells the caller to stop: the server could not be reached and the offer to switch to
// offline mode is being shown. The dialog is launched, not awaited, so this returns before the
// user answers. In offline mode nothing is probed and the answer is false.
ControllerTask<bool> MainController::offerOfflineModeIfNoInternet() {
  if (shop_->offlineModeEnabled) co_return false;
  const QUrl server = ConnectivityUtil::defaultServer();
  auto probe = ConnectivityUtil::canConnect(server);
  const bool reachable = co_await probe;
  if (reachable) co_return false;
  launch(MessageUtil::showChangeToOfflineModeDialog(s_.dialogs), [this](bool toSettings) {
    if (toSettings) launch(s_.navigator->toNamed(kOfflineSettings, {}));
  });
  co_return true;
}

// The quiet counterpart of offerOfflineModeIfNoInternet(): it shows no dialog and probes in
// offline mode too.
ControllerTask<bool> MainController::probeNoInternet() {
  auto probe = ConnectivityUtil::canConnect(ConnectivityUtil::defaultServer());
  const bool reachable = co_await probe;
  co_return !reachable;
}

ControllerTask<> MainController::loadHoldBill() {
  // Cleared first, so an early return or a failed answer leaves the list marked as not fetched.
  // The codes from the last good answer stay in holdBillCodes.
  shop_->holdBillFetched = false;
  if (shop_->offlineModeEnabled) co_return;
  IWeighingService* service = s_.weighing ? s_.weighing() : nullptr;
  if (!service) co_return;
  auto loading = service->getHoldBill();
  const Result<HoldBillResponse> answer = co_await loading;
  if (answer) {
    shop_->holdBillCodes = answer.value().codes;
    shop_->holdBillFetched = true;
    emit session_->changes().weighingChanged();
  } else if (answer.statusCode() == 401) {
    // Awaited, so openWeighing() goes on to its screen only after this dialog has ended. Other
    // failures are logged and do not hold it up.
    auto showing = MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
    co_await showing;
  } else {
    logger().d(QStringLiteral("fetchHoldBill failed: ") + answer.message());
  }
}

// ---------------------------------------------------------------------------------------------------------
// Branch and rights

QList<Branch> MainController::branchList() const {
  if (!shop_->branchData || !shop_->branchData->branches) return {};
  return *shop_->branchData->branches;
}

// A branch outside the loaded list is refused and nothing changes. A listed branch without an id
// is put in use, but branchId keeps its former value; a missing pricing type becomes an empty
// text.
bool MainController::setCurrentBranch(const Branch& branch) {
  const QList<Branch> list = branchList();
  if (list.isEmpty() || !list.contains(branch)) return false;
  shop_->branch = branch;
  if (branch.id) shop_->branchId = branch.id;
  shop_->branchPricingType = branch.pricingType.value_or(QString());
  emit shopChanged();
  return true;
}

std::optional<KivraUsersInfoResponse> MainController::kivraDeviceUserInfo() const {
  if (!shop_->deviceUserRecord) return std::nullopt;
  return KivraUsersInfoResponse(shop_->deviceUserRecord);
}

// Worked out from the shop state at each call, so the getters below follow a new device user or
// basic data without any cache to refresh.
DeviceRights MainController::rights() const { return shopRights(*shop_); }

bool MainController::isWeighingFeatureEnabled() const { return rights().weighingFeatureEnabled; }
bool MainController::isAccountFeatureEnabled() const { return rights().accountFeatureEnabled; }
bool MainController::isAccountFeatureStaff() const { return rights().accountFeatureStaff; }
bool MainController::isInventoryFeatureEnabled() const { return rights().inventoryFeatureEnabled; }
bool MainController::isInventoryFeatureStaff() const { return rights().inventoryFeatureStaff; }
bool MainController::isQcFeatureStaff() const { return rights().qcFeatureStaff; }
bool MainController::isAdvanceFeatureStaff() const { return rights().advanceFeatureStaff; }
bool MainController::isPaymentFeatureEnabled() const { return rights().paymentFeatureEnabled; }

// ---------------------------------------------------------------------------------------------------------
// Master data

std::vector<Customer> MainController::customers() const { return {shop_->customers.begin(), shop_->customers.end()}; }

// Flattens the categories into a new list at each call, so a caller that needs it several times
// should keep the result. A category without a list adds nothing.
QList<Product> MainController::allProducts() const {
  QList<Product> all;
  for (const ProductCategory& category : shop_->productCategories)
    if (category.materialList) all.append(*category.materialList);
  // The sort is stable, so products with equal sort values keep the order of their categories: A
  // with 2, B with 1 and C with 1 come out as B, C, A.
  std::stable_sort(all.begin(), all.end(), [](const Product& a, const Product& b) { return a.sort < b.sort; });
  return all;
}

QList<Product> MainController::bookmarkedProducts() const {
  QList<Product> marked;
  for (const Product& p : allProducts())
    if (p.bookmark) marked.append(p);
  return marked;
}

std::vector<PaymentMethod> MainController::allPaymentMethods() const {
  std::vector<PaymentMethod> list;
  for (const JsonRef& map : shop_->allPaymentMethodMaps) list.emplace_back(map);
  return list;
}

std::vector<PaymentMethodStatus> MainController::kivraUserPaymentMethods() const {
  std::vector<PaymentMethodStatus> list;
  for (const JsonRef& map : shop_->kivraUserPaymentMethodMaps) list.emplace_back(map);
  return list;
}

// Deposit methods are offered in a waste bank shop and left out elsewhere; the order of the
// remaining methods is kept.
std::vector<PaymentMethod> MainController::selectablePaymentMethods() const {
  std::vector<PaymentMethod> list;
  for (const PaymentMethod& method : allPaymentMethods())
    if (isWasteBankShop() || !method.isDeposit()) list.push_back(method);
  return list;
}

std::optional<QString> MainController::paymentMethodLockReason(const PaymentMethod& method,
                                                               const std::optional<Customer>& customer) const {
  return depositLockReason(method, customer, customers());
}

// The boolean tells billText() which half is wanted: true for the header here, false for the
// footer in getBillFooterText().
std::optional<QString> MainController::getBillHeaderText(const QString& type, const QString& weighType) const {
  return billText(shop_->billTexts, true, type, weighType);
}

std::optional<QString> MainController::getBillFooterText(const QString& type, const QString& weighType) const {
  return billText(shop_->billTexts, false, type, weighType);
}

// ---------------------------------------------------------------------------------------------------------
// Loading progress and the gate

void MainController::resetFetchLoadingProgression() {
  progress_ = 0.0;
  // Replaced by new objects, not reset. Loads already running hold the former completions and go
  // on signalling those, so an old load cannot wake the tasks of a new one.
  basicDataReady_ = Completion::create();
  branchDataReady_ = Completion::create();
  emit progressChanged();
}

// A full load adds 15 points: 1 each for the branch, bill settings, user data, last sync and
// device user, and 2 each for cars, products, deductions, customers and payment methods. The basic
// data adds none.
void MainController::addProgress(double points) {
  progress_ += points;
  emit progressChanged();
}

// Written with English digits and a decimal point whatever the app's language is.
QString MainController::loadingPercentText() const {
  return QLocale(QLocale::English).toString(progress_ / kFetchLoadingTotal * 100.0, 'f', 2) + QStringLiteral(" %");
}

void MainController::setLoadingDialogVisible(bool visible) {
  if (assign(loadingDialogVisible_, visible)) emit loadingDialogVisibleChanged();
}

// The caller keeps the returned pointer and releases that one, not the member. A load that
// finishes late therefore cannot release the gate of a newer load that has taken its place.
std::shared_ptr<Completion> MainController::newGate() {
  // A gate that is replaced while pending is released, so nobody waits on it for ever.
  releaseGate(gate_);
  gate_ = Completion::create();
  return gate_;
}

// No gate counts as not pending. This is the test that onBackButtonPressed() uses to hold the back
// action.
bool MainController::isLoadingGatePending() const { return gate_ && !gate_->isCompleted(); }

// Null and already released gates are accepted, so several exit paths may release the same gate
// without checking first.
void MainController::releaseGate(const std::shared_ptr<Completion>& gate) {
  if (gate && !gate->isCompleted()) gate->complete();
}

// ---------------------------------------------------------------------------------------------------------
// The full load

ControllerTask<> MainController::loadAll(qint64 delayMs) {
  // Copied before the tasks are made, so this load's tasks keep to one pair of completions even if
  // resetFetchLoadingProgression() swaps the members while they run.
  const auto basicReady = basicDataReady_;
  const auto branchReady = branchDataReady_;
  // The order of this list does not order the loads; the completions do. The branch and the last
  // sync wait for the basic data; the bill settings, products and user totals wait for the branch;
  // the others wait for neither.
  std::vector<ControllerTask<>> tasks;
  // The delay is one more task beside the loads, so it sets a shortest duration and is not added
  // to them: with 1000 ms, loads that need 400 ms end after about 1000 ms, and loads that need 3 s
  // are not slowed.
  if (delayMs > 0) tasks.push_back(pause(delayMs));
  tasks.push_back(fetchBasicData());
  tasks.push_back(fetchBranch(basicReady, branchReady));
  tasks.push_back(fetchCarData());
  tasks.push_back(fetchBillData(branchReady));
  tasks.push_back(fetchBookmarkedProducts(branchReady));
  tasks.push_back(fetchUserDataLoad(branchReady));
  tasks.push_back(loadDeductions());
  tasks.push_back(fetchCustomerData());
  tasks.push_back(fetchLastSyncDatetime(basicReady));
  tasks.push_back(fetchPaymentData());
  tasks.push_back(fetchDeviceUser());
  auto loading = allOf(*this, std::move(tasks));
  co_await loading;
  // Sent once after the last task has ended, so listeners rebuild their lists once and see the
  // products, cars and customers together.
  emit masterDataChanged();
}

// Has three ends. In time, the answers are copied to the offline store; past the limit, the user
// is signed out and sent to the login route; on an exception the error is passed on. On each of
// them the loading dialog is hidden before the gate is released.
ControllerTask<> MainController::fetchAllDataOnInitializing() {
  const auto gate = newGate();
  resetFetchLoadingProgression();
  setLoadingDialogVisible(true);
  bool inTime = false;
  try {
    // This delay stands outside the timed part and does not use up the limit. reloadWithDialog()
    // passes its delay into the load instead, where it does count.
    co_await sleepFor(kReloadDelayMs);
    auto load = withTimeout(fetchAllData(), kStartLimitMs);
    inTime = co_await load;
  } catch (...) {
    setLoadingDialogVisible(false);
    releaseGate(gate);
    throw;
  }
  if (inTime) {
    syncOfflineDataSilently();
  } else {
    // The session is cleared before the route changes, so the login screen does not open on the
    // session that just failed to load.
    co_await s_.clearSession();
    MessageUtil::showSnackbarErrMsg(s_.dialogs);
    s_.navigator->replaceAll(kLogin);
  }
  setLoadingDialogVisible(false);
  releaseGate(gate);
}

// The offline flags are set before the load begins, so the screens and the menu know the mode
// while the snapshots are still being read. There is no gate here, so the back action stays free.
ControllerTask<> MainController::prepareAllDataOnOfflineInitializing(std::shared_ptr<OfflineFunctionalitiesRepository> store) {
  prepareOfflineModeListener(store);
  auto loading = loadAll(0);
  co_await loading;
}

// Reload with the dialog, a 1 s delay and the 30 s limit; false when the limit was reached.
ControllerTask<bool> MainController::reloadWithDialog() {
  // The gate is left to the callers, which raise it before they ask the server for the sync time
  // and release it after this returns. This part handles the progress, the dialog and the time
  // limit.
  resetFetchLoadingProgression();
  setLoadingDialogVisible(true);
  auto load = withTimeout(fetchAllData(kReloadDelayMs), kStartLimitMs);
  const bool inTime = co_await load;
  // Remembered beyond this call: lastSyncTimeDiffers() returns this flag when the server's time
  // has not changed, so a reload that ran out of time is tried again at the next check. A reload
  // in time clears it.
  allDataFetchFailed_ = !inTime;
  if (!inTime) {
    MessageUtil::showSnackbarErrMsg(s_.dialogs);
    // Back to the home route: every route above it goes.
    s_.navigator->popUntil({routes::kMain});
  }
  setLoadingDialogVisible(false);
  co_return inTime;
}

// ---------------------------------------------------------------------------------------------------------
// The eleven loads. Each catches its own errors, adds its points and leaves what it did not write.

ControllerTask<> MainController::fetchBasicData() {
  const auto basicReady = basicDataReady_;
  try {
    std::optional<Json> data;
    // Even a store that may turn out to be disabled is waited for, because isEnabled() is asked
    // only once its data stores are ready.
    if (auto store = OfflineFunctionalitiesRepository::getCurrentRepository()) {
      co_await store->waitUntilDataStoresReady();
      if (store->isEnabled()) data = store->getKivraUserBasicData();
    }
    // The server is asked only when no store is enabled. An enabled store without basic data
    // leaves data empty instead of going online.
    if (!data && !(enabledOfflineStore())) {
      auto reading = s_.users.getUserData();
      const Result<ApiResponse> answer = co_await reading;
      // A failure without an HTTP status, such as a lost connection, keeps the former basic data
      // and lets the waiting loads run on the shop state as it stands. An answer with an error
      // status goes on as one without a body.
      if (!answer && answer.status() != ResultStatus::HttpStatus) {
        logLoadFailure("basic data", answer.message());
        if (!basicReady->isCompleted()) basicReady->complete();
        co_return;
      }
      const std::shared_ptr<const Json> body = answer ? answer.value().data : nullptr;
      if (body && body->is_object()) {
        const auto it = body->find("data");
        if (it != body->end() && it->is_object()) data = *it;
      }
    }
    basicData_ = data ? shareJson(*data) : nullptr;
    if (!data || !data->contains("id") || !(*data)["id"].is_number_integer()) co_return;
    shop_->kivraUserId = (*data)["id"].get<std::int64_t>();
    shop_->vantoId = json_read::optionalInteger(*data, "vantoId");
    shop_->vantoName = json_read::optionalText(*data, "vantoName");
    shop_->isWasteBank = json_read::optionalBoolean(*data, "isWasteBank");
    emit shopChanged();
    updateMenu();
    // The settings are kept per user id, so they can be opened only now. They hold the branch id
    // that fetchBranch() looks up in the list, which is why basicReady is completed after that id
    // has been read and not as soon as the user is known.
    auto settings = SettingsRepository::instance(QString::number(*shop_->kivraUserId));
    settings->setAsCurrentRepository();
    co_await settings->waitUntilDataStoresReady();
    shop_->branchId = settings->getBranchId();
    shop_->productImageIconEnabled = settings->isProductImageIconEnabled();
    if (!basicReady->isCompleted()) basicReady->complete();
  } catch (...) {
    logLoadFailure("basic data", std::current_exception());
    // Completed after an exception too: fetchBranch() and fetchLastSyncDatetime() wait on it and
    // would otherwise not run. The test is there because the exception may come after the
    // completion.
    if (!basicReady->isCompleted()) basicReady->complete();
  }
}

void MainController::applyBranchData(BranchDataResponse response) {
  if (!response.branches) {
    // A failed answer (or one without branches) keeps the branch in use, so the loads that follow and
    // the bills saved meanwhile carry the stored branch, not none.
    logger().d(QStringLiteral("Home data load branch gave no branches: the branch in use is kept"));
    if (!branchDataReady_->isCompleted()) branchDataReady_->complete();
    return;
  }
  branchDataResponse_ = response;
  // The stored id is checked against the new list. If findBranch() gives nothing the id becomes
  // unset, and the loads that wait for the branch then send -1.
  if (const auto found = response.findBranch(shop_->branchId)) shop_->branchId = found->id;
  else shop_->branchId = std::nullopt;
  // branchId is settled before this point because the waiting loads read it as soon as they go on.
  // They do not read the branch record that is filled in below.
  if (!branchDataReady_->isCompleted()) branchDataReady_->complete();
  shop_->branchData = response;
  if (response.branches) {
    std::optional<Branch> inUse;
    for (const Branch& b : *response.branches)
      if (b.id == shop_->branchId) inUse = b;
    // When no branch has the id in use, the first one of the list gives the name and the pricing
    // type. An empty list leaves the branch unset and the pricing type empty.
    if (!inUse && !response.branches->isEmpty()) inUse = response.branches->first();
    // A nameless branch gets "-", which branchLine() takes as no name and does not show.
    if (inUse && !inUse->name) inUse->name = QStringLiteral("-");
    shop_->branchPricingType = inUse ? inUse->pricingType.value_or(QString()) : QString();
    shop_->branch = inUse;
  }
  emit shopChanged();
}

ControllerTask<> MainController::fetchBranch(std::shared_ptr<Completion> basicReady, std::shared_ptr<Completion> branchReady) {
  try {
    co_await Completion::wait(basicReady);
    std::optional<BranchDataResponse> response;
    if (auto store = enabledOfflineStore()) {
      // A store without a branch snapshot gives a response without branches, which
      // applyBranchData() answers by keeping the branch in use.
      if (const auto snapshot = store->getBranchData()) response = BranchDataResponse::fromOfflineModeJson(*snapshot);
      else response = BranchDataResponse{};
    } else {
      response = co_await s_.users.getBranchData();
    }
    // The ready signal of this load is the one it was started with.
    const auto current = branchDataReady_;
    // applyBranchData() completes the member, so the completion this load was started with is put
    // there for the call and the current one is put back afterwards. No co_await stands between
    // the two assignments, and one should not be added there.
    branchDataReady_ = branchReady;
    applyBranchData(std::move(*response));
    branchDataReady_ = current;
  } catch (...) {
    logLoadFailure("branch", std::current_exception());
    if (!branchReady->isCompleted()) branchReady->complete();
  }
  addProgress(1);
}

// Two kinds of nothing are kept apart: a failed server answer returns early and leaves the former
// list, while an enabled store without a snapshot clears it. The points are added on each way out,
// so a failed load does not hold the progress back.
ControllerTask<> MainController::fetchCarData() {
  try {
    std::optional<CarSearchResponse> response;
    if (auto store = enabledOfflineStore()) {
      if (const StoredJson snapshot = store->getCarData()) {
        auto reading = readStoredPageInBackground<CarSearchResponse>(snapshot.ref());
        response = co_await reading;
      }
    } else {
      const QString keyword;
      // One request of kCarPageSize, without the paging that the customers get.
      auto request = s_.cars.searchCar(keyword, kCarPageSize);
      Result<CarSearchResponse> answer = co_await request;
      if (!answer) {
        // The cars loaded before stay.
        logLoadFailure("cars", answer.message());
        addProgress(2);
        co_return;
      }
      response = std::move(answer).value();
    }
    if (response) {
      carSearchResponse_ = response;
      shop_->cars = response->content.value_or(QList<Car>());
    } else {
      shop_->cars.clear();
    }
  } catch (...) {
    logLoadFailure("cars", std::current_exception());
  }
  addProgress(2);
}

ControllerTask<> MainController::fetchBillData(std::shared_ptr<Completion> branchReady) {
  try {
    co_await Completion::wait(branchReady);
    std::optional<BillResponse> response;
    if (auto store = enabledOfflineStore()) {
      if (const auto snapshot = store->getBillData()) response = BillResponse::fromJson(*snapshot);
    } else {
      // The id is read only after the wait, since applyBranchData() may have changed or unset it.
      // An unset id is sent as -1, here and in the product and user data requests.
      auto reading = s_.bills.getBill(shop_->branchId.value_or(-1));
      Result<BillResponse> answer = co_await reading;
      if (!answer) {
        // The bill settings loaded before stay.
        logLoadFailure("bill settings", answer.message());
        addProgress(1);
        co_return;
      }
      response = std::move(answer).value();
    }
    // Without a snapshot the former receipt texts stay in use; unlike the cars and products, they
    // are not cleared.
    if (response) {
      billResponse_ = response;
      bill_ = response->bill;
      shop_->billTexts = billTextsOf(response->bill);
    }
  } catch (...) {
    logLoadFailure("bill settings", std::current_exception());
  }
  addProgress(1);
}

ControllerTask<> MainController::fetchBookmarkedProducts(std::shared_ptr<Completion> branchReady) {
  try {
    co_await Completion::wait(branchReady);
    std::optional<ProductCategoriesResponse> response;
    if (auto store = enabledOfflineStore()) {
      if (const auto snapshot = store->getBookmarkedMaterialData())
        response = ProductCategoriesResponse::fromJson(*snapshot);
    } else {
      auto reading = s_.products.getBookmarkProduct(shop_->branchId.value_or(-1));
      Result<ProductCategoriesResponse> answer = co_await reading;
      if (!answer) {
        // The catalogue loaded before stays.
        logLoadFailure("bookmarked materials", answer.message());
        addProgress(2);
        co_return;
      }
      response = std::move(answer).value();
    }
    if (response) {
      productCategoriesResponse_ = response;
      // allProducts() and bookmarkedProducts() are worked out from these categories at each call,
      // so nothing derived has to be refreshed here.
      shop_->productCategories = response->productCategories;
    } else {
      shop_->productCategories.clear();
    }
  } catch (...) {
    logLoadFailure("bookmarked materials", std::current_exception());
  }
  addProgress(2);
}

// The totals are read before the response is moved into its member; after the move there would be
// nothing left to read. A response without a user gives totals of 0, which the home shows as "-".
void MainController::applyUserData(UserKIVRADataResponse response) {
  allTransaction_ = response.user ? response.user->allTransaction.value_or(0) : 0;
  allWeight_ = response.user ? response.user->allWeight.value_or(0.0) : 0.0;
  userKivraDataResponse_ = std::move(response);
  emit totalsChanged();
}

ControllerTask<> MainController::fetchUserDataLoad(std::shared_ptr<Completion> branchReady) {
  try {
    co_await Completion::wait(branchReady);
    if (auto store = enabledOfflineStore()) {
      applyUserData(UserKIVRADataResponse::fromOfflineModeJson(store->getUserData().value_or(Json::object())));
    } else {
      const QDate today = Clock::instance().now().date();
      auto reading = s_.users.getUserKIVRAData(today, shop_->branchId.value_or(-1));
      Result<UserKIVRADataResponse> response = co_await reading;
      if (!response) {
        logLoadFailure("user data", response.message());
        addProgress(1);
        co_return;
      }
      applyUserData(std::move(response).value());
    }
  } catch (...) {
    logLoadFailure("user data", std::current_exception());
  }
  addProgress(1);
}

ControllerTask<> MainController::loadDeductions() {
  try {
    std::optional<DeductWeightResponse> response;
    if (auto store = enabledOfflineStore()) {
      if (const auto snapshot = store->getWeightDeductionData()) response = DeductWeightResponse::fromJson(*snapshot);
    } else {
      auto reading = s_.deductions.getDeductWeight();
      Result<DeductWeightResponse> answer = co_await reading;
      if (!answer) {
        // The list loaded before stays.
        logger().d(QStringLiteral("Home data load deductions failed: ") + answer.message());
        addProgress(2);
        co_return;
      }
      response = std::move(answer).value();
    }
    // The response is kept for the offline copy only when there is one, while the shop's list is
    // rebuilt in either case.
    if (response) deductWeightResponse_ = response;
    shop_->deductWeights = response ? response->deductWeights : QList<DeductWeight>();
    // The custom entry comes first even in an empty list. The list is assigned anew just above, so
    // repeated loads do not pile up such entries.
    shop_->deductWeights.prepend(DeductWeight::customEntry());
  } catch (...) {
    logLoadFailure("deductions", std::current_exception());
  }
  addProgress(2);
}

// Reads pages until one comes back short or the cap is reached. With pages of 1000, 2300 customers
// take three requests (1000, 1000, 300), and exactly 2000 also take three, the last one empty. A
// failed page gives up the pages read before it, so the caller keeps its former list rather than a
// part of the new one. Apart from the content, the result's fields are those of the last page.
ControllerTask<Result<CustomerSearchResponse>> MainController::fetchAllCustomerPages() {
  QList<Customer> all;
  CustomerSearchResponse last;
  const int maxPages = s_.maxCustomerPages > 0 ? s_.maxCustomerPages : kMaxCustomerPages;
  for (int page = 0; page < maxPages; ++page) {
    CustomerSearchOptions options;
    options.size = kCustomerPageSize;
    options.page = page;
    const QString keyword;
    auto request = s_.customers.searchCustomer(keyword, options);
    Result<CustomerSearchResponse> read = co_await request;
    if (!read) co_return read;
    last = std::move(read).value();
    // Moved, not copied: ten pages of a thousand customers each are copied over and over otherwise.
    const qsizetype received = last.content ? last.content->size() : 0;
    // The page's size was taken before this line, because the moved-from list can no longer tell
    // it.
    if (last.content) all.append(std::move(*last.content));
    if (received < kCustomerPageSize) break;
    // A short page has left the loop before this, so the cap is reached here with a full page and
    // more customers may exist than were read.
    if (page + 1 == maxPages) logger().d(QStringLiteral("Customer paging stopped at %1 pages").arg(maxPages));
  }
  last.content = std::move(all);
  co_return Result<CustomerSearchResponse>::success(std::move(last));
}

ControllerTask<> MainController::fetchCustomerData() {
  try {
    std::optional<CustomerSearchResponse> response;
    if (auto store = enabledOfflineStore()) {
      if (const StoredJson snapshot = store->getCustomerData()) {
        auto reading = readStoredPageInBackground<CustomerSearchResponse>(snapshot.ref());
        response = co_await reading;
      }
    } else {
      auto reading = fetchAllCustomerPages();
      Result<CustomerSearchResponse> answer = co_await reading;
      if (!answer) {
        // The customers loaded before stay.
        logLoadFailure("customers", answer.message());
        addProgress(2);
        co_return;
      }
      response = std::move(answer).value();
    }
    if (response) {
      customerSearchResponse_ = response;
      shop_->customers = response->content.value_or(QList<Customer>());
    } else {
      shop_->customers.clear();
    }
  } catch (...) {
    logLoadFailure("customers", std::current_exception());
  }
  addProgress(2);
}

// The body may arrive as an object or as a text that holds one. Blank text, text that does not
// parse, and JSON of another kind such as an array all give nullopt.
std::optional<Json> MainController::parseLastSyncData(const std::shared_ptr<const Json>& body) {
  if (!body) return std::nullopt;
  if (body->is_object()) return *body;
  if (body->is_string()) {
    const QString text = QString::fromStdString(body->get<std::string>()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    auto parsed = parseJson(text.toUtf8());
    if (parsed && parsed->is_object()) return parsed;
  }
  return std::nullopt;
}

ControllerTask<> MainController::fetchLastSyncDatetime(std::shared_ptr<Completion> basicReady) {
  try {
    co_await Completion::wait(basicReady);
    // In offline mode the last known sync time is left as it is, so it can still be compared once
    // the server is asked again.
    if (!enabledOfflineStore()) {
      const ApiResponse response = co_await s_.lastSync.getLastSync(shop_->kivraUserId.value_or(-1));
      // An answer without a readable object forgets the known time, so the next answer that
      // carries one counts as a change in lastSyncTimeDiffers().
      if (auto map = parseLastSyncData(response.data)) lastSync_ = KivraLastSyncResponse(shareJson(std::move(*map)));
      else lastSync_.reset();
    }
  } catch (...) {
    logLoadFailure("last sync", std::current_exception());
  }
  addProgress(1);
}

ControllerTask<> MainController::fetchPaymentData() {
  try {
    if (isPaymentFeatureEnabled()) {
      std::optional<Json> all, enabled;
      if (auto store = enabledOfflineStore()) {
        all = store->getAllPaymentMethods();
        enabled = store->getKivraUserPaymentMethods();
      } else {
        // Both tasks are created before the first is awaited, so the second request need not wait
        // for the first answer.
        auto allTask = s_.payments.getAllPaymentMethods();
        auto enabledTask = s_.payments.getEnabledPaymentMethods();
        const Result<Json> allAnswer = co_await allTask;
        const Result<Json> enabledAnswer = co_await enabledTask;
        // A list that did not come stays unknown: nothing stands in for it (not even an empty one).
        if (allAnswer) all = allAnswer.value();
        if (enabledAnswer) enabled = enabledAnswer.value();
      }
      // The raw lists are kept for the offline copy; the maps filled below are what the payment
      // getters read.
      allPaymentMethodsData_ = all ? shareJson(*all) : nullptr;
      kivraUserPaymentMethodsData_ = enabled ? shareJson(*enabled) : nullptr;
      auto maps = [](const std::optional<Json>& list) {
        std::vector<JsonRef> out;
        if (!list || !list->is_array()) return out;
        // The entries refer into one shared copy of the list and keep it alive together, instead
        // of each holding a copy of its object. Items that are not objects are left out.
        const JsonRef root = shareJson(*list);
        for (const Json& item : *root)
          if (item.is_object()) out.push_back(jsonPart(root, item));
        return out;
      };
      shop_->allPaymentMethodMaps = maps(all);
      shop_->kivraUserPaymentMethodMaps = maps(enabled);
    }
  } catch (...) {
    logLoadFailure("payment methods", std::current_exception());
  }
  addProgress(2);
}

// deviceUserRecord and rightsRefused have to be read together: a record means that its own rights
// count, no record with rightsRefused false means that there is no restriction, and no record with
// rightsRefused true means that nothing is granted.
ControllerTask<> MainController::fetchDeviceUser() {
  try {
    if (auto store = enabledOfflineStore()) {
      const auto record = store->getKivraDeviceUserInfo();
      shop_->deviceUserRecord = record && record->is_object() ? shareJson(*record) : nullptr;
      shop_->rightsRefused = false;
    } else {
      const QString serial = co_await s_.deviceSerial();
      auto asking = s_.users.lookUpDeviceUser(serial);
      const DeviceUserLookup answer = co_await asking;
      switch (answer.outcome) {
        case DeviceUserLookup::Outcome::Found:
          shop_->deviceUserRecord = answer.record->ref();
          shop_->rightsRefused = false;
          break;
        case DeviceUserLookup::Outcome::NoDeviceUser:
          // No device user is registered for this computer: every right is granted.
          shop_->deviceUserRecord = nullptr;
          shop_->rightsRefused = false;
          break;
        // If a record is known from an earlier look-up, a failed one changes nothing, so a lost
        // connection does not take rights away in the middle of the work.
        case DeviceUserLookup::Outcome::Failed:
          // The rights could not be read and none are known: nothing is granted until they load.
          if (!shop_->deviceUserRecord) {
            shop_->rightsRefused = true;
            MessageUtil::showSnackbarErrMsg(s_.dialogs);
          }
          break;
      }
    }
    // Sent after a failed look-up as well, because that may have set rightsRefused. The menu
    // follows, since its dimmed entries depend on the rights.
    emit rightsChanged();
    updateMenu();
  } catch (...) {
    logLoadFailure("device user", std::current_exception());
  }
  addProgress(1);
}

// ---------------------------------------------------------------------------------------------------------
// Re-fetchers

ControllerTask<> MainController::pause(qint64 ms) { co_await sleepFor(ms); }

// The current completion is passed along; once a branch load has completed it, the wait is over at
// once. The sync check at the end is only launched, so this task ends before a reload which that
// check may start.
ControllerTask<> MainController::refreshUserData() {
  auto loading = fetchUserDataLoad(branchDataReady_);
  co_await loading;
  checkLastSync();
}

// Each call of these wrappers starts a run of its own and does not join one in progress, so two
// calls mean two requests. The loads that depend on the basic data or the branch get the
// completions current at the call.
QCoro::Task<> MainController::fetchBranchData() { return untilDone(*this, fetchBranch(basicDataReady_, branchDataReady_)); }
QCoro::Task<> MainController::fetchUserData() { return untilDone(*this, refreshUserData()); }
QCoro::Task<> MainController::fetchDataProduct() { return untilDone(*this, fetchBookmarkedProducts(branchDataReady_)); }
QCoro::Task<> MainController::fetchDataCar() { return untilDone(*this, fetchCarData()); }
QCoro::Task<> MainController::fetchDataCustomer() { return untilDone(*this, fetchCustomerData()); }
QCoro::Task<> MainController::fetchWeightDeductionItems() { return untilDone(*this, loadDeductions()); }
QCoro::Task<> MainController::fetchPayment() { return untilDone(*this, fetchPaymentData()); }
QCoro::Task<> MainController::fetchKivraDeviceUserInfo() { return untilDone(*this, fetchDeviceUser()); }
QCoro::Task<> MainController::fetchAllData(qint64 delayMs) { return untilDone(*this, loadAll(delayMs)); }
QCoro::Task<> MainController::fetchHoldBill() { return untilDone(*this, loadHoldBill()); }
QCoro::Task<> MainController::doFetchingAllDataIfRequired() { return untilDone(*this, reloadIfRequired()); }
QCoro::Task<> MainController::verifyUsbWeighingDeviceAccess() { return untilDone(*this, readDeviceSettings()); }
QCoro::Task<bool> MainController::showOfflineModeDialogIfNoInternet() {
  return untilDone(*this, offerOfflineModeIfNoInternet(), false);
}
// With false as the fallback, a closed home or a failed probe is not reported as a missing
// connection.
QCoro::Task<bool> MainController::confirmNoInternet() { return untilDone(*this, probeNoInternet(), false); }
QCoro::Task<> MainController::checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int,
                                                                        std::function<void(bool)> onDone) {
  // Dialogs open over the current screen: the navigator's index is not needed.
  return untilDone(*this, checkLastSyncBeforeWeighing(std::move(isPageOpen), std::move(onDone)));
}

// ---------------------------------------------------------------------------------------------------------
// Offline snapshot

void MainController::doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) {
  // A callback is called even when its data has not been loaded: nullopt tells the receiver that
  // there is nothing to store. Only a callback that is not set is skipped.
  auto call = [](const OfflineDataCallbacks::Write& write, std::optional<Json> value) {
    if (write) write(std::move(value));
  };
  call(callbacks.billSettings, billResponse_ ? std::optional<Json>(billResponse_->toOfflineModeJson()) : std::nullopt);
  std::optional<Json> branchJson;
  if (branchDataResponse_) {
    if (const auto found = branchDataResponse_->findBranch(shop_->branchId)) {
      Json json = found->toJson();
      // The branch comes from the loaded list, but its bill name is taken from the branch in use,
      // with "-" when that has none.
      json["billName"] = (shop_->branch && shop_->branch->billName) ? Json(shop_->branch->billName->toStdString()) : Json("-");
      branchJson = std::move(json);
    }
  }
  call(callbacks.branch, std::move(branchJson));
  call(callbacks.bookmarkedMaterials,
       productCategoriesResponse_ ? std::optional<Json>(productCategoriesResponse_->toOfflineModeJson()) : std::nullopt);
  call(callbacks.cars, carSearchResponse_ ? std::optional<Json>(carSearchResponse_->toJson()) : std::nullopt);
  call(callbacks.deductions,
       deductWeightResponse_ ? std::optional<Json>(deductWeightResponse_->toOfflineModeJson()) : std::nullopt);
  call(callbacks.userData, userKivraDataResponse_ ? userKivraDataResponse_->toOfflineModeJson() : std::nullopt);
  call(callbacks.customers, customerSearchResponse_ ? std::optional<Json>(customerSearchResponse_->toJson()) : std::nullopt);
  auto held = [](const JsonRef& ref) { return ref ? std::optional<Json>(*ref) : std::nullopt; };
  call(callbacks.basicData, held(basicData_));
  if (callbacks.paymentMethods) callbacks.paymentMethods(held(allPaymentMethodsData_), held(kivraUserPaymentMethodsData_));
}

namespace {

// The snapshot's JSON, made on a worker: the copies it works on are its own.
struct SnapshotInput {
  std::optional<BillResponse> bill;
  std::optional<Json> branch;
  QString billName;
  std::optional<QString> logo;
  std::optional<ProductCategoriesResponse> products;
  std::optional<CarSearchResponse> cars;
  std::optional<DeductWeightResponse> deductions;
  std::optional<UserKIVRADataResponse> user;
  std::optional<CustomerSearchResponse> customers;
  std::optional<Json> basic;
  std::optional<Json> allPayments, enabledPayments;
};
struct SnapshotOutput {
  std::vector<std::pair<const char*, Json>> values;
  // Kept apart from the values because it is stored by a call that also takes the bill name, and
  // the logo download depends on it.
  std::optional<Json> branch;
  QString billName;
  std::optional<QString> logo;
};

// Runs on a worker, so it reads nothing but its input. A missing part is left out and not written
// as empty, so the store is not told to replace what it holds under that key. An empty basic data
// object or payment list counts as missing, and each payment list is judged by itself.
SnapshotOutput buildSnapshot(const SnapshotInput& in) {
  SnapshotOutput out;
  if (in.bill) out.values.emplace_back(OfflineFunctionalitiesRepository::kBill, in.bill->toOfflineModeJson());
  out.branch = in.branch;
  out.billName = in.billName;
  out.logo = in.logo;
  if (in.products)
    out.values.emplace_back(OfflineFunctionalitiesRepository::kBookmarkedMaterial, in.products->toOfflineModeJson());
  if (in.cars) out.values.emplace_back(OfflineFunctionalitiesRepository::kCar, in.cars->toJson());
  if (in.deductions)
    out.values.emplace_back(OfflineFunctionalitiesRepository::kWeightDeduction, in.deductions->toOfflineModeJson());
  if (in.user)
    if (auto json = in.user->toOfflineModeJson()) out.values.emplace_back(OfflineFunctionalitiesRepository::kUser, *json);
  if (in.customers) out.values.emplace_back(OfflineFunctionalitiesRepository::kCustomer, in.customers->toJson());
  if (in.basic && in.basic->is_object() && !in.basic->empty())
    out.values.emplace_back(OfflineFunctionalitiesRepository::kKivraUserBasicData, *in.basic);
  const bool anyPayments = (in.allPayments && !in.allPayments->empty()) || (in.enabledPayments && !in.enabledPayments->empty());
  if (anyPayments) {
    if (in.allPayments && !in.allPayments->empty())
      out.values.emplace_back(OfflineFunctionalitiesRepository::kPaymentMethods, *in.allPayments);
    if (in.enabledPayments && !in.enabledPayments->empty())
      out.values.emplace_back(OfflineFunctionalitiesRepository::kKivraUserPaymentMethods, *in.enabledPayments);
  }
  return out;
}

// One snapshot key's writer (a plain function: the coroutine below awaits it by name).
QCoro::Task<> writerFor(OfflineFunctionalitiesRepository& store, const std::string& k, Json value) {
  if (k == OfflineFunctionalitiesRepository::kBill) return store.setBillData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kBookmarkedMaterial) return store.setBookmarkedMaterial(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kCar) return store.setCarData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kWeightDeduction) return store.setWeightDeductionData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kUser) return store.setUserData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kCustomer) return store.setCustomerData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kKivraUserBasicData) return store.setKivraUserBasicData(std::move(value));
  if (k == OfflineFunctionalitiesRepository::kPaymentMethods) return store.setAllPaymentMethods(std::move(value));
  // A key without a line of its own ends up here, so a new key in buildSnapshot() also needs a
  // line above; otherwise its value would be written as the user's payment methods.
  return store.setKivraUserPaymentMethods(std::move(value));
}

QCoro::Task<> writeSnapshot(std::shared_ptr<OfflineFunctionalitiesRepository> store, SnapshotInput input) {
  // The large answers (thousands of customers) are turned into JSON off the UI thread. Every awaited
  // object is named: GCC 12 mishandles temporaries that live across a suspension.
  auto shared = std::make_shared<SnapshotInput>(std::move(input));
  // The job shares ownership of the input, so it stays valid on the pool's thread even if this
  // coroutine's frame goes first.
  BackgroundCall<SnapshotOutput> job([](std::function<void()> run) { QThreadPool::globalInstance()->start(std::move(run)); },
                                     [shared] { return buildSnapshot(*shared); });
  auto out = std::make_shared<SnapshotOutput>(co_await job);
  QCoro::Task<> ready = store->waitUntilDataStoresReady();
  co_await ready;
  // One write at a time: each value is moved out when its turn comes, and its task is awaited
  // before the next one starts. A write that throws ends the snapshot with the earlier keys
  // already stored.
  for (size_t i = 0; i < out->values.size(); ++i) {
    const std::string key = out->values[i].first;
    QCoro::Task<> write = writerFor(*store, key, std::move(out->values[i].second));
    co_await write;
  }
  if (out->branch) {
    QCoro::Task<> branch = store->setBranchData(*out->branch, out->billName);
    co_await branch;
    // Without a logo address nothing is downloaded and the stored image is left alone.
    if (out->logo && !out->logo->isEmpty()) {
      const QUrl logo(*out->logo);
      QCoro::Task<> download = store->setBillLogoImage(logo);
      co_await download;
    }
  }
}

// counted is the first local and so the last to be destroyed: the work counts as running until the
// writing task is gone. The store is made the current one before the first value is written.
QCoro::Task<> storeSnapshot(std::shared_ptr<OfflineFunctionalitiesRepository> store, SnapshotInput input) {
  const BackgroundWorkEnd counted;
  QCoro::Task<> current = store->setAsCurrentRepository();
  co_await current;
  QCoro::Task<> writing = writeSnapshot(store, std::move(input));
  co_await writing;
}

}  // namespace

// The counter belongs to the whole process, so it covers the work of earlier homes too: snapshots,
// store releases and printer disconnects.
int MainController::backgroundWorkInProgress() { return runningBackgroundWork.load(); }

void MainController::syncOfflineDataSilently() {
  // The store is named after the user id, so without one there is nowhere to write. This is the
  // case after a load whose basic data did not arrive.
  if (!shop_->kivraUserId) return;
  auto store = OfflineFunctionalitiesRepository::instance(QString::number(*shop_->kivraUserId));
  SnapshotInput input;
  input.bill = billResponse_;
  if (branchDataResponse_) {
    if (const auto found = branchDataResponse_->findBranch(shop_->branchId)) {
      input.branch = found->toJson();
      input.logo = found->logo;
    }
  }
  input.billName = shop_->branch && shop_->branch->billName ? *shop_->branch->billName : QStringLiteral("-");
  input.products = productCategoriesResponse_;
  input.cars = carSearchResponse_;
  input.deductions = deductWeightResponse_;
  input.user = userKivraDataResponse_;
  input.customers = customerSearchResponse_;
  input.basic = basicData_ ? std::optional<Json>(*basicData_) : std::nullopt;
  input.allPayments = allPaymentMethodsData_ ? std::optional<Json>(*allPaymentMethodsData_) : std::nullopt;
  input.enabledPayments = kivraUserPaymentMethodsData_ ? std::optional<Json>(*kivraUserPaymentMethodsData_) : std::nullopt;
  // Not bound to this controller: the snapshot is finished even when the home route closes meanwhile.
  ++runningBackgroundWork;
  vantora::launch(storeSnapshot(store, std::move(input)), "MainController (offline snapshot)");
}

// ---------------------------------------------------------------------------------------------------------
// Last-sync checks

bool MainController::lastSyncTimeDiffers(const std::shared_ptr<const Json>& body) {
  // The body may be an object or a text that holds one. If it is neither, there is no time to
  // compare, and the answer depends on whether the last reload ran out of time.
  std::optional<Json> map;
  if (body && body->is_string()) {
    auto parsed = parseJson(QByteArray::fromStdString(body->get<std::string>()));
    if (!parsed || !parsed->is_object()) return allDataFetchFailed_;
    map = std::move(parsed);
  } else if (body && body->is_object()) {
    map = *body;
  } else {
    return allDataFetchFailed_;
  }
  const auto it = map->find("lastSyncDateTime");
  const std::optional<qint64> fresh =
      it != map->end() && it->is_number_integer() ? std::optional<qint64>(it->get<std::int64_t>()) : std::nullopt;
  const std::optional<qint64> known = lastSync_ ? lastSync_->lastSyncDateTime() : std::nullopt;
  // With 100 known, a fresh 100 is no change, while 120 or a missing time is one. The new time is
  // stored right here, before the reload has run, so the next check would see no difference; that
  // is why allDataFetchFailed_ has to remember a reload that did not finish in time.
  if (fresh != known) {
    lastSync_ = KivraLastSyncResponse(shareJson(std::move(*map)));
    return true;
  }
  return allDataFetchFailed_;
}

ControllerTask<> MainController::reloadIfRequired() {
  if (!fetchingAllDataRequired_) co_return;
  // Without a connection the request for a reload is dropped, not put off: the flag is cleared and
  // coming online does not start the reload by itself.
  if (!hasInternetConnection()) {
    fetchingAllDataRequired_ = false;
    co_return;
  }
  const auto gate = newGate();
  try {
    const ApiResponse answer = co_await s_.lastSync.getLastSync(shop_->kivraUserId.value_or(-1));
    if (answer.statusCode == 401) {
      // The session-expired dialog signs out; the gate goes with its sign-out (released on close).
      co_await MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
      releaseGate(gate);
      co_return;
    }
    const bool different = lastSyncTimeDiffers(answer.data);
    if (!different) {
      releaseGate(gate);
      co_return;
    }
  } catch (...) {
    setLoadingDialogVisible(false);
    // Released before the error is passed on, because a gate left pending would go on holding the
    // back action.
    releaseGate(gate);
    throw;
  }
  co_await reloadWithDialog();
  fetchingAllDataRequired_ = false;
  releaseGate(gate);
}

// The page test passed here is true for as long as the home lives, so a change found by this check
// leads to the reload with the dialog and not to the quiet one.
void MainController::checkLastSync() {
  const LifetimeGuard guard = lifetimeGuard();
  launch(checkLastSyncStateWhenOpenningWeighingPage([guard] { return guard.alive(); }, 0));
}

// onDone gets true after a reload with the dialog and false when nothing has changed. It is not
// called in offline mode, after a 401 or another failure, or when the page was closed before the
// answer came, so a caller must not wait for it.
ControllerTask<> MainController::checkLastSyncBeforeWeighing(std::function<bool()> isPageOpen,
                                                             std::function<void(bool)> onDone) {
  if (shop_->offlineModeEnabled) co_return;
  const auto gate = newGate();
  const ApiResponse answer = co_await s_.lastSync.getLastSync(shop_->kivraUserId.value_or(-1));
  const std::optional<int> status = answer.statusCode;
  // A 400 is handled like a 200: its body goes to lastSyncTimeDiffers(), which has an answer for
  // bodies it cannot read.
  if (status == 200 || status == 400) {
    const bool different = lastSyncTimeDiffers(answer.data);
    // The page was left while the server was being asked, so the data is loaded without dialog or
    // time limit. An unset isPageOpen counts as an open page.
    if (different && isPageOpen && !isPageOpen()) {
      auto loading = loadAll(0);
      co_await loading;
      releaseGate(gate);
    } else if (different) {
      co_await reloadWithDialog();
      releaseGate(gate);
      if (onDone) onDone(true);
    } else {
      releaseGate(gate);
      if (onDone) onDone(false);
    }
  } else if (status == 401) {
    releaseGate(gate);
    co_await MessageUtil::showSessionExpireNeedLoginDialog(s_.dialogs);
  } else {
    // Released at once: a dialog the user may leave open must not hold the back action.
    releaseGate(gate);
    const bool toSettings = co_await MessageUtil::showChangeToOfflineModeDialog(s_.dialogs);
    if (toSettings) {
      auto opening = s_.navigator->toNamed(kOfflineSettings, QVariant());
      co_await opening;
    }
  }
}

// ---------------------------------------------------------------------------------------------------------
// Device settings, layout, guards, printer countdown

ControllerTask<> MainController::readDeviceSettings() {
  try {
    // Remembered because the flag may change twice below, first to the device's value and then to
    // the user's. The signal goes out once, and only if the final value differs from this one.
    const bool wasLandscape = shop_->landscape;
    shop_->landscape = LandscapeImageService::getCurrentLandscapeImageEnabled();
    // Before the basic data has arrived no user id is known, and the settings that are current at
    // the moment, if any, are used. This lets the first call in onInit() work.
    std::shared_ptr<SettingsRepository> settings =
        shop_->kivraUserId ? SettingsRepository::instance(QString::number(*shop_->kivraUserId)) : SettingsRepository::getCurrentRepository();
    if (settings) {
      if (shop_->kivraUserId) settings->setAsCurrentRepository();
      co_await settings->waitUntilDataStoresReady();
      shop_->landscape = settings->isLandscapeImageEnabled();
      // The user's value is written back to the device-wide one, so the next call starts from it
      // even before the user is known.
      LandscapeImageService::changeLandscapeImageEnabled(shop_->landscape);
      isCustomWeighingCountdownEnabled_ = settings->isCustomWeighingCountdownEnabled();
      isSetDefaultSerialWeighingTools_ = settings->isSetDefaultSerialWeighingTools();
    }
    if (shop_->landscape != wasLandscape) {
      emit layoutChanged();
      updateMenu();
    }
  } catch (const std::exception& e) {
    logger().d(QStringLiteral("Error subscribing to USB events: ") + QString::fromUtf8(e.what()));
  }
}

// The flag in memory and the device-wide value change at once, while writing to the user's
// settings is launched and not waited for. The menu is rebuilt because its placeholder depends on
// the layout.
void MainController::setLandscapeImageEnabled(bool value) {
  const bool changed = assign(shop_->landscape, value);
  LandscapeImageService::changeLandscapeImageEnabled(value);
  if (auto settings = SettingsRepository::getCurrentRepository()) launch(settings->setLandscapeImageEnabled(value));
  if (changed) {
    emit layoutChanged();
    updateMenu();
  }
}

void MainController::setProductImageIconEnabled(bool value) {
  shop_->productImageIconEnabled = value;
  if (auto settings = SettingsRepository::getCurrentRepository()) launch(settings->setProductImageIconEnabled(value));
}

// Sets a guard of 100 ms during which openMenu() ignores the manual and the in/out button. The
// running timer is dropped first, so a second call starts the time again: calls at 0 and 60 ms
// free the guard at 160 ms.
void MainController::preventOpeningNextPage() {
  openingTimer_.reset();
  if (assign(shop_->openingDisabled, true)) emit openingGuardChanged();
  openingTimer_ = Clock::instance().startTimer(100, [this] {
    if (assign(shop_->openingDisabled, false)) emit openingGuardChanged();
  }, this);
}


// ---------------------------------------------------------------------------------------------------------
// Home screen

QString MainController::title() const {
  if (shop_->vantoName && !shop_->vantoName->isEmpty()) return *shop_->vantoName;
  return l10n().txtHomeListTitle();
}

QString MainController::branchLine() const {
  // The name "-" is what applyBranchData() gives a nameless branch, so it shows no line, like a
  // missing or empty name.
  if (!shop_->branch || !shop_->branch->name || shop_->branch->name->isEmpty() || *shop_->branch->name == QLatin1String("-")) return {};
  return l10n().txtHomeBranch() + QLatin1Char(' ') + *shop_->branch->name;
}

QString MainController::todayText() const {
  const QString code = LocalizationService::currentLanguageCode();
  // A language code other than "en" or "my", an unset one included, gets Thai month names.
  const QLocale locale(code == QLatin1String("en") ? QLocale::English
                       : code == QLatin1String("my") ? QLocale::Burmese
                                                     : QLocale::Thai);
  const QDate today = Clock::instance().now().date();
  const QString date = locale.toString(today, QStringLiteral("d MMMM"));
  // The year is shown in the Buddhist Era, 543 ahead of the Gregorian one, in whichever language:
  // 2024 becomes 2567.
  const QString year = QString::number(today.year() + 543);
  if (code == QLatin1String("th") || code.isEmpty()) return l10n().txtHomeDatePrefix() + date + QLatin1Char(' ') + year;
  return date + QLatin1Char(' ') + year;
}

// Not loaded yet and zero look the same on the home: both show "-". allWeightText() keeps the same
// rule.
QString MainController::allTransactionText() const {
  if (!allTransaction_ || *allTransaction_ == 0) return QStringLiteral("-");
  return QString::number(*allTransaction_);
}

QString MainController::allWeightText() const {
  if (!allWeight_ || *allWeight_ == 0.0) return QStringLiteral("-");
  return formatGroupedDecimal(*allWeight_);
}

int MainController::menuColumns() const {
  if (isWasteBankShop()) return 3;
  return shop_->landscape ? 5 : 3;
}

// A waste bank shop keeps three columns whatever the width. Other shops leave the choice to
// tileGridColumns(), which gets the layout flag, the two column counts and the window's width.
int MainController::menuColumnsFor(qreal windowWidth) const {
  if (isWasteBankShop()) return 3;
  return tileGridColumns(shop_->landscape, 5, 3, windowWidth);
}

namespace {
// The name fills the middle of the file name: "report" leads to home_report_icon.svg.
QString homeIcon(const char* name) { return QStringLiteral("qrc:/Vantora/assets/images/home_%1_icon.svg").arg(QLatin1String(name)); }
}  // namespace

// Builds the whole list anew from the rights, the kind of shop and the layout, so it has to be
// called after a change to any of them. An entry stays listed when its right is missing (dimmed)
// or its route is not registered (not available); openMenu() decides what a press then does.
void MainController::updateMenu() {
  const AppLocalizations& l = l10n();
  auto entry = [this](QString key, QString label, QString icon, bool dimmed) {
    HomeMenuEntry e;
    e.key = std::move(key);
    e.label = std::move(label);
    e.icon = std::move(icon);
    e.dimmed = dimmed;
    e.available = s_.navigator->hasRoute(e.key);
    return e;
  };
  const bool weighing = isWeighingFeatureEnabled();
  std::vector<HomeMenuEntry> list;
  list.push_back(entry(routes::kWeighing, l.txtMenuOneTimeWeighing(), homeIcon("weighing"), !weighing));
  if (!isWasteBankShop())
    list.push_back(entry(routes::kWeighingInOut, l.txtMenuInOutWeighing(), homeIcon("in_out"), !weighing));
  list.push_back(entry(routes::kWeighingManualProductSearch, l.txtMenuManualWeighing(), homeIcon("manual"), !weighing));
  list.push_back(entry(routes::kReport, l.txtMenuReport(), homeIcon("report"), false));
  if (isWasteBankShop()) {
    list.push_back(entry(routes::kAdvance, l.txtMenuAdvance(), homeIcon("advance"), !isAdvanceFeatureStaff()));
    list.push_back(entry(routes::kSetting, l.txtMenuSettings(), homeIcon("settings"), false));
    list.push_back(entry(routes::kMemberSystem, l.txtMenuMemberSystem(), homeIcon("member"), false));
  } else {
    list.push_back(entry(routes::kInventoryMenu, l.txtMenuInventory(), homeIcon("inventory"), !isInventoryFeatureStaff()));
    // Dimmed unless both the staff right and the feature are there. The entry can still be
    // pressed, and navigateFeature() then says which of the two is missing.
    list.push_back(entry(routes::kDocumentMenu, l.txtMenuAccount(), homeIcon("account"),
                         !isAccountFeatureStaff() || !isAccountFeatureEnabled()));
    list.push_back(entry(routes::kAdvance, l.txtMenuAdvance(), homeIcon("advance"), !isAdvanceFeatureStaff()));
    list.push_back(entry(routes::kQc, l.txtMenuQualityCheck(), homeIcon("qc"), !isQcFeatureStaff()));
    list.push_back(entry(routes::kSetting, l.txtMenuSettings(), homeIcon("settings"), false));
    if (shop_->landscape) {
      // A shop of this kind has nine entries; the placeholder makes ten, which fills two rows of
      // five columns. openMenu() passes over placeholders.
      HomeMenuEntry space;
      space.placeholder = true;
      space.available = false;
      list.push_back(space);
    }
  }
  const int columnsBefore = menuColumns();
  menu_.setValues(std::move(list));
  (void)columnsBefore;
  emit menuChanged();
}

ControllerTask<> MainController::showNotAvailable() {
  const QString text = l10n().txtMenuNotAvailable();
  auto dialog = MessageUtil::info(s_.dialogs, text);
  co_await dialog;
}

// The refresh runs once the opened screen's task has ended, so what was weighed there shows in the
// home's totals. The route and arguments are taken by value because the coroutine goes on after
// its caller has returned.
ControllerTask<> MainController::openAndRefresh(QString route, QVariant arguments) {
  // Named awaitables: GCC 12 destroys by-value argument temporaries of a co_await expression twice.
  QCoro::Task<QVariant> opening = s_.navigator->toNamed(route, arguments);
  co_await opening;
  auto refreshing = refreshUserData();
  co_await refreshing;
}

// The first reason that applies gives the notice: offline mode, then a missing right, then a
// feature that is switched off. Without the right the user sees the no-right notice even if the
// feature is off too; only with the right and a disabled feature does the text name the feature
// and the web portal.
ControllerTask<> MainController::navigateFeature(QString featureName, bool right, bool enabled, QString route) {
  const AppLocalizations& l = l10n();
  QString notice;
  if (shop_->offlineModeEnabled) {
    notice = l.txtMenuOfflineUnavailable();
  } else if (!right) {
    notice = l.txtMenuNoRight();
  } else if (enabled) {
    if (!s_.navigator->hasRoute(route)) {
      co_await showNotAvailable();
    } else {
      // Coming back from these screens does not refresh the totals, unlike openAndRefresh().
      auto opening = s_.navigator->toNamed(route, QVariant());
      co_await opening;
    }
    co_return;
  } else {
    notice = l.txtMenuEnablePrefix() + featureName + QLatin1Char('\n') + l.txtMenuOnWebsite() + kWebPortalHost;
  }
  auto dialog = MessageUtil::info(s_.dialogs, notice);
  co_await dialog;
}

ControllerTask<> MainController::navigateToWeighingInOut() {
  auto reading = readDeviceSettings();
  co_await reading;
  if (!canAccessWeighingInOutFunction()) {
    const QString text = l10n().txtHomeScaleConnectionError();
    auto dialog = MessageUtil::showErrorMessage(s_.dialogs, text);
    co_await dialog;
    co_return;
  }
  auto offering = offerOfflineModeIfNoInternet();
  if (co_await offering) co_return;
  // Set only after both checks have passed, so a refused attempt leaves the former type, and
  // before the route opens, since the type is shared through the shop state and not passed as an
  // argument.
  shop_->weighingType = ReportWeighType::IN_OUT;
  const QString route = routes::kWeighingInOut;
  auto opening = openAndRefresh(route, QVariant());
  co_await opening;
}

ControllerTask<> MainController::openWeighing(QString route, bool manualRoute) {
  auto offering = offerOfflineModeIfNoInternet();
  // Once offline mode has been offered, the attempt ends here; whatever the user answers, the
  // weighing has to be opened again.
  if (co_await offering) co_return;
  shop_->weighingType = manualRoute ? ReportWeighType::MANUAL : ReportWeighType::ONE_TIME;
  // The weighing screen lists the held bills from its first frame.
  auto holding = loadHoldBill();
  co_await holding;
  QVariant arguments;
  if (!manualRoute) arguments = QVariantMap{{QStringLiteral("isCarNumberRequire"), false}};
  auto opening = openAndRefresh(route, arguments);
  co_await opening;
}

void MainController::openMenu(const QString& key) {
  if (isClosed()) return;
  // The key is looked up in the menu as it is now, so an entry that this kind of shop does not
  // have cannot be opened. An unknown key does nothing.
  const auto it = std::find_if(menuEntries().begin(), menuEntries().end(),
                               [&](const HomeMenuEntry& e) { return e.key == key && !e.placeholder; });
  if (it == menuEntries().end()) return;
  if (key == routes::kWeighing || key == routes::kWeighingManualProductSearch ||
      key == routes::kWeighingInOut) {
    // The in/out button checks the weighing right like the two other weighing buttons.
    if (!isWeighingFeatureEnabled()) return;
    // The one-time weighing button is exempt from the opening guard; the manual and the in/out
    // button obey it.
    if (key != routes::kWeighing && shop_->openingDisabled) return;
    if (!it->available) {
      launch(showNotAvailable());
      return;
    }
    if (key == routes::kWeighingInOut) {
      launch(navigateToWeighingInOut());
      return;
    }
    const bool manual = key != routes::kWeighing;
    // Set before the launch, because openWeighing() first probes the server and reads the held
    // bills: a second press within 100 ms is then ignored instead of starting another opening.
    if (manual) preventOpeningNextPage();
    launch(openWeighing(key, manual));
    return;
  }
  // The inventory, document, advance and quality check keys are handled before the general
  // availability test, because navigateFeature() looks at offline mode and the rights first and
  // tests the route itself.
  if (key == routes::kInventoryMenu) {
    launch(navigateFeature(l10n().txtFeatureInventory(), isInventoryFeatureStaff(), isInventoryFeatureEnabled(), key));
    return;
  }
  if (key == routes::kDocumentMenu) {
    launch(navigateFeature(l10n().txtFeatureAccount(), isAccountFeatureStaff(), isAccountFeatureEnabled(), key));
    return;
  }
  if (key == routes::kAdvance) {
    // The same right is passed for both flags, so the notice about a switched-off feature cannot
    // come up and its name may stay empty. The quality check below does the same.
    launch(navigateFeature(QString(), isAdvanceFeatureStaff(), isAdvanceFeatureStaff(), key));
    return;
  }
  if (key == routes::kQc) {
    launch(navigateFeature(QString(), isQcFeatureStaff(), isQcFeatureStaff(), key));
    return;
  }
  if (!it->available) {
    launch(showNotAvailable());
    return;
  }
  // Opened without the refresh that follows the other screens when they close.
  if (key == routes::kMemberSystem) {
    launch(s_.navigator->toNamed(key, {}));
    return;
  }
  // Of the entries updateMenu() makes, the report and the settings get this far.
  launch(openAndRefresh(key, {}));
}

void MainController::openOfflineModeSettings() {
  if (!s_.navigator->hasRoute(kOfflineSettings)) {
    launch(showNotAvailable());
    return;
  }
  launch(s_.navigator->toNamed(kOfflineSettings, {}));
}

// Starts the refresh that openAndRefresh() makes on return, without waiting for it.
void MainController::refreshAfterScreen() { launch(refreshUserData()); }

}  // namespace vantora
