#pragma once
// The kind of a weight-deduction rule; its text follows "หักตาม" in the deduction form (Thai always).
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class DeductWeightType { PERCENT, VOLUME };

inline constexpr std::array<DeductWeightType, 2> kDeductWeightTypes = {DeductWeightType::PERCENT,
                                                                       DeductWeightType::VOLUME};

QString enumName(DeductWeightType value);
// None when no value has exactly this name (the caller handles it).
std::optional<DeductWeightType> parseDeductWeightType(QStringView text);
QString displayText(DeductWeightType value);

}  // namespace vantora
