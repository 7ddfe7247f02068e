#include "app/routes/app_pages.h"

#include "app/modules/language/bindings/language_binding.h"

namespace vantora {

std::vector<Route> appPages() {
  return {
      languageRoute(),
  };
}

}  // namespace vantora
