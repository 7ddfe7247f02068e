/*
 * Builds the bill detail's controller from the route's arguments and the registered services. The
 * single shop session fills several roles in the options, so the products, offline state and shop
 * actions come from the same object. Some services are resolved at once, while others are passed
 * as functions that look them up when called.
 */
#include "app/modules/weighing_detail/bindings/weighing_detail_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing_detail/controllers/weighing_detail_controller.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/customer_tag_service.h"

namespace vantora {

ControllerFactory weighingDetailController() {
  return controllerFactory<WeighingDetailController>([](const QVariant& arguments) -> WeighingDetailController* {
    IShopSession& shop = require<IShopSession>();
    WeighingDetailController::Options options;
    options.arguments = WeighingDetailArguments::fromVariant(arguments);
    // Captures the session by reference and asks for the products on each call, so the session
    // must outlive the controller.
    options.allProducts = [&shop] { return shop.allProducts(); };
    options.dialogs = &require<IDialogs>();
    options.navigator = &require<INavigator>();
    options.pins = &require<IUserService>();
    options.shop = &shop;
    options.offline = &shop;
    options.master = &shop;
    options.weighing = &shop;
    options.actions = &shop;
    // Looked up on each call, so a repository that has become current since the route opened is
    // the one used.
    options.offlineStore = [] { return std::shared_ptr<IOfflineFunctionalitiesRepository>(OfflineFunctionalitiesRepository::getCurrentRepository()); };
    options.registry = &Dependencies::instance();
    // These two are required only when the controller asks for them, so the route can be built
    // before they are registered.
    options.customers = [] { return &require<ICustomerService>(); };
    options.customerTags = [] { return &require<ICustomerTagService>(); };
    // A route without a report gets an empty one. This has to run before options is moved into the
    // constructor below, as it reads the arguments from it.
    auto bill = std::make_shared<Report>(options.arguments.report.value_or(Report()));
    return new WeighingDetailController(std::move(bill), require<IWeighingService>(), require<IBillSetttingRepository>(),
                                        std::move(options));
  });
}

}  // namespace vantora
