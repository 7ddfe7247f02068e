/*
 * Serves screens a session held in memory: getters read public fields, setters write back to the
 * same fields, and fetches load nothing but may leave a count or a name to check. The signal
 * object and the printer state are owned here and joined in the constructor. Apart from that
 * printer link, this class emits no change signal, so a test that alters a field and wants the
 * screens told must emit it through changeSignals.
 */
#pragma once
// The signed-in shop as a test sets it, field by field; it records what the screens ask of it. Subclasses
// override single reads where a test needs a computed answer.
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/shop_session/shop_session.h"

#include <nlohmann/json.hpp>

namespace vantora {

class FakeShopSession : public IShopSession {
 public:
  FakeShopSession() {
    // Screens listen to changes(), so the printer's own signal is passed on there. Both ends are
    // members, and Qt drops the connection when either is destroyed.
    QObject::connect(&printerState, &IPrinterState::changed, &changeSignals, &ShopChanges::printerChanged);
  }

  ShopChanges& changes() override { return changeSignals; }
  // A const read that hands out a non-const reference, which is why printerState is declared
  // mutable.
  IPrinterState& printer() const override { return printerState; }
  // The home's side: a block nobody reads (tests of the home use the real session).
  std::shared_ptr<ShopState> open(IShopActions&) override;
  // Nothing to tear down, because open() keeps no hold on the block it returns.
  void close(const IShopActions&) override {}

  // ---- IShopContext
  std::optional<qint64> currentBranchId() const override { return branchId; }
  std::optional<Branch> currentBranch() const override { return branch; }
  QList<Branch> branchList() const override { return branches; }
  std::optional<qint64> accountId() const override { return account; }
  bool isWasteBankShop() const override { return wasteBank; }
  std::optional<qint64> vantoId() const override { return vanto; }
  std::optional<QString> vantoName() const override { return vantoTitle; }
  QString branchPricingType() const override { return pricingType; }
  std::optional<KivraUsersInfoResponse> deviceUser() const override;
  DeviceRights rights() const override { return deviceRights; }
  bool hasInternetConnection() const override { return internet; }
  bool isLandscapeImageEnabled() const override { return landscape; }
  bool isProductImageIconEnabled() const override { return productIcons; }

  // ---- IMasterData
  const QList<ProductCategory>& productCategories() const override { return categories; }
  QList<Product> allProducts() const override;
  QList<Product> bookmarkedProducts() const override { return bookmarked; }
  const QList<Car>& cars() const override { return carList; }
  std::vector<Customer> customers() const override { return customerList; }
  QList<DeductWeight> weighingDeductions() const override { return deductWeights; }
  std::vector<PaymentMethod> allPaymentMethods() const override;
  // No filtering is applied. The call is virtual, so a subclass that overrides allPaymentMethods()
  // changes this answer too.
  std::vector<PaymentMethod> selectablePaymentMethods() const override { return allPaymentMethods(); }
  std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const override;
  // The session's own rule over the fake's customers.
  std::optional<QString> paymentMethodLockReason(const PaymentMethod& method,
                                                 const std::optional<Customer>& customer) const override {
    // Reads the customerList field, not customers(), so a subclass that overrides customers() does
    // not affect the rule.
    return depositLockReason(method, customer, customerList);
  }
  std::optional<BillTexts> billTexts() const override { return billTextRecord; }
  // Both arguments are ignored: any pair gets the same text.
  std::optional<QString> billHeaderText(const QString&, const QString&) const override { return billHeader; }
  std::optional<QString> billFooterText(const QString&, const QString&) const override { return billFooter; }
  // Recorded only. customerList keeps the old entry, so a test that wants later reads to show the
  // replacement must change the list itself; cars and products behave the same.
  void replace(const Customer& customer) override { replacedCustomers.push_back(customer); }
  void replace(const Car& car) override { replacedCars.push_back(car); }
  void replace(const Product& product) override { replacedProducts.push_back(product); }

  // ---- IOfflineState
  bool isOfflineModeEnabled() const override { return offlineMode; }
  // Independent of offlineMode: with the defaults, weighing is available offline while the mode
  // itself is off.
  bool isOfflineWeighingAvailable() const override { return offlineQueueRoom; }

  // ---- IWeighingContext
  ReportWeighType weighingType() const override { return weighType; }
  void setWeighingType(ReportWeighType type) override { weighType = type; }
  int storedOneTimeType() const override { return oneTimeType; }
  void setStoredOneTimeType(int type) override { oneTimeType = type; }
  std::optional<QList<QString>> holdBillCodes() const override { return holdCodes; }
  // Set apart from holdCodes, and fetchHoldBill() touches neither, so a test that plays a finished
  // fetch sets both.
  bool isHoldBillFetched() const override { return holdCodesFetched; }
  bool isOpeningNextPageDisabled() const override { return openingDisabled; }
  // Returns the count before the push as the new key's index: from 0, the first push gives 0 and
  // the second gives 1, leaving a count of 2.
  int pushNewNavigatorKey() override { return navigatorKeys++; }
  void removeLastNavigatorKey() override {
    // Stops at zero, so an unmatched removal cannot make the next push return -1.
    if (navigatorKeys > 0) --navigatorKeys;
  }
  int navigatorKeyCount() const override { return navigatorKeys; }

