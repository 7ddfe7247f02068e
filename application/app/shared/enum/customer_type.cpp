#include "app/shared/enum/customer_type.h"

#include "service/localization_service.h"

namespace vantora {

std::optional<CustomerType> parseCustomerType(QStringView text) { return parseEnum<CustomerType>(text); }

QString displayText(CustomerType value) {
  const AppLocalizations& l = LocalizationService::local();
  return value == CustomerType::ORDIRADY ? l.txtCustomerTypeOrdinary() : l.txtCustomerTypeJuristic();
}

}  // namespace vantora
