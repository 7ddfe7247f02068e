#pragma once
#include "app/core/router.h"

namespace vantora {

// "/language_config": LanguageController (lazily, for the route) and LanguageView.
Route languageRoute();

}  // namespace vantora
