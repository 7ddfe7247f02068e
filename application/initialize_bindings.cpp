#include "initialize_bindings.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/router.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_group_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/customer_add/services/mrv_registration_service.h"
#include "app/modules/customer_add/services/mrv_verify_otp_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/deposit/services/deposit_service.h"
#include "app/modules/document/services/document_service.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/login/services/login_service.h"
#include "app/modules/pdpa/services/pdpa_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/store_setting/services/bill_service.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/shared/repositories/printer_tools_repository.h"
#include "app/shared/services/notification_service.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/shared/services/payment_service.h"
#include "app/shared/services/sound_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/shop_session/shop_session.h"
#include "app/modules/shop_session/shop_cars.h"
#include "app/modules/weighing/services/null_weighing_photos.h"
#include "app/modules/weighing/services/weighing_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/scan_customer_qrcode/services/scan_customer_qrcode_service.h"
#include "app/modules/weighing_summary/controllers/shop_summary_host.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/middleware/app_permission/app_permission.h"
#include "app/shared/services/device_cameras.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "app/widget/dialog_host.h"
#include "service/i_localization_service.h"
#include "service/stored_localization_service.h"
#include "app/modules/truck/services/i_truck_photo_viewer.h"
#include "app/modules/truck/services/truck_service.h"
#include "app/widget/x_image_picker.h"

