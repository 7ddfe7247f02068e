#include "app/modules/main/bindings/main_binding.h"

#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/misc_settings/controllers/misc_settings_main_state.h"
#include "app/modules/notification_inbox/controllers/notification_inbox_main_state.h"
#include "app/modules/payment/controllers/payment_main_state.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"

namespace vantora {

namespace {

// The homes alive share one count of the app's scale service: a home replaced by a fresh copy of itself
// leaves after the new one started it. The service is looked up in the registry on each use.
std::shared_ptr<ScaleServiceUsers> homeScaleUsers() {
  static std::weak_ptr<ScaleServiceUsers> shared;
  if (auto users = shared.lock()) return users;
  auto users = ScaleServiceUsers::create([]() -> IDigitalWeightScaleUtils* {
    auto& registry = Dependencies::instance();
    return registry.isRegistered<IDigitalWeightScaleUtils>() ? registry.find<IDigitalWeightScaleUtils>() : nullptr;
  });
  shared = users;
  return users;
}

// What the offline parts read of the home controller, found in the registry at each call: the
// controller itself is owned once, by its own registration.
class RegisteredMainControllerState : public IMainControllerState {
 public:
  std::optional<qint64> currentBranchId() const override { return main() ? main()->currentBranchId() : std::nullopt; }
  std::optional<Branch> currentBranch() const override { return main() ? main()->currentBranch() : std::nullopt; }
  std::optional<qint64> accountId() const override { return main() ? main()->accountId() : std::nullopt; }
  bool hasInternetConnection() const override { return main() && main()->hasInternetConnection(); }
  bool isLandscapeImageEnabled() const override { return main() && main()->isLandscapeImageEnabled(); }
  std::optional<KivraUsersInfoResponse> deviceUser() const override {
    return main() ? main()->deviceUser() : std::nullopt;
  }
  std::vector<Customer> customers() const override { return main() ? main()->customers() : std::vector<Customer>{}; }
  void doFetchingAllDataForOfflineFunctionalities(const OfflineDataCallbacks& callbacks) override {
    if (auto* m = main()) m->doFetchingAllDataForOfflineFunctionalities(callbacks);
  }
  void prepareOfflineModeListener(std::shared_ptr<OfflineFunctionalitiesRepository> store) override {
    if (auto* m = main()) m->prepareOfflineModeListener(std::move(store));
  }
  void markFetchingAllDataRequired() override {
    if (auto* m = main()) m->markFetchingAllDataRequired();
  }
  QCoro::Task<> doFetchingAllDataIfRequired() override {
    if (auto* m = main()) co_await m->doFetchingAllDataIfRequired();
  }
  // What the weighing screen reads: without these it would see a home controller that loaded nothing.
  ReportWeighType weighingType() const override { return main() ? main()->weighingType() : ReportWeighType::ONE_TIME; }
  int storedOneTimeType() const override { return main() ? main()->storedOneTimeType() : 0; }
  const QList<ProductCategory>& productCategories() const override {
    return main() ? main()->productCategories() : IMainControllerState::productCategories();
  }
  QList<Product> allProducts() const override { return main() ? main()->allProducts() : QList<Product>{}; }
  QList<Product> bookmarkedProducts() const override { return main() ? main()->bookmarkedProducts() : QList<Product>{}; }
  QList<DeductWeight> weighingDeductions() const override {
    return main() ? main()->weighingDeductions() : QList<DeductWeight>{};
  }
  bool isProductImageIconEnabled() const override { return !main() || main()->isProductImageIconEnabled(); }
  const QList<Car>& cars() const override { return main() ? main()->cars() : IMainControllerState::cars(); }
  int pushNewNavigatorKey() override { return main() ? main()->pushNewNavigatorKey() : -1; }
  void removeLastNavigatorKey() override {
    if (auto* m = main()) m->removeLastNavigatorKey();
  }
  int navigatorKeyCount() const override { return main() ? main()->navigatorKeyCount() : 0; }
  void preventOpeningNextPage() override {
    if (auto* m = main()) m->preventOpeningNextPage();
  }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone) override {
    if (auto* m = main()) {
      auto checking = m->checkLastSyncStateWhenOpenningWeighingPage(std::move(isPageOpen), navigatorKeyIndex, std::move(onDone));
      co_await checking;
      co_return;
    }
    if (onDone) onDone(false);
  }
  QCoro::Task<bool> showOfflineModeDialogIfNoInternet() override {
    if (auto* m = main()) {
      auto asking = m->showOfflineModeDialogIfNoInternet();
      co_return co_await asking;
    }
    co_return false;
  }
  QCoro::Task<bool> confirmNoInternet() override {
    if (auto* m = main()) {
      auto asking = m->confirmNoInternet();
      co_return co_await asking;
    }
    co_return !hasInternetConnection();
  }
  QCoro::Task<> fetchHoldBill() override {
    if (auto* m = main()) {
      auto loading = m->fetchHoldBill();
      co_await loading;
    }
  }
  std::optional<QList<QString>> holdBillCodes() const override { return main() ? main()->holdBillCodes() : std::nullopt; }
  bool isOfflineModeEnabled() const override { return main() && main()->isOfflineModeEnabled(); }

