/*
 * Turns a route name into a number of back() calls on the navigator. The count comes from one
 * reading of the stack before the first route closes, so the shrinking stack does not change it.
 */
#include "app/modules/weighing_add_item/bindings/route_closing.h"

#include "app/core/dependencies.h"
#include "app/core/i_navigator.h"
#include "app/core/route_names.h"

#include <algorithm>

namespace vantora {

int routesToCloseThrough(const QStringList& stack, const QString& route) {
  // The topmost copy counts: in "/", "/a", "/b" the route "/a" is at 1, and 3 - 1 = 2 routes
  // close.
  const int at = static_cast<int>(stack.lastIndexOf(route));
  // The bottom route never closes.
  if (at > 0) return static_cast<int>(stack.size()) - at;
  if (at == 0) return static_cast<int>(stack.size()) - 1;
  const int home = static_cast<int>(std::max(stack.lastIndexOf(routes::kMain), stack.lastIndexOf(routes::kRoot)));
  return home < 0 ? 0 : static_cast<int>(stack.size()) - 1 - home;
}

void closeRoutesThrough(const QString& route) {
  INavigator& router = require<INavigator>();
  const int count = routesToCloseThrough(router.stack(), route);
  for (int i = 0; i < count; ++i) router.back();
}

}  // namespace vantora
