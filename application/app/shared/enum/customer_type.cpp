#include "app/shared/enum/customer_type.h"

#include "service/localization_service.h"

namespace vantora {

QString enumName(CustomerType value) {
  return value == CustomerType::ORDIRADY ? QStringLiteral("ORDIRADY") : QStringLiteral("JURISTIC");
}

std::optional<CustomerType> parseCustomerType(QStringView text) { return parseByName(kCustomerTypes, text); }

QString displayText(CustomerType value) {
  const AppLocalizations& l = LocalizationService::local();
  return value == CustomerType::ORDIRADY ? l.txtCustomerTypeOrdinary() : l.txtCustomerTypeJuristic();
}

}  // namespace vantora
