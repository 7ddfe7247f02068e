/*
 * Makes the factory that creates a LanguageController over the required localization service; the
 * QVariant handed to the lambda is ignored.
 */
#include "app/modules/language/bindings/language_binding.h"

#include "app/core/dependencies.h"
#include "app/modules/language/controllers/language_controller.h"
#include "service/i_localization_service.h"

namespace vantora {

ControllerFactory languageController() {
  return controllerFactory<LanguageController>([](const QVariant&) -> LanguageController* {
    return new LanguageController(require<ILocalizationService>());
  });
}

}  // namespace vantora
