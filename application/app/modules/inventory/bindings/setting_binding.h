#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// `InventoryBinding`: the stock routes share one InventoryController, made by the stock menu and gone
// with it.
ControllerFactory inventoryController();

}  // namespace vantora
