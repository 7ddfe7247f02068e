#pragma once
#include "app/core/router.h"

namespace vantora {

// Every document route binds one lazily made DocumentController: the first document page creates it and
// the others share it.
void documentBinding();
// "/document_menu", "/document_expense_menu" and "/document_vat_sale", each with its page.
Route documentMenuRoute();
Route documentExpenseMenuRoute();
Route documentVatSaleRoute();

}  // namespace vantora
