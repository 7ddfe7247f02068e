#include "app/modules/pdpa/bindings/pdpa_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/pdpa/controllers/pdpa_controller.h"
#include "app/modules/pdpa/services/pdpa_service.h"
#include "app/shared/repositories/device_user_repository.h"

namespace vantora {

Route pdpaRoute() {
  return {QStringLiteral("/pdpa"),
          [] {
            auto& deps = Dependencies::instance();
            deps.lazyPut<IPdpaService>([] { return new PdpaService; });
            deps.lazyPut<IDeviceUserRepository>([] { return new DeviceUserRepository; });
            auto& service = require<IPdpaService>();
            auto& deviceUsers = require<IDeviceUserRepository>();
            deps.lazyPut<PdpaController>([&service, &deviceUsers] { return new PdpaController(service, deviceUsers); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/pdpa/views/PdpaView.qml"))};
}

}  // namespace vantora
