/*
 * Parses and labels the customer kind; an unknown name stays empty instead of becoming a default.
 */
#include "app/shared/enum/customer_type.h"

#include "l10n/current_language.h"

namespace vantora {

std::optional<CustomerType> parseCustomerType(QStringView text) { return parseEnum<CustomerType>(text); }

// Any value other than ORDIRADY gets the juristic text.
QString displayText(CustomerType value) {
  const AppLocalizations& l = currentLocalizations();
  return value == CustomerType::ORDIRADY ? l.txtCustomerTypeOrdinary() : l.txtCustomerTypeJuristic();
}

}  // namespace vantora
