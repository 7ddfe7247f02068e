#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/asset": the fixed-asset list. Its service is the route's own, so every visit gets a fresh one.
struct AssetBinding {
  static void dependencies();
  static ControllerFactory controller();
};

}  // namespace vantora
