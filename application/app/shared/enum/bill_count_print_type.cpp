/*
 * Picks the receipt-count label from the current localizations; anything but NO_COPY reads as the
 * plus-copy text.
 */
#include "app/shared/enum/bill_count_print_type.h"

#include "l10n/current_language.h"

namespace vantora {

QString displayText(BillCountPrintType value) {
  const AppLocalizations& l = currentLocalizations();
  return value == BillCountPrintType::NO_COPY ? l.txtBillCountNoCopy() : l.txtBillCountPlusCopy();
}

}  // namespace vantora
