/*
 * Registers the saved-scales repository for lazy creation and builds the list's controller, which
 * requires that repository, so weighingAddServices() has to run before the factory is used.
 */
#include "app/modules/weighing_add/bindings/weighing_add_binding.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/modules/weighing_add/controllers/weighing_add_controller.h"
#include "app/shared/repositories/weighing_tools_repository.h"

namespace vantora {

void weighingAddServices() {
  Dependencies::instance().lazyPut<IWeighingToolsRepository>([] { return new WeighingToolsRepository; });
}

ControllerFactory weighingAddController() {
  return controllerFactory<WeighingAddController>([](const QVariant&) -> WeighingAddController* {
    INavigator& navigator = require<INavigator>();
    // The controller keeps this lambda, so the navigator captured by reference must outlive it.
    return new WeighingAddController(require<IWeighingToolsRepository>(), [&navigator](QString route, QVariant arguments) {
      return navigator.toNamed(route, arguments);
    });
  });
}

}  // namespace vantora
