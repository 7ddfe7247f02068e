/*
 * Parses the kind of a deduction rule without a default and labels it; any value but PERCENT takes
 * the by-volume text.
 */
#include "app/shared/enum/deduct_weight_type.h"

#include "l10n/current_language.h"

namespace vantora {

std::optional<DeductWeightType> parseDeductWeightType(QStringView text) {
  return parseEnum<DeductWeightType>(text);
}

QString displayText(DeductWeightType value) {
  const AppLocalizations& l = currentLocalizations();
  return value == DeductWeightType::PERCENT ? l.txtDeductByPercent() : l.txtDeductByVolume();
}

}  // namespace vantora
