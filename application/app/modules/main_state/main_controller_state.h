#pragma once
// What the shared services and the offline stores read of the home controller (`MainController`) while it
// is registered. The home screen's controller implements it and registers it under this interface; when
// nothing is registered, callers act as the home controller's absence asks (no branch, no device user).
#include "app/core/json_type.h"
#include "app/modules/car_add/models/car.h"
#include "app/modules/customer_add/models/customer.h"
#include "app/modules/deduct_weight_add/models/deduct_weight.h"
#include "app/modules/product_add/models/product.h"
#include "app/modules/product_add/models/product_category.h"
#include "app/shared/enum/report_weigh_type.h"
#include "app/modules/user/models/branch.h"
#include "app/modules/user/models/kivra_users_info_response.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vantora {

class OfflineFunctionalitiesRepository;

// The answers the home controller loaded and keeps, handed to the offline store's writers one by one.
// Each receives the answer as its JSON (none when not loaded); what it starts is not awaited.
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

class IMainControllerState {
 public:
  virtual ~IMainControllerState() = default;

  // The branch the signed-in shop works in; none before it is known.
  virtual std::optional<qint64> currentBranchId() const = 0;
  // The branch record (with its bill name), when loaded.
  virtual std::optional<Branch> currentBranch() const = 0;
  // The signed-in account's "id" of its basic data; its decimal text is the offline store's scope id.
  virtual std::optional<qint64> accountId() const = 0;
  // False when the last known connectivity result is missing or "none"; nothing is probed.
  virtual bool hasInternetConnection() const = 0;
  // The observable landscape-layout flag.
  virtual bool isLandscapeImageEnabled() const = 0;
  // The material-pictures setting as the screens read it.
  virtual bool isProductImageIconEnabled() const { return true; }
  // The device user's record, when loaded.
  virtual std::optional<KivraUsersInfoResponse> deviceUser() const = 0;
  // The shop's customers as the home screen holds them.
  virtual std::vector<Customer> customers() const = 0;

  // Calls each callback once, at once and in this order: bill settings, branch, bookmarked materials,
  // cars, deductions, user data, customers, basic data, payment methods. Fetches nothing.
  virtual void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) = 0;
  // Copies the store's offline flag and "fewer than 100 queued bills" into the controller now and on
  // every later change of the store.
  virtual void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) = 0;
  // All app data must be fetched again on the next check.
  virtual void markFetchingAllDataRequired() = 0;
  // The check: fetches all app data again when it was marked (and the server's last sync differs).
  virtual QCoro::Task<> doFetchingAllDataIfRequired() { co_return; }

  // What the weighing screen reads and asks of it. The defaults answer as a home controller that has
  // loaded nothing and keeps no nested navigators.
  // The weigh type the screen was opened for.
  virtual ReportWeighType weighingType() const { return ReportWeighType::ONE_TIME; }
  // The one-time weighing type (0 to 3) the in/out launchers stored before opening the screen.
  virtual int storedOneTimeType() const { return 0; }
  virtual const QList<ProductCategory>& productCategories() const;
  // Every material of every category, in category order.
  virtual QList<Product> allProducts() const;
  virtual const QList<Car>& cars() const;
  // The offline-mode switch of the shop and device.
  virtual bool isOfflineModeEnabled() const { return false; }
  // The bookmarked materials and the shop's deductions, as the weighing screen's pickers list them.
  virtual QList<Product> bookmarkedProducts() const { return {}; }
  virtual QList<DeductWeight> weighingDeductions() const { return {}; }
  // Nested navigators of the screens above the home screen: the new one's index; -1 when none is kept.
  virtual int pushNewNavigatorKey() { return -1; }
  virtual void removeLastNavigatorKey() {}
  virtual int navigatorKeyCount() const { return 0; }
  // A short guard against a double tap opening a second page.
  virtual void preventOpeningNextPage() {}
  // `isPageOpen` tells whether the asking screen is still open; `onDone` hears whether it reloaded.
  virtual QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen,
                                                                   int navigatorKeyIndex,
                                                                   std::function<void(bool)> onDone = {});

  // What the item saves ask of it.
  // True when it showed the change-to-offline dialog (offline mode off, server unreachable): stop there.
  virtual QCoro::Task<bool> showOfflineModeDialogIfNoInternet();
  // True when a fresh check confirms there is no connection.
  virtual QCoro::Task<bool> confirmNoInternet();
  // Reloads the codes of the shop's open bills; none until loaded.
  virtual QCoro::Task<> fetchHoldBill();
  virtual std::optional<QList<QString>> holdBillCodes() const { return std::nullopt; }
};

// How a service reaches the home controller: the registered one, or null.
using MainControllerLookup = std::function<IMainControllerState*()>;
// The registry's lookup (null when not registered); never warns.
MainControllerLookup registeredMainController();
// The registered home controller's current branch; none when it is not registered.
std::function<std::optional<qint64>()> registeredMainControllerBranch();

}  // namespace vantora
