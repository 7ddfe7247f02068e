#pragma once
// The kind of a weight-deduction rule; its text follows "หักตาม" in the deduction form (Thai always).
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace deduct_weight_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(DeductWeightType)
enum class DeductWeightType { PERCENT, VOLUME };
Q_ENUM_NS(DeductWeightType)
}  // namespace deduct_weight_type
using deduct_weight_type::DeductWeightType;

inline constexpr std::array<DeductWeightType, 2> kDeductWeightTypes = {DeductWeightType::PERCENT,
                                                                       DeductWeightType::VOLUME};

// None when no value has exactly this name (the caller handles it).
std::optional<DeductWeightType> parseDeductWeightType(QStringView text);
QString displayText(DeductWeightType value);

}  // namespace vantora
