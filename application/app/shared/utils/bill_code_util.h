#pragma once
// Bill codes as staff read them: a full code (3 characters, 2 of branch, 8 digits, a 4-character running
// number, 3 capitals) shortens to its 2 + 4 characters; anything else is shown trimmed as it is.
#include <QString>

#include <optional>

class QRegularExpression;

namespace vantora {

class BillCodeUtil {
 public:
  static QString shortCode(const std::optional<QString>& code);
  // Each line of a multi-line code shortened on its own.
  static QString shortCodeLines(const std::optional<QString>& code);

 private:
  static const QRegularExpression& _fullCodePattern();
};

}  // namespace vantora
