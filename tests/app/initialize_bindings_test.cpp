// The app's own registrations: every app-wide service resolves, the re-creatable ones come back after a
// removal, the permanent ones stay, the two made at once exist before any lookup and stay for the run; the
// weighing save takes the app's photos and rounding choice.
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/json.h"
#include "app/core/router.h"
#include "app/widget/photo_chooser.h"
#include "app/widget/x_image_picker.h"
#include "app/modules/truck/services/i_truck_photo_viewer.h"
#include "app/modules/truck/services/truck_service.h"
#include "app/modules/car_add/services/i_shop_cars.h"
#include "app/modules/car_add/services/i_car_service.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/i_customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"
#include "app/modules/deduct_weight_add/services/i_deduct_weight_service.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/login/services/i_login_service.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/modules/product_add/services/i_product_service.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/store_setting/services/i_bill_service.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/repositories/key_value_container.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/services/sound_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/modules/weighing/bindings/weighing_binding.h"
#include "app/modules/weighing/services/null_weighing_photos.h"
#include "app/modules/weighing_summary/controllers/shop_summary_host.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/services/device_cameras.h"
#include "initialize_bindings.h"

#include <QCoro/QCoroTask>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>

namespace vantora::test {
namespace {

enum class Kind { Lazy, Recreatable, Permanent };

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

TEST_P(AppRegistrations, ResolvesAndComesBackAsItsLifetimeSays) {
  const Binding& b = GetParam();
  initializeBindings(registry);
  ASSERT_TRUE(b.registered(registry));
  EXPECT_FALSE(b.created(registry)) << "lazy: nothing is built before the first lookup";
  ASSERT_TRUE(b.found(registry));
  EXPECT_TRUE(b.created(registry));
  if (b.kind == Kind::Permanent) {
    EXPECT_FALSE(b.removed(registry)) << "kept for the run";
    EXPECT_TRUE(b.created(registry));
    return;
  }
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
                      binding<ICustomerTagService>("CustomerTagService", Kind::Recreatable),
                      binding<ICustomerGroupService>("CustomerGroupService", Kind::Recreatable),
                      binding<IMRVRegistrationService>("MemberSignUpService", Kind::Recreatable),
                      binding<IMRVVerifyOTPService>("MemberCodeCheckService", Kind::Recreatable),
                      binding<IScanCustomerQrcodeService>("CustomerQrCodeService", Kind::Recreatable),
                      binding<IProductCategoryService>("CatalogueSearch", Kind::Recreatable),
                      binding<IPricePerUnitMaterialsModificationRepository>("ManagerPrices", Kind::Recreatable),
                      binding<IDocumentService>("DocumentService", Kind::Recreatable),
                      binding<IInventoryService>("InventoryService", Kind::Recreatable),
                      binding<IBillSetttingRepository>("BillSettings", Kind::Recreatable),
                      binding<IPrinterToolsRepository>("SavedPrinters", Kind::Recreatable),
                      binding<IDeviceUserRepository>("DeviceUserName", Kind::Recreatable),
                      binding<IDeviceCameras>("DeviceCameras", Kind::Permanent),
                      binding<SummaryHost>("SummaryHost", Kind::Permanent),
                      binding<IWeighingPhotos>("WeighingPhotos", Kind::Permanent),
                      binding<ITruckService>("TruckService", Kind::Recreatable),
                      binding<ITruckPhotoViewer>("TruckPhotoViewer", Kind::Permanent),
                      binding<IShopCars>("ShopCars", Kind::Permanent),
                      binding<IPhotoChooser>("PhotoChooser", Kind::Permanent)),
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

// The truck and stock screens' photo tiles ask the image picker, not a chooser that obtains nothing.
TEST(AppRegistrationsForTheRun, TheScreensPhotosComeFromTheImagePicker) {
  KeyValueContainer::Scope containers;
  Dependencies registry;
  initializeBindings(registry);
  EXPECT_NE(dynamic_cast<PickerPhotoChooser*>(registry.find<IPhotoChooser>()), nullptr);
}

// The bill settings read the store at each call: the one instance of the run sees a choice saved after it
// was built, so nothing of an earlier screen's visit stays in it.
TEST(AppRegistrationsForTheRun, TheBillSettingsReadTheStoredChoiceAtEachCall) {
  KeyValueContainer::Scope containers;
  Dependencies registry;
  initializeBindings(registry);
  IBillSetttingRepository& settings = registry.require<IBillSetttingRepository>();
  for (const bool stored : {false, true, false}) {
    BillSetttingRepository editor;  // the bill format screen's own
    QCoro::waitFor(editor.setRoundedTotal(stored));
    EXPECT_EQ(settings.getRoundedTotal(), stored);
  }
}

// The saved printers and the device user's name are the app's, one instance each for the run: what a
// screen's own store writes later is what every route reads, and the name's removal at sign-out is seen.
TEST(AppRegistrationsForTheRun, TheSavedPrintersAndTheDeviceUserReadTheStoreAtEachCall) {
  KeyValueContainer::Scope containers;
  Dependencies registry;
  initializeBindings(registry);
  IPrinterToolsRepository& printers = registry.require<IPrinterToolsRepository>();
  IDeviceUserRepository& deviceUsers = registry.require<IDeviceUserRepository>();
  EXPECT_TRUE(QCoro::waitFor(printers.getPrinterTools()).empty());
  Json list = Json::array();
  Json printer = Json::object();
  printer["name"] = "ใบเสร็จ";
  list.push_back(printer);
  QCoro::waitFor(PrinterToolsRepository().savePrinterTool(list));  // the printer form's own store
  EXPECT_EQ(QCoro::waitFor(printers.getPrinterTools()), list);
  QCoro::waitFor(DeviceUserRepository().save(QStringLiteral("สมชาย")));
  const QString key = QString::fromLatin1(DeviceUserRepository::kKey);
  EXPECT_TRUE(KeyValueContainer::defaultContainer().contains(key));
  deviceUsers.remove();
  EXPECT_FALSE(KeyValueContainer::defaultContainer().contains(key));
}

// What a weighing save is given comes from the app's registrations alone: the shop's rounding choice as this
// computer stores it, and the photos (none while there is no camera feature).
struct SavingCase {
  const char* name;
  std::optional<bool> storedRounding;  // none: never stored
  bool roundOff;
};

void PrintTo(const SavingCase& c, std::ostream* os) { *os << c.name; }

class WeighingSaveFromTheApp : public ::testing::TestWithParam<SavingCase> {
 protected:
  // The app's registry, as the weighing route finds it; nothing of an earlier case stays in it.
  WeighingSaveFromTheApp() { Dependencies::instance().reset(); }
  ~WeighingSaveFromTheApp() override { Dependencies::instance().reset(); }
  KeyValueContainer::Scope containers;
};

TEST_P(WeighingSaveFromTheApp, TakesTheStoredRoundingAndTheNullPhotos) {
  const SavingCase& c = GetParam();
  if (c.storedRounding) {
    BillSetttingRepository editor;
    QCoro::waitFor(editor.setRoundedTotal(*c.storedRounding));
  }
  initializeBindings(Dependencies::instance());
  const WeighingController::SavingServices saving = weighingSavingServices();
  ASSERT_TRUE(saving.roundedTotal);
  EXPECT_EQ(saving.roundedTotal(), std::optional<bool>(c.roundOff));
  ASSERT_NE(saving.photos, nullptr);
  EXPECT_NE(dynamic_cast<NullWeighingPhotos*>(saving.photos), nullptr);
  EXPECT_FALSE(QCoro::waitFor(saving.photos->takePictures()).has_value()) << "no picture without cameras";
  const WeighingPhoto photo{QStringLiteral("/tmp/weighing-1.jpg"), QByteArray("jpeg")};
  EXPECT_EQ(QCoro::waitFor(saving.photos->collageFor(photo)), photo.filePath) << "the photo itself is uploaded";
  auto* vault = dynamic_cast<VaultService*>(saving.vault);
  ASSERT_NE(vault, nullptr) << "the app's held-bill vault";
  // Its database opens on a worker: the case ends once it is open, not while it opens.
  EXPECT_NE(QCoro::waitFor(vault->openDB()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rounding, WeighingSaveFromTheApp,
                         ::testing::Values(SavingCase{"NeverStored", std::nullopt, true},
                                           SavingCase{"StoredOn", true, true},
                                           SavingCase{"StoredOff", false, false}),
                         [](const ::testing::TestParamInfo<SavingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantora::test
