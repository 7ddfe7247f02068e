#pragma once
// The field rules as QML sees them: the text fields call these on validation and on each edit.
#include "app/shared/utils/validation_util.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vantora {

class InputRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  enum Kind { Default, Email, Number, Password, ConfirmPassword, None };
  Q_ENUM(Kind)

  using QObject::QObject;

  // The message, or an empty text when the value passes. `isRequired` undefined: no required rule.
  Q_INVOKABLE QString validate(const QString& value, const QVariant& isRequired, const QString& title,
                               int kind) const;
  Q_INVOKABLE QString validatePassword(const QString& text) const;
  Q_INVOKABLE QString requiredMessage(const QString& title) const;
  Q_INVOKABLE QString filterDecimal(const QString& previous, const QString& proposed, int maxLength) const;
  Q_INVOKABLE QString limitLength(const QString& previous, const QString& proposed,
                                  int maxLength = InputFilter::defaultMaxLength) const;
  // Whether a field of this kind hides its text: exactly the password kinds while not shown.
  Q_INVOKABLE bool hidesText(int kind, bool shown) const;
};

}  // namespace vantora
