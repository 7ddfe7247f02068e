#include "app/modules/main/bindings/main_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/main/controllers/main_controller.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/kivra_last_sync_service.h"
#include "app/shared/services/payment_service.h"

namespace vantora {

namespace {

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

 private:
  static MainController* main() {
    auto& registry = Dependencies::instance();
    return registry.isRegistered<MainController>() ? registry.find<MainController>() : nullptr;
  }
};

}  // namespace

Route mainRoute() {
  return {QStringLiteral("/main"),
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
                return new PaymentService(SessionTokenSource::instance(), registeredMainController(),
                                          ApiClient::instance());
              });
            registry.lazyPut<IMainControllerState>([] { return new RegisteredMainControllerState; });
            registry.lazyPut<MainController>([] {
              return new MainController(MainControllerServices{
                  require<IUserService>(), require<ICustomerService>(), require<ICarService>(),
                  require<IProductService>(), require<IDeductWeightService>(), require<IBillService>(),
                  require<IPaymentService>(), require<IKIVRALastSyncService>(), require<IPrinterSettingRepository>(),
                  require<IDialogs>()});
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/main/views/MainView.qml"))};
}

}  // namespace vantora