namespace vantora {

void initializeBindings(Dependencies& dependencies) {
  const Registration appWide{.permanent = true};
  const Registration recreatable{.fenix = true};
  // The app's own facilities the views and controllers need from the first route on.
  dependencies.lazyPut<IDialogs>([] { return new QmlDialogs; }, appWide);
  dependencies.putBorrowed<INavigator>(&Router::instance(), appWide);
  dependencies.lazyPut<ILocalizationService>([] { return new StoredLocalizationService; }, appWide);
  // The signed-in shop, which the home loads and screens read.
  dependencies.lazyPut<IShopSession>([] { return new ShopSession; }, appWide);
  dependencies.lazyPut<IShopCars>([&dependencies] { return new ShopSessionCars(dependencies.require<IShopSession>()); },
                                  appWide);
  // The services of the whole run, in their order; a removed re-creatable one is built again at its
  // next lookup.
  dependencies.lazyPut<IPrinterSettingRepository>([] { return new PrinterSettingRepository; });
  dependencies.lazyPut<ILoginService>([] { return new LoginService; });
  dependencies.lazyPut<IUserService>([] { return new UserService(SessionTokenSource::instance(), ApiClient::instance()); },
                                     recreatable);
  dependencies.lazyPut<IProductService>([] { return new ProductService(SessionTokenSource::instance(), ApiClient::instance()); },
                                        recreatable);
  dependencies.lazyPut<IBillService>([] { return new BillService(SessionTokenSource::instance(), ApiClient::instance()); },
                                     recreatable);
  dependencies.lazyPut<IDeductWeightService>(
      [] { return new DeductWeightService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<ICustomerService>(
      [] { return new CustomerService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<ICarService>([] { return new CarService(SessionTokenSource::instance(), ApiClient::instance()); },
                                    recreatable);
  dependencies.lazyPut<IWeighingService>(
      [] { return new WeighingService(SessionTokenSource::instance(), registeredShopSession()); }, recreatable);
  dependencies.lazyPut<IPdpaService>([] { return new PdpaService; }, recreatable);
  dependencies.lazyPut<IDocumentService>(
      [] { return new DocumentService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<IDepositService>(
      [] { return new DepositService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<IInventoryService>(
      [] { return new InventoryService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<IPaymentService>(
      [] {
        return new PaymentService(SessionTokenSource::instance(), registeredShopBranch(), ApiClient::instance());
      },
      recreatable);
  // The customer list, the weighing screen's customer panel and the bill detail's tag the same customers.
  dependencies.lazyPut<ICustomerTagService>(
      [] { return new CustomerTagService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  // The customer form's groups, the member system's sign-up and code check (the customer list, the
  // customer form and the member screens), the customer QR code's lookup.
  dependencies.lazyPut<ICustomerGroupService>(
      [] { return new CustomerGroupService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<IMRVRegistrationService>([] { return new MRVRegistrationService(ApiClient::instance()); },
                                                recreatable);
  dependencies.lazyPut<IMRVVerifyOTPService>([] { return new MRVVerifyOTPService(ApiClient::instance()); }, recreatable);
  dependencies.lazyPut<IScanCustomerQrcodeService>(
      [] { return new ScanCustomerQrcodeService(SessionTokenSource::instance(), ApiClient::instance()); }, recreatable);
  // The material search of the bookmark screens and the manual bill.
  dependencies.lazyPut<IProductCategoryService>([] { return new ProductCategoryService; }, recreatable);
  // The manager's prices of the manual bill that is open (the bill screen and its item page); each read
  // goes to the store.
  dependencies.lazyPut<IPricePerUnitMaterialsModificationRepository>(
      [] { return new PricePerUnitMaterialsModificationRepository; }, recreatable);
  // Made now and kept for the run: the inbox counts its unread items at start-up, the player is ready.
  if (!dependencies.isRegistered<NotificationService>()) dependencies.put<NotificationService>(new NotificationService, appWide);
  if (!dependencies.isRegistered<SoundService>()) dependencies.put<SoundService>(new SoundService, appWide);
  // The one scale connection service of the run, made at its first use (the scale screens).
  dependencies.lazyPut<IDigitalWeightScaleUtils>([] { return createDigitalWeightScaleUtils().release(); }, appWide);
  // This computer's receipt choices and rounding flag; each read goes to the store.
  dependencies.lazyPut<IBillSetttingRepository>([] { return new BillSetttingRepository; }, recreatable);
  // This computer's saved printers (the printing screens, the summary, the stock and deposit slips) and its
  // device user's name (sign-in, consent, weighing): each read goes to the store.
  dependencies.lazyPut<IPrinterToolsRepository>([] { return new PrinterToolsRepository; }, recreatable);
  dependencies.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; }, recreatable);
  // The weighing screen's devices and offline vault, and the shop as the bill summary sees it.
  dependencies.lazyPut<IDeviceCameras>([] { return new QtDeviceCameras; }, appWide);
  dependencies.lazyPut<IVaultService>([] { return new VaultService; }, appWide);
  dependencies.lazyPut<SummaryHost>([&dependencies] { return new ShopSummaryHost(dependencies.require<IShopSession>()); }, appWide);
  // No camera feature yet: a weighing takes no photo.
  dependencies.lazyPut<IWeighingPhotos>([] { return new NullWeighingPhotos; }, appWide);
  // The platform members' trucks, for the truck screens and the weighing screen's pickers.
  dependencies.lazyPut<ITruckService>([] { return new TruckService(SessionTokenSource::instance(), ApiClient::instance()); },
                                      recreatable);
  // No photo viewer screen yet: a truck's photo opens nothing.
  dependencies.lazyPut<ITruckPhotoViewer>([] { return new NullTruckPhotoViewer; }, appWide);
  // The photo library of the image picker: the Pictures folder as a list sheet.
  dependencies.lazyPut<IImageFileChooser>([&dependencies] { return new PicturesFolderChooser(dependencies.require<IDialogs>()); }, appWide);
  // The photo the truck and stock screens ask for: the image picker's sheet.
  dependencies.lazyPut<IPhotoChooser>([&dependencies] {
    return new PickerPhotoChooser(dependencies.require<IDialogs>(), dependencies.require<IImageFileChooser>());
  }, appWide);
  // The camera permission the camera box asks for (granted on this platform).
  dependencies.lazyPut<ICameraPermission>([] { return new DesktopCameraPermission; }, appWide);
}

}  // namespace vantora
