#pragma once
#include "app/core/controller_factory.h"

namespace vantora {

// "/document_menu", "/document_expense_menu" and "/document_vat_sale" share one lazily made
// DocumentController: the first document page creates it and the others find it registered.
ControllerFactory documentController();

}  // namespace vantora
