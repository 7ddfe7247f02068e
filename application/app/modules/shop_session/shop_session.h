#pragma once
// The signed-in shop for the whole run: one object, registered once for the app (permanent). The home
// screen's controller loads into it: it opens a state block when it starts, its loads write that block, and
// it closes the block when it leaves; screens read the shop here through the small interfaces of
// shop_interfaces.h and hear the changes by the signals below. What needs the home's services (dialogs,
// loads, timers) goes to the home that holds the current block.
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/shop_session/shop_state.h"

namespace vantora {

// What the device user of `shop` may do.
DeviceRights shopRights(const ShopState& shop);

class ShopSession final : public IShopSession {
 public:
  ShopSession();
  ~ShopSession() override;

  ShopChanges& changes() override { return changes_; }
  IPrinterState& printer() const override { return printer_; }
  std::shared_ptr<ShopState> open(IShopActions& home) override;
  void close(const IShopActions& home) override;

  // ---- IShopContext
  std::optional<qint64> currentBranchId() const override;
  std::optional<Branch> currentBranch() const override;
  QList<Branch> branchList() const override;
  std::optional<qint64> accountId() const override;
  bool isWasteBankShop() const override;
  std::optional<qint64> vantoId() const override;
  std::optional<QString> vantoName() const override;
  QString branchPricingType() const override;
  std::optional<KivraUsersInfoResponse> deviceUser() const override;
  DeviceRights rights() const override;
  bool hasInternetConnection() const override;
  bool isLandscapeImageEnabled() const override;
  bool isProductImageIconEnabled() const override;

  // ---- IMasterData
  const QList<ProductCategory>& productCategories() const override;
  QList<Product> allProducts() const override;
  QList<Product> bookmarkedProducts() const override;
  const QList<Car>& cars() const override;
  std::vector<Customer> customers() const override;
  QList<DeductWeight> weighingDeductions() const override;
  std::vector<PaymentMethod> allPaymentMethods() const override;
  std::vector<PaymentMethod> selectablePaymentMethods() const override;
  std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const override;
  std::optional<QString> paymentMethodLockReason(const PaymentMethod& method,
                                                 const std::optional<Customer>& customer) const override;
  std::optional<BillTexts> billTexts() const override;
  std::optional<QString> billHeaderText(const QString& type, const QString& weighType) const override;
  std::optional<QString> billFooterText(const QString& type, const QString& weighType) const override;
  void replace(const Customer& customer) override;
  void replace(const Car& car) override;
  void replace(const Product& product) override;

  // ---- IOfflineState
  bool isOfflineModeEnabled() const override;
  bool isOfflineWeighingAvailable() const override;

  // ---- IWeighingContext
  ReportWeighType weighingType() const override;
  void setWeighingType(ReportWeighType type) override;
  int storedOneTimeType() const override;
  void setStoredOneTimeType(int type) override;
  std::optional<QList<QString>> holdBillCodes() const override;
  bool isHoldBillFetched() const override;
  bool isOpeningNextPageDisabled() const override;
  int pushNewNavigatorKey() override;
  void removeLastNavigatorKey() override;
  int navigatorKeyCount() const override;

  // ---- IShopActions (to the current home)
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) override;
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) override;
  void markFetchingAllDataRequired() override;
  QCoro::Task<> doFetchingAllDataIfRequired() override;
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone) override;
  void preventOpeningNextPage() override;
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override;
  QCoro::Task<bool> confirmNoInternet() override;
  QCoro::Task<> fetchHoldBill() override;
  QCoro::Task<> fetchPayment() override;
  QCoro::Task<> fetchBranchData() override;
  QCoro::Task<> fetchDataCar() override;
  QCoro::Task<> fetchDataCustomer() override;
  QCoro::Task<> fetchDataProduct() override;
  QCoro::Task<> fetchWeightDeductionItems() override;
  void setLandscapeImageEnabled(bool value) override;
  void setProductImageIconEnabled(bool value) override;
  bool setCurrentBranch(const Branch& branch) override;

 private:
  ShopChanges changes_;
  mutable PrinterState printer_;
  std::shared_ptr<ShopState> state_;
  IShopActions* home_ = nullptr;
};

// The rules the session answers by, for the fakes of tests to answer alike.
std::optional<QString> billText(const std::optional<BillTexts>& bill, bool header, const QString& type,
                                const QString& weighType);
std::optional<QString> depositLockReason(const PaymentMethod& method, const std::optional<Customer>& customer,
                                         const std::vector<Customer>& customers);

}  // namespace vantora
