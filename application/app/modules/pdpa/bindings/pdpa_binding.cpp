#include "app/modules/pdpa/bindings/pdpa_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/pdpa/services/i_pdpa_service.h"
#include "app/shared/repositories/device_user_repository.h"

namespace vantora {

Route pdpaRoute() {
  return {routes::kPdpa,
          [] {
            auto& deps = Dependencies::instance();
            deps.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; });
            auto& service = require<IPdpaService>();
            auto& deviceUsers = require<IDeviceUserRepository>();
            auto& navigator = require<INavigator>();
            deps.lazyPut<PdpaController>(
                [&service, &deviceUsers, &navigator] { return new PdpaController(service, deviceUsers, navigator); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/pdpa/views/PdpaView.qml"))};
}

}  // namespace vantora
