#pragma once
// The grade of a customer. Display texts are Thai in every language.
#include "app/shared/enum/enum_names.h"

#include <QtCore/qobjectdefs.h>
#include <QtQml/qqmlregistration.h>

#include <QString>

namespace vantora {

namespace customer_grade_type {
Q_NAMESPACE
QML_NAMED_ELEMENT(CustomerGradeType)
enum class CustomerGradeType { RECURRING, VIP, NORMAL };
Q_ENUM_NS(CustomerGradeType)
}  // namespace customer_grade_type
using customer_grade_type::CustomerGradeType;

inline constexpr std::array<CustomerGradeType, 3> kCustomerGradeTypes = {
    CustomerGradeType::RECURRING, CustomerGradeType::VIP, CustomerGradeType::NORMAL};

// NORMAL when no value has exactly this name (a null or empty text included).
CustomerGradeType parseCustomerGradeType(QStringView text);
QString displayText(CustomerGradeType value);
// The inverse of displayText, after trimming white space from both ends. None for any other text, with
// `error` (when given) set to "Unknown CustomerGradeType display: " and the text as passed in.
std::optional<CustomerGradeType> customerGradeTypeFromDisplay(const QString& text, QString* error = nullptr);

}  // namespace vantora
