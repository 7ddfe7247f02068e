#include "app/modules/weighing_add/bindings/weighing_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"
#include "app/shared/repositories/weighing_tools_repository.h"

namespace vantora {

Route weighingAddRoute() {
  return {routes::kWeighingAdd,
          [] {
            auto& registry = Dependencies::instance();
            registry.lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
            registry.lazyPut<WeighingAddController>([] {
              INavigator& navigator = require<INavigator>();
              return new WeighingAddController(require<IWeighingToolsRepository>(), [&navigator](QString route, QVariant arguments) {
                return navigator.toNamed(route, arguments);
              });
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/weighing_add/views/WeighingAddView.qml"))};
}

}  // namespace vantora
