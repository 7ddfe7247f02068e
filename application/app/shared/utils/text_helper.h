#pragma once
#include <QString>

namespace vantora {

class TextHelper {
 public:
  static constexpr int maxShortLength = 22;  // UTF-16 code units

  // Texts longer than 22 code units: the first 22 and "...". A surrogate pair is never split: when the
  // cut falls inside one, the pair goes with the rest.
  QString shortText(const QString& text) const;
};

}  // namespace vantora
