// The app's own registrations: every app-wide service resolves, the re-creatable ones come back after a
// removal, the two made at once exist before any lookup and stay for the run.
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/login/services/i_login_service.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/services/sound_service.h"
#include "initialize_bindings.h"

#include <gtest/gtest.h>

#include <functional>

namespace vantora::test {
namespace {

enum class Kind { Lazy, Recreatable };

struct Binding {
  const char* name;
  Kind kind;
  std::function<bool(Dependencies&)> registered, created, found, removed;
};

template <typename T>
Binding binding(const char* name, Kind kind) {
  return {name, kind, [](Dependencies& d) { return d.isRegistered<T>(); }, [](Dependencies& d) { return d.isCreated<T>(); },
          [](Dependencies& d) { return d.find<T>() != nullptr; }, [](Dependencies& d) { return d.remove<T>(); }};
}

class AppRegistrations : public ::testing::TestWithParam<Binding> {
 protected:
  KeyValueContainer::Scope containers;
  Dependencies registry;
};

TEST_P(AppRegistrations, ResolvesAndComesBackAsThePartOfTheRunSays) {
  const Binding& b = GetParam();
  initializeBindings(registry);
  ASSERT_TRUE(b.registered(registry));
  EXPECT_FALSE(b.created(registry)) << "lazy: nothing is built before the first lookup";
  ASSERT_TRUE(b.found(registry));
  EXPECT_TRUE(b.created(registry));
  EXPECT_TRUE(b.removed(registry));
  if (b.kind == Kind::Recreatable) {
    EXPECT_TRUE(b.registered(registry)) << "the factory stays";
    EXPECT_FALSE(b.created(registry));
    EXPECT_TRUE(b.found(registry)) << "a new instance at the next lookup";
    EXPECT_TRUE(b.created(registry));
  } else {
    EXPECT_FALSE(b.registered(registry));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Services, AppRegistrations,
    ::testing::Values(binding<IPrinterSettingRepository>("PrinterSettingRepository", Kind::Lazy),
                      binding<ILoginService>("LoginService", Kind::Lazy),
                      binding<IUserService>("UserService", Kind::Recreatable),
                      binding<IProductService>("ProductService", Kind::Recreatable),
                      binding<IBillService>("BillService", Kind::Recreatable),
                      binding<IDeductWeightService>("DeductWeightService", Kind::Recreatable),
                      binding<ICustomerService>("CustomerService", Kind::Recreatable),
                      binding<ICarService>("CarService", Kind::Recreatable),
                      binding<IWeighingService>("WeighingService", Kind::Recreatable),
                      binding<IPdpaService>("PdpaService", Kind::Recreatable),
                      binding<IPaymentService>("PaymentService", Kind::Recreatable),
                      binding<IDocumentService>("DocumentService", Kind::Recreatable)),
    [](const ::testing::TestParamInfo<Binding>& info) { return std::string(info.param.name); });

TEST(AppRegistrationsMadeAtOnce, TheInboxAndThePlayerExistBeforeAnyLookupAndStayForTheRun) {
  KeyValueContainer::Scope containers;
  Dependencies registry;
  initializeBindings(registry);
  EXPECT_TRUE(registry.isCreated<NotificationService>());
  EXPECT_TRUE(registry.isCreated<SoundService>());
  NotificationService* inbox = registry.find<NotificationService>();
  ASSERT_NE(inbox, nullptr);
  EXPECT_EQ(inbox->unreadCount(), 0);
  EXPECT_FALSE(registry.remove<NotificationService>());
  EXPECT_FALSE(registry.remove<SoundService>());
  EXPECT_EQ(registry.find<NotificationService>(), inbox);
  EXPECT_NE(registry.find<IDialogs>(), nullptr);
}

// Controllers navigate through the registered navigator: it is the application's router, kept for the run,
// and the registry never deletes it (its end only forgets it).
TEST(AppRegistrationsNavigator, IsTheApplicationsRouterAndOutlivesTheRegistry) {
  KeyValueContainer::Scope containers;
  {
    Dependencies registry;
    initializeBindings(registry);
    ASSERT_TRUE(registry.isCreated<INavigator>());
    EXPECT_EQ(&registry.require<INavigator>(), static_cast<INavigator*>(&Router::instance()));
    EXPECT_FALSE(registry.remove<INavigator>());
    EXPECT_TRUE(registry.isRegistered<INavigator>());
    registry.reset();
    EXPECT_FALSE(registry.isRegistered<INavigator>());
  }
}

// The shop session is the app's, once for the run: the same object at every look-up, never removed.
TEST(AppRegistrationsForTheRun, TheShopSessionIsOneAndPermanent) {
  KeyValueContainer::Scope containers;
  Dependencies registry;
  initializeBindings(registry);
  IShopSession* session = registry.find<IShopSession>();
  ASSERT_NE(session, nullptr);
  EXPECT_NE(dynamic_cast<ShopSession*>(session), nullptr);
  EXPECT_FALSE(registry.remove<IShopSession>());
  EXPECT_EQ(registry.find<IShopSession>(), session);
  // A second run of the registrations keeps it.
  initializeBindings(registry);
  EXPECT_EQ(registry.find<IShopSession>(), session);
}

}  // namespace
}  // namespace vantora::test
