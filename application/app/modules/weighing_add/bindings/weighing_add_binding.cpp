#include "app/modules/weighing_add/bindings/weighing_add_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"
#include "app/shared/repositories/weighing_tools_repository.h"

namespace vantora {

Route weighingAddRoute() {
  return {QStringLiteral("/weighing-add"),
          [] {
            auto& registry = Dependencies::instance();
            registry.lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
            registry.lazyPut<WeighingAddController>([] {
              return new WeighingAddController(require<IWeighingToolsRepository>(), [](QString route, QVariant arguments) {
                return Router::instance().toNamed(route, arguments);
              });
            });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/weighing_add/views/WeighingAddView.qml"))};
}

}  // namespace vantora
