#include "app/modules/weighing_manual/bindings/weighing_manual_binding.h"

#include "app/core/dependencies.h"
#include "app/core/json.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/modules/inventory/services/inventory_service.h"
#include "app/modules/print_helper/services/print_helper_service.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/weighing/bindings/weighing_binding.h"
#include "app/modules/weighing/controllers/weighing_cameras.h"
#include "app/modules/weighing/services/i_weighing_photos.h"
#include "app/modules/weighing/services/weighing_photo_uploader.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/services/sound_service.h"
#include "app/modules/user/services/i_user_service.h"
#include "app/modules/weighing_manual/controllers/weighing_manual_controller.h"
#include "app/modules/weighing_manual_product_search/bindings/weighing_manual_product_search_binding.h"
#include "app/modules/weighing_manual_product_search/controllers/weighing_manual_product_search_controller.h"
#include "app/shared/repositories/price_per_unit_materials_modification_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/services/device_cameras.h"

#include <QDebug>
#include <nlohmann/json.hpp>

namespace vantora {

namespace {

// The stored setting once its store is ready; without a current store photos stay off.
QCoro::Task<bool> cameraEnabledOnWeigh() {
  const std::shared_ptr<SettingsRepository> settings = SettingsRepository::getCurrentRepository();
  if (!settings) co_return false;
  auto waiting = settings->waitUntilDataStoresReady();
  co_await waiting;
  co_return settings->isCameraEnabledOnWeigh();
}

// The saved QC remarks; a list stored in a form the store refuses offers no chips.
QStringList savedQcRemarks() {
  try {
    PrintHelperService store;
    return store.getQcRemark();
  } catch (const std::exception& e) {
    qWarning().noquote() << "The QC remark presets could not be read:" << e.what();
    return {};
  }
}

}  // namespace

ControllerFactory weighingManualController() {
  return controllerFactory<WeighingManualController>([](const QVariant& arguments) -> WeighingManualController* {
    auto& registry = Dependencies::instance();
    // Reached without the bill screen, the page starts a fresh empty buy bill of its own.
    weighingManualProductSearchServices();
    if (!registry.isRegistered<WeighingManualProductSearchController>())
      weighingManualProductSearchController().registerController(QVariant());
    IUserService& users = require<IUserService>();
    WeighingManualServices services{require<IShopSession>(),
                                    require<WeighingManualProductSearchController>(),
                                    require<IPricePerUnitMaterialsModificationRepository>(),
                                    users,
                                    require<IDialogs>(),
                                    require<INavigator>(),
                                    &cameraEnabledOnWeigh,
                                    [] { return &require<IInventoryService>(); },
                                    &savedQcRemarks};
    services.settings = [] { return SettingsRepository::getCurrentRepository(); };
    services.storedCameras = []() -> std::optional<std::vector<Json>> {
      if (!Dependencies::instance().isRegistered<CameraToolsRepository>()) return std::nullopt;
      try {
        return require<CameraToolsRepository>().getCameras();
      } catch (const JsonTypeError& e) {
        // A damaged stored list is left for the camera screens to show; the item page offers none of it.
        qWarning().noquote() << "The saved camera list cannot be read:" << e.what();
        return std::nullopt;
      }
    };
    services.deviceCameras = &require<IDeviceCameras>();  // the app's, registered for the whole run
    auto* page = new WeighingManualController(std::move(services), WeighingManualArguments::fromVariant(arguments));
    ManualSavingServices saving;
    saving.weighing = &require<IWeighingService>();
    saving.offlineStore = []() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
      return OfflineFunctionalitiesRepository::getCurrentRepository();
    };
    saving.vault = &require<IVaultService>();
    // The page's own cameras take the photo, through the same pipeline as the weighing screen's.
    saving.photos = page->cameras()->cameraPhotos();
    // The app's uploader, registered with the weighing screen's services (kept when there already).
    weighingServices();
    saving.uploader = &require<WeighingPhotoUploader>();
    saving.playSaveSuccess = [] { require<SoundService>().playSaveSuccess(); };
    saving.roundedTotal = []() -> std::optional<bool> { return require<IBillSetttingRepository>().getRoundedTotal(); };
    page->setSavingServices(std::move(saving));
    return page;
  });
}

}  // namespace vantora
