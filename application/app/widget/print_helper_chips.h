#pragma once
// The rule of the preset chips under a text field: a tap appends the preset directly (no separator),
// and only while the result stays within the field's maximum length.
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vantora {

// The field's new text, or nothing when the preset does not fit.
std::optional<QString> appendPrintHelperItem(const QString& current, const QString& preset, int maxLength);

class PrintHelperChipRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE bool fits(const QString& current, const QString& preset, int maxLength) const {
    return appendPrintHelperItem(current, preset, maxLength).has_value();
  }
  // The appended text; the current one when the preset does not fit.
  Q_INVOKABLE QString appended(const QString& current, const QString& preset, int maxLength) const {
    return appendPrintHelperItem(current, preset, maxLength).value_or(current);
  }
};

}  // namespace vantora
