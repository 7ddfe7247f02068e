#include "app/shared/enum/deduct_weight_type.h"

#include "service/localization_service.h"

namespace vantora {

std::optional<DeductWeightType> parseDeductWeightType(QStringView text) {
  return parseEnum<DeductWeightType>(text);
}

QString displayText(DeductWeightType value) {
  const AppLocalizations& l = LocalizationService::local();
  return value == DeductWeightType::PERCENT ? l.txtDeductByPercent() : l.txtDeductByVolume();
}

}  // namespace vantora
