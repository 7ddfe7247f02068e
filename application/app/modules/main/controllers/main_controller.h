#pragma once
// The home route's controller and the one holder of the signed-in shop's state: identity, branch, the
// device user's rights, master data, today's totals, the offline state, the weighing context and the
// shared printer countdown. It loads everything at start (online with a progress dialog and a 30 s limit,
// or from the offline store), keeps the answers for the offline snapshot, and re-checks the server's
// last-sync time when screens ask. What it loads it writes into the shop session, where screens read it; it
// answers the session's actions while its state block is the current one.
#include "app/core/i_navigator.h"
#include "app/core/controller.h"
#include "app/core/controller_task.h"
#include "app/core/result.h"
#include "app/core/value_list_model.h"
#include "app/modules/car_add/models/car_search_response.h"
#include "app/modules/customer_add/models/customer_search_response.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/shared/models/home_menu_entry.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/store_setting/models/bill.h"
#include "app/modules/user/models/branch_data_response.h"
#include "app/modules/user/models/user_kivra_data_response.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/models/json_object.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/utils/connectivity.h"
#include "app/shared/utils/scale/scale_service_users.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class ClockTimer;
class Completion;
class ICarService;
class ICustomerService;
class IDeductWeightService;
class IDialogs;
class IWeighingService;
class IDigitalWeightScaleUtils;
class IBillService;
class IPaymentService;
class IPrinterSettingRepository;
class IProductService;
class IUserService;
class OfflineFunctionalitiesRepository;
class PrinterManager;
class UsbRegistry;

// What the home controller is built with. The functions default to the app's own (router, device
// identity, registry) when left empty.
struct MainControllerServices {
  IUserService& users;
  ICustomerService& customers;
  ICarService& cars;
  IProductService& products;
  IDeductWeightService& deductions;
  IBillService& bills;
  IPaymentService& payments;
  IKIVRALastSyncService& lastSync;
  IPrinterSettingRepository& printerSettings;
  IDialogs& dialogs;
  // The app's scale service, held from the start until close; none: no scale service is started (tests).
  std::shared_ptr<ScaleServiceUsers> scales = {};
  std::function<QCoro::Task<QString>()> deviceSerial = {};
  // The app's router (a recorder in tests); its route table tells which menu entries are in this build.
  INavigator* navigator = nullptr;
  // Whether offline sign-in credentials are stored (the offline store then stays current at close).
  std::function<bool()> hasOfflineCredentials = {};
  // The settings that end a timed-out start: the session token, the current settings store, the device
  // user's name.
  std::function<QCoro::Task<>()> clearSession = {};
  // Customer pages asked for at most in one load; 0 keeps the controller's own bound.
  int maxCustomerPages = 0;
  // The weighing calls (the open bills' codes); none: no held bills are listed.
  std::function<IWeighingService*()> weighing = {};
  // The serial device registry whose errors the home reports; none: the app's own.
  UsbRegistry* usb = nullptr;
  // The shop session it loads into; none: a session of its own (tests of the home alone).
  IShopSession* session = nullptr;
  // The printer facade the close disconnects the printer in use through; none: the app's own.
  PrinterManager* printers = nullptr;
};

class MainController : public Controller, public IShopActions {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("built by the binding of its route")