  // ---- IShopActions
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) override;
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) override {
    // Shares ownership, so the store lives at least until another one replaces it or the fake is
    // destroyed.
    listenedStore = std::move(store);
  }
  void markFetchingAllDataRequired() override { ++fetchMarks; }
  QCoro::Task<> doFetchingAllDataIfRequired() override {
    // Counted whether or not anything was marked; fetchMarks is neither consulted nor cleared.
    ++fetchChecks;
    co_return;
  }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone) override;
  // Only counts. openingDisabled stays as the test set it, so isOpeningNextPageDisabled() does not
  // follow this call.
  void preventOpeningNextPage() override { ++openingGuards; }
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override { co_return false; }
  // Confirms exactly when the internet field is false, whereas the dialog above answers false in
  // both cases.
  QCoro::Task<bool> confirmNoInternet() override { co_return !internet; }
  QCoro::Task<> fetchHoldBill() override { co_return; }
  QCoro::Task<> fetchPayment() override {
    ++paymentFetches;
    co_return;
  }
  // The reloads of one list, recorded by name.
  QCoro::Task<> fetchBranchData() override { return reload("branches"); }
  QCoro::Task<> fetchDataCar() override { return reload("cars"); }
  QCoro::Task<> fetchDataCustomer() override { return reload("customers"); }
  QCoro::Task<> fetchDataProduct() override { return reload("products"); }
  QCoro::Task<> fetchWeightDeductionItems() override { return reload("deductions"); }
  void setLandscapeImageEnabled(bool value) override {
    landscape = value;
    // Writes that change nothing are kept too: setting true twice leaves two entries.
    landscapeWrites.push_back(value);
  }
  void setProductImageIconEnabled(bool value) override { productIcons = value; }
  bool setCurrentBranch(const Branch& value) override;

  // The default id comes without a Branch record: currentBranchId() answers 1 while
  // currentBranch() is empty, until the test or setCurrentBranch() fills it.
  std::optional<qint64> branchId = 1;
  std::optional<Branch> branch;
  QList<Branch> branches;
  std::optional<qint64> account = 1;
  bool wasteBank = false;
  std::optional<qint64> vanto;
  std::optional<QString> vantoTitle;
  QString pricingType;
  DeviceRights deviceRights;
  bool internet = true;
  bool landscape = true;
  bool productIcons = true;
  // The staff name of the device user's record; none gives no record.
  std::optional<QString> staff;
  QList<ProductCategory> categories;
  QList<Product> bookmarked;
  QList<Car> carList;
  std::vector<Customer> customerList;
  QList<DeductWeight> deductWeights;
  // JSON arrays of the platform's methods and of the shop's own list.
  JsonRef paymentMethodList = shareJson(Json::array());
  // Starts as an empty array, not a null reference, because kivraUserPaymentMethods() dereferences
  // it unchecked. A test that replaces it must keep it non-null.
  JsonRef ownPaymentMethodList = shareJson(Json::array());
  bool offlineMode = false;
  bool offlineQueueRoom = true;
  ReportWeighType weighType = ReportWeighType::ONE_TIME;
  int oneTimeType = 0;
  std::optional<QList<QString>> holdCodes;
  bool holdCodesFetched = false;
  bool openingDisabled = false;
  std::optional<BillTexts> billTextRecord;
  // Serves as both the number of keys held and the next index to hand out.
  int navigatorKeys = 0;
  std::optional<QString> billHeader, billFooter;
  // The real printer state: it answers as the session's does.
  mutable PrinterState printerState;
  // Handed to the callbacks in their order; none for what is not loaded.
  std::optional<Json> billSettings, branchJson, bookmarkedMaterials, carsJson, deductionsJson, userData, customersJson,
      basicData, allPaymentMethodsJson, deviceUserPaymentMethods;

  ShopChanges changeSignals;

  // What was asked.
  std::shared_ptr<OfflineFunctionalitiesRepository> listenedStore;
  int fetchMarks = 0, fetchChecks = 0, openingGuards = 0, paymentFetches = 0;
  QStringList reloads;
  std::vector<bool> landscapeWrites;
  std::vector<Customer> replacedCustomers;
  std::vector<Car> replacedCars;
  std::vector<Product> replacedProducts;
  // The last-sync checks: how many, the last index, and the asking screen's callbacks. Answered at once with
  // "not reloaded", or kept in `done` for the test to answer.
  bool answerSyncAtOnce = true;
  int syncChecks = 0;
  // Also 0 before any check, so read it together with syncChecks.
  int lastSyncIndex = 0;
  // Kept from the latest check in either mode; this class does not call it.
  std::function<bool()> pageOpen;
  // Filled only while answerSyncAtOnce is false. It is empty if the screen passed no callback, and
  // calling an empty std::function throws.
  std::function<void(bool)> done;

 private:
  QCoro::Task<> reload(const char* list) {
    // QCoro starts a task when it is called, so the name is recorded even if the caller never
    // awaits the result.
    reloads << QString::fromLatin1(list);
    co_return;
  }
};

}  // namespace vantora
