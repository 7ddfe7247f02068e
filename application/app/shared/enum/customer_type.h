#pragma once
// The legal kind of a customer ("ORDIRADY" is the wire name as the platform spells it).
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace customer_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(CustomerType)
enum class CustomerType { ORDIRADY, JURISTIC };
Q_ENUM_NS(CustomerType)
}  // namespace customer_type
using customer_type::CustomerType;

inline constexpr std::array<CustomerType, 2> kCustomerTypes = {CustomerType::ORDIRADY, CustomerType::JURISTIC};

// None when no value has exactly this name (the caller handles it).
std::optional<CustomerType> parseCustomerType(QStringView text);
QString displayText(CustomerType value);  // Thai in every language

}  // namespace vantora
