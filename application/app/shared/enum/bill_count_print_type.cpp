#include "app/shared/enum/bill_count_print_type.h"

#include "service/localization_service.h"

namespace vantora {

QString displayText(BillCountPrintType value) {
  const AppLocalizations& l = LocalizationService::local();
  return value == BillCountPrintType::NO_COPY ? l.txtBillCountNoCopy() : l.txtBillCountPlusCopy();
}

}  // namespace vantora