  Q_PROPERTY(QString title READ title NOTIFY shopChanged)
  Q_PROPERTY(QString branchLine READ branchLine NOTIFY shopChanged)
  Q_PROPERTY(bool isWasteBank READ isWasteBankShop NOTIFY shopChanged)
  Q_PROPERTY(bool isOfflineModeEnabled READ isOfflineModeEnabled NOTIFY offlineChanged)
  Q_PROPERTY(bool isOfflineWeighingAvailable READ isOfflineWeighingAvailable NOTIFY offlineChanged)
  Q_PROPERTY(bool showOfflineLimitBanner READ showOfflineLimitBanner NOTIFY offlineChanged)
  Q_PROPERTY(bool isLandscapeImageEnabled READ isLandscapeImageEnabled NOTIFY layoutChanged)
  Q_PROPERTY(QString todayText READ todayText NOTIFY totalsChanged)
  Q_PROPERTY(QString allTransactionText READ allTransactionText NOTIFY totalsChanged)
  Q_PROPERTY(QString allWeightText READ allWeightText NOTIFY totalsChanged)
  Q_PROPERTY(QString appVersion READ appVersion NOTIFY appVersionChanged)
  Q_PROPERTY(double fetchLoadingProgression READ fetchLoadingProgression NOTIFY progressChanged)
  Q_PROPERTY(double fetchLoadingTotal READ fetchLoadingTotal CONSTANT)
  Q_PROPERTY(QString loadingPercentText READ loadingPercentText NOTIFY progressChanged)
  Q_PROPERTY(bool loadingDialogVisible READ loadingDialogVisible NOTIFY loadingDialogVisibleChanged)
  Q_PROPERTY(int menuColumns READ menuColumns NOTIFY menuChanged)
  Q_PROPERTY(vantora::ValueListModelBase* menu READ menu CONSTANT)
  Q_PROPERTY(bool isOpeningNextPageDisabled READ isOpeningNextPageDisabled NOTIFY openingGuardChanged)
  Q_PROPERTY(int printerStatus READ printerStatus NOTIFY printerChanged)
  Q_PROPERTY(int printerCountdown READ printerCountdown NOTIFY printerChanged)

 public:
  static constexpr double kFetchLoadingTotal = 15.0;
  static constexpr qint64 kStartLimitMs = 30000;
  static constexpr qint64 kReloadDelayMs = 1000;
  static constexpr int kCustomerPageSize = 1000;
  // Customer pages asked for at most in one load: a server that always answers a full page cannot keep
  // the load going for ever.
  static constexpr int kMaxCustomerPages = 200;
  static constexpr int kCarPageSize = 2000;
  static constexpr int kOfflineQueueLimit = 100;

  explicit MainController(MainControllerServices services, QObject* parent = nullptr);
  ~MainController() override;

