#pragma once
// What screens read of the signed-in shop, in small parts. The shop session (`ShopSession`) implements all
// of them; a screen takes the parts it reads. Without a loaded shop (no home screen yet, or after it left)
// each part answers as a shop that has loaded nothing.
#include "app/core/json_type.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/modules/shop_session/device_rights.h"
#include "app/modules/shop_session/printer_state.h"
#include "app/modules/user/models/branch.h"
#include "app/modules/user/models/kivra_users_info_response.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/shared/models/payment_method.h"
#include "app/shared/models/payment_method_status.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class OfflineFunctionalitiesRepository;
struct ShopState;

// The eight receipt texts of the shop's bill settings, as the home loaded them.
struct BillTexts {
  QString topBillOneTimeBuyer, bottomBillOneTimeBuyer;  // "" when absent
  std::optional<QString> topBillOneTimeSeller, bottomBillOneTimeSeller;
  QString topBillInOutBuyer;  // "" when absent
  std::optional<QString> bottomBillInOutBuyer, topBillInOutSeller, bottomBillInOutSeller;
  bool operator==(const BillTexts&) const = default;
};

// Who the signed-in shop is: account, branch, device user and rights, and the layout flags.
class IShopContext {
 public:
  virtual ~IShopContext() = default;
  // The branch the signed-in shop works in; none before it is known.
  virtual std::optional<qint64> currentBranchId() const = 0;
  // The branch record (with its bill name), when loaded.
  virtual std::optional<Branch> currentBranch() const = 0;
  // The shop's branches; empty when not loaded.
  virtual QList<Branch> branchList() const = 0;
  // The signed-in account's "id" of its basic data; its decimal text is the offline store's scope id.
  virtual std::optional<qint64> accountId() const = 0;
  virtual bool isWasteBankShop() const = 0;
  // A waste-bank shop always takes photos at weighing: its setting is locked on.
  bool isCameraOnWeighLocked() const { return isWasteBankShop(); }
  // The shop's platform id and name from its basic data; none when not loaded.
  virtual std::optional<qint64> vantoId() const = 0;
  virtual std::optional<QString> vantoName() const = 0;
  // The pricing type of the branch in use; empty when not loaded.
  virtual QString branchPricingType() const = 0;
  // The device user's record, when loaded.
  virtual std::optional<KivraUsersInfoResponse> deviceUser() const = 0;
  // What the device user may do now (from the record and the offline state).
  virtual DeviceRights rights() const = 0;
  bool isInventoryFeatureEnabled() const { return rights().inventoryFeatureEnabled; }
  bool isPaymentFeatureEnabled() const { return rights().paymentFeatureEnabled; }
  // False when the last known connectivity result is missing or "none"; nothing is probed.
  virtual bool hasInternetConnection() const = 0;
  // The landscape-layout flag and the material-pictures setting.
  virtual bool isLandscapeImageEnabled() const = 0;
  virtual bool isProductImageIconEnabled() const = 0;
};

// The shop's master data as the home loaded it; `replace` puts an edited record in place of the one with its
// id (or adds it).
class IMasterData {
 public:
  virtual ~IMasterData() = default;
  virtual const QList<ProductCategory>& productCategories() const = 0;
  // Every material of every category, in category order.
  virtual QList<Product> allProducts() const = 0;
  // The bookmarked materials, as the weighing screen's pickers list them.
  virtual QList<Product> bookmarkedProducts() const = 0;
  virtual const QList<Car>& cars() const = 0;
  virtual std::vector<Customer> customers() const = 0;
  virtual QList<DeductWeight> weighingDeductions() const = 0;
  // The platform's methods (all of them; deposit methods only selectable for a waste-bank shop).
  virtual std::vector<PaymentMethod> allPaymentMethods() const = 0;
  virtual std::vector<PaymentMethod> selectablePaymentMethods() const = 0;
  // The shop's own list, in the server's order.
  virtual std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const = 0;
  // Why `method` cannot pay the bill of `customer` (a deposit needs a known customer); none when it can.
  virtual std::optional<QString> paymentMethodLockReason(const PaymentMethod& method,
                                                         const std::optional<Customer>& customer) const = 0;
  // The receipt texts of the shop's bill settings; none when not loaded.
  virtual std::optional<BillTexts> billTexts() const = 0;
  // One of the bill's eight texts: "SELL" picks the seller texts, "IN_OUT" the in/out ones; none when the bill
  // settings are not loaded.
  virtual std::optional<QString> billHeaderText(const QString& type, const QString& weighType) const = 0;
  virtual std::optional<QString> billFooterText(const QString& type, const QString& weighType) const = 0;
  virtual void replace(const Customer& customer) = 0;
  virtual void replace(const Car& car) = 0;
  virtual void replace(const Product& product) = 0;
};

// The offline state: the switch, and whether the offline queue has room (fewer than 100 bills).
class IOfflineState {
 public:
  virtual ~IOfflineState() = default;
  virtual bool isOfflineModeEnabled() const = 0;
  virtual bool isOfflineWeighingAvailable() const = 0;
};

