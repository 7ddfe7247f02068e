#pragma once
// Version texts as the version check compares them: "1.18.0+278" is 1.18.0 (the build number does not
// count), missing positions are 0, and a text that does not parse is never newer nor older.
#include <QList>
#include <QString>

#include <optional>

namespace vantora {

class VersionUtil {
 public:
  VersionUtil() = delete;

  // True only when both parse and `latest` is greater at the first position where they differ.
  static bool isNewer(const std::optional<QString>& latest, const QString& current);
  // The dot-separated numbers before the first "+"; none when the rest is empty or any part (also an
  // empty one) is not a whole number. Blanks around a part and a leading "-" are accepted.
  static std::optional<QList<qint64>> _parse(const QString& version);
};

}  // namespace vantora
