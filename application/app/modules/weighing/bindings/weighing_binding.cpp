/*
 * Builds what a weighing controller runs on out of the app's registry. weighingServices registers
 * the screen's own stores and the photo uploader; these registrations have to be in place before a
 * controller is made, because the save wiring looks the uploader up. The factory then gathers the
 * services, constructs the controller and wires its saving, in that order, since the wiring takes
 * the photo source from the controller's own cameras. Services given as plain pointers are
 * resolved while gathering; those given as lambdas are looked up when called.
 */
#include "app/modules/weighing/bindings/weighing_binding.h"

#include "app/core/async.h"
#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_client.h"
#include "app/middleware/log/logger.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/modules/weighing/services/open_bill_detail.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/services/customer_tag_service.h"
#include "app/shared/services/device_cameras.h"
#include "app/shared/services/sound_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/modules/user/services/user_service.h"
#include "app/modules/truck/services/i_truck_service.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/shared/utils/connectivity.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/modules/weighing/services/i_pending_weigh_ins.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "service/i_localization_service.h"

#include <nlohmann/json.hpp>

namespace vantora {

// Everything fetched here with a plain require must be registered before this runs; a service
// behind a lambda needs its registration only by the first call. Keep a service that may come
// later behind a lambda.
WeighingControllerServices weighingControllerServices() {
  WeighingControllerServices s;
  s.main = registeredShopSession();
  s.dialogs = &require<IDialogs>();
  s.weighingService = [] { return &require<IWeighingService>(); };
  s.userService = &require<IUserService>();
  s.scale = &require<IDigitalWeightScaleUtils>();
  s.savedScales = []() -> std::optional<std::vector<Json>> { return require<DigitalWeightScaleRepository>().get(); };
  s.settings = [] { return SettingsRepository::getCurrentRepository(); };
  s.connectivity = [] { return ConnectivityUtil::check(); };
  s.offlineStore = []() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
    return OfflineFunctionalitiesRepository::getCurrentRepository();
  };
  s.languageCode = [] { return require<ILocalizationService>().currentLanguageCode(); };
  s.navigator = &require<INavigator>();
  s.storedCameras = []() -> std::optional<std::vector<Json>> {
    // Only a JsonTypeError is turned into "no list"; another kind of exception goes on to the
    // caller.
    try {
      return require<CameraToolsRepository>().getCameras();
    } catch (const JsonTypeError& e) {
      // A damaged stored list is left for the camera screens to show; the weighing screen offers none of it.
      logger().w(QStringLiteral("The saved camera list cannot be read: ") + QString::fromUtf8(e.what()));
      return std::nullopt;
    }
  };
  s.deviceCameras = &require<IDeviceCameras>();
  s.pendingWeighIns = []() -> std::optional<QList<Report>> {
    Dependencies& registry = Dependencies::instance();
    // Checked first because this source is optional: nullopt means nobody keeps pending weigh-ins,
    // which the caller can tell from an empty list, meaning none are pending.
    if (!registry.isRegistered<IPendingWeighIns>()) return std::nullopt;
    return registry.find<IPendingWeighIns>()->pendingWeighIns();
  };
  s.inventoryService = [] { return &require<IInventoryService>(); };
  s.customerService = [] { return &require<ICustomerService>(); };
  s.customerTagService = [] { return &require<ICustomerTagService>(); };
  s.truckService = [] { return &require<ITruckService>(); };
  return s;
}

void weighingServices() {
  auto& registry = Dependencies::instance();
  // The product, deduction, customer, car and user services and the device user's name are the app's (its
  // registrations).
  registry.lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
  registry.lazyPut<DigitalWeightScaleRepository>([] { return new DigitalWeightScaleRepository; });
  registry.lazyPut<CameraToolsRepository>([] { return new CameraToolsRepository; });
  // One uploader for the whole run: an upload outlives the screen that started it.
  registry.lazyPut<WeighingPhotoUploader>(
      [] {
        WeighingPhotoUploader::Services s;
        s.weighingService = [] { return &require<IWeighingService>(); };
        // These are resolved when the uploader is first built, not when it is registered, so their
        // registrations may follow this one.
        s.vault = &require<IVaultService>();
        s.dialogs = &require<IDialogs>();
        s.shop = registeredShopSession();
        // The bill detail registers itself while it is open (it cannot be included from here).
        s.openBillDetail = [](const std::optional<QString>& in, const std::optional<QString>& out) {
          // The registry is asked at hand-over time and nothing of the bill detail is captured, so
          // the uploader holds no pointer to a page that may have closed.
          handOverUploadedPhoto(Dependencies::instance(), in, out);
        };
        return new WeighingPhotoUploader(std::move(s));
      },
      Registration{.permanent = true});
}

// The general set for a save: it carries the app-wide photos and no uploader.
// wireWeighingControllerSaving replaces the first and adds the second.
WeighingController::SavingServices weighingSavingServices() {
  WeighingController::SavingServices saving;
  saving.vault = &require<IVaultService>();
  saving.photos = &require<IWeighingPhotos>();
  saving.playSaveSuccess = [] { require<SoundService>().playSaveSuccess(); };
  saving.roundedTotal = []() -> std::optional<bool> { return require<IBillSetttingRepository>().getRoundedTotal(); };
  return saving;
}

ControllerFactory weighingController() {
  return controllerFactory<WeighingController>([](const QVariant&) -> WeighingController* {
    auto* controller = new WeighingController(weighingControllerServices());
    // Wired before the controller is handed out, so nobody gets one from this factory without its
    // saving services.
    wireWeighingControllerSaving(*controller);
    return controller;
  });
}

void wireWeighingControllerSaving(WeighingController& controller) {
  WeighingController::SavingServices saving = weighingSavingServices();
  // The screen's own cameras take the photo (the app-wide photos only stand in where no camera lives).
  saving.photos = controller.cameras()->cameraPhotos();
  // A bare pointer is enough here because the uploader is registered as permanent.
  saving.uploader = &require<WeighingPhotoUploader>();
  // Photos kept by an earlier run (or an earlier failure) go now.
  launch(saving.uploader->sendKept(), "weighing binding");
  controller.setSavingServices(std::move(saving));
}

}  // namespace vantora