  // The session it loads into.
  IShopSession& session() const { return *session_; }
  std::optional<qint64> currentBranchId() const { return shop_->branchId; }
  std::optional<Branch> currentBranch() const { return shop_->branch; }
  std::optional<qint64> accountId() const { return shop_->kivraUserId; }
  bool hasInternetConnection() const;
  bool isLandscapeImageEnabled() const { return shop_->landscape; }
  std::optional<KivraUsersInfoResponse> deviceUser() const { return kivraDeviceUserInfo(); }
  std::vector<Customer> customers() const;
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) override;
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) override;
  void markFetchingAllDataRequired() override { fetchingAllDataRequired_ = true; }

  // ---- identity and branch
  std::optional<qint64> kivraUserId() const { return shop_->kivraUserId; }
  std::optional<qint64> vantoId() const { return shop_->vantoId; }
  std::optional<QString> vantoName() const { return shop_->vantoName; }
  std::optional<bool> isWasteBank() const { return shop_->isWasteBank; }
  bool isWasteBankShop() const { return shop_->isWasteBank.value_or(false); }
  std::optional<qint64> branchId() const { return shop_->branchId; }
  const std::optional<Branch>& branch() const { return shop_->branch; }
  const std::optional<BranchDataResponse>& branchData() const { return shop_->branchData; }
  QString branchPricingType() const { return shop_->branchPricingType; }
  QList<Branch> branchList() const;
  // False when the shop has no branches or `branch` is not one of them.
  bool setCurrentBranch(const Branch& branch) override;

  // ---- rights (the device user's record, then the offline rules)
  std::optional<KivraUsersInfoResponse> kivraDeviceUserInfo() const;
  // A failed rights request with no record held before: every right is refused until one loads.
  bool areRightsRefused() const { return shop_->rightsRefused; }
  DeviceRights rights() const;
  bool isWeighingFeatureEnabled() const;
  bool isAccountFeatureEnabled() const;
  bool isAccountFeatureStaff() const;
  bool isInventoryFeatureEnabled() const;
  bool isInventoryFeatureStaff() const;
  bool isQcFeatureStaff() const;
  bool isAdvanceFeatureStaff() const;
  bool isPaymentFeatureEnabled() const;

  // ---- master data
  const QList<ProductCategory>& productCategories() const { return shop_->productCategories; }
  QList<Product> allProducts() const;
  QList<Product> bookmarkedProducts() const;
  const QList<DeductWeight>& deductWeights() const { return shop_->deductWeights; }
  QList<DeductWeight> weighingDeductions() const { return shop_->deductWeights; }
  const QList<Customer>& customerList() const { return shop_->customers; }
  const QList<Car>& cars() const { return shop_->cars; }
  std::vector<PaymentMethod> allPaymentMethods() const;
  std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const;
  std::vector<PaymentMethod> selectablePaymentMethods() const;
  // Why `method` cannot pay the bill of `customer`; none when it can.
  std::optional<QString> paymentMethodLockReason(const PaymentMethod& method, const std::optional<Customer>& customer) const;
  const std::optional<Bill>& bill() const { return bill_; }
  std::optional<QString> getBillHeaderText(const QString& type, const QString& weighType) const;
  std::optional<QString> getBillFooterText(const QString& type, const QString& weighType) const;
  std::optional<qint64> allTransaction() const { return allTransaction_; }
  std::optional<double> allWeight() const { return allWeight_; }
  bool isCameraOnWeighLocked() const { return isWasteBankShop(); }

  // ---- cached answers (the offline snapshot)
  const std::optional<BranchDataResponse>& branchDataResponse() const { return branchDataResponse_; }
  const std::optional<CustomerSearchResponse>& customerSearchResponse() const { return customerSearchResponse_; }
  const std::optional<CarSearchResponse>& carSearchResponse() const { return carSearchResponse_; }
  const JsonRef& basicData() const { return basicData_; }  // null when not loaded

  // ---- loading and last sync
  double fetchLoadingProgression() const { return progress_; }
  double fetchLoadingTotal() const { return kFetchLoadingTotal; }
  QString loadingPercentText() const;
  bool loadingDialogVisible() const { return loadingDialogVisible_; }
  // The back action is swallowed while the loading gate is pending.
  bool isLoadingGatePending() const;
  bool isAllDataFetchFailed() const { return allDataFetchFailed_; }
  bool isFetchingAllDataRequired() const { return fetchingAllDataRequired_; }
  const std::optional<KivraLastSyncResponse>& lastSync() const { return lastSync_; }
  // The back interceptor: true takes the back action.
  bool onBackButtonPressed(bool stopped, const QString& route) const;

  QCoro::Task<> fetchBranchData() override;
  QCoro::Task<> fetchUserData();  // then checkLastSync()
  QCoro::Task<> fetchDataProduct() override;
  QCoro::Task<> fetchDataCar() override;
  QCoro::Task<> fetchDataCustomer() override;
  QCoro::Task<> fetchWeightDeductionItems() override;
  QCoro::Task<> fetchPayment() override;
  QCoro::Task<> fetchKivraDeviceUserInfo();
  QCoro::Task<> doFetchingAllDataIfRequired() override;
  void checkLastSync();
  // `isPageOpen` tells whether the asking screen is still open; `onDone` hears whether it reloaded.
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone = {}) override;
  // Offline snapshots still being written and offline stores still being released at close, of this
  // process (a shut-down waits for them).
  static int backgroundWorkInProgress();
  // The full load, all loads in parallel; with a delay it lasts at least that long.
  QCoro::Task<> fetchAllData(qint64 delayMs = 0);

  // ---- offline and connectivity
  bool isOfflineModeEnabled() const { return shop_->offlineModeEnabled; }
  bool isOfflineWeighingAvailable() const { return shop_->offlineWeighingAvailable; }
  bool showOfflineLimitBanner() const;
  void setConnectivity(ConnectivityKind kind) { shop_->connectivity = kind; }
  // True when it showed the change-to-offline dialog and the caller must not go on.
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override;
  // True when the platform host cannot be reached.
  QCoro::Task<bool> confirmNoInternet() override;
  // The codes of the shop's open bills: kept from the last successful load (none before); nothing is
  // asked in offline mode; a 401 shows the session-expired dialog, other failures keep the last answer.
  QCoro::Task<> fetchHoldBill() override;
  std::optional<QList<QString>> holdBillCodes() const { return shop_->holdBillCodes; }

  // ---- device settings and layout
  void setLandscapeImageEnabled(bool value) override;
  bool isProductImageIconEnabled() const { return shop_->productImageIconEnabled; }
  void setProductImageIconEnabled(bool value) override;
  bool canAccessWeighingInOutFunction() const { return isCustomWeighingCountdownEnabled_ && isSetDefaultSerialWeighingTools_; }
  QCoro::Task<> verifyUsbWeighingDeviceAccess();

  // ---- weighing context, guards, printer countdown, navigator keys
  ReportWeighType weighingType() const { return shop_->weighingType; }
  void setWeighingType(ReportWeighType type) { shop_->weighingType = type; }
  int storedOneTimeType() const { return shop_->oneTimeType; }
  bool isOpeningNextPageDisabled() const { return shop_->openingDisabled; }
  void preventOpeningNextPage() override;
  // The printer state of the session, shared by every screen that prints.
  IPrinterState& printer() const { return session_->printer(); }
  int printerStatus() const { return printer().printStatus(); }
  int printerCountdown() const { return printer().printCountdown(); }
  void setPrinterStatus(int status) { printer().setPrintStatus(status); }
  void startCountdown() { printer().startCountdown(); }
  void stopCountdown() { printer().stopCountdown(); }
  int pushNewNavigatorKey() { return shop_->navigatorKeys++; }
  void removeLastNavigatorKey() {
    if (shop_->navigatorKeys > 0) --shop_->navigatorKeys;
  }
  int navigatorKeyCount() const { return shop_->navigatorKeys; }

  // ---- home screen
  QString title() const;
  QString branchLine() const;
  QString todayText() const;
  QString allTransactionText() const;
  QString allWeightText() const;
  QString appVersion() const { return appVersion_; }
  int menuColumns() const;
  // The menu grid's columns in a window of this width.
  Q_INVOKABLE int menuColumnsFor(qreal windowWidth) const;
  ValueListModelBase* menu() { return &menu_; }
  const std::vector<HomeMenuEntry>& menuEntries() const { return menu_.values(); }
  // The tap of a menu button.
  Q_INVOKABLE void openMenu(const QString& key);
  Q_INVOKABLE void openOfflineModeSettings();
  // The home screen came back from a screen: today's totals and the last-sync check.
  void refreshAfterScreen();

 signals:
  void shopChanged();
  void offlineChanged();
  void layoutChanged();
  void totalsChanged();
  void appVersionChanged();
  void progressChanged();
  void loadingDialogVisibleChanged();
  void menuChanged();
  void openingGuardChanged();
  void printerChanged();
  void rightsChanged();
  void masterDataChanged();

 protected:
  void onInit() override;
  void onReady() override;
  void onClose() override;

 private:
  // The home's own work: each ends at its first resume after the close.
  ControllerTask<> start();
  ControllerTask<> fetchAllDataOnInitializing();
  ControllerTask<> prepareAllDataOnOfflineInitializing(std::shared_ptr<OfflineFunctionalitiesRepository> store);
  void syncOfflineDataSilently();
  ControllerTask<bool> reloadWithDialog();
  // True when the body's last-sync time differs from the known one (which it then replaces), or when the
  // last full reload ran out of time.
  bool lastSyncTimeDiffers(const std::shared_ptr<const Json>& body);
  ControllerTask<> pause(qint64 ms);
  ControllerTask<> loadAll(qint64 delayMs);
  ControllerTask<> refreshUserData();
  ControllerTask<> reloadIfRequired();
  ControllerTask<> checkLastSyncBeforeWeighing(std::function<bool()> isPageOpen, std::function<void(bool)> onDone);
  ControllerTask<> readDeviceSettings();
  ControllerTask<bool> offerOfflineModeIfNoInternet();
  ControllerTask<bool> probeNoInternet();
  ControllerTask<> loadHoldBill();
  ControllerTask<> openWeighing(QString route, bool manualRoute);
  void resetFetchLoadingProgression();
  void addProgress(double points);
  void setLoadingDialogVisible(bool visible);
  void releaseGate(const std::shared_ptr<Completion>& gate);
  std::shared_ptr<Completion> newGate();
  void listenOfflineModeStatus();
  // Ends the discovery and the USB listener, then disconnects the printer in use (detached, counted in
  // backgroundWorkInProgress).
  void releasePrinter();
  // A scale port held by another program: one notice a minute at most.
  void onUsbPlatformError(std::exception_ptr error);
  void showOfflineModeStartupDialogIfNeeded();
  void updateMenu();
  ControllerTask<> openAndRefresh(QString route, QVariant arguments);
  ControllerTask<> navigateFeature(QString featureName, bool right, bool enabled, QString route);
  ControllerTask<> navigateToWeighingInOut();
  ControllerTask<> showNotAvailable();
  std::shared_ptr<OfflineFunctionalitiesRepository> enabledOfflineStore();

  // The eleven loads.
  ControllerTask<> fetchBasicData();
  ControllerTask<> fetchBranch(std::shared_ptr<Completion> basicReady, std::shared_ptr<Completion> branchReady);
  ControllerTask<> fetchCarData();
  ControllerTask<> fetchBillData(std::shared_ptr<Completion> branchReady);
  ControllerTask<> fetchBookmarkedProducts(std::shared_ptr<Completion> branchReady);
  ControllerTask<> fetchUserDataLoad(std::shared_ptr<Completion> branchReady);
  ControllerTask<> loadDeductions();
  ControllerTask<> fetchCustomerData();
  ControllerTask<> fetchLastSyncDatetime(std::shared_ptr<Completion> basicReady);
  ControllerTask<> fetchPaymentData();
  ControllerTask<> fetchDeviceUser();
  ControllerTask<Result<CustomerSearchResponse>> fetchAllCustomerPages();
  void applyBasicData(const Json& data);
  void applyBranchData(BranchDataResponse response);
  void applyUserData(UserKIVRADataResponse response);

  static std::optional<Json> parseLastSyncData(const std::shared_ptr<const Json>& body);

  MainControllerServices s_;
  std::unique_ptr<ShopSession> ownSession_;  // when none was given
  IShopSession* session_ = nullptr;
  // This home's block of the session: what it loads goes here.
  std::shared_ptr<ShopState> shop_;

  JsonRef basicData_;
  std::optional<Bill> bill_;
  std::optional<qint64> allTransaction_;
  std::optional<double> allWeight_;

  std::optional<BranchDataResponse> branchDataResponse_;
  std::optional<BillResponse> billResponse_;
  std::optional<ProductCategoriesResponse> productCategoriesResponse_;
  std::optional<CarSearchResponse> carSearchResponse_;
  std::optional<DeductWeightResponse> deductWeightResponse_;
  std::optional<UserKIVRADataResponse> userKivraDataResponse_;
  std::optional<CustomerSearchResponse> customerSearchResponse_;
  JsonRef allPaymentMethodsData_, kivraUserPaymentMethodsData_;

  double progress_ = 0.0;
  std::shared_ptr<Completion> basicDataReady_, branchDataReady_, gate_;
  std::optional<KivraLastSyncResponse> lastSync_;
  bool allDataFetchFailed_ = false;
  bool fetchingAllDataRequired_ = false;
  bool loadingDialogVisible_ = false;

  std::shared_ptr<OfflineFunctionalitiesRepository> listenedStore_;
  quint64 storeListener_ = 0;
  std::unique_ptr<ScaleServiceUsers::Hold> scaleHold_;  // from the start until close

  bool isCustomWeighingCountdownEnabled_ = false;
  bool isSetDefaultSerialWeighingTools_ = false;

  std::unique_ptr<ClockTimer> openingTimer_;

  QString appVersion_;
  QMetaObject::Connection connectivityConnection_;
  quint64 backInterceptor_ = 0;
  std::uint64_t usbErrorListener_ = 0;
  std::optional<qint64> lastPortBusyNoticeMs_;
  ValueListModel<HomeMenuEntry> menu_;
};

}  // namespace vantora
