#include "app/routes/app_pages.h"

#include "app/modules/language/bindings/language_binding.h"
#include "app/modules/offline_mode_settings/bindings/offline_mode_settings_binding.h"
#include "app/modules/weighing/bindings/weighing_binding.h"

namespace vantora {

std::vector<Route> appPages() {
  return {
      languageRoute(),
      offlineModeSettingsRoute(),
      weighingRoute(),
      packWeighingRoute(),
  };
}

}  // namespace vantora
