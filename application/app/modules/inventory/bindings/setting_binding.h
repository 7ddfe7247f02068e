#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// `InventoryBinding`: the stock routes share one InventoryController, made by the stock menu and gone
// with it.
ControllerFactory inventoryController();
// The saved printers the stock card prints on, when no other route registered them.
void inventoryServices();

}  // namespace vantora
