/*
 * Converts customer grades between name, enum value and display text. The reverse lookup goes
 * through displayText itself, so both directions share one set of labels.
 */
#include "app/shared/enum/customer_grade_type.h"

#include "l10n/current_language.h"

namespace vantora {

CustomerGradeType parseCustomerGradeType(QStringView text) {
  return parseEnum<CustomerGradeType>(text).value_or(CustomerGradeType::NORMAL);
}

QString displayText(CustomerGradeType value) {
  const AppLocalizations& l = currentLocalizations();
  switch (value) {
    case CustomerGradeType::RECURRING: return l.txtCustomerGradeRecurring();
    case CustomerGradeType::VIP: return l.txtCustomerGradeVip();
    case CustomerGradeType::NORMAL: return l.txtCustomerGradeNormal();
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return {};
}

std::optional<CustomerGradeType> customerGradeTypeFromDisplay(const QString& text, QString* error) {
  const QString trimmed = text.trimmed();
  // The first match wins, so the three labels must differ for each grade to be found again.
  for (CustomerGradeType value : kCustomerGradeTypes) {
    if (displayText(value) == trimmed) return value;
  }
  if (error) *error = QStringLiteral("Unknown CustomerGradeType display: ") + text;
  return std::nullopt;
}

}  // namespace vantora
