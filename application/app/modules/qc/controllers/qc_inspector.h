#pragma once
// The inspector a QC result names: the device user's name, "-" without a rights record or a name.
#include "app/modules/shop_session/shop_interfaces.h"

#include <QString>

namespace vantora {

inline QString qcInspector(const IShopContext* shop) {
  const auto user = shop ? shop->deviceUser() : std::nullopt;
  const std::optional<QString> name = user ? user->deviceUser() : std::nullopt;
  return name && !name->isEmpty() ? *name : QStringLiteral("-");
}

}  // namespace vantora
