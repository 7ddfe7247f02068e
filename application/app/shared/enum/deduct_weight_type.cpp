#include "app/shared/enum/deduct_weight_type.h"

#include "service/localization_service.h"

namespace vantora {

QString enumName(DeductWeightType value) {
  switch (value) {
    case DeductWeightType::PERCENT: return QStringLiteral("PERCENT");
    case DeductWeightType::VOLUME: return QStringLiteral("VOLUME");
  }
  return {};
}

std::optional<DeductWeightType> parseDeductWeightType(QStringView text) {
  return parseByName(kDeductWeightTypes, text);
}

QString displayText(DeductWeightType value) {
  const AppLocalizations& l = LocalizationService::local();
  return value == DeductWeightType::PERCENT ? l.txtDeductByPercent() : l.txtDeductByVolume();
}

}  // namespace vantora
