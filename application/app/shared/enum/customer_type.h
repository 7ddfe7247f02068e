#pragma once
// The legal kind of a customer ("ORDIRADY" is the wire name as the platform spells it).
#include "app/shared/enum/enum_names.h"

#include <QString>

namespace vantora {

enum class CustomerType { ORDIRADY, JURISTIC };

inline constexpr std::array<CustomerType, 2> kCustomerTypes = {CustomerType::ORDIRADY, CustomerType::JURISTIC};

QString enumName(CustomerType value);
// None when no value has exactly this name (the caller handles it).
std::optional<CustomerType> parseCustomerType(QStringView text);
QString displayText(CustomerType value);  // Thai in every language

}  // namespace vantora
