#include "initialize_bindings.h"

#include "app/core/dependencies.h"
#include "app/core/i_dialogs.h"
#include "app/widget/dialog_host.h"
#include "service/i_localization_service.h"
#include "service/stored_localization_service.h"

namespace vantora {

void initializeBindings(Dependencies& dependencies) {
  const Registration appWide{.permanent = true};
  dependencies.lazyPut<IDialogs>([] { return new QmlDialogs; }, appWide);
  dependencies.lazyPut<ILocalizationService>([] { return new StoredLocalizationService; }, appWide);
}

}  // namespace vantora
