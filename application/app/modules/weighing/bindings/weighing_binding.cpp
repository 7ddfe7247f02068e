#include "app/modules/weighing/bindings/weighing_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/core/i_navigator.h"
#include "app/middleware/api/api_client.h"
#include "app/modules/car_add/services/car_service.h"
#include "app/modules/customer_add/services/customer_service.h"
#include "app/modules/deduct_weight_add/services/deduct_weight_service.h"
#include "app/modules/shop_session/shop_interfaces.h"
#include "app/modules/report/services/vault_service/vault_service.h"
#include "app/shared/repositories/bill_settting_repository.h"
#include "app/shared/repositories/camera_tools_repository.h"
#include "app/shared/services/device_cameras.h"
#include "app/shared/services/sound_service.h"
#include "app/modules/product_add/services/product_service.h"
#include "app/shared/repositories/device_user_repository.h"
#include "app/modules/user/services/session_token_source.h"
#include "app/modules/user/services/user_service.h"
#include "app/modules/weighing/controllers/weighing_controller.h"
#include "app/modules/weighing/services/i_weighing_service.h"
#include "app/shared/repositories/offline_functionalities_repository.h"
#include "app/shared/repositories/settings_repository.h"
#include "app/shared/repositories/weighing_tools_repository.h"
#include "app/shared/utils/scale/digital_weight_scale_utils.h"
#include "service/i_localization_service.h"

#include <nlohmann/json.hpp>

namespace vantora {

namespace {

template <typename T>
T* registered() {
  auto& registry = Dependencies::instance();
  return registry.isRegistered<T>() ? registry.find<T>() : nullptr;
}

WeighingControllerServices applicationServices() {
  WeighingControllerServices s;
  s.main = registeredShopSession();
  s.dialogs = registered<IDialogs>();
  s.weighingService = [] { return registered<IWeighingService>(); };
  s.userService = registered<IUserService>();
  s.scale = registered<IDigitalWeightScaleUtils>();
  s.savedScales = []() -> std::optional<std::vector<Json>> {
    DigitalWeightScaleRepository* repository = registered<DigitalWeightScaleRepository>();
    if (!repository) return std::nullopt;
    return repository->get();
  };
  s.settings = [] { return SettingsRepository::getCurrentRepository(); };
  s.connectivity = [] { return ConnectivityUtil::check(); };
  s.offlineStore = []() -> std::shared_ptr<IOfflineFunctionalitiesRepository> {
    return OfflineFunctionalitiesRepository::getCurrentRepository();
  };
  s.languageCode = [] {
    ILocalizationService* l10n = registered<ILocalizationService>();
    return l10n ? l10n->currentLanguageCode() : QStringLiteral("th");
  };
  s.navigator = &require<INavigator>();
  s.storedCameras = []() -> std::optional<std::vector<Json>> {
    CameraToolsRepository* repository = registered<CameraToolsRepository>();
    if (!repository) return std::nullopt;
    return repository->getCameras();
  };
  s.deviceCameras = registered<IDeviceCameras>();
  return s;
}

}  // namespace

void weighingBinding() {
  auto& registry = Dependencies::instance();
  // The product, deduction, customer, car and user services are the app's (its registrations).
  registry.lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
  registry.lazyPut<DigitalWeightScaleRepository>([] { return new DigitalWeightScaleRepository; });
  registry.lazyPut<CameraToolsRepository>([] { return new CameraToolsRepository; });
  if (!registry.isRegistered<IDeviceCameras>()) {
    registry.lazyPut<IDeviceCameras>([] { return new QtDeviceCameras; }, {.permanent = true});
  }
  if (!registry.isRegistered<IVaultService>()) registry.lazyPut<IVaultService>([] { return new VaultService; }, {.permanent = true});
  registry.lazyPut<WeighingController>([] {
    auto* controller = new WeighingController(applicationServices());
    WeighingController::SavingServices saving;
    saving.vault = registered<IVaultService>();
    saving.playSaveSuccess = [] {
      if (SoundService* sounds = registered<SoundService>()) sounds->playSaveSuccess();
    };
    saving.roundedTotal = []() -> std::optional<bool> {
      IBillSetttingRepository* bills = registered<IBillSetttingRepository>();
      return bills ? std::optional<bool>(bills->getRoundedTotal()) : std::nullopt;
    };
    controller->setSavingServices(std::move(saving));
    return controller;
  });
  registry.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; });
}

namespace {
const QUrl kWeighingView(QStringLiteral("qrc:/Vantora/app/modules/weighing/views/WeighingView.qml"));
}

Route weighingRoute() { return {WeighingController::kWeighingRoute, weighingBinding, kWeighingView}; }

Route packWeighingRoute() { return {WeighingController::kPackWeighingRoute, weighingBinding, kWeighingView}; }

}  // namespace vantora
