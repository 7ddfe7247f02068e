#include "app/modules/weighing_add_item/bindings/route_closing.h"

#include "app/core/router.h"

#include <algorithm>

namespace vantora {

int routesToCloseThrough(const QStringList& stack, const QString& route) {
  const int at = static_cast<int>(stack.lastIndexOf(route));
  // The bottom route never closes.
  if (at > 0) return static_cast<int>(stack.size()) - at;
  if (at == 0) return static_cast<int>(stack.size()) - 1;
  const int home = static_cast<int>(std::max(stack.lastIndexOf(QStringLiteral("/main")), stack.lastIndexOf(QStringLiteral("/"))));
  return home < 0 ? 0 : static_cast<int>(stack.size()) - 1 - home;
}

void closeRoutesThrough(const QString& route) {
  Router& router = Router::instance();
  const int count = routesToCloseThrough(router.stack(), route);
  for (int i = 0; i < count; ++i) router.back();
}

}  // namespace vantora
