#include "app/modules/language/bindings/language_binding.h"

#include "app/core/dependencies.h"
#include "app/core/route_names.h"
#include "app/modules/language/controllers/language_controller.h"
#include "service/i_localization_service.h"

namespace vantora {

Route languageRoute() {
  return {routes::kLanguageConfig,
          [] {
            auto& localization = require<ILocalizationService>();
            Dependencies::instance().lazyPut<LanguageController>(
                [&localization] { return new LanguageController(localization); });
          },
          QUrl(QStringLiteral("qrc:/Vantora/app/modules/language/views/LanguageView.qml"))};
}

}  // namespace vantora
