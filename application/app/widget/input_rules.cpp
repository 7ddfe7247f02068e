/*
 * Gives the QML text fields one stateless object whose calls forward to ValidationUtil and
 * InputFilter. A validator's missing message comes back as an empty text, because these methods
 * return a plain QString.
 */
#include "app/widget/input_rules.h"

namespace vantora {

QString InputRules::validate(const QString& value, const QVariant& isRequired, const QString& title,
                             int kind) const {
  std::optional<bool> required;
  // Null counts like undefined here, while an explicit false is passed on as false.
  if (isRequired.isValid() && !isRequired.isNull()) required = isRequired.toBool();
  // The cast is by number, so Kind and XInputType have to keep their values in step.
  return ValidationUtil::validateFormField(value, required, title, static_cast<XInputType>(kind))
      .value_or(QString());
}

QString InputRules::validatePassword(const QString& text) const {
  return ValidationUtil::validatePasswordPattern(text).value_or(QString());
}

QString InputRules::requiredMessage(const QString& title) const { return ValidationUtil::requiredMessage(title); }

QString InputRules::filterDecimal(const QString& previous, const QString& proposed, int maxLength) const {
  return InputFilter::decimal(previous, proposed, maxLength);
}

QString InputRules::limitLength(const QString& previous, const QString& proposed, int maxLength) const {
  return InputFilter::limitLength(previous, proposed, maxLength);
}

bool InputRules::hidesText(int kind, bool shown) const {
  return (kind == Password || kind == ConfirmPassword) && !shown;
}

}  // namespace vantora