 private:
  static MainController* main() {
    auto& registry = Dependencies::instance();
    return registry.isRegistered<MainController>() ? registry.find<MainController>() : nullptr;
  }
};

MainController* registeredMain() {
  auto& registry = Dependencies::instance();
  return registry.isRegistered<MainController>() ? registry.find<MainController>() : nullptr;
}

// The settings screens' views of the home controller, found in the registry at each call.
class RegisteredPaymentMainState : public IPaymentMainState {
 public:
  QCoro::Task<> fetchPayment() override {
    if (MainController* m = registeredMain()) {
      auto fetch = m->fetchPayment();
      co_await fetch;
    }
  }
  std::vector<PaymentMethodStatus> kivraUserPaymentMethods() const override {
    MainController* m = registeredMain();
    return m ? m->kivraUserPaymentMethods() : std::vector<PaymentMethodStatus>{};
  }
  std::vector<PaymentMethod> selectablePaymentMethods() const override {
    MainController* m = registeredMain();
    return m ? m->selectablePaymentMethods() : std::vector<PaymentMethod>{};
  }
  std::optional<qint64> kivraUserId() const override {
    MainController* m = registeredMain();
    return m ? m->kivraUserId() : std::nullopt;
  }
  bool isLandscapeImageEnabled() const override {
    MainController* m = registeredMain();
    return m && m->isLandscapeImageEnabled();
  }
};

class RegisteredMiscSettingsMainState : public IMiscSettingsMainState {
 public:
  std::optional<qint64> kivraUserId() const override {
    MainController* m = registeredMain();
    return m ? m->kivraUserId() : std::nullopt;
  }
  bool isWasteBankShop() const override {
    MainController* m = registeredMain();
    return m && m->isWasteBankShop();
  }
  bool isLandscapeImageEnabled() const override {
    MainController* m = registeredMain();
    return m && m->isLandscapeImageEnabled();
  }
  void setLandscapeImageEnabled(bool value) override {
    if (MainController* m = registeredMain()) m->setLandscapeImageEnabled(value);
  }
  bool isProductImageIconEnabled() const override {
    MainController* m = registeredMain();
    return m && m->isProductImageIconEnabled();
  }
  void setProductImageIconEnabled(bool value) override {
    if (MainController* m = registeredMain()) m->setProductImageIconEnabled(value);
  }
};

class RegisteredNotificationInboxMainState : public INotificationInboxMainState {
 public:
  bool isQcFeatureStaff() const override {
    MainController* m = registeredMain();
    return m && m->isQcFeatureStaff();
  }
  bool isLandscapeImageEnabled() const override {
    MainController* m = registeredMain();
    return m && m->isLandscapeImageEnabled();
  }
  QCoro::Task<> checkLastSyncStateWhenOpenningWeighingPage(std::function<bool()> isPageOpen, int navigatorKeyIndex,
                                                           std::function<void(bool)> onDone) override {
    MainController* m = registeredMain();
    if (!m) {
      if (onDone) onDone(false);
      co_return;
    }
    auto check = m->checkLastSyncStateWhenOpenningWeighingPage(std::move(isPageOpen), navigatorKeyIndex, std::move(onDone));
    co_await check;
  }
};

}  // namespace

Route mainRoute() {
  return {routes::kMain,
          [] {
            auto& registry = Dependencies::instance();
            // A registration already there is shared with this route, so a second home route (a replace
            // of the first) keeps what its controller was built with after the first one leaves.
            registry.lazyPut<IPrinterSettingRepository>([] { return new PrinterSettingRepository; });
            registry.lazyPut<IKIVRALastSyncService>(
                  [] { return new KIVRALastSyncService(SessionTokenSource::instance(), ApiClient::instance()); });
            registry.lazyPut<IUserService>(
                  [] { return new UserService(SessionTokenSource::instance(), ApiClient::instance()); });
            registry.lazyPut<IPaymentService>([] {
                return new PaymentService(SessionTokenSource::instance(), registeredMainControllerBranch(),
                                          ApiClient::instance());
              });
            registry.lazyPut<IMainControllerState>([] { return new RegisteredMainControllerState; });
            registry.lazyPut<IPaymentMainState>([] { return new RegisteredPaymentMainState; });
            registry.lazyPut<IMiscSettingsMainState>([] { return new RegisteredMiscSettingsMainState; });
            registry.lazyPut<INotificationInboxMainState>([] { return new RegisteredNotificationInboxMainState; });
            registry.lazyPut<MainController>([] {
              MainControllerServices s{
                  require<IUserService>(), require<ICustomerService>(), require<ICarService>(),
                  require<IProductService>(), require<IDeductWeightService>(), require<IBillService>(),
                  require<IPaymentService>(), require<IKIVRALastSyncService>(), require<IPrinterSettingRepository>(),
                  require<IDialogs>()};
              // The home controller starts the app's scale service and closes it again.
              s.scales = homeScaleUsers();
              s.navigator = &require<INavigator>();
              s.weighing = []() -> IWeighingService* {
                auto& registry = Dependencies::instance();
                return registry.isRegistered<IWeighingService>() ? registry.find<IWeighingService>() : nullptr;
              };
              return new MainController(std::move(s));
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/main/views/MainView.qml"))};
}

}  // namespace vantora