// What the weighing screen is opened with, and the nested navigators of the screens above the home.
class IWeighingContext {
 public:
  virtual ~IWeighingContext() = default;
  // The weigh type the screen was opened for.
  virtual ReportWeighType weighingType() const = 0;
  virtual void setWeighingType(ReportWeighType type) = 0;
  // The one-time weighing type (0 to 3) the in/out launchers stored before opening the screen.
  virtual int storedOneTimeType() const = 0;
  virtual void setStoredOneTimeType(int type) = 0;
  // The codes of the shop's open bills; none until loaded.
  virtual std::optional<QList<QString>> holdBillCodes() const = 0;
  // Whether the last reload of the codes loaded them (false while it runs, after a failure and offline).
  virtual bool isHoldBillFetched() const = 0;
  // The short guard against a double tap opening a second page is up.
  virtual bool isOpeningNextPageDisabled() const = 0;
  // The new navigator's index; -1 when none is kept.
  virtual int pushNewNavigatorKey() = 0;
  virtual void removeLastNavigatorKey() = 0;
  virtual int navigatorKeyCount() const = 0;
};

// The answers the home loaded and keeps, handed to the offline store's writers one by one. Each receives
// the answer as its JSON (none when not loaded); what it starts is not awaited.
struct OfflineDataCallbacks {
  using Write = std::function<void(std::optional<Json>)>;
  Write billSettings;
  Write branch;
  Write bookmarkedMaterials;
  Write cars;
  Write deductions;
  Write userData;
  Write customers;
  Write basicData;
  std::function<void(std::optional<Json> allPaymentMethods, std::optional<Json> deviceUserPaymentMethods)>
      paymentMethods;
};

// What screens ask of the shop that needs the home's services (its loads, dialogs and timers). The session
// hands each to the home that loaded it; without one each answers as described.
class IShopActions {
 public:
  virtual ~IShopActions() = default;
  // Calls each callback once, at once and in this order: bill settings, branch, bookmarked materials, cars,
  // deductions, user data, customers, basic data, payment methods. Fetches nothing. Without a home: none.
  virtual void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) = 0;
  // Copies the store's offline flag and "fewer than 100 queued bills" into the shop now and on every later
  // change of the store.
  virtual void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) = 0;
  // All app data must be fetched again on the next check.
  virtual void markFetchingAllDataRequired() = 0;
  // The check: fetches all app data again when it was marked (and the server's last sync differs).
  virtual QCoro::Task<> doFetchingAllDataIfRequired() = 0;
  // `isPageOpen` tells whether the asking screen is still open; `onDone` hears whether it reloaded (without
  // a home: false, at once).
  virtual QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen,
                                                                   int navigatorKeyIndex,
                                                                   std::function<void(bool)> onDone = {}) = 0;
  // A short guard against a double tap opening a second page.
  virtual void preventOpeningNextPage() = 0;
  // True when it showed the change-to-offline dialog (offline mode off, server unreachable): stop there.
  virtual QCoro::Task<bool> showOfflineModeDialogIfNoInternet() = 0;
  // True when a fresh check confirms there is no connection (without a home: the last known state).
  virtual QCoro::Task<bool> confirmNoInternet() = 0;
  // Reloads the codes of the shop's open bills.
  virtual QCoro::Task<> fetchHoldBill() = 0;
  // Re-reads the platform's methods and the shop's own list; keeps the old lists on failure, never throws.
  virtual QCoro::Task<> fetchPayment() = 0;
  // Reload one list of the shop after a screen added a record to it; each keeps its list on failure.
  virtual QCoro::Task<> fetchBranchData() = 0;
  virtual QCoro::Task<> fetchDataCar() = 0;
  virtual QCoro::Task<> fetchDataCustomer() = 0;
  virtual QCoro::Task<> fetchDataProduct() = 0;
  virtual QCoro::Task<> fetchWeightDeductionItems() = 0;
  // Store the flag in the account's settings and the default store (the landscape one also turns the
  // window's orientations).
  virtual void setLandscapeImageEnabled(bool value) = 0;
  virtual void setProductImageIconEnabled(bool value) = 0;
  // False when the shop has no branches or `branch` is not one of them.
  virtual bool setCurrentBranch(const Branch& branch) = 0;
};

// The session's change signals.
class ShopChanges : public QObject {
  Q_OBJECT

 signals:
  // The account, branch or device user changed.
  void shopChanged();
  void rightsChanged();
  void masterDataChanged();
  void offlineChanged();
  void layoutChanged();
  // The printer state changed (once per change of it).
  void printerChanged();
  // The weighing context changed: the next-page guard, the held-bill codes.
  void weighingChanged();
};

// All of the shop at once, for the screens that read most of it (the weighing screen), and the home's side.
class IShopSession : public IShopContext,
                     public IMasterData,
                     public IOfflineState,
                     public IWeighingContext,
                     public IShopActions {
 public:
  virtual ShopChanges& changes() = 0;
  // The printer state of the whole run, shared by every screen that prints.
  virtual IPrinterState& printer() const = 0;
  int printerStatus() const { return printer().printStatus(); }
  void setPrinterStatus(int status) { printer().setPrintStatus(status); }
  int printerCountdown() const { return printer().printCountdown(); }
  void startCountdown() { printer().startCountdown(); }
  void stopCountdown() { printer().stopCountdown(); }
  // The home's side: a fresh block for `home`, current from now on; `home` answers the actions until it
  // closes. When `home`'s block is the current one at its close, the session shows no shop from then on.
  virtual std::shared_ptr<ShopState> open(IShopActions& home) = 0;
  virtual void close(const IShopActions& home) = 0;
};

// How a service reaches the shop session: the registered one, or null.
using ShopSessionLookup = std::function<IShopSession*()>;
// The registry's session (null when not registered); never warns.
ShopSessionLookup registeredShopSession();
// The registered session's current branch; none when none is registered or known.
std::function<std::optional<qint64>()> registeredShopBranch();

}  // namespace vantora
